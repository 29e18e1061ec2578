// One hour of Tavik auto-spin in virtual time, headless, with the whole board:
// reels, win presentation, pop-ups, the profile saved durably after every
// change. Argument 0 keeps the profile in a temporary folder on disk, where
// the syncs of the saves dominate the wall time; argument 1 keeps it in
// memory (/dev/shm), which leaves the game's own cost.
#include "app/GameSession.h"
#include "app/GameSettings.h"
#include "engine/headless/Harness.h"
#include "machines/SceneBoard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t Now = 1'800'000'000;
constexpr double HourMs = 3600.0 * 1000;

void tavikAutoSpinHour(benchmark::State& state) {
    const bool inMemory = state.range(0) == 1;
    if (inMemory && !std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm here");
        return;
    }
    // A folder of this run's own, so runs side by side never share a profile.
    std::filesystem::path memoryFolder;
    if (inMemory) {
        std::string templ = "/dev/shm/morvane-board-bench-XXXXXX";
        if (!::mkdtemp(templ.data())) {
            state.SkipWithError("no folder in /dev/shm");
            return;
        }
        memoryFolder = templ;
    }
    std::int64_t rounds = 0;
    for (auto _ : state) {
        headless::HarnessOptions options;
        if (inMemory) {
            std::filesystem::remove_all(memoryFolder);
            std::filesystem::create_directories(memoryFolder);
            options.profileDir = memoryFolder.string();
        }
        options.assetRoot = MORVANE_ASSET_ROOT;
        options.seed = 5;
        options.wallClockStart = Now;
        headless::Harness harness(options);
        app::GameSettings profile = app::firstRunSettings(Now - 100'000);
        profile.totalAmount = 4'000'000'000;  // never refused within the hour
        profile.showReview = false;
        profile.startTime = Now;
        profile.totalSpinTimes["SceneBoardTavik"] = 20;
        app::GameSession session(harness, {.settingsFile = MORVANE_SETTINGS_FILE, .startScene = "SceneBoardTavik",
                                           .profile = profile});
        harness.advanceFrames(10);
        harness.press("Spin");
        harness.advanceMs(1100);
        harness.release("Spin");
        // The pick game waits for the player: it is played as soon as it shows.
        for (double t = 0; t < HourMs; t += 1000) {
            harness.advanceMs(1000);
            if (harness.engine().scenes.overlayName() == "SceneMiniTavik")
                for (const char* item : {"Item1", "Item2", "Item3"}) {
                    harness.advanceMs(400);
                    harness.tap(item);
                }
        }
        rounds += session.game().gameSettings.totalSpinTimes["SceneBoardTavik"] - 20;
        auto* board = dynamic_cast<machines::SceneBoard*>(harness.engine().scenes.current());
        if (!board || !board->isAutospin()) state.SkipWithError("auto-spin stopped within the hour");
    }
    if (inMemory) std::filesystem::remove_all(memoryFolder);
    state.counters["paidRounds"] = benchmark::Counter(static_cast<double>(rounds) / state.iterations());
}
BENCHMARK(tavikAutoSpinHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
