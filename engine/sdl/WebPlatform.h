#pragma once
// The browser's side of the SDL backend (built only by emscripten).
#include "engine/sdl/SdlBackend.h"

#include <string>
#include <vector>

namespace sdl::web {

// Hands the frame loop to the browser: one step() per animation frame, the
// virtual time still counted in whole frames of ticks. Never returns, and
// what the caller holds on its stack stays alive for the page's life.
// Scenes open only once the page has their files: a machine tapped before
// its pack arrived waits on the page's loading screen (web/index.html), and
// music the page is still downloading starts when it has come.
[[noreturn]] void runFrameLoop(SdlBackend& backend, eng::Engine& engine);

// The console lines of the page's failed write-backs of the profile to the
// browser's storage since the last call (pre.js reports them as they fail).
std::vector<std::string> takeStorageFailures();

} // namespace sdl::web
