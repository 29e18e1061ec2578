// Cost of one profile save of a full record, durable (the game's way) and
// without the two syncs (to show what the syncing costs), and the text
// encoding alone.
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
    s.showYbrantAdd = {{"partnerA", true}, {"partnerB", false}};
    return s;
}

std::filesystem::path makeFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "morvane-bench-XXXXXX").string();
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

BENCHMARK(BM_profileToText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_saveProfileDurable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_saveProfileWithoutSync)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
