#include "engine/sdl/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>

namespace sdl {

SdlBackend::SdlBackend(eng::Engine& engine, SdlOptions options)
    : engine_(engine), options_(std::move(options)), router_(engine) {
    router_.onWindowChanged = [this] { windowChanged(); };
}

namespace {

double msSince(Uint64 from) {
    return static_cast<double>(SDL_GetPerformanceCounter() - from) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// True when the current OpenGL context rasterises on the CPU (Mesa's
// llvmpipe or softpipe, a software rasteriser) while it still claims to be
// accelerated: SDL's own software renderer is then far cheaper.
bool glIsSoftware() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const auto* name = reinterpret_cast<const char*>(getString(GlRenderer));
    if (!name) return false;
    const std::string renderer(name);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

// Without a GPU device node the GL driver can only rasterise on the CPU;
// asking it would load and start it for nothing (a tenth of a second and
// tens of megabytes).
bool hasGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    for (const char* node : {"/dev/dri", "/dev/nvidiactl"})
        if (std::filesystem::exists(node, ec)) return true;
    return false;
#else
    return true;
#endif
}

// The window's renderer: SDL's choice when SDL_RENDER_DRIVER names one;
// otherwise the accelerated one, unless the GL behind it is a software one.
SDL_Renderer* createRenderer(SDL_Window* window) {
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool choose = !(forced && *forced);
    if (choose && !hasGpuDevice()) return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && choose) {
        SDL_RendererInfo info{};
        const bool gl = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                        std::string(info.name).starts_with("opengl");
        if (gl && glIsSoftware()) {
            SDL_DestroyRenderer(renderer);
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

} // namespace

SdlBackend::~SdlBackend() {
    if (trace_) std::fclose(trace_);
    drawer_.reset(); // textures before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    sound_.reset();
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::open() { return openWindow() && openRenderer(); }

bool SdlBackend::openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine_.console.print(std::string("No display: ") + SDL_GetError());
        return false;
    }
    videoInit_ = true;
#ifdef __GLIBC__
    // Pictures and their scaled parts come and go by the hundred kilobytes:
    // each gets pages of its own, given back when it is released, rather than
    // heap that fragments and only ever grows over a long session (glibc
    // otherwise raises this threshold after the first large free).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // One heap for every thread: the decoding and scaling threads' own heaps
    // would each keep what they freed, megabytes that the game never reuses.
    mallopt(M_ARENA_MAX, 1);
#endif
    if (const char* path = std::getenv("MORVANE_FRAME_TRACE"); path && *path) trace_ = std::fopen(path, "w");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touch screens: fingers arrive as finger events; no mouse copies of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // A software renderer draws into the window's own surface; left alone,
    // SDL would push that surface through the (software) GL once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The audio device opens meanwhile (hints are set before: SDL reads them there).
#ifdef __EMSCRIPTEN__
    // The page opens it at the player's first gesture (web/index.html).
    sound_ = std::make_unique<SdlSound>(engine_, SdlSound::Open::whenAsked);
#else
    sound_ = std::make_unique<SdlSound>(engine_, SdlSound::Open::background);
#endif
    // Shown with its first frame, so it never shows black.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
    // The page's renderer is always WebGL: a window made for it at once is
    // not made again by the renderer (each time resizing the canvas, and
    // with it the context's drawing buffer).
    flags |= SDL_WINDOW_OPENGL;
#endif
    window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options_.width), std::max(1, options_.height), flags);
    if (!window_) {
        engine_.console.print(std::string("No window: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlBackend::openRenderer() {
    renderer_ = createRenderer(window_);
    if (!renderer_) {
        engine_.console.print(std::string("No renderer: ") + SDL_GetError());
        return false;
    }
    fonts_ = std::make_shared<Fonts>(engine_.assetPath(GameFontAsset),
                                     [this](const std::string& line) { engine_.console.print(line); });
    installTextMeasure(engine_, fonts_);
    drawer_ = std::make_unique<Renderer>(engine_, renderer_, fonts_);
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
    ++framesDrawn_;
    const Uint64 t0 = SDL_GetPerformanceCounter();
    drawer_->draw();
    // The queued commands run here, so the trace tells drawing from presenting.
    SDL_RenderFlush(renderer_);
    const double drawMs = msSince(t0);
    const Uint64 t1 = SDL_GetPerformanceCounter();
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
    }
    SDL_RenderPresent(renderer_);
    if (trace_) {
        // Monotonic seconds, so a driver script can line its own steps up with the frames.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::string scene = engine_.scenes.currentName();
        // Then what the caches hold, in MB: pictures, scaled copies, copies being scaled.
        constexpr double MB = 1e-6;
        // Last, the overlay open over the scene ("-" for none).
        const std::string overlay = engine_.scenes.overlayName();
        std::fprintf(trace_,
                     "frame %.6f advance %.3f draw %.3f present %.3f scene %s pictures %.1f scaled %.1f scaling %.1f "
                     "overlay %s\n",
                     static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9, advanceMs_, drawMs, msSince(t1),
                     scene.empty() ? "-" : scene.c_str(), drawer_->pictureBytes() * MB,
                     drawer_->prescaledPixels() * 4 * MB, drawer_->prescalingPixels() * 4 * MB,
                     overlay.empty() ? "-" : overlay.c_str());
        std::fflush(trace_);
    }
}

void SdlBackend::begin() {
    running_ = renderer_ != nullptr;
    frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    start_ = SDL_GetPerformanceCounter();
    framesRun_ = 0;
}

void SdlBackend::makeFirstScreen() {
    begin();
    engine_.advance(eng::TicksPerFrame);
    ++framesRun_;
}

bool SdlBackend::decodeFirstScreen(std::chrono::milliseconds budget) {
    return !drawer_ || drawer_->decodeAhead(budget);
}

bool SdlBackend::step() {
    if (!running_) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!router_.handle(event)) running_ = false;
    }
    if (!running_) return false;
    sound_->poll();
    // Whole frames of virtual time for the real time that has passed; the
    // first is due at once, so the first frame drawn shows the first screen.
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
    const auto due = static_cast<std::int64_t>(seconds * eng::FramesPerSecond) + 1;
    // After a stall (a dragged window, a debugger, a hidden tab) the game
    // skips ahead rather than racing through every missed frame.
    if (due - framesRun_ > MaxCatchUpFrames) framesRun_ = due - MaxCatchUpFrames;
    bool changed = std::exchange(windowDirty_, false);
    const Uint64 t0 = SDL_GetPerformanceCounter();
    while (framesRun_ < due && running_) {
        engine_.advance(eng::TicksPerFrame);
        ++framesRun_;
        changed = true;
    }
    advanceMs_ = msSince(t0);
    // A browser calls this at the display's rate, often twice a game frame:
    // the picture on screen stays until something new is drawn.
    if (changed && !covered_) renderFrame();
    return running_;
}

void SdlBackend::setCovered(bool covered) {
    if (covered_ == covered) return;
    covered_ = covered;
    if (!covered) windowDirty_ = true;
}

double SdlBackend::secondsToNextFrame() const {
    const double next = static_cast<double>(framesRun_) / eng::FramesPerSecond;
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
