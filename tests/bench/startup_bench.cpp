// The start-up's pieces that run before the lobby's first frame, each on its
// own: the command line, the lobby built with the real font's measures, and a
// picture decoded into the renderer's format. (The machine catalog's read is
// in machines_bench.)
#include "app/Options.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/ImageDecoder.h"
#include "tests/support/GameHarness.h"

#include <benchmark/benchmark.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

namespace {

void parsePageCommandLine(benchmark::State& state) {
    const std::vector<std::string> args{"./this.program"};
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(app::parseOptions(args, error));
    }
}
BENCHMARK(parsePageCommandLine)->Unit(benchmark::kMicrosecond);

void parseScriptCommandLine(benchmark::State& state) {
    const std::vector<std::string> args{"morvane", "--headless", "--seed", "7", "--size", "2340x1080", "--script", "-"};
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(app::parseOptions(args, error));
    }
}
BENCHMARK(parseScriptCommandLine)->Unit(benchmark::kMicrosecond);

// The lobby as the page first builds it: fonts not opened yet, every text
// measured for the first time.
void createLobbyWithFontMeasures(benchmark::State& state) {
    std::size_t opened = 0;
    for (auto _ : state) {
        auto fonts = std::make_shared<sdl::Fonts>(std::string(MORVANE_ASSET_ROOT) + "/" + sdl::GameFontAsset);
        morvane::testing::GameHarness h(
            {.seed = 7, .width = 2532, .height = 1170, .startScene = "SceneMenu",
             .measureText = [fonts](const std::string& font, double size, const std::string& text) {
                 return fonts->measure(font, size, text);
             }});
        opened = fonts->openFonts();
    }
    state.counters["fonts_opened"] = static_cast<double>(opened);
}
BENCHMARK(createLobbyWithFontMeasures)->Unit(benchmark::kMillisecond);

// The same with the headless stand-in measure: what the lobby costs apart from fonts.
void createLobbyWithStandInMeasures(benchmark::State& state) {
    for (auto _ : state) morvane::testing::GameHarness h({.seed = 7, .width = 2532, .height = 1170, .startScene = "SceneMenu"});
}
BENCHMARK(createLobbyWithStandInMeasures)->Unit(benchmark::kMillisecond);

// An opaque picture (JPEG, as the page ships its backgrounds) and one with
// transparency, into the formats the renderer draws with.
void decodePicture(benchmark::State& state, const char* asset) {
    const std::string path = std::string(MORVANE_ASSET_ROOT) + "/" + asset;
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("picture not built");
        return;
    }
    for (auto _ : state) {
        SDL_Surface* s = sdl::ImageDecoder::decode(path);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK_CAPTURE(decodePicture, jpeg, "assets/advertising/velloraFullPage.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePicture, opaquePng, "assets/menupage/background.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePicture, alphaPng, "assets/menupage/lobbyFrame.png")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
