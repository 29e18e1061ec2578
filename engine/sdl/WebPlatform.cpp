#include "engine/sdl/WebPlatform.h"

#include <emscripten.h>

namespace sdl::web {

namespace {

std::vector<std::string>& storageFailures() {
    static std::vector<std::string> lines;
    return lines;
}

// The sound the page's arrived effects are decoded ahead into.
SdlSound* preloading = nullptr;

// The page's answer, asked each frame while a scene change waits.
EM_JS(int, page_has_scene, (const char* name), {
    return !Module.sceneReady || Module.sceneReady(UTF8ToString(name)) ? 1 : 0;
});

// Whether the page is still downloading a file (the music, which comes after
// the first frame): the sound starts it once it is there.
EM_JS(int, page_file_coming, (const char* file), {
    return Module.fileComing && Module.fileComing(UTF8ToString(file)) ? 1 : 0;
});

// A finger's size in the canvas's pixels on a touch screen (44 CSS pixels,
// what a thumb hits surely), 0 with a mouse.
EM_JS(double, finger_pixels, (), {
    return matchMedia('(pointer: coarse)').matches ? 44 * (window.devicePixelRatio || 1) : 0;
});

void frame(void* arg) {
    auto* backend = static_cast<SdlBackend*>(arg);
    if (backend->step()) return;
    backend->finish();
    emscripten_cancel_main_loop();
}

} // namespace

std::vector<std::string> takeStorageFailures() {
    std::vector<std::string> lines;
    lines.swap(storageFailures());
    return lines;
}

void runFrameLoop(SdlBackend& backend, eng::Engine& engine) {
    engine.scenes.setReadiness([](const std::string& name) { return page_has_scene(name.c_str()) != 0; });
    engine.setMinimumTouchPixels(finger_pixels());
    preloading = &backend.sound();
    backend.sound().setArriving([](const std::string& file) { return page_file_coming(file.c_str()) != 0; });
    backend.begin();
    // 0 frames a second: paced by requestAnimationFrame. True: unwind out of
    // main without running destructors, so the game objects stay alive.
    emscripten_set_main_loop_arg(frame, &backend, 0, true);
    __builtin_unreachable();
}

} // namespace sdl::web

// Called by the page (pre.js) when a write-back of the profile failed or
// was never answered; the game tells it at its next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void morvane_storage_failed(const char* line) {
    if (line) sdl::web::storageFailures().emplace_back(line);
}

// Called by the page, once the game runs, for each sound effect of a pack it
// has written: decoded
// ahead, a frame at a time, so that no frame of play waits on a decode.
extern "C" EMSCRIPTEN_KEEPALIVE void morvane_preload_sound(const char* file) {
    if (file && sdl::web::preloading) sdl::web::preloading->preload(file);
}
