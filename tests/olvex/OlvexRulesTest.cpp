
#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"
#include "machines/RoundRules.h"
#include "machines/SuperSpinRules.h"
#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace machines;

namespace {

// The schedule the shipped catalog file gives.
constexpr std::int64_t ScriptedBonusSpin = 1, ScriptedScatterSpin = 5;
const MachineDefinition& def() { return machineNamed("olvex"); }

// From the spin start to the evaluation: the reel motion, plus the expanding
// wild when the drawn grid starts it.
[[maybe_unused]] double evaluationDelayMs(const machines::MachineDefinition& d, const machines::Grid& grid) {
    return machines::totalSpinTimeMs(d.reels) + (machines::expanding::starts(d, grid) ? d.expandingWild.timeMs : 0);
}

SpinInput paidSpin(std::int64_t count, int frequency = 40) {
    return SpinInput{.isFreespin = false,
                     .spinCount = count,
                     .bigWinFrequency = frequency,
                     .useBoostNumber = 1,
                     .totalBoostTimes = 0};
}

// A grid of filler symbols that pay nothing on any line: reels alternate 6, 7
// so no run of three of one symbol can form.
Grid quietGrid() {
    Grid grid{};
    for (int reel = 0; reel < ReelCount; ++reel) grid[reel].fill(reel % 2 == 0 ? 6 : 7);
    return grid;
}

// Puts `symbols` on payline `line` (1-based) of the grid.
void putOnLine(Grid& grid, int line, const std::array<int, ReelCount>& symbols) {
    const auto& rows = olvexData().paylines.at(line - 1);
    for (int reel = 0; reel < ReelCount; ++reel) grid[reel][rows[reel]] = symbols[reel];
}

} // namespace

TEST(OlvexDefinition, fortyLinesBaseTimingAndNoExpandingWild) {
    EXPECT_EQ(def().data, &olvexData());
    EXPECT_EQ(def().data->paylines.size(), 40u);
    EXPECT_EQ(totalBet(*def().data, 100), 4000);
    EXPECT_DOUBLE_EQ(totalSpinTimeMs(def().reels), 4200.0);
    EXPECT_EQ(def().bigWinFrequencyKey, "olvexBigWinFrequency");
    EXPECT_FALSE(def().expandingWild.enabled);
    // A wild anywhere starts nothing: the evaluation always follows the reels.
    Grid wilds{};
    for (auto& reel : wilds) reel.fill(10);
    EXPECT_FALSE(expanding::starts(def(), wilds));
    EXPECT_DOUBLE_EQ(evaluationDelayMs(def(), wilds), 4200.0);
    EXPECT_FALSE(takeHits(*def().data, wilds).wildHit);
}

TEST(OlvexDraws, reelOneNeverWildReelTwoAnythingOuterReelsOnlyRegularsAndWild) {
    eng::Random rng(1);
    std::array<std::array<int, 11>, ReelCount> seen{};
    constexpr int Draws = 8000;
    for (int i = 0; i < Draws; ++i) {
        const Grid grid = drawPlainOutcome(def(), rng);
        for (int reel = 0; reel < ReelCount; ++reel)
            for (int cell : grid[reel]) {
                ASSERT_GE(cell, 1);
                ASSERT_LE(cell, 10);
                ++seen[reel][cell];
            }
    }
    const std::array<std::vector<int>, ReelCount> shown{
        std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {1, 2, 3, 4, 5, 6, 7, 10}, {1, 2, 3, 4, 5, 6, 7, 10}, {1, 2, 3, 4, 5, 6, 7, 10}};
    for (int reel = 0; reel < ReelCount; ++reel) {
        SCOPED_TRACE(reel);
        const int cells = Draws * RowCount;
        const double each = static_cast<double>(cells) / static_cast<double>(shown[reel].size());
        for (int symbol = 1; symbol <= 10; ++symbol) {
            const bool expected = std::find(shown[reel].begin(), shown[reel].end(), symbol) != shown[reel].end();
            // Uniform over its faces: within 6 % of the even share (about 6 sd).
            if (expected) EXPECT_NEAR(seen[reel][symbol], each, each * 0.06) << "symbol " << symbol;
            else EXPECT_EQ(seen[reel][symbol], 0) << "symbol " << symbol;
        }
    }
}

