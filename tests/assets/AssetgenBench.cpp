// How long the generator takes: the goal is the whole tree in well under 30 s
// on two cores. The families timed here are the heaviest (large sheets, full
// board pictures with many blurred shadows) plus a whole run on one thread.
#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/Generate.h"
#include "tools/assetgen/Paint.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Times the asset generator by writing real manifest entries into a scratch folder private to the
// process. Single-file benchmarks look one entry up and generate it repeatedly, while the full run
// walks the whole manifest. They share that folder, so main deletes it only after the last
// benchmark.
const std::filesystem::path& scratch() {
    // Built once, on first use; the process id keeps two runs at the same time out of each other's
    // files.
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("assetgen-bench-" + std::to_string(::getpid()));
    return dir;
}

void generateOne(benchmark::State& state, const char* path) {
    paint::setFontFile(MORVANE_FONT_SOURCE);
    // Looked up before the loop, so the search is not timed. The path must be in the manifest,
    // because the loop dereferences the entry.
    const assets::AssetEntry* entry = assets::find(path);
    for (auto _ : state) {
        const std::string error = assetgen::generate(*entry, scratch(), MORVANE_FONT_SOURCE);
        // An empty string means success; otherwise the generator's message becomes the benchmark's
        // error.
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
}

void BM_GenerateEverythingOnOneThread(benchmark::State& state) {
    paint::setFontFile(MORVANE_FONT_SOURCE);
    for (auto _ : state)
        for (const assets::AssetEntry& e : assets::manifest()) {
            const std::string error = assetgen::generate(e, scratch(), MORVANE_FONT_SOURCE);
            // A failed entry does not end the pass: the entries after it are still generated.
            if (!error.empty()) state.SkipWithError(error.c_str());
        }
}

} // namespace

// The second argument only labels the result, as generateOne/superSpinSheet; the third is the path
// passed in.
BENCHMARK_CAPTURE(generateOne, superSpinSheet, "assets/rumel/superSpinSprite.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateOne, symbolSheet, "assets/olvex/slotGraphics.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateOne, payTableLines, "assets/skorra/paytablePanel.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateOne, lobbyBackground, "assets/menupage/background.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateOne, freeSpinMusic, "assets/sound/freespinSound.wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateOne, longestBoardLoop, "assets/sound/rumelBoard.wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateOne, winFanfare, "assets/sound/megaWinSound.wav")->Unit(benchmark::kMillisecond);
// One fixed iteration keeps the library from repeating the full pass to fill its minimum time.
BENCHMARK(BM_GenerateEverythingOnOneThread)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch());
    return 0;
}
