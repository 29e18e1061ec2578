// The simulator's speed: the fast path's paid spins, the fast evaluator
// alone, the game's own round-core path (with its heap allocations counted),
// whole simulator blocks, and thread scaling.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Console.h"
#include "machines/RoundCore.h"
#include "machines/RoundLedger.h"
#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"
#include "tools/sim/FastEvaluator.h"
#include "tools/sim/Simulation.h"
#include "tests/support/AllocationCounter.h"


using namespace sim;

// The machine is built once, ahead of the timed loop, so an iteration costs one spin() and one
// addition and the set-up stays out of the figure.
static void FastPathTavikSpin(benchmark::State& state) {
    FastMachine m(MachineId::Tavik, 100, 42);
    std::int64_t pay = 0;
    for (auto _ : state) {
        const FastSpin s = m.spin();
        pay += s.linePay;
    }
    // The total is read nowhere else; handing it to DoNotOptimize keeps the compiler from dropping
    // the additions and the work that feeds them.
    benchmark::DoNotOptimize(pay);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FastPathTavikSpin);

static void FastEvaluatorTavikLines(benchmark::State& state) {
    // The argument is cast to a Kind unchecked, so the numbers registered below the function must
    // stay within that enum's values.
    const auto kind = static_cast<FastEvaluator::Kind>(state.range(0));
    // Asked before setKind, so a kind the processor lacks is reported as skipped and never run.
    // SkipWithError does not leave the function by itself, hence the return.
    if (!FastEvaluator::supported(kind)) {
        state.SkipWithError("not supported on this processor");
        return;
    }
    FastMachine m(MachineId::Tavik, 100, 43);
    // The grids are drawn ahead so that the loop times evaluation alone. Their number must stay a
    // power of two for the mask in the loop to wrap: with 1024 grids, i = 1023 takes the last one
    // and i = 1024 gives 1024 & 1023 = 0, the first again.
    std::vector<VisibleGrid> grids(1024);
    for (VisibleGrid& g : grids) m.drawPlain(g);
    FastEvaluator& eval = m.evaluator();
    eval.setKind(kind);
    std::size_t i = 0;
    int sum = 0;
    for (auto _ : state) sum += eval.linePaySum(grids[i++ & 1023]);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(kind == FastEvaluator::Kind::Avx512 ? "avx512"
                   : kind == FastEvaluator::Kind::Avx2 ? "avx2"
                   : kind == FastEvaluator::Kind::Ssse3 ? "ssse3"
                                                        : "scalar");
}
BENCHMARK(FastEvaluatorTavikLines)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// The game's path: the round core's spin start and evaluation, as the board
// calls them, for a steady Tavik profile.
static void CorePathTavikPaidSpin(benchmark::State& state) {
    const machines::MachineDefinition& def = machines::machineNamed("tavik");
    // One state serves the whole run: each spin starts from what the one before left in it, so
    // iterations are successive rounds of one player and not repeats of the same round.
    machines::RoundState round{.lineMultiplier = 100,
                               .spinCount = 1000,
                               .bigWinFrequency = machines::machineNamed("tavik").bigWinMaxFrequency,
                               .totalBoostTimes = 1};
    eng::Random rng(44);
    std::int64_t paid = 0;
    // Read after the definition, the state and the generator are set up, so their allocations stay
    // out of the per-spin figure.
    const std::int64_t before = testsupport::allocationCount();
    for (auto _ : state) {
        // startRound must come first: settleRound is given no spin of its own and works from what
        // the start left in the round state.
        machines::startRound(def, round, rng);
        const machines::RoundResult r = machines::settleRound(def, round);
        paid += r.totalWin;
        // Free spins are played on as the board does; they count as part of the spin.
        while (round.freeSpins.isFreespin) {
            machines::startRound(def, round, rng);
            paid += machines::settleRound(def, round).totalWin;
        }
    }
    benchmark::DoNotOptimize(paid);
    // Free spins add to the allocations but not to the divisor, so their cost falls on the paid
    // spin that won them. The casts keep fractions (3 allocations over 2 iterations give 1.5), and
    // the floor of 1 avoids a division by zero.
    state.counters["allocs/spin"] =
        static_cast<double>(testsupport::allocationCount() - before) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CorePathTavikPaidSpin);

