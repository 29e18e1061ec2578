// The fast evaluator pays what the reference evaluation pays, grid for grid,
// on every instruction set this processor has, and hands back every spin
// that needs the round core.
#include <gtest/gtest.h>

#include "machines/RoundRules.h"
#include "machines/MachineCatalog.h"
#include "machines/SuperSpinRules.h"
#include "tools/sim/FastEvaluator.h"

#include <cmath>

namespace sim {
namespace {

using machines::Grid;

std::vector<FastEvaluator::Kind> kinds() {
    std::vector<FastEvaluator::Kind> out;
    for (auto k : {FastEvaluator::Kind::Scalar, FastEvaluator::Kind::Ssse3, FastEvaluator::Kind::Avx2,
                   FastEvaluator::Kind::Avx512})
        if (FastEvaluator::supported(k)) out.push_back(k);
    return out;
}

TEST(FastEvaluator, paysWhatTheReferencePaysOnEveryGridOfALargeSample) {
    constexpr int Grids = 100'000;
    for (MachineId id : AllMachines) {
        SCOPED_TRACE(std::string(machineName(id)));
        const machines::MachineDefinition& def = definitionOf(id);
        FastEvaluator fast(*def.data);
        eng::Random rng(21);
        for (int i = 0; i < Grids; ++i) {
            // Plain, free-spin and wholly random grids (wilds and specials anywhere).
            Grid g;
            switch (i % 3) {
            case 0: g = machines::drawPlainOutcome(def, rng); break;
            case 1: g = machines::drawFreeSpinOutcome(def, rng); break;
            default:
                for (auto& reel : g)
                    for (int& cell : reel) cell = static_cast<int>(rng.uniform(1, def.data->symbolCount));
            }
            const std::int64_t reference = machines::evaluateLines(*def.data, g).linePaySum;
            const VisibleGrid cells = visibleCells(g);
            for (FastEvaluator::Kind k : kinds()) {
                fast.setKind(k);
                ASSERT_EQ(fast.linePaySum(cells), reference) << "grid " << i << " kind " << static_cast<int>(k);
            }
        }
    }
}

TEST(FastEvaluator, aSpinGoesToTheRoundCoreExactlyWhenItHitsAFeature) {
    for (MachineId id : AllMachines) {
        SCOPED_TRACE(std::string(machineName(id)));
        const machines::MachineDefinition& def = definitionOf(id);
        FastMachine m(id, 100, 22);
        int handedBack = 0;
        for (int i = 0; i < 200'000; ++i) {
            VisibleGrid cells;
            const bool needsCore = m.drawPlain(cells);
            Grid g{};
            for (int reel = 0; reel < machines::ReelCount; ++reel)
                for (int row = 0; row < 3; ++row) g[reel][row + 1] = cells[reel * 3 + row];
            const machines::RoundHits hits = machines::takeHits(*def.data, g);
            const bool trigger = machines::superspin::triggers(def, g);
            ASSERT_EQ(needsCore, hits.scatterHit || hits.bonusHit || trigger) << i;
            handedBack += needsCore;
        }
        if (id == MachineId::Tavik || id == MachineId::Rumel) {
            EXPECT_GT(handedBack, 0);
        }
    }
}

} // namespace
} // namespace sim

namespace sim {
namespace {

// The fast path's own spins, paid and free: a spin without a hit pays what the
// reference pays on its cells, a spin goes to the core exactly when it hits,
// and a seed repeats them, whether its cells are drawn as one vector step or
// one by one.
TEST(FastMachine, spinsPayLikeTheReferenceAndGoToTheCoreExactlyWhenTheyHit) {
    for (MachineId id : AllMachines) {
        SCOPED_TRACE(std::string(machineName(id)));
        const machines::MachineDefinition& def = definitionOf(id);
        FastMachine first(id, 100, 23), again(id, 100, 23);
        again.setVectorDraw(false);
        int bigWins = 0;
        for (int i = 0; i < 200'000; ++i) {
            // Every fifth spin a free spin, which has a draw of its own.
            const bool free = i % 5 == 4;
            const FastSpin a = free ? first.freeSpin() : first.spin(), b = free ? again.freeSpin() : again.spin();
            ASSERT_EQ(a.bigWin, b.bigWin) << i;
            ASSERT_EQ(a.needsCore, b.needsCore) << i;
            ASSERT_EQ(a.linePay, b.linePay) << i;
            if (a.bigWin) {
                ++bigWins;
                continue;
            }
            ASSERT_EQ(first.lastCells(), again.lastCells()) << i;
            Grid g{};
            for (int reel = 0; reel < machines::ReelCount; ++reel)
                for (int row = 0; row < 3; ++row) g[reel][row + 1] = first.lastCells()[reel * 3 + row];
            const machines::RoundHits hits = machines::takeHits(*def.data, g);
            const bool trigger = machines::superspin::triggers(def, g);
            ASSERT_EQ(a.needsCore, hits.scatterHit || hits.bonusHit || trigger) << i;
            if (!a.needsCore) ASSERT_EQ(a.linePay, machines::evaluateLines(*def.data, g).linePaySum) << i;
            else ASSERT_EQ(a.grid, g) << i;
        }
        const double p = 1.0 / maxBigWinFrequency(id);
        constexpr double Paid = 160'000;
        EXPECT_NEAR(bigWins / Paid, p, 2.576 * std::sqrt(p * (1 - p) / Paid));
    }
}

} // namespace
} // namespace sim
