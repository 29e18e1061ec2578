#include "engine/sdl/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sdl {

SdlBackend::SdlBackend(eng::Engine& engine, SdlOptions options)
    : engine_(engine), options_(std::move(options)), router_(engine) {
    router_.onWindowChanged = [this] { windowChanged(); };
}

SdlBackend::~SdlBackend() {
    drawer_.reset(); // textures before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    sound_.reset();
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine_.console.print(std::string("No display: ") + SDL_GetError());
        return false;
    }
    videoInit_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touch screens: fingers arrive as finger events; no mouse copies of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options_.width), std::max(1, options_.height), flags);
    if (!window_) {
        engine_.console.print(std::string("No window: ") + SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        engine_.console.print(std::string("No renderer: ") + SDL_GetError());
        return false;
    }
    fonts_ = std::make_shared<Fonts>(engine_.assetPath(GameFontAsset),
                                     [this](const std::string& line) { engine_.console.print(line); });
    installTextMeasure(engine_, fonts_);
    drawer_ = std::make_unique<Renderer>(engine_, renderer_, fonts_);
    sound_ = std::make_unique<SdlSound>(engine_);
    device_ = std::make_unique<SdlDevice>(options_.profileDir);
    engine_.sound = sound_.get();
    engine_.device = device_.get();
    windowChanged();
    return true;
}

void SdlBackend::windowChanged() {
    if (!window_ || !renderer_) return;
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0) SDL_GetWindowSizeInPixels(window_, &dw, &dh);
    router_.setSizes(ww, wh, dw, dh);
    engine_.setWindowSize(std::max(1, dw), std::max(1, dh));
    windowDirty_ = true;
}

void SdlBackend::renderFrame() {
    if (router_.isMinimized()) return;
    drawer_->draw();
    SDL_RenderPresent(renderer_);
}

void SdlBackend::begin() {
    running_ = renderer_ != nullptr;
    frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    start_ = SDL_GetPerformanceCounter();
    framesRun_ = 0;
}

bool SdlBackend::step() {
    if (!running_) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!router_.handle(event)) running_ = false;
    }
    if (!running_) return false;
    // Whole frames of virtual time for the real time that has passed.
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
    const auto due = static_cast<std::int64_t>(seconds * eng::FramesPerSecond);
    // After a stall (a dragged window, a debugger, a hidden tab) the game
    // skips ahead rather than racing through every missed frame.
    if (due - framesRun_ > MaxCatchUpFrames) framesRun_ = due - MaxCatchUpFrames;
    bool changed = std::exchange(windowDirty_, false);
    while (framesRun_ < due && running_) {
        engine_.advance(eng::TicksPerFrame);
        ++framesRun_;
        changed = true;
    }
    // A browser calls this at the display's rate, often twice a game frame:
    // the picture on screen stays until something new is drawn.
    if (changed) renderFrame();
    return running_;
}

double SdlBackend::secondsToNextFrame() const {
    const double next = static_cast<double>(framesRun_ + 1) / eng::FramesPerSecond;
    const double now = static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
    return std::max(0.0, next - now);
}

void SdlBackend::finish() {
    running_ = false;
    engine_.scenes.shutdown();
    if (sound_) sound_->stopAll();
}

void SdlBackend::run() {
    if (!renderer_) return;
    begin();
    while (step()) {
        const double wait = secondsToNextFrame();
        if (wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
    }
    finish();
}

} // namespace sdl
