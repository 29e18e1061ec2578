// The Skorra machine's draws, its schedule of forced outcomes, its big-win
// rule and what its pick bonus receives.

#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"
#include "machines/RoundRules.h"
#include "machines/SuperSpinRules.h"
#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

using namespace machines;

constexpr int Scatter = 8, Bonus = 9, Wild = 10;
constexpr int Draws = 20'000;

// The schedule the shipped catalog file gives.
constexpr std::int64_t ScriptedBonusSpin = 4, ScriptedScatterSpin = 10;
const MachineDefinition& def() { return machineNamed("skorra"); }

// From the spin start to the evaluation: the reel motion, plus the expanding
// wild when the drawn grid starts it.
[[maybe_unused]] double evaluationDelayMs(const machines::MachineDefinition& d, const machines::Grid& grid) {
    return machines::totalSpinTimeMs(d.reels) + (machines::expanding::starts(d, grid) ? d.expandingWild.timeMs : 0);
}

// How often each symbol showed on each reel, over every row (hidden included).
struct ReelCounts {
    std::array<std::array<int, 11>, ReelCount> bySymbol{};
    void add(const Grid& grid) {
        for (int reel = 0; reel < ReelCount; ++reel)
            for (int cell : grid[reel]) ++bySymbol[reel].at(cell);
    }
};

TEST(SkorraDraws, ReelsShowTheirOwnSymbolSetsWithTheWildAsTheEighthFaceOfReelsThreeToFive) {
    eng::Random rng(11);
    ReelCounts counts;
    for (int i = 0; i < Draws; ++i) counts.add(drawPlainOutcome(def(), rng));
    const double cells = Draws * RowCount;
    for (int s = 1; s <= 10; ++s) {
        // Reel 1: 1..9, never the wild.
        if (s == Wild) EXPECT_EQ(counts.bySymbol[0][s], 0);
        else EXPECT_NEAR(counts.bySymbol[0][s] / cells, 1.0 / 9, 0.01) << s;
        // Reel 2: any symbol.
        EXPECT_NEAR(counts.bySymbol[1][s] / cells, 1.0 / 10, 0.01) << s;
        // Reels 3..5: 1..7 and the wild at 1/8 each, never scatter or bonus.
        for (int reel = 2; reel < ReelCount; ++reel) {
            if (s == Scatter || s == Bonus) EXPECT_EQ(counts.bySymbol[reel][s], 0) << reel << " " << s;
            else EXPECT_NEAR(counts.bySymbol[reel][s] / cells, 1.0 / 8, 0.01) << reel << " " << s;
        }
    }
    EXPECT_EQ(counts.bySymbol[0][0] + counts.bySymbol[1][0], 0) << "every cell is drawn";
}

// Reel 3 never shows the scatter or the bonus by chance, so neither a plain
// spin nor a free spin can start free spins or the pick bonus.
TEST(SkorraDraws, PlainAndFreeSpinDrawsNeverHitAFeature) {
    eng::Random rng(5);
    for (int i = 0; i < Draws; ++i) {
        const RoundHits plain = takeHits(*def().data, drawPlainOutcome(def(), rng));
        const RoundHits free = takeHits(*def().data, drawFreeSpinOutcome(def(), rng));
        ASSERT_FALSE(plain.scatterHit || plain.bonusHit) << i;
        ASSERT_FALSE(free.scatterHit || free.bonusHit) << i;
    }
}

TEST(SkorraDraws, FreeSpinsUseThePlainDrawWildsIncluded) {
    eng::Random a(3), b(3);
    EXPECT_EQ(drawFreeSpinOutcome(def(), a), drawPlainOutcome(def(), b));
    EXPECT_TRUE(def().expandingWild.enabled == false);
    EXPECT_DOUBLE_EQ(evaluationDelayMs(def(), drawPlainOutcome(def(), a)), 4200);
}

// With N = 1 every spin that reaches the big-win draw hits it, so the source
// tells which rule chose the outcome.
TEST(SkorraSchedule, TheFifthPaidSpinOpensTheBonusTheEleventhAwardsFreeSpinsTheOthersDrawForABigWin) {
    for (std::int64_t count = 0; count <= 30; ++count) {
        eng::Random rng(100 + count);
        const SpinOutcome out = chooseOutcome(def(), {.spinCount = count, .bigWinFrequency = 1}, rng);
        const RoundHits hits = takeHits(*def().data, out.grid);
        if (count == ScriptedBonusSpin) {
            EXPECT_EQ(out.source, OutcomeSource::Scripted);
            EXPECT_TRUE(hits.bonusHit);
        } else if (count == ScriptedScatterSpin) {
            EXPECT_EQ(out.source, OutcomeSource::Scripted);
            EXPECT_TRUE(awardsFreeSpins(hits));
        } else {
            EXPECT_EQ(out.source, OutcomeSource::BigWin) << count;
            EXPECT_TRUE(hits.bonusHit != hits.scatterHit) << count;
        }
    }
}

