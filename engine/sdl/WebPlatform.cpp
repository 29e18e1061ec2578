#include "engine/sdl/WebPlatform.h"

#include <emscripten.h>

#include <chrono>
#include <utility>

namespace sdl::web {

namespace {

std::vector<std::string>& storageFailures() {
    static std::vector<std::string> lines;
    return lines;
}

// The sound the page's arrived effects are decoded ahead into, and which the
// player's first gesture opens.
SdlSound* pageSound = nullptr;

// Whether the player has touched the page already (while it was loading).
EM_JS(int, page_sound_unlocked, (), {
    return Module.soundUnlocked ? 1 : 0;
});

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

// The page hides its loading screen when the first frame is drawn, and
// then fetches the rest; it says so when the game could not start.
EM_JS(void, page_game_shown, (), {
    if (Module.gameShown) Module.gameShown();
});
EM_JS(void, page_game_failed, (), {
    if (Module.gameFailed) Module.gameFailed();
});

// Whether the page covers the game with its own screen (held upright, it
// asks to be turned): nothing is drawn meanwhile.
EM_JS(int, page_covers_game, (), {
    return Module.coversGame && Module.coversGame() ? 1 : 0;
});

// The backend whose frames the page's test counts.
const SdlBackend* drawing = nullptr;

// Pictures decoded per animation frame before the first is drawn: a share
// of a frame that leaves a slow phone's page answering.
constexpr std::chrono::milliseconds FirstScreenSlice{8};

struct FrameLoop {
    std::vector<StartPiece> start;
    std::size_t next = 0;
    enum class Phase { Starting, Decoding, Running } phase = Phase::Starting;
    bool shown = false;
    std::function<void()> onShown;
    SdlBackend* backend = nullptr;
    eng::Engine* engine = nullptr;
};

void beginFrames(FrameLoop& loop) {
    SdlBackend& backend = *loop.backend;
    loop.engine->scenes.setReadiness([](const std::string& name) { return page_has_scene(name.c_str()) != 0; });
    loop.engine->setMinimumTouchPixels(finger_pixels());
    pageSound = &backend.sound();
    backend.sound().setArriving([](const std::string& file) { return page_file_coming(file.c_str()) != 0; });
    if (page_sound_unlocked()) backend.sound().open();
    backend.makeFirstScreen();
}

void frame(void* arg) {
    auto& loop = *static_cast<FrameLoop*>(arg);
    switch (loop.phase) {
    case FrameLoop::Phase::Starting:
        if (loop.next < loop.start.size()) {
            if (!loop.start[loop.next++]()) {
                emscripten_cancel_main_loop();
                page_game_failed();
            }
            return;
        }
        beginFrames(loop);
        loop.phase = FrameLoop::Phase::Decoding;
        return;
    case FrameLoop::Phase::Decoding:
        if (loop.backend->decodeFirstScreen(FirstScreenSlice)) loop.phase = FrameLoop::Phase::Running;
        return;
    case FrameLoop::Phase::Running: break;
    }
    loop.backend->setCovered(page_covers_game() != 0);
    if (!loop.backend->step()) {
        loop.backend->finish();
        emscripten_cancel_main_loop();
        return;
    }
    if (std::exchange(loop.shown, true)) return;
    if (loop.onShown) loop.onShown();
    page_game_shown();
}

} // namespace

// The attributes are those the renderer asks for: no alpha, a depth
// buffer, no stencil, no antialiasing.
EM_JS(void, make_webgl_context, (), {
    if (Module.preinitializedWebGLContext) return;
    var gl = Module.canvas.getContext('webgl', { alpha: false, depth: true, stencil: false, antialias: false });
    if (gl) Module.preinitializedWebGLContext = gl;
});

void makeContext() { make_webgl_context(); }

std::vector<std::string> takeStorageFailures() {
    std::vector<std::string> lines;
    lines.swap(storageFailures());
    return lines;
}

void runFrameLoop(std::vector<StartPiece> start, SdlBackend& backend, eng::Engine& engine,
                  std::function<void()> shown) {
    // Kept for the page's life, as the frames are.
    drawing = &backend;
    auto* loop = new FrameLoop{
        .start = std::move(start), .onShown = std::move(shown), .backend = &backend, .engine = &engine};
    // 0 frames a second: paced by requestAnimationFrame. True: unwind out of
    // main without running destructors, so the game objects stay alive.
    emscripten_set_main_loop_arg(frame, loop, 0, true);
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
    if (file && sdl::web::pageSound) sdl::web::pageSound->preload(file);
}

// Called by the page inside the player's first gesture: browsers (some
// phones' above all) let audio play only once it was opened or resumed in one. A gesture
// before the game runs is remembered by the page and asked at the start.
extern "C" EMSCRIPTEN_KEEPALIVE void morvane_open_sound() {
    if (sdl::web::pageSound) sdl::web::pageSound->open();
}

// Frames the game has drawn (the page's test: none while the page covers it).
extern "C" EMSCRIPTEN_KEEPALIVE double morvane_frames_drawn() {
    return sdl::web::drawing ? static_cast<double>(sdl::web::drawing->framesDrawn()) : 0;
}
