// One paid Tavik spin as the round computes it: the outcome choice (big-win
// draw and plain draw), the expanding wild when it fires, and the evaluation
// of the 35 paylines with the total win; and the start's reading of the
// machine catalog.
#include <benchmark/benchmark.h>

#include "machines/RoundRules.h"
#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"

using namespace machines;

static void TavikPaidSpin(benchmark::State& state) {
    const MachineDefinition& def = machineNamed("tavik");
    eng::Random rng(42);
    const SpinInput input{.isFreespin = false,
                          .spinCount = 100,
                          .bigWinFrequency = machineNamed("tavik").bigWinMaxFrequency,
                          .useBoostNumber = 1,
                          .totalBoostTimes = 1};
    std::int64_t paid = 0;
    for (auto _ : state) {
        SpinOutcome out = chooseOutcome(def, input, rng);
        if (takeHits(*def.data, out.grid).wildHit)
            out.grid = expanding::expand(def, out.grid, rng).grid;
        const LineEvaluation eval = evaluateLines(*def.data, out.grid);
        paid += totalWin(eval.linePaySum, 100, 1);
        benchmark::DoNotOptimize(eval);
    }
    benchmark::DoNotOptimize(paid);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TavikPaidSpin);

static void TavikEvaluateLines(benchmark::State& state) {
    const MachineDefinition& def = machineNamed("tavik");
    eng::Random rng(43);
    std::vector<Grid> grids(1024);
    for (Grid& grid : grids) grid = drawPlainOutcome(def, rng);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateLines(*def.data, grids[i++ & 1023]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TavikEvaluateLines);

// The game's start reads the four shipped catalog files and checks them.
static void LoadShippedCatalog(benchmark::State& state) {
    for (auto _ : state) {
        MachineCatalog c;
        std::string error;
        if (!c.loadDirectory(catalogDirectory(), error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(c);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ShippedMachines.size()));
}
BENCHMARK(LoadShippedCatalog)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
