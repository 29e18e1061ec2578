// Frames of the real game drawn through the SDL renderer, as the window
// draws them without a graphics card (SDL's software renderer): the lobby
// with its sparkles and the carousel dragged back and forth, and the Tavik
// board in auto-spin with its wins, pop-ups and pick game presented, at
// 1280 × 720 and 2340 × 1080. The engine advances one frame per iteration
// and the frame is drawn; texts are measured and rendered with the real
// fonts. Counters: the draw's median, 95th percentile and worst frame, and
// the heap allocations (C++ and SDL's) a frame's draw and a whole frame make.
#include "app/GameSession.h"
#include "app/GameSettings.h"
#include "engine/headless/Harness.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Screenshot.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
std::atomic<long> sdlAllocations{0};

void* countedMalloc(std::size_t n) {
    sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void* countedCalloc(std::size_t n, std::size_t size) {
    sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::calloc(n, size);
}
void* countedRealloc(void* p, std::size_t n) {
    sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, n);
}
// SDL's own allocations (surfaces, blit maps) are counted too, from before
// SDL makes any; C++'s by the shared counter.
const bool sdlCounted = SDL_SetMemoryFunctions(countedMalloc, countedCalloc, countedRealloc, std::free) == 0;

long allocations() {
    return static_cast<long>(testsupport::allocationCount()) + sdlAllocations.load(std::memory_order_relaxed);
}
} // namespace

namespace {

constexpr std::int64_t Now = 1'800'000'000;
constexpr int Frames = 900; // 30 s of play

struct Played {
    std::shared_ptr<sdl::Fonts> fonts;
    std::unique_ptr<headless::Harness> harness;
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<sdl::SoftwareCanvas> canvas;

    Played(int w, int h, const std::string& scene) {
        headless::HarnessOptions options;
        options.assetRoot = MORVANE_ASSET_ROOT;
        options.seed = 5;
        options.wallClockStart = Now;
        options.windowWidth = w;
        options.windowHeight = h;
        options.failOnMissingAsset = false;
        harness = std::make_unique<headless::Harness>(options);
        eng::Engine& engine = harness->engine();
        fonts = std::make_shared<sdl::Fonts>(engine.assetPath(sdl::GameFontAsset));
        sdl::installTextMeasure(engine, fonts); // real text sizes, as in the window
        app::GameSettings profile = app::firstRunSettings(Now - 100'000);
        profile.totalAmount = 4'000'000'000;
        profile.showReview = false;
        profile.startTime = Now;
        profile.totalSpinTimes["SceneBoardTavik"] = 20;
        session = std::make_unique<app::GameSession>(
            *harness, app::SessionOptions{.settingsFile = MORVANE_SETTINGS_FILE, .startScene = scene, .profile = profile});
        canvas = std::make_unique<sdl::SoftwareCanvas>(engine, w, h, fonts);
        harness->advanceFrames(1);
    }
};

struct Allocs {
    long draws = 0, frames = 0; // allocations in draws, in whole frames
    std::vector<long> perDraw;  // each draw's
};

void report(benchmark::State& state, std::vector<double>& ms, sdl::SoftwareCanvas& canvas, Allocs& allocs) {
    const auto& stats = canvas.renderer().stats();
    const double n = static_cast<double>(std::max<std::size_t>(1, ms.size()));
    if (sdlCounted) state.counters["allocs_per_draw"] = static_cast<double>(allocs.draws) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs.frames) / n;
    if (!allocs.perDraw.empty()) {
        std::sort(allocs.perDraw.begin(), allocs.perDraw.end());
        state.counters["allocs_draw_median"] = static_cast<double>(allocs.perDraw[allocs.perDraw.size() / 2]);
    }
    state.counters["prescales"] = static_cast<double>(stats.prescales);
    state.counters["textRenders"] = static_cast<double>(stats.textRenders);
    state.counters["ttfRenders"] = static_cast<double>(stats.ttfRenders);
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["draw_median_ms"] = ms[ms.size() / 2];
    state.counters["draw_p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["draw_max_ms"] = ms.back();
}

double drawTimed(sdl::SoftwareCanvas& canvas, Allocs& allocs) {
    const long before = allocations();
    const auto t0 = std::chrono::steady_clock::now();
    canvas.draw();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    allocs.perDraw.push_back(allocations() - before);
    allocs.draws += allocs.perDraw.back();
    return ms;
}

void BM_LobbyInMotion(benchmark::State& state) {
    Played game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), "SceneMenu");
    std::vector<double> ms;
    ms.reserve(Frames);
    Allocs allocs;
    allocs.perDraw.reserve(Frames);
    int frame = 0;
    for (auto _ : state) {
        const long before = allocations();
        // Now and then a swipe of the carousel brings other tiles into view.
        if (++frame % 120 == 0) game.harness->drag("carousel", frame % 240 == 0 ? 150 : -150, 0);
        game.harness->advanceFrames(1);
        ms.push_back(drawTimed(*game.canvas, allocs));
        allocs.frames += allocations() - before;
    }
    report(state, ms, *game.canvas, allocs);
}

void BM_TavikAutoSpin(benchmark::State& state) {
    Played game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), "SceneBoardTavik");
    headless::Harness& h = *game.harness;
    h.press("Spin");
    for (int i = 0; i < 35; ++i) {
        h.advanceFrames(1);
        game.canvas->draw();
    }
    h.release("Spin");
    std::vector<double> ms;
    ms.reserve(Frames);
    Allocs allocs;
    allocs.perDraw.reserve(Frames);
    int frame = 0;
    for (auto _ : state) {
        const long before = allocations();
        // The pick game waits for the player: it is played as it shows.
        if (++frame % 15 == 0 && h.engine().scenes.overlayName() == "SceneMiniTavik")
            for (const char* item : {"Item1", "Item2", "Item3"}) h.tap(item);
        h.advanceFrames(1);
        ms.push_back(drawTimed(*game.canvas, allocs));
        allocs.frames += allocations() - before;
    }
    report(state, ms, *game.canvas, allocs);
}

} // namespace

BENCHMARK(BM_LobbyInMotion)->Args({1280, 720})->Args({2340, 1080})->Iterations(Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TavikAutoSpin)->Args({1280, 720})->Args({2340, 1080})->Iterations(Frames)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
