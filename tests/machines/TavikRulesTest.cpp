
/*
 * Checks the rules of the "tavik" machine without a board: how a spin's grid is chosen, how it is
 * drawn, and what the expanding wild does to it before the lines are evaluated. The tests on
 * chooseOutcome together fix an order of precedence: free spin, then script, then big win, then
 * first boost gift, so a case has to rule out the earlier sources to reach a later one. The
 * big-win frequency is passed in and handed back in the outcome, and the caller carries it to the
 * next spin. Random tests use fixed seeds, so a failure repeats.
 */
#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"
#include "machines/RoundRules.h"
#include "machines/SuperSpinRules.h"
#include <gtest/gtest.h>

#include <cmath>

using namespace machines;

namespace {

const MachineDefinition& def() { return machineNamed("tavik"); }

// From the spin start to the evaluation: the reel motion, plus the expanding
// wild when the drawn grid starts it.
[[maybe_unused]] double evaluationDelayMs(const machines::MachineDefinition& d, const machines::Grid& grid) {
    // With the wild the delay is 4200 + 5950 = 10150 ms; without it only the reel motion counts.
    return machines::totalSpinTimeMs(d.reels) + (machines::expanding::starts(d, grid) ? d.expandingWild.timeMs : 0);
}

// The defaults keep other sources out of the way: a frequency of 40 is the cap, so big wins are at
// their rarest, and a boost number of 1 does not qualify for the first boost gift.
SpinInput paidSpin(std::int64_t count, int frequency = 40) {
    return SpinInput{.isFreespin = false,
                     .spinCount = count,
                     .bigWinFrequency = frequency,
                     .useBoostNumber = 1,
                     .totalBoostTimes = 0};
}

} // namespace

TEST(TavikDefinition, timingAndFeatureFiguresOfTheRound) {
    // 126 frames in 4200 ms is 33 1/3 ms a frame.
    EXPECT_EQ(totalSpinFrames(def().reels), 126);
    EXPECT_DOUBLE_EQ(totalSpinTimeMs(def().reels), 4200.0);
    // This is a copy, so the shared definition keeps its own timing for the other tests. The
    // shorter circle gives 106 frames, 20 fewer, hence the third of a millisecond.
    ReelTiming fast = def().reels;
    fast.oneCircleTravelFrame = 10;
    EXPECT_NEAR(totalSpinTimeMs(fast), 3533.0 + 1.0 / 3.0, 1e-9);
    EXPECT_EQ(def().data, &tavikData());
    EXPECT_EQ(def().bigWinFrequencyKey, "tavikBigWinFrequency");
    EXPECT_TRUE(def().expandingWild.enabled);
}

TEST(TavikDefinition, firstPaidSpinIsEvaluatedAfterTheExpandingWild) {
    eng::Random rng(13);
    // A count of 0 selects the scripted wild, so the grid is sure to start the feature whatever
    // the seed.
    const SpinOutcome first = chooseOutcome(def(), paidSpin(0, 6), rng);
    EXPECT_TRUE(expanding::starts(def(), first.grid));
    EXPECT_DOUBLE_EQ(evaluationDelayMs(def(), first.grid), 10150.0);
    const Grid plain = drawFreeSpinOutcome(def(), rng);  // never a wild
    EXPECT_DOUBLE_EQ(evaluationDelayMs(def(), plain), 4200.0);
}

TEST(TavikDraws, plainDrawNeverShowsTheWildAndSpecialsOnlyOnReelsOneToThree) {
    eng::Random rng(1);
    std::array<std::array<int, 11>, ReelCount> seen{};
    for (int i = 0; i < 4000; ++i) {
        const Grid grid = drawPlainOutcome(def(), rng);
        for (int reel = 0; reel < ReelCount; ++reel)
            for (int cell : grid[reel]) {
                // These two must be ASSERTs: they leave the test before an out-of-range cell is
                // used as an index into the 11 slots of seen.
                ASSERT_GE(cell, 1);
                ASSERT_LE(cell, 10);
                ++seen[reel][cell];
            }
    }
    for (int reel = 0; reel < ReelCount; ++reel) {
        SCOPED_TRACE(reel);
        EXPECT_EQ(seen[reel][10], 0);
        // Symbols 8 and 9 may appear on reel indexes 0 to 2 only. The comparison below works both
        // ways: a symbol up to top must turn up, and one above it must not.
        const int top = reel < 3 ? 9 : 7;
        for (int symbol = 1; symbol <= 9; ++symbol)
            EXPECT_EQ(seen[reel][symbol] > 0, symbol <= top) << "symbol " << symbol;
    }
}

TEST(TavikDraws, freeSpinDrawNeverShowsScatterBonusOrWild) {
    eng::Random rng(2);
    std::array<int, 11> seen{};
    for (int i = 0; i < 4000; ++i)
        for (const auto& reel : drawFreeSpinOutcome(def(), rng))
            for (int cell : reel) ++seen[cell];
    for (int symbol = 1; symbol <= 7; ++symbol) EXPECT_GT(seen[symbol], 0);
    EXPECT_EQ(seen[0] + seen[8] + seen[9] + seen[10], 0);
}