TEST(OlvexDraws, freeSpinsUseThePlainDrawAndCanNeverStartAFeature) {
    eng::Random a(2), b(2);
    bool sawWild = false;
    for (int i = 0; i < 3000; ++i) {
        SpinInput in = paidSpin(1, 1);  // scripted count and a sure big win: free spins beat both
        in.isFreespin = true;
        const SpinOutcome out = chooseOutcome(def(), in, a);
        ASSERT_EQ(out.source, OutcomeSource::FreeSpin);
        ASSERT_EQ(out.grid, drawPlainOutcome(def(), b));
        const RoundHits hits = takeHits(*def().data, out.grid);
        ASSERT_FALSE(hits.scatterHit);
        ASSERT_FALSE(hits.bonusHit);
        for (const auto& reel : out.grid)
            for (int cell : reel) sawWild = sawWild || cell == 10;
    }
    EXPECT_TRUE(sawWild);
}

TEST(OlvexOutcome, secondPaidSpinOpensTheBonusAndSixthAwardsFreeSpins) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        eng::Random rng(seed);
        const SpinOutcome bonus = chooseOutcome(def(), paidSpin(ScriptedBonusSpin, 5), rng);
        EXPECT_EQ(bonus.source, OutcomeSource::Scripted);
        EXPECT_TRUE(takeHits(*def().data, bonus.grid).bonusHit);
        EXPECT_FALSE(bonus.bigWinFrequencyChanged);

        const SpinOutcome scatter = chooseOutcome(def(), paidSpin(ScriptedScatterSpin, 5), rng);
        EXPECT_EQ(scatter.source, OutcomeSource::Scripted);
        const RoundHits hits = takeHits(*def().data, scatter.grid);
        // Reel 3 never shows the bonus in the plain draw, so the scatter always wins here.
        EXPECT_TRUE(hits.scatterHit);
        EXPECT_FALSE(hits.bonusHit);
        EXPECT_TRUE(awardsFreeSpins(hits));
    }
}

TEST(OlvexOutcome, firstPaidSpinGoesThroughTheBigWinDraw) {
    // With N = 1 every unscripted paid spin is a big-win hit; spin 1 is not scripted.
    for (std::int64_t count : {0, 2, 3, 4, 6, 30}) {
        eng::Random rng(static_cast<std::uint64_t>(count) + 3);
        EXPECT_EQ(chooseOutcome(def(), paidSpin(count, 1), rng).source, OutcomeSource::BigWin) << count;
    }
}

TEST(OlvexOutcome, bigWinForcesScatterOrBonusEvenlyAndNGrowsByFiveUpToForty) {
    eng::Random rng(5);
    int n = def().bigWinFirstFrequency;
    std::vector<int> after;
    int scatters = 0, bonuses = 0;
    for (int spin = 0; spin < 40000 && after.size() < 10; ++spin) {
        const SpinOutcome out = chooseOutcome(def(), paidSpin(20 + spin, n), rng);
        if (out.source == OutcomeSource::BigWin) {
            const RoundHits hits = takeHits(*def().data, out.grid);
            // Never both: reel 3 shows only the one forced symbol of the two.
            ASSERT_NE(hits.scatterHit, hits.bonusHit);
            scatters += hits.scatterHit;
            bonuses += hits.bonusHit;
            after.push_back(out.bigWinFrequency);
        } else {
            ASSERT_EQ(out.source, OutcomeSource::Plain);
            EXPECT_EQ(out.bigWinFrequency, n);
        }
        n = out.bigWinFrequency;
    }
    EXPECT_EQ(after, (std::vector<int>{10, 15, 20, 25, 30, 35, 40, 40, 40, 40}));

    // The choice between the two is a fair coin.
    for (int i = 0; i < 4000; ++i) {
        const RoundHits hits = takeHits(*def().data, chooseOutcome(def(), paidSpin(20, 1), rng).grid);
        scatters += hits.scatterHit;
        bonuses += hits.bonusHit;
    }
    EXPECT_NEAR(scatters, bonuses, 260);  // 4010 draws, sd of the difference ≈ 63
}

TEST(OlvexOutcome, firstBoostGiftAwardsFreeSpinsOnceWhenTheBigWinMisses) {
    int gifts = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        eng::Random rng(seed);
        SpinInput in = paidSpin(20);
        in.useBoostNumber = 2;
        const SpinOutcome out = chooseOutcome(def(), in, rng);
        if (out.source == OutcomeSource::BigWin) continue;
        ASSERT_EQ(out.source, OutcomeSource::FirstBoostGift);
        EXPECT_TRUE(out.boostGiftTaken);
        EXPECT_TRUE(takeHits(*def().data, out.grid).scatterHit);
        ++gifts;
        in.totalBoostTimes = 1;
        EXPECT_NE(chooseOutcome(def(), in, rng).source, OutcomeSource::FirstBoostGift);
    }
    EXPECT_GT(gifts, 150);
}

