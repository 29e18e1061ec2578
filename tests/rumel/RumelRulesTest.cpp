// The Rumel machine's draws, its schedule of forced outcomes, its big-win
// rule, its reel timing and the super spin's grid rule and state steps.

#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"
#include "machines/RoundCore.h"
#include "machines/RoundRules.h"
#include "machines/SuperSpinRules.h"
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace machines;

constexpr int Fire = 1, Scatter = 9, Wild = 10;
constexpr int Draws = 20'000;

// The schedule the shipped catalog file gives.
constexpr std::int64_t ScriptedSuperSpin = 0, ScriptedScatterSpin = 4;
const MachineDefinition& def() { return machineNamed("rumel"); }
const MachineData& data() { return *def().data; }

struct ReelCounts {
    std::array<std::array<int, 11>, ReelCount> bySymbol{};
    void add(const Grid& grid) {
        for (int reel = 0; reel < ReelCount; ++reel)
            for (int cell : grid[reel]) ++bySymbol[reel].at(cell);
    }
};

TEST(RumelDraws, EachReelShowsItsOwnSymbolSetUniformly) {
    eng::Random rng(11);
    ReelCounts counts;
    for (int i = 0; i < Draws; ++i) counts.add(drawPlainOutcome(def(), rng));
    const double cells = Draws * RowCount;
    for (int s = 1; s <= 10; ++s) {
        // Reel 1: 1..9, never the wild.
        if (s == Wild) EXPECT_EQ(counts.bySymbol[0][s], 0);
        else EXPECT_NEAR(counts.bySymbol[0][s] / cells, 1.0 / 9, 0.01) << s;
        // Reels 2 and 3: any symbol.
        for (int reel = 1; reel <= 2; ++reel) EXPECT_NEAR(counts.bySymbol[reel][s] / cells, 0.1, 0.01) << s;
        // Reels 4 and 5: 1..7 and the wild at 1/8 each, never 8 or the scatter.
        for (int reel = 3; reel < ReelCount; ++reel) {
            if (s == 8 || s == Scatter) EXPECT_EQ(counts.bySymbol[reel][s], 0) << reel << " " << s;
            else EXPECT_NEAR(counts.bySymbol[reel][s] / cells, 1.0 / 8, 0.01) << reel << " " << s;
        }
    }
    for (int reel = 0; reel < ReelCount; ++reel) EXPECT_EQ(counts.bySymbol[reel][0], 0) << "every cell is drawn";
}

TEST(RumelDraws, FreeSpinsShowOnlyTheEightRegularSymbolsAndNeverAwardFreeSpins) {
    eng::Random rng(4);
    ReelCounts counts;
    for (int i = 0; i < Draws; ++i) {
        const Grid grid = drawFreeSpinOutcome(def(), rng);
        counts.add(grid);
        ASSERT_FALSE(takeHits(data(), grid).scatterHit);
    }
    for (int reel = 0; reel < ReelCount; ++reel) {
        EXPECT_EQ(counts.bySymbol[reel][Scatter] + counts.bySymbol[reel][Wild], 0) << reel;
        EXPECT_NEAR(counts.bySymbol[reel][Fire] / double(Draws * RowCount), 1.0 / 8, 0.01) << reel;
    }
}

// The chance of three fires down reel 1: (1/9)³ on a paid spin, (1/8)³ on a free one.
TEST(RumelDraws, SuperSpinsStartByChanceAtTheirRates) {
    constexpr int Many = 400'000;
    eng::Random rng(21);
    int paid = 0, free = 0;
    for (int i = 0; i < Many; ++i) {
        paid += superspin::triggers(def(), drawPlainOutcome(def(), rng));
        free += superspin::triggers(def(), drawFreeSpinOutcome(def(), rng));
    }
    EXPECT_NEAR(paid / double(Many), 1.0 / 729, 0.0004);
    EXPECT_NEAR(free / double(Many), 1.0 / 512, 0.0004);
}

TEST(RumelDraws, TheFirstBoostGiftPutsThreeScattersOnOnePayline) {
    eng::Random rng(8);
    std::array<int, 31> linesHit{};
    for (int i = 0; i < 3000; ++i) {
        const Grid grid = drawForcedOutcome(def(), def().firstBoostGift, rng);
        ASSERT_TRUE(takeHits(data(), grid).scatterHit);
        bool onLine = false;
        for (std::size_t l = 0; l < data().paylines.size(); ++l) {
            const auto& line = data().paylines[l];
            if (grid[0][line[0]] == Scatter && grid[1][line[1]] == Scatter && grid[2][line[2]] == Scatter) {
                onLine = true;
                ++linesHit[l + 1];
            }
        }
        ASSERT_TRUE(onLine) << i;
    }
    for (int l = 1; l <= 30; ++l) EXPECT_GT(linesHit[l], 0) << "line " << l << " is never chosen";
}