TEST(TavikDraws, forcedOutcomeSetsOneVisibleRowOfEachListedReel) {
    eng::Random rng(3);
    for (int i = 0; i < 300; ++i) {
        // Reels are listed by index from 0, so {2} is the third reel.
        const Grid grid = drawForcedOutcome(def(), 10, std::vector<int>{2}, rng);
        int wilds = 0;
        for (int row = FirstVisibleRow; row <= LastVisibleRow; ++row) wilds += grid[2][row] == 10;
        ASSERT_EQ(wilds, 1);  // the plain draw never puts a wild there itself
        ASSERT_NE(grid[2][HiddenRow], 10);
    }
}

// spinCount is the number of spins already paid, so counts 0, 3 and 8 are the first, fourth and
// ninth spin. A frequency of 6 would let some of the 50 seeds hit a big win if the script were not
// consulted first.
TEST(TavikOutcome, paidSpinsOneFourAndNineAreScripted) {
    struct Case {
        std::int64_t count;
        bool wild, scatter, bonus;
    };
    const Case cases[] = {{0, true, false, false}, {3, false, true, false}, {8, false, false, true}};
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        eng::Random rng(seed);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.count);
            const SpinOutcome out = chooseOutcome(def(), paidSpin(c.count, 6), rng);
            EXPECT_EQ(out.source, OutcomeSource::Scripted);
            EXPECT_FALSE(out.bigWinFrequencyChanged);
            EXPECT_EQ(out.bigWinFrequency, 6);
            const RoundHits hits = takeHits(tavikData(), out.grid);
            // Only the scripted feature is certain; the plain draw beneath may add others.
            EXPECT_TRUE(!c.wild || hits.wildHit);
            EXPECT_TRUE(!c.scatter || hits.scatterHit);
            EXPECT_TRUE(!c.bonus || hits.bonusHit);
        }
    }
}

TEST(TavikOutcome, freeSpinModeBeatsTheScriptAndTheBigWin) {
    eng::Random rng(4);
    // Count 0 would be scripted and a frequency of 1 would make a big win certain, so only the
    // free-spin flag can explain the result. The frequency must come back as it went in.
    SpinInput in = paidSpin(0, 1);
    in.isFreespin = true;
    const SpinOutcome out = chooseOutcome(def(), in, rng);
    EXPECT_EQ(out.source, OutcomeSource::FreeSpin);
    EXPECT_EQ(out.bigWinFrequency, 1);
}

TEST(TavikOutcome, bigWinForcesTheWildAndItsFrequencyGrowsByThreeUpToForty) {
    eng::Random rng(5);
    int n = def().bigWinFirstFrequency;
    std::vector<int> after;
    // The 14 wins need about 350 spins on average (6 + 9 + ... + 39 + 40 + 40), so the limit of
    // 20000 only stops a loop that would never end.
    for (int spin = 0; spin < 20000 && after.size() < 14; ++spin) {
        // Counts from 20 up lie past the scripted spins 0, 3 and 8, which would bypass the draw.
        const SpinOutcome out = chooseOutcome(def(), paidSpin(20 + spin, n), rng);
        if (out.source == OutcomeSource::BigWin) {
            EXPECT_TRUE(takeHits(tavikData(), out.grid).wildHit);
            after.push_back(out.bigWinFrequency);
        } else {
            EXPECT_EQ(out.bigWinFrequency, n);
            EXPECT_FALSE(out.bigWinFrequencyChanged);
        }
        // Feeding the result back is what makes the frequency climb. The step from 39 would give
        // 42 and is held at 40.
        n = out.bigWinFrequency;
    }
    EXPECT_EQ(after, (std::vector<int>{9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 40, 40, 40}));
}

// The frequency is passed as 6 on each spin and the raised value is dropped; carrying it over
// would lower the rate during the run.
TEST(TavikOutcome, bigWinHitRateIsOneInN) {
    eng::Random rng(6);
    constexpr int Spins = 60000;
    int hits = 0;
    for (int i = 0; i < Spins; ++i)
        hits += chooseOutcome(def(), paidSpin(20, 6), rng).source == OutcomeSource::BigWin;
    // 1/6 of 60000 = 10000, sd ≈ 91: five sd either side.
    EXPECT_NEAR(hits, 10000, 460);
}