TEST(OlvexOutcome, plainDrawAloneNeverStartsFreeSpinsOrTheBonus) {
    eng::Random rng(7);
    for (int i = 0; i < 5000; ++i) {
        const RoundHits hits = takeHits(*def().data, drawPlainOutcome(def(), rng));
        ASSERT_FALSE(hits.scatterHit);
        ASSERT_FALSE(hits.bonusHit);
    }
    // Scatter and bonus on reels 1 and 2 alone start nothing.
    Grid grid = quietGrid();
    grid[0][2] = grid[1][2] = 8;
    grid[0][1] = grid[1][1] = 9;
    const RoundHits hits = takeHits(*def().data, grid);
    EXPECT_FALSE(hits.scatterHit || hits.bonusHit);
}

TEST(OlvexPaylines, runsPayFromTheirTableEntries) {
    struct Case {
        int line;
        std::array<int, ReelCount> symbols;
        int run, pay;  // run 0: the line does not win
    };
    const Case cases[] = {
        {1, {1, 1, 6, 7, 6}, 2, 5},     // symbols 1..3 pay from two reels
        {1, {4, 4, 6, 7, 6}, 0, 0},     // symbols 4..7 need three
        {1, {5, 5, 5, 7, 6}, 3, 6},
        {36, {4, 4, 10, 10, 10}, 5, 20},  // wilds complete the run
        {37, {1, 10, 1, 10, 1}, 5, 40},
        {40, {2, 2, 2, 2, 6}, 4, 20},
        {38, {7, 7, 7, 7, 7}, 5, 15},
        {39, {8, 8, 8, 8, 8}, 0, 0},    // scatter pays nothing by line
        {39, {9, 9, 9, 9, 9}, 0, 0},    // nor does the bonus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Grid grid = quietGrid();
        putOnLine(grid, c.line, c.symbols);
        const LineEvaluation eval = evaluateLines(*def().data, grid);
        const auto it = std::find_if(eval.wins.begin(), eval.wins.end(), [&](const LineWin& w) { return w.line == c.line; });
        if (c.run == 0) {
            EXPECT_EQ(it, eval.wins.end());
        } else {
            ASSERT_NE(it, eval.wins.end());
            EXPECT_EQ(it->run, c.run);
            EXPECT_EQ(it->pay, c.pay);
        }
    }
}

TEST(OlvexPaylines, linesThirtySixToFortyTakeTheirRows) {
    // Visible rows 1..3 are grid rows 1..3 (row 0 is hidden).
    const std::array<std::array<int, ReelCount>, 5> rows{{
        {3, 3, 1, 1, 1}, {2, 1, 3, 2, 3}, {2, 3, 1, 2, 1}, {1, 2, 1, 2, 3}, {3, 2, 3, 2, 1}}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(olvexData().paylines[35 + i], rows[i]) << 36 + i;
    for (int i = 0; i < 35; ++i) EXPECT_EQ(olvexData().paylines[i], tavikData().paylines[i]) << i + 1;
}

TEST(OlvexDispatch, bonusGetsACoinRangeFromTheTotalBetAndMegaWinNeedsThreeBets) {
    const PickBonusParams at100 = pickBonusParams(def(), 100);
    EXPECT_EQ(at100.miniGameMinBonus, 400);
    EXPECT_EQ(at100.miniGameMaxBonus, 20000);
    EXPECT_EQ(at100.miniGameClick, 3);
    EXPECT_EQ(at100.miniGameMaxMultiplier, 0);

    const ResultDispatch bonus = dispatchResult(def(), {.bonusHit = true, .lineMultiplier = 2000});
    EXPECT_EQ(bonus.kind, ResultCase::PickBonus);
    EXPECT_EQ(bonus.overlay, "SceneMiniOlvex");
    EXPECT_EQ(bonus.pickBonus.miniGameMinBonus, 8000);
    EXPECT_EQ(bonus.pickBonus.miniGameMaxBonus, 400000);

    EXPECT_EQ(dispatchResult(def(), {.totalWin = 11999, .lineMultiplier = 100}).kind, ResultCase::None);
    EXPECT_EQ(dispatchResult(def(), {.totalWin = 12000, .lineMultiplier = 100}).kind, ResultCase::MegaWin);
}
