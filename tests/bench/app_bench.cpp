// Cost of one profile save of a full record, durable and without the two
// syncs (to show what the syncing costs), the text encoding alone, and what
// a frame pays for a save handed to the background writer (the window's
// way) while that writer syncs: a win saves ten times in a row.
#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Profile.h"
#include "engine/Console.h"

namespace {

app::GameSettings fullRecord() {
    app::GameSettings s = app::firstRunSettings(1700000000);
    s.totalAmount = 12345678901;
    s.totalScore = 98765.4321;
    s.showRegionalAd = {{"partnerA", true}, {"partnerB", false}};
    return s;
}

// MORVANE_BENCH_FOLDER puts the profile on other storage (a slow disk under load).
std::filesystem::path makeFolder() {
    const char* where = std::getenv("MORVANE_BENCH_FOLDER");
    const std::filesystem::path base = where && *where ? where : std::filesystem::temp_directory_path();
    std::string templ = (base / "morvane-bench-XXXXXX").string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    return ::mkdtemp(name.data());
}

void saveRepeatedly(benchmark::State& state, app::SyncMode mode) {
    const auto folder = makeFolder();
    eng::Console console;
    console.setSink([](const std::string&) {});
    app::GameSettings record = fullRecord();
    for (auto _ : state) {
        ++record.totalAmount;
        if (!app::saveProfile(folder, record, console, mode)) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(folder);
}

void BM_saveProfileDurable(benchmark::State& state) { saveRepeatedly(state, app::SyncMode::durable); }
void BM_saveProfileWithoutSync(benchmark::State& state) { saveRepeatedly(state, app::SyncMode::skipSync); }

// The share of a save spent turning the record into text.
void BM_profileToText(benchmark::State& state) {
    const app::GameSettings record = fullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(app::toJson(record).dump(2));
}

} // namespace

// Ten saves in a row, as a win makes them; the time is the caller's only.
void BM_backgroundSaveBurst(benchmark::State& state) {
    const std::filesystem::path folder = makeFolder();
    app::GameSettings record = fullRecord();
    {
        app::ProfileWriter writer(folder);
        for (auto _ : state) {
            for (int i = 0; i < 10; ++i) {
                ++record.totalAmount;
                writer.save(record);
            }
        }
        writer.flush(); // after the timed loop: the disk's time is not the frame's
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_backgroundSaveBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_profileToText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_saveProfileDurable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_saveProfileWithoutSync)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