TEST(TavikOutcome, firstBoostGiftIsTakenOnlyOnceAndOnlyWithABoost) {
    int gifts = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        eng::Random rng(seed);
        SpinInput in = paidSpin(20);
        in.useBoostNumber = 3;
        const SpinOutcome out = chooseOutcome(def(), in, rng);
        // The big-win draw comes before the gift, so about one seed in 40 never reaches it and
        // proves nothing here.
        if (out.source == OutcomeSource::BigWin) continue;
        ASSERT_EQ(out.source, OutcomeSource::FirstBoostGift);
        EXPECT_TRUE(out.boostGiftTaken);
        EXPECT_TRUE(takeHits(tavikData(), out.grid).scatterHit);
        ++gifts;

        in.totalBoostTimes = 1;  // the gift has been taken
        const SpinOutcome later = chooseOutcome(def(), in, rng);
        EXPECT_NE(later.source, OutcomeSource::FirstBoostGift);
        EXPECT_FALSE(later.boostGiftTaken);
        // Back to no boosts taken, so that the boost number of 1 is the only reason left for
        // refusing the gift.
        in.totalBoostTimes = 0;
        in.useBoostNumber = 1;
        EXPECT_NE(chooseOutcome(def(), in, rng).source, OutcomeSource::FirstBoostGift);
    }
    // About 195 of the 200 seeds should get here; without this check, a loop that skipped them all
    // would pass.
    EXPECT_GT(gifts, 150);
}

TEST(TavikOutcome, scriptedSpinsIgnoreTheBoostGift) {
    eng::Random rng(8);
    SpinInput in = paidSpin(0);
    in.useBoostNumber = 5;
    const SpinOutcome out = chooseOutcome(def(), in, rng);
    EXPECT_EQ(out.source, OutcomeSource::Scripted);
    EXPECT_FALSE(out.boostGiftTaken);
}

TEST(ExpandingWild, reelThreeTurnsWildAndOneExtraWildLandsOnReelsTwoFourFive) {
    eng::Random rng(9);
    // The grid holds only 3s, so each 10 found afterwards was placed by expand. It needs no wild
    // to begin with: whether the feature runs is decided by expanding::starts, not here.
    Grid grid{};
    for (auto& reel : grid) reel.fill(3);
    const expanding::ExpandedGrid out = expanding::expand(def(), grid, rng);
    // The whole reel turns wild, the hidden row included.
    for (int row = 0; row < RowCount; ++row) EXPECT_EQ(out.grid[2][row], 10);
    EXPECT_EQ(out.grid[0], grid[0]);  // reel 1 is never touched
    for (int i = 0; i < 3; ++i) {
        const Cell cell = out.extraWilds[i];
        EXPECT_EQ(cell.reel, def().expandingWild.extraWildReels[static_cast<std::size_t>(i)]);
        EXPECT_GE(cell.row, FirstVisibleRow);
        EXPECT_LE(cell.row, LastVisibleRow);
        // Counting over all rows shows that the reel gained a single wild and that it is the one
        // reported in extraWilds.
        int wilds = 0;
        for (int row = 0; row < RowCount; ++row) wilds += out.grid[cell.reel][row] == 10;
        EXPECT_EQ(wilds, 1);
        EXPECT_EQ(out.grid[cell.reel][cell.row], 10);
    }
}

TEST(ExpandingWild, extraWildRowsAreUniformOverTheVisibleRows) {
    eng::Random rng(10);
    constexpr int Draws = 30000;
    std::array<std::array<int, RowCount>, 3> counts{};
    const Grid grid{};
    for (int i = 0; i < Draws; ++i) {
        const auto out = expanding::expand(def(), grid, rng);
        for (int k = 0; k < 3; ++k) ++counts[k][out.extraWilds[k].row];
    }
    // Each row expects 10000; sd = sqrt(30000 × 1/3 × 2/3) ≈ 82, five sd allowed.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(counts[k][HiddenRow], 0);
        for (int row = FirstVisibleRow; row <= LastVisibleRow; ++row)
            EXPECT_NEAR(counts[k][row], Draws / 3, 410) << "extra wild " << k << " row " << row;
    }
}

TEST(ExpandingWild, aForcedWildLineUpPaysWithTheAddedWilds) {
    // Symbol 1 across line 1's first two reels: after the feature reels 3, 4, 5
    // hold a wild on line 1 only when the extra wilds land in the middle row.
    eng::Random rng(12);
    Grid grid{};
    // Each reel gets its own symbol, 2 to 6, so the filler cannot line up across reels without
    // wilds.
    for (int reel = 0; reel < ReelCount; ++reel) grid[reel].fill(reel + 2);
    grid[0][2] = grid[1][2] = 1;
    grid[2][1] = 10;
    bool sawFive = false;
    for (int i = 0; i < 200 && !sawFive; ++i) {
        const auto out = expanding::expand(def(), grid, rng);
        const LineEvaluation eval = evaluateLines(tavikData(), out.grid);
        // Stops the test before wins[0] is read from an empty list.
        ASSERT_FALSE(eval.wins.empty());
        EXPECT_EQ(eval.wins[0].line, 1);
        const bool middle4 = out.extraWilds[1].row == 2, middle5 = out.extraWilds[2].row == 2;
        // A run must be unbroken from the left: with a wild in the middle of reel 5 but not of
        // reel 4, it still ends at 3.
        EXPECT_EQ(eval.wins[0].run, middle4 ? (middle5 ? 5 : 4) : 3);
        sawFive = eval.wins[0].run == 5;
    }
    // Both middles come up once in 9 tries, so 200 tries all but guarantee a run of five.
    EXPECT_TRUE(sawFive);
}
