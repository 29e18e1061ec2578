// Frames of the real game drawn through the SDL renderer, as the window
// draws them without a graphics card (SDL's software renderer): the lobby
// with its sparkles and the carousel dragged back and forth, and the Tavik
// board in auto-spin with its wins, pop-ups and pick game presented, at
// 1280 × 720 and 2340 × 1080. The engine advances one frame per iteration
// and the frame is drawn; texts are measured and rendered with the real
// fonts. Counters: the draw's median, 95th percentile and worst frame.
#include "app/GameSession.h"
#include "app/GameSettings.h"
#include "engine/headless/Harness.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Screenshot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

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

void report(benchmark::State& state, std::vector<double>& ms, sdl::SoftwareCanvas& canvas) {
    const auto& stats = canvas.renderer().stats();
    state.counters["prescales"] = static_cast<double>(stats.prescales);
    state.counters["textRenders"] = static_cast<double>(stats.textRenders);
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["draw_median_ms"] = ms[ms.size() / 2];
    state.counters["draw_p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["draw_max_ms"] = ms.back();
}

double drawTimed(sdl::SoftwareCanvas& canvas) {
    const auto t0 = std::chrono::steady_clock::now();
    canvas.draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LobbyInMotion(benchmark::State& state) {
    Played game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), "SceneMenu");
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        // Now and then a swipe of the carousel brings other tiles into view.
        if (++frame % 120 == 0) game.harness->drag("carousel", frame % 240 == 0 ? 150 : -150, 0);
        game.harness->advanceFrames(1);
        ms.push_back(drawTimed(*game.canvas));
    }
    report(state, ms, *game.canvas);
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
    int frame = 0;
    for (auto _ : state) {
        // The pick game waits for the player: it is played as it shows.
        if (++frame % 15 == 0 && h.engine().scenes.overlayName() == "SceneMiniTavik")
            for (const char* item : {"Item1", "Item2", "Item3"}) h.tap(item);
        h.advanceFrames(1);
        ms.push_back(drawTimed(*game.canvas));
    }
    report(state, ms, *game.canvas);
}

} // namespace

BENCHMARK(BM_LobbyInMotion)->Args({1280, 720})->Args({2340, 1080})->Iterations(Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TavikAutoSpin)->Args({1280, 720})->Args({2340, 1080})->Iterations(Frames)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
