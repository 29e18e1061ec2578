#include "engine/sdl/WebPlatform.h"

#include <emscripten.h>

namespace sdl::web {

namespace {

void frame(void* arg) {
    auto* backend = static_cast<SdlBackend*>(arg);
    if (backend->step()) return;
    backend->finish();
    emscripten_cancel_main_loop();
}

} // namespace

void runFrameLoop(SdlBackend& backend) {
    backend.begin();
    // 0 frames a second: paced by requestAnimationFrame. True: unwind out of
    // main without running destructors, so the game objects stay alive.
    emscripten_set_main_loop_arg(frame, &backend, 0, true);
    __builtin_unreachable();
}

} // namespace sdl::web