TEST(RumelSchedule, TheFirstPaidSpinSuperSpinsTheFifthAwardsFreeSpinsTheOthersDrawForABigWin) {
    for (std::int64_t count = 0; count <= 20; ++count) {
        eng::Random rng(300 + count);
        const SpinOutcome out = chooseOutcome(def(), {.spinCount = count, .bigWinFrequency = 1}, rng);
        if (count == ScriptedSuperSpin) {
            EXPECT_EQ(out.source, OutcomeSource::Scripted);
            EXPECT_TRUE(superspin::triggers(def(), out.grid));
        } else if (count == ScriptedScatterSpin) {
            EXPECT_EQ(out.source, OutcomeSource::Scripted);
            EXPECT_TRUE(takeHits(data(), out.grid).scatterHit);
        } else {
            EXPECT_EQ(out.source, OutcomeSource::BigWin) << count;
            EXPECT_TRUE(superspin::triggers(def(), out.grid)) << count;
        }
    }
}

TEST(RumelSchedule, BigWinFrequencyGrowsByFourUpToSixtyAndStays) {
    eng::Random rng(2);
    int n = def().bigWinFirstFrequency;
    std::vector<int> seen{n};
    for (int hit = 0; hit < 20; ++hit) {
        // Keep drawing until this N is hit once.
        for (;;) {
            const SpinOutcome out = chooseOutcome(def(), {.spinCount = 7, .bigWinFrequency = n}, rng);
            if (out.source != OutcomeSource::BigWin) continue;
            n = out.bigWinFrequency;
            seen.push_back(n);
            break;
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], std::min<int>(4 + 4 * int(i), 60)) << i;
}

TEST(RumelSchedule, ABoostedSpinTakesTheGiftOnceAndOnlyWithoutABigWin) {
    eng::Random rng(9);
    const SpinOutcome gift = chooseOutcome(
        def(), {.spinCount = 7, .bigWinFrequency = 1'000'000, .useBoostNumber = 3, .totalBoostTimes = 0}, rng);
    EXPECT_EQ(gift.source, OutcomeSource::FirstBoostGift);
    EXPECT_TRUE(gift.boostGiftTaken);
    EXPECT_TRUE(takeHits(data(), gift.grid).scatterHit);
    const SpinOutcome later = chooseOutcome(
        def(), {.spinCount = 7, .bigWinFrequency = 1'000'000, .useBoostNumber = 3, .totalBoostTimes = 1}, rng);
    EXPECT_EQ(later.source, OutcomeSource::Plain);
}

TEST(RumelMachine, ThirtyLinesFasterReelsAndNoPickBonusOrExpandingWild) {
    EXPECT_EQ(totalBet(data(), 100), 3000);
    EXPECT_EQ(data().paylines.size(), 30u);
    EXPECT_FALSE(def().hasPickBonus());
    EXPECT_FALSE(def().expandingWild.enabled);
    EXPECT_NEAR(totalSpinTimeMs(def().reels), 3533.333, 0.01);
    EXPECT_NEAR(superspin::firstLineSpinTimeMs(def().reels), 666.667, 0.01);
    // The mega win needs three total bets, boost left out.
    const ResultDispatch mega = dispatchResult(def(), {.totalWin = 9000, .lineMultiplier = 100});
    EXPECT_EQ(mega.kind, ResultCase::MegaWin);
    EXPECT_EQ(dispatchResult(def(), {.totalWin = 8999, .lineMultiplier = 100}).kind, ResultCase::None);
}

// ---- the super spin ------------------------------------------------------------

TEST(RumelSuperSpin, AReSpinKeepsEveryFireAndWildAndRedrawsEverythingElse) {
    eng::Random rng(17);
    const Grid first = drawForcedOutcome(def(), def().bigWinOutcome, rng);
    Grid grid = first;
    int changed = 0, cells = 0;
    for (int i = 0; i < 200; ++i) {
        const Grid next = superspin::reDraw(def(), grid, rng);
        for (int reel = 0; reel < ReelCount; ++reel) {
            for (int row = 0; row < RowCount; ++row) {
                const int before = grid[reel][row];
                if (before == Fire || before == Wild) {
                    ASSERT_EQ(next[reel][row], before) << reel << "," << row;
                } else {
                    ++cells;
                    changed += next[reel][row] != before;
                }
                // The cell draw of the reel is used: reel 1 never gets the wild.
                if (reel == 0) {
                    ASSERT_NE(next[reel][row], Wild);
                }
                if (reel >= 3) {
                    ASSERT_NE(next[reel][row], Scatter);
                }
            }
        }
        grid = i % 2 ? first : next;  // re-spins of fresh and of held grids
    }
    EXPECT_GT(changed, cells / 2) << "cells that may change are drawn again";
}

