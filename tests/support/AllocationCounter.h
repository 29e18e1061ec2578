// Counts every heap allocation of the process, so a benchmark can report how
// many its loop made. Link `morvane_allocation_counter` into the benchmark:
// its replacements of the global operator new and delete do the counting.
#pragma once

#include <cstdint>

namespace testsupport {

std::int64_t allocationCount();

} // namespace testsupport
