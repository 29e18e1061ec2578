#pragma once
// The desktop backend: one SDL window with a renderer, the frame loop at
// 30 frames a second, input, and the SDL sound and device services.
//
// Use: construct the Engine, then the backend; open(); set the services
// the backend does not give (adverts, store); build the game; run().
// open() installs engine.sound, engine.device and engine.measureText, so
// it comes before any scene builds its texts. run() returns when the
// window is closed (or quit() is called), after shutting the scenes down
// while the services still exist; the backend must outlive every use of
// those services.
#include "engine/Engine.h"
#include "engine/sdl/EventRouter.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/SdlServices.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace sdl {

inline constexpr const char* WindowTitle = "Morvane Casino";
// Frames the loop may run back to back to catch up after a stall.
inline constexpr int MaxCatchUpFrames = 5;

struct SdlOptions {
    int width = 1280, height = 720; // window size in points
    bool fullscreen = false;
    std::string profileDir; // empty: SDL's preference folder
};

class SdlBackend {
public:
    SdlBackend(eng::Engine& engine, SdlOptions options);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and renderer, the audio and the fonts, and gives the
    // engine its services and the window's drawable size. False (with the
    // reason printed) when there is no display or no renderer.
    bool open();
    // The same in two pieces, for a host that keeps each of its tasks short:
    // the window (and the audio), then the renderer and the rest.
    bool openWindow();
    bool openRenderer();
    // Runs frames until the window is closed or quit() is called.
    void run();
    void quit() { running_ = false; }

    // The same loop in pieces, for a host that owns the frame loop (the
    // browser's animation frame): begin() once, then step() each frame
    // until it returns false, then finish().
    void begin();
    // One frame: the pending events, the virtual frames due for the real
    // time passed, and a drawing. False once the window is closed or quit().
    bool step();
    // A host that must keep each of its tasks short (the page) makes the
    // first screen before its first step(): makeFirstScreen() runs the first
    // virtual frame, then decodeFirstScreen() decodes its pictures `budget`
    // at a time until it returns true, and the first step() draws it whole.
    void makeFirstScreen();
    bool decodeFirstScreen(std::chrono::milliseconds budget);
    // While the host covers the whole window (the page's prompt to turn a
    // phone sideways), the game runs on but draws nothing; uncovered, the
    // next step draws at once.
    void setCovered(bool covered);
    // Frames drawn so far (the page's test reads it).
    std::int64_t framesDrawn() const { return framesDrawn_; }
    // Seconds until the next virtual frame is due (0 when already due).
    double secondsToNextFrame() const;
    // Screens stop their sounds and timers while the services still exist.
    void finish();

    SdlSound& sound() { return *sound_; }
    SdlDevice& device() { return *device_; }
    SDL_Window* window() { return window_; }

private:
    void windowChanged();
    void renderFrame();

    // MORVANE_FRAME_TRACE=FILE: one line per frame with the time spent in the
    // engine, the draw and the present, for measuring the window's budget.
    std::FILE* trace_ = nullptr;
    double advanceMs_ = 0;
    bool shown_ = false;

    eng::Engine& engine_;
    SdlOptions options_;
    bool videoInit_ = false;
    bool running_ = false;
    double frequency_ = 1;
    Uint64 start_ = 0;
    std::int64_t framesRun_ = 0;
    bool windowDirty_ = true; // resized or exposed: draw even without a new frame
    bool covered_ = false;
    std::int64_t framesDrawn_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<Fonts> fonts_;
    std::unique_ptr<Renderer> drawer_;
    std::unique_ptr<SdlSound> sound_;
    std::unique_ptr<SdlDevice> device_;
    EventRouter router_;
};

} // namespace sdl