// The grid paid at the end keeps three fires down reel 1: no scatter there,
// so no free spins; every line starts with the fire, and one whose reel-2
// cell holds the fire or the wild pays at least 5 line credits.
TEST(RumelSuperSpin, TheFinalGridNeverAwardsFreeSpinsAndPaysEveryLineWithAFireOrWildOnReelTwo) {
    eng::Random rng(5);
    for (int i = 0; i < 3000; ++i) {
        Grid grid = drawForcedOutcome(def(), def().bigWinOutcome, rng);
        grid = superspin::reDraw(def(), superspin::reDraw(def(), grid, rng), rng);
        ASSERT_TRUE(superspin::triggers(def(), grid));
        ASSERT_FALSE(takeHits(data(), grid).scatterHit);
        const LineEvaluation eval = evaluateLines(data(), grid);
        for (std::size_t l = 0; l < data().paylines.size(); ++l) {
            const int second = grid[1][data().paylines[l][1]];
            if (second != Fire && second != Wild) continue;
            const int line = static_cast<int>(l) + 1;
            bool paid = false;
            for (const LineWin& w : eval.wins) {
                if (w.line != line) continue;
                paid = true;
                EXPECT_EQ(w.symbol, Fire);
                EXPECT_GE(w.pay, 5);
            }
            ASSERT_TRUE(paid) << "line " << line;
        }
    }
}

TEST(RumelSuperSpin, CellsHoldingListsEveryRowHiddenIncludedInReelOrder) {
    Grid grid{};
    for (auto& reel : grid) reel.fill(3);
    grid[0] = {Fire, Fire, Fire, Fire};
    grid[2][0] = Wild;
    grid[4][3] = Wild;
    EXPECT_EQ(superspin::cellsHolding(grid, Fire).size(), 4u);
    EXPECT_EQ(superspin::cellsHolding(grid, Wild), (std::vector<Cell>{{2, 0}, {4, 3}}));
    grid[0][0] = 2;  // the hidden row does not count for the trigger
    EXPECT_TRUE(superspin::triggers(def(), grid));
    grid[0][3] = 2;
    EXPECT_FALSE(superspin::triggers(def(), grid));
}

// Triggering spin, two re-spins, then the grid is evaluated: held, held, ended.
TEST(RumelSuperSpin, StatesRunTriggeredThenTwoReSpinsThenEnd) {
    Grid fires{};
    for (auto& reel : fires) reel.fill(4);
    fires[0] = {2, Fire, Fire, Fire};
    Grid plain = fires;
    plain[0][2] = 3;

    FeatureState s = superspin::afterDraw({}, def(), plain);
    EXPECT_FALSE(s.triggered);
    EXPECT_EQ(superspin::atEvaluation(s).action, FeatureAction::None);

    s = superspin::afterDraw(s, def(), fires);
    ASSERT_TRUE(s.triggered);
    EXPECT_EQ(s.left, 2);

    superspin::Step step = superspin::atEvaluation(s);
    EXPECT_EQ(step.action, FeatureAction::ReSpin);
    EXPECT_TRUE(step.state.running);
    EXPECT_FALSE(step.state.triggered);
    EXPECT_EQ(step.state.left, 1);
    // A running super spin takes no trigger test: the held fires stay.
    s = superspin::afterDraw(step.state, def(), fires);
    EXPECT_FALSE(s.triggered);

    step = superspin::atEvaluation(s);
    EXPECT_EQ(step.action, FeatureAction::ReSpin);
    EXPECT_EQ(step.state.left, 0);

    step = superspin::atEvaluation(superspin::afterDraw(step.state, def(), fires));
    EXPECT_EQ(step.action, FeatureAction::Ended);
    EXPECT_FALSE(step.state.running);
    EXPECT_EQ(superspin::atEvaluation(step.state).action, FeatureAction::None);
}

// The re-spins are drawn with the spin that triggers them: whatever else
// takes from the game's stream while they play (an advert, a pick game on
// another screen), the run plays the same grids and pays the same win, and
// the stream after it is where the trigger left it.
TEST(RumelSuperSpin, TheReSpinsAreDecidedWithTheTriggerWhateverDrawsInBetween) {
    std::vector<Grid> firstGrids;
    std::int64_t firstWin = -1;
    for (const int drawsBetween : {0, 1, 7}) {
        SCOPED_TRACE(drawsBetween);
        RoundState state;
        state.spinCount = ScriptedSuperSpin;
        eng::Random rng(5);
        ASSERT_TRUE(startRound(def(), state, rng).started(superspin::Name));
        eng::Random afterTrigger = rng;
        RoundResult result = settleRound(def(), state);
        std::vector<Grid> grids;
        while (result.held) {
            for (int i = 0; i < drawsBetween; ++i) (void)rng.next();
            for (int i = 0; i < drawsBetween; ++i) (void)afterTrigger.next();
            const SpinStart reSpin = startRound(def(), state, rng);
            EXPECT_TRUE(reSpin.reSpin);
            grids.push_back(reSpin.drawn);
            result = settleRound(def(), state);
        }
        EXPECT_EQ(grids.size(), 2u);
        EXPECT_EQ(rng, afterTrigger) << "the re-spins took nothing from the stream";
        if (firstWin < 0) {
            firstGrids = grids;
            firstWin = result.totalWin;
        }
        EXPECT_EQ(grids, firstGrids);
        EXPECT_EQ(result.totalWin, firstWin);
    }
}

} // namespace
