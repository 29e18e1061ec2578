#pragma once
// The browser's side of the SDL backend (built only by emscripten).
#include "engine/sdl/SdlBackend.h"

#include <functional>
#include <string>
#include <vector>

namespace sdl::web {

// A piece of the game's start-up; false when the game cannot start (it
// has printed why).
using StartPiece = std::function<bool()>;

// Hands the frame loop to the browser. The start-up runs first, a piece an
// animation frame, and the first screen is made and its pictures decoded a
// slice a frame, so that no task keeps the page from answering for long;
// then one step() per animation frame, the virtual time still counted in
// whole frames of ticks. The page's loading screen stays until the first
// frame is drawn. Never returns, and what `backend` and `engine` belong to
// must stay alive for the page's life.
// Scenes open only once the page has their files: a machine tapped before
// its pack arrived waits on the page's loading screen (web/index.html), and
// music the page is still downloading starts when it has come.
// `shown` is called once the first frame is drawn.
[[noreturn]] void runFrameLoop(std::vector<StartPiece> start, SdlBackend& backend, eng::Engine& engine,
                               std::function<void()> shown);

// Makes the canvas's WebGL context, sized as the window made it, for the
// renderer to take when it opens: a start-up piece of its own (the first
// context a page makes costs as much as the rest of the renderer).
void makeContext();

// The console lines of the page's failed write-backs of the profile to the
// browser's storage since the last call (pre.js reports them as they fail).
std::vector<std::string> takeStorageFailures();

} // namespace sdl::web