// The same spins with each stake and settlement applied to a profile
// through the round ledger, the profile never saved. The simulator's whole
// rounds settle once, in the stake's write; the board settles again when
// its reels stop (the "AsTheBoard" variant).
template <bool AsTheBoard>
static void ledgerPaidSpins(benchmark::State& state) {
    const machines::MachineDefinition& def = machines::machineNamed("tavik");
    // The balance of 2^60 leaves ample room for stakes over a long run, while staying at an eighth
    // of the 2^63 limit so that wins have room too.
    app::GameSettings profile{.totalAmount = std::int64_t{1} << 60, .totalScore = 1.0};
    // The profile and the round state below each hold the spin count, big-win frequency, boost
    // times and score. They are given equal values here so that both begin from the same point.
    machines::spinCountOf(profile, def) = 1000;
    machines::bigWinFrequencyOf(profile, def) = def.bigWinMaxFrequency;
    profile.totalBoostTimes = 1;
    machines::RoundState round{.lineMultiplier = 100,
                               .spinCount = 1000,
                               .bigWinFrequency = def.bigWinMaxFrequency,
                               .totalBoostTimes = 1,
                               .totalScore = 1.0};
    eng::Random rng(44);
    eng::Console console;
    // The ledger is handed this console; a sink that discards its lines keeps terminal output out
    // of the timing.
    console.setSink([](const std::string&) {});
    const std::int64_t before = testsupport::allocationCount();
    const auto play = [&] {
        const machines::SpinStart s = machines::startRound(def, round, rng);
        // The choice is made at compile time, so neither variant carries a branch for the other in
        // the measured loop.
        const auto settled = [&] {
            if constexpr (AsTheBoard) {
                // The stake is written to the profile before the round is settled; the other
                // variant does both in one call.
                machines::ledgerStaked(profile, def, s, round);
                return machines::settleRound(def, round);
            } else {
                return machines::ledgerStakedAndSettled(profile, def, s, round);
            }
        };
        const machines::RoundResult r = settled();
        // A held result is not final, so it is kept from the ledger here; the caller's loop plays
        // on while a free spin or a feature is running.
        if (!r.held) machines::ledgerSettled(profile, def, r, round, console);
    };
    for (auto _ : state) {
        play();
        while (round.freeSpins.isFreespin || round.feature.running) play();
    }
    benchmark::DoNotOptimize(profile.totalAmount);
    state.counters["allocs/spin"] =
        static_cast<double>(testsupport::allocationCount() - before) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
// A plain function for each variant gives the two their own names in the report.
static void CorePathTavikPaidSpinThroughLedger(benchmark::State& state) { ledgerPaidSpins<false>(state); }
BENCHMARK(CorePathTavikPaidSpinThroughLedger);
static void CorePathTavikPaidSpinThroughLedgerAsTheBoard(benchmark::State& state) { ledgerPaidSpins<true>(state); }
BENCHMARK(CorePathTavikPaidSpinThroughLedgerAsTheBoard);

static void SimulatorBlock(benchmark::State& state) {
    SimOptions o{.machine = static_cast<MachineId>(state.range(0)), .fast = state.range(1) != 0};
    // Each iteration plays a block with a new seed, 1, 2, 3 and so on, so no block is repeated
    // within a run, yet every run of the benchmark sees the same sequence.
    std::uint64_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(playBlock(o, BlockSpins, seed++));
    state.SetItemsProcessed(state.iterations() * BlockSpins);
    state.SetLabel(std::string(machineName(o.machine)) + (o.fast ? " fast" : " core"));
}
// Four machines on two paths make eight runs; the second argument is 0 for the core path and 1 for
// the fast one.
BENCHMARK(SimulatorBlock)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// Whole runs on 1, 2, 4, 8 threads: spins per second against the thread count.
static void SimulatorThreads(benchmark::State& state) {
    // The number of spins is the same for every thread count, so a shorter time means better
    // scaling and not less work.
    SimOptions o{.machine = MachineId::Tavik, .spins = 64 * BlockSpins, .threads = static_cast<int>(state.range(0)),
                 .fast = state.range(1) != 0};
    for (auto _ : state) benchmark::DoNotOptimize(simulate(o));
    state.SetItemsProcessed(state.iterations() * o.spins);
    state.SetLabel(o.fast ? "fast" : "core");
}
// Real time is needed for the rate: by default the library divides by the main thread's processor
// time, which leaves out what the worker threads do.
BENCHMARK(SimulatorThreads)->ArgsProduct({{1, 2, 4, 8}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