TEST(SkorraSchedule, FreeSpinModeDrawsFreeSpinsEvenOnAScriptedCount) {
    eng::Random rng(1);
    const SpinOutcome out = chooseOutcome(
        def(), {.isFreespin = true, .spinCount = ScriptedBonusSpin, .bigWinFrequency = 1}, rng);
    EXPECT_EQ(out.source, OutcomeSource::FreeSpin);
    EXPECT_FALSE(out.bigWinFrequencyChanged);
}

TEST(SkorraBigWin, HitsForceScatterOrBonusAboutEquallyAndNGrowsByFiveUpToForty) {
    eng::Random rng(9);
    int frequency = def().bigWinFirstFrequency;
    std::vector<int> seen{frequency};
    int scatter = 0, bonus = 0;
    for (int i = 0; i < 4000; ++i) {
        const SpinOutcome out = chooseOutcome(def(), {.spinCount = 50, .bigWinFrequency = frequency}, rng);
        if (out.source != OutcomeSource::BigWin) {
            EXPECT_EQ(out.bigWinFrequency, frequency);
            continue;
        }
        const RoundHits hits = takeHits(*def().data, out.grid);
        scatter += hits.scatterHit;
        bonus += hits.bonusHit;
        if (out.bigWinFrequency != frequency) seen.push_back(out.bigWinFrequency);
        frequency = out.bigWinFrequency;
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40}));
    ASSERT_GT(scatter + bonus, 100);
    EXPECT_NEAR(static_cast<double>(scatter) / (scatter + bonus), 0.5, 0.1);
}

// A missed big-win draw with a first boost gives the free-spin gift; without
// a boost, or once the gift was taken, the spin is plain.
TEST(SkorraBigWin, AMissFallsToTheFirstBoostGiftOrThePlainDraw) {
    struct Case {
        int boost;
        std::int64_t boostTimes;
        OutcomeSource source;
    };
    for (const Case c : {Case{3, 0, OutcomeSource::FirstBoostGift}, Case{3, 1, OutcomeSource::Plain},
                         Case{1, 0, OutcomeSource::Plain}}) {
        int checked = 0;
        for (std::uint64_t seed = 1; checked < 20; ++seed) {
            eng::Random rng(seed);
            const SpinOutcome out = chooseOutcome(
                def(), {.spinCount = 20, .bigWinFrequency = 40, .useBoostNumber = c.boost, .totalBoostTimes = c.boostTimes},
                rng);
            if (out.source == OutcomeSource::BigWin) continue;
            ++checked;
            EXPECT_EQ(out.source, c.source) << c.boost << " " << c.boostTimes;
            EXPECT_EQ(out.boostGiftTaken, c.source == OutcomeSource::FirstBoostGift);
            if (c.source == OutcomeSource::FirstBoostGift) {
                EXPECT_TRUE(awardsFreeSpins(takeHits(*def().data, out.grid)));
            }
        }
    }
}

TEST(SkorraDispatch, ThePickBonusGetsEightMultiplesOfTenLineMultipliersAndThreePicks) {
    const ResultDispatch out = dispatchResult(def(), {.bonusHit = true, .freeSpinsAwarded = false, .lineMultiplier = 100});
    EXPECT_EQ(out.kind, ResultCase::PickBonus);
    EXPECT_EQ(out.overlay, "SceneMiniSkorra");
    EXPECT_EQ(out.pickBonus.miniGameMaxMultiplier, 8);
    EXPECT_EQ(out.pickBonus.miniGameMinBonus, 1000);
    EXPECT_EQ(out.pickBonus.miniGameMaxBonus, 0);
    EXPECT_EQ(out.pickBonus.miniGameClick, 3);
    EXPECT_EQ(dispatchResult(def(), {.bonusHit = true, .lineMultiplier = 5000}).pickBonus.miniGameMinBonus, 50'000);
}

TEST(SkorraDispatch, TheMegaWinNeedsThreeTimesTheFortyLineBet) {
    EXPECT_EQ(totalBet(*def().data, 100), 4000);
    EXPECT_EQ(dispatchResult(def(), {.totalWin = 11'999, .lineMultiplier = 100}).kind, ResultCase::None);
    EXPECT_EQ(dispatchResult(def(), {.totalWin = 12'000, .lineMultiplier = 100}).kind, ResultCase::MegaWin);
}

} // namespace
