// The exact figures: the line RTP of each draw as the rational value its pay
// table and draws give, the same value by brute force through the game's
// evaluator, the cell chances against the game's draws, and the rates the
// rules state.
#include <gtest/gtest.h>

#include "bonus/PickBonusRules.h"
#include "bonus/SkorraPickRules.h"
#include "machines/RoundRules.h"
#include "tools/sim/ExactRtp.h"

#include <cmath>

namespace sim {
namespace {

using machines::Grid;

// Every combination of one symbol per reel, each reel showing its symbol in
// all rows so that every payline sees it: the mean line pay of the
// reference evaluator, weighted by the cell chances.
Rational bruteForceLineRtp(MachineId id, const ReelDists& d) {
    const machines::MachineData& data = *definitionOf(id).data;
    Rational total(0);
    std::array<int, machines::ReelCount> s{};
    const auto recurse = [&](auto&& self, int reel, Rational weight) -> void {
        if (reel == machines::ReelCount) {
            Grid grid{};
            for (int r = 0; r < machines::ReelCount; ++r) grid[r].fill(s[r]);
            const auto eval = machines::evaluateLines(data, grid);
            total += weight * Rational(eval.linePaySum, static_cast<std::int64_t>(data.paylines.size()));
            return;
        }
        for (int sym = 1; sym <= data.symbolCount; ++sym) {
            if (d[reel][sym] == Rational(0)) continue;
            s[reel] = sym;
            self(self, reel + 1, weight * d[reel][sym]);
        }
    };
    recurse(recurse, 0, Rational(1));
    return total;
}

TEST(ExactRtp, lineRtpOfEachDrawIsTheRationalValueOfItsPayTableAndDraw) {
    struct Case {
        MachineId id;
        Rational plain, free;
    };
    const Case cases[] = {
        {MachineId::Tavik, Rational(13171, 35721), Rational(10917, 16807)},
        {MachineId::Olvex, Rational(1637, 2880), Rational(1637, 2880)},
        {MachineId::Skorra, Rational(1637, 2880), Rational(1637, 2880)},
        {MachineId::Rumel, Rational(577, 1440), Rational(3597, 16384)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(machineName(c.id)));
        EXPECT_EQ(plainLineRtp(c.id).str(), c.plain.str());
        EXPECT_EQ(freeSpinLineRtp(c.id).str(), c.free.str());
        // The sum over symbols and run lengths is what the evaluator pays.
        EXPECT_EQ(bruteForceLineRtp(c.id, plainDraw(c.id)).str(), c.plain.str());
        EXPECT_EQ(bruteForceLineRtp(c.id, freeSpinDraw(c.id)).str(), c.free.str());
    }
}

TEST(Rates, rumelSuperSpinIsOneIn729PaidAndOneIn512Free) {
    EXPECT_EQ(superSpinChancePaid(MachineId::Rumel).str(), "1/729");
    EXPECT_EQ(superSpinChanceFree(MachineId::Rumel).str(), "1/512");
    EXPECT_EQ(superSpinChancePaid(MachineId::Tavik).str(), "0");
}

TEST(Rates, skorraPickEndsWithOneTwoOrThreePrizesAtAThirdTwoNinthsAndFourNinths) {
    const std::vector<Rational> exact = pickWithStopsPrizeCountChances(3);
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_EQ(exact[0].str(), "1/3");
    EXPECT_EQ(exact[1].str(), "2/9");
    EXPECT_EQ(exact[2].str(), "4/9");
    // The game's own rule, played.
    constexpr int Games = 90'000;
    eng::Random rng(11);
    std::array<int, 4> prizes{};
    for (int i = 0; i < Games; ++i) {
        bonus::skorra::PickWithStopsState g = bonus::skorra::openGame(8, 1000, 3);
        int won = 0;
        for (;;) {
            const auto r = bonus::skorra::pickWithStops(g, rng);
            g = r.state;
            won += r.prize > 0;
            if (r.finished) break;
        }
        ++prizes[static_cast<std::size_t>(won)];
    }
    for (int n = 1; n <= 3; ++n) {
        const double p = exact[static_cast<std::size_t>(n - 1)].toDouble();
        EXPECT_NEAR(prizes[static_cast<std::size_t>(n)] / double(Games), p, 2.576 * std::sqrt(p * (1 - p) / Games)) << n;
    }
}

TEST(Rates, tavikPickPaysEachMultipleOneSeventhAndTheFlatPrizeTwoSevenths) {
    const std::vector<Rational> exact = pickPrizeChances(5);
    ASSERT_EQ(exact.size(), 6u);
    for (int m = 0; m < 5; ++m) EXPECT_EQ(exact[static_cast<std::size_t>(m)].str(), "1/7");
    EXPECT_EQ(exact[5].str(), "2/7");
    constexpr int Picks = 140'000;
    eng::Random rng(12);
    std::array<int, 6> seen{};
    for (int i = 0; i < Picks; ++i) {
        const std::int64_t prize = bonus::drawPickPrize(5, 1000, rng);
        ++seen[prize == bonus::PickFlatPrize ? 5 : static_cast<std::size_t>(prize / 1000 - 1)];
    }
    for (std::size_t k = 0; k < seen.size(); ++k) {
        const double p = exact[k].toDouble();
        EXPECT_NEAR(seen[k] / double(Picks), p, 2.576 * std::sqrt(p * (1 - p) / Picks)) << k;
    }
}

TEST(OlvexStopRule, thresholdsFallAsRisksRunOutAndTheRuleBeatsEveryOtherFixedThreshold) {
    const OlvexStopRule rule = olvexStopRule(400, 20'000, 3);
    ASSERT_EQ(rule.takeAt.size(), 4u);
    EXPECT_DOUBLE_EQ(rule.takeFirstValue, 10'200);
    EXPECT_DOUBLE_EQ(rule.takeAt[1], 10'200);  // with one risk left: take what beats a fresh draw
    EXPECT_GT(rule.takeAt[2], rule.takeAt[1]);
    EXPECT_GT(rule.takeAt[3], rule.takeAt[2]);
    EXPECT_GT(rule.optimalValue, rule.takeAt[3]);
    EXPECT_LT(rule.optimalValue, 20'000);
    // A rule with one threshold t at every risk, valued exactly: never better.
    for (double t : {8'000.0, 12'000.0, 14'000.0, 16'000.0}) {
        const double offers = 19'601;
        const double pTake = (20'000 - t + 1) / offers, meanTaken = (20'000 + t) / 2;
        double value = 10'200;  // the last offer is taken whatever it is
        for (int k = 1; k <= 3; ++k) value = pTake * meanTaken + (1 - pTake) * value;
        EXPECT_LE(value, rule.optimalValue + 1e-6) << t;
    }
}

TEST(ExactRtp, steadyFiguresAddUpAndFollowTheBoost) {
    for (MachineId id : AllMachines) {
        SCOPED_TRACE(std::string(machineName(id)));
        const ExactFigures f = steadyFigures(id, 100, 1, OlvexStrategy::TakeFirst);
        EXPECT_NEAR(f.total, f.plainLines + f.bigWin + f.feature + f.freeSpins + f.bonus, 1e-12);
        EXPECT_GT(f.total, 0.3);
        EXPECT_LT(f.total, 1.5);
        // The boost multiplies the line pays, never the bonus prizes.
        const ExactFigures b = steadyFigures(id, 100, 3, OlvexStrategy::TakeFirst);
        EXPECT_NEAR(b.plainLines, 3 * f.plainLines, 1e-12);
        EXPECT_NEAR(b.freeSpins, 3 * f.freeSpins, 1e-12);
        EXPECT_NEAR(b.bonus, f.bonus, 1e-12);
    }
}

} // namespace
} // namespace sim
