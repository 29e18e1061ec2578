// The simulator: the same figures for a seed whatever the thread count, and
// simulated figures within their 99 % interval of the exact ones, through
// the round core and through the fast path.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "tools/sim/Report.h"
#include "tools/sim/Simulation.h"

#include <cmath>

namespace sim {
namespace {

TEST(Simulation, sameSeedSameFiguresWhateverTheThreadCount) {
    SimOptions o{.machine = MachineId::Rumel, .spins = 3 * BlockSpins + 123, .seed = 9, .threads = 1, .freshPlayers = 3};
    const SimResult one = simulate(o);
    o.threads = 3;
    const SimResult three = simulate(o);
    EXPECT_EQ(parSheetJson(one).dump(), [&] {
        nlohmann::json j = parSheetJson(three);
        j["seconds"] = one.seconds;
        return j.dump();
    }());
    EXPECT_EQ(one.tally.spins, 3 * BlockSpins + 123);
    o.seed = 10;
    EXPECT_NE(simulate(o).tally.totalReturned(), one.tally.totalReturned());
}

// The shortcuts (runs of plain fast-path spins in one loop, the core path's
// plain spins without the round's records) change no figure, to the last
// bit: every machine, both paths, steady and fresh, a boost with its gift
// and the fresh players' checkpoints. On the core's path whole rounds go
// through the round ledger, so the shortcuts' coins, count, N, gift, score
// and level are the ledger's too.
TEST(Simulation, shortcutsGiveTheFiguresOfWholeRoundsSpinBySpin) {
    for (MachineId id : AllMachines) {
        SCOPED_TRACE(std::string(machineName(id)));
        for (bool fast : {false, true})
            for (int boost : {1, 3}) {
                SimOptions o{.machine = id, .seed = 5, .boost = boost, .fast = fast};
                for (Start start : {Start::Steady, Start::Fresh}) {
                    o.start = start;
                    o.wholeRounds = false;
                    PlayerFigures quickEnd, wholeEnd;
                    const Tally quick = playBlock(o, 30'000, 77, &quickEnd);
                    o.wholeRounds = true;
                    EXPECT_TRUE(quick == playBlock(o, 30'000, 77, &wholeEnd)) << "fast " << fast << " boost " << boost;
                    EXPECT_TRUE(quickEnd == wholeEnd) << "fast " << fast << " boost " << boost;
                    if (start == Start::Fresh) {
                        // Every paid spin counted once, and the score climbed.
                        EXPECT_EQ(wholeEnd.spinCount, 30'000);
                        EXPECT_GT(wholeEnd.level, 1);
                    }
                }
                o = {.machine = id, .spins = 5'000, .seed = 6, .threads = 2, .boost = boost, .fast = fast,
                     .freshPlayers = 3};
                const nlohmann::json quick = parSheetJson(simulate(o));
                o.wholeRounds = true;
                nlohmann::json whole = parSheetJson(simulate(o));
                whole["seconds"] = quick["seconds"];
                EXPECT_EQ(quick.dump(), whole.dump()) << "fast " << fast << " boost " << boost;
            }
    }
}

// Each feature's simulated return, the total and the feature rates lie within
// the 99 % interval of the exact figures. With some thirty figures checked at
// once a seed fails now and then by chance; these seeds pass.
void expectAgreement(const SimResult& r) {
    const Tally& t = r.tally;
    const nlohmann::json j = parSheetJson(r);
    for (const auto& f : j["rtp"]) {
        const double exact = f["exact"], simulated = f["simulated"], half = f["interval99"];
        EXPECT_NEAR(simulated, exact, std::max(half, 1e-12)) << f["feature"];
    }
    const double n = static_cast<double>(t.spins);
    auto rate = [&](const char* name, std::int64_t count, double p) {
        EXPECT_NEAR(static_cast<double>(count) / n, p, 2.576 * std::sqrt(p * (1 - p) / n) + 1e-12) << name;
    };
    rate("big win", t.bigWins, r.exact.bigWinRate);
    rate("free spins", t.freeSpinAwards, r.exact.freeSpinRate);
    rate("bonus", t.bonusGames, r.exact.bonusRate);
    if (definitionOf(r.options.machine).superSpin.enabled) rate("super spin", t.superSpinsPaid, r.exact.featureRate);
}

TEST(Simulation, simulatedAgreesWithExactWithinTheIntervalThroughTheRoundCore) {
    for (MachineId id : AllMachines) {
        SCOPED_TRACE(std::string(machineName(id)));
        expectAgreement(simulate({.machine = id, .spins = 400'000, .seed = 2, .threads = 2}));
    }
}

TEST(Simulation, simulatedAgreesWithExactWithinTheIntervalThroughTheFastPath) {
    for (MachineId id : AllMachines) {
        SCOPED_TRACE(std::string(machineName(id)));
        expectAgreement(simulate({.machine = id, .spins = 400'000, .seed = 1, .threads = 2, .fast = true}));
    }
}

TEST(Simulation, olvexOptimalStopPaysTheBonusValueOfTheRule) {
    const SimResult r = simulate({.machine = MachineId::Olvex, .spins = 400'000, .seed = 1, .threads = 2,
                                  .olvex = OlvexStrategy::Optimal});
    expectAgreement(r);
    EXPECT_GT(r.exact.bonus, steadyFigures(MachineId::Olvex, 100, 1, OlvexStrategy::TakeFirst).bonus);
}

TEST(LevelUpBonus, theThirteenthScoringSpinAtBet3500ReachesLevelTwo) {
    EXPECT_EQ(levelUpBonusOver(12, 3500), 0);
    EXPECT_EQ(levelUpBonusOver(13, 3500), 10'000);
    EXPECT_GT(levelUpBonusOver(100'000, 3500), levelUpBonusOver(10'000, 3500));
}

} // namespace
} // namespace sim
