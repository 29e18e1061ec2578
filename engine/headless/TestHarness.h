#pragma once
// For gtest targets: harness options whose missing assets fail the running test.
#include "engine/headless/Harness.h"

#include <gtest/gtest.h>

namespace headless {

inline HarnessOptions failingTests(HarnessOptions options = {}) {
    options.onFailure = [](const std::string& message) { ADD_FAILURE() << message; };
    return options;
}

} // namespace headless
