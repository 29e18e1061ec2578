/*
 * Follows a round from its grid to its outcome: line wins and special hits first, then the win
 * amount, score and level, free-spin counter, rating prompt, and finally the choice of the result
 * to show. The rules take their state as arguments and return the new state or decision, so a test
 * passes one step's result into the next. Grids are built by hand where exact pays matter and
 * drawn from a seeded generator where two evaluators are compared. Pay lines and levels count from
 * 1, reels from 0, and the visible rows are 1 to 3.
 */
#include "machines/RoundRules.h"

#include <limits>

#include <gtest/gtest.h>

#include <cmath>

#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"

using namespace machines;

namespace {

// A grid whose reels are each one symbol, different from reel to reel, so no
// line wins until a case writes its own cells.
Grid columns(std::array<int, 5> symbols) {
    // A grid is indexed by reel, then row. fill() writes the hidden rows as well, so no cell is
    // left at 0.
    Grid grid{};
    for (int reel = 0; reel < ReelCount; ++reel) grid[reel].fill(symbols[reel]);
    return grid;
}

// The grid is taken by value, so one background can serve many cases. The line number counts from
// 1, hence line - 1, and the pay line gives the row to overwrite on each reel.
Grid withLine(Grid grid, const MachineData& data, int line, std::array<int, 5> symbols) {
    for (int reel = 0; reel < ReelCount; ++reel) grid[reel][data.paylines[line - 1][reel]] = symbols[reel];
    return grid;
}

constexpr int W = 10;  // the wild of every machine

} // namespace

// lines and pays match by position: pays[i] is what lines[i] pays, in the order the evaluator
// reports its wins.
struct LineCase {
    const char* name;
    const MachineData& (*machine)();
    Grid grid;
    std::vector<int> lines;
    std::vector<int> pays;
};

TEST(Paylines, gridsPayTheirLinesByTheGeneralRule) {
    const auto& t = tavikData();
    const auto& o = olvexData();
    // A run starts on the first reel, so with neighbouring reels holding different symbols each
    // line stops at a run of one, which pays nothing.
    const Grid tavikBg = columns({2, 3, 4, 5, 6});
    const Grid olvexBg = columns({5, 6, 7, 3, 2});
    // The wild extends a run but does not begin one. On tavik 1,1,wild,1,4 is a run of four 1s and
    // pays 35, while wild,1,1,1,1 pays nothing. On olvex 4,4,wild,wild,wild counts as five 4s and
    // pays 20, but two 4s alone pay 0 and so are no win at all.
    const LineCase cases[] = {
        {"no line wins", tavikData, tavikBg, {}, {}},
        // Lines 16 and 17 share the first two cells of line 1 and pay their run of two.
        {"1,1,wild,1,4 on line 1", tavikData, withLine(tavikBg, t, 1, {1, 1, W, 1, 4}), {1, 16, 17},
         {35, 7, 7}},
        {"five of a kind on the top row", tavikData, withLine(tavikBg, t, 2, {1, 1, 1, 1, 1}),
         {2, 8, 18, 35}, {45, 7, 7, 7}},
        {"scatter first pays nothing", tavikData, withLine(tavikBg, t, 1, {8, 8, 8, 8, 8}), {}, {}},
        {"bonus first pays nothing", tavikData, withLine(tavikBg, t, 1, {9, 9, 9, 9, 9}), {}, {}},
        {"wild first pays nothing", tavikData, withLine(tavikBg, t, 1, {W, 1, 1, 1, 1}), {}, {}},
        {"scatter breaks a run", tavikData, withLine(tavikBg, t, 1, {1, 8, 1, 1, 1}), {}, {}},
        {"olvex 4,4,wild,wild,wild", olvexData, withLine(olvexBg, o, 1, {4, 4, W, W, W}), {1}, {20}},
        {"olvex run of two of 4 pays nothing", olvexData, withLine(olvexBg, o, 1, {4, 4, 1, 1, 1}), {},
         {}},
        {"olvex line 40", olvexData, withLine(olvexBg, o, 40, {1, 1, 1, 1, 1}), {5, 13, 15, 33, 40},
         {5, 5, 25, 5, 40}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LineEvaluation eval = evaluateLines(c.machine(), c.grid);
        EXPECT_EQ(eval.winningLineIndex(), c.lines);
        std::vector<int> pays;
        // The sum is built again from the separate wins, so linePaySum cannot drift from the list
        // it belongs to.
        std::int64_t sum = 0;
        for (const LineWin& win : eval.wins) {
            pays.push_back(win.pay);
            sum += win.pay;
        }
        EXPECT_EQ(pays, c.pays);
        EXPECT_EQ(eval.linePaySum, sum);
    }
}

TEST(Paylines, lineOneOfTheExampleIsARunOfFourPaying3500AtMultiplier100) {
    const auto& t = tavikData();
    const LineEvaluation eval = evaluateLines(t, withLine(columns({2, 3, 4, 5, 6}), t, 1, {1, 1, W, 1, 4}));
    // An assertion that stops the test is needed here, because the next lines read wins[0].
    ASSERT_FALSE(eval.wins.empty());
    EXPECT_EQ(eval.wins[0].line, 1);
    EXPECT_EQ(eval.wins[0].run, 4);
    EXPECT_EQ(totalWin(eval.wins[0].pay, 100, 1), 3500);
    EXPECT_EQ(totalWin(eval.linePaySum, 100, 1), 4900);
    EXPECT_EQ(totalWin(eval.linePaySum, 100, 5), 24500);
}

TEST(Paylines, aCellOnSeveralWinningLinesIsLitOncePerLine) {
    const auto& t = tavikData();
    // Each win adds as many cells as its run is long, counted from the first reel: 4 + 2 + 2 = 8
    // entries. Repeats are kept and the order follows the wins, so a caller can tell the lines
    // apart.
    const LineEvaluation eval = evaluateLines(t, withLine(columns({2, 3, 4, 5, 6}), t, 1, {1, 1, W, 1, 4}));
    const std::vector<Cell> expected{
        {0, 2}, {1, 2}, {2, 2}, {3, 2},  // line 1, run of 4
        {0, 2}, {1, 2},                  // line 16
        {0, 2}, {1, 2},                  // line 17
    };
    EXPECT_EQ(eval.borderVisibleIndex(t), expected);
}

TEST(SymbolOnReels, needsTheSymbolInAVisibleRowOfEveryListedReel) {
    // None of these background symbols is the scatter (8), the bonus (9) or the wild (10), so each
    // hit below comes from a cell written by hand.
    Grid grid = columns({2, 3, 4, 5, 6});
    grid[0][2] = 8;
    grid[1][3] = 8;
    grid[2][0] = 8;  // hidden row: never counts
    EXPECT_TRUE(symbolOnReels(grid, 8, std::vector<int>{0, 1}));
    EXPECT_FALSE(symbolOnReels(grid, 8, std::vector<int>{0, 1, 2}));
    // An empty reel list answers false, although "on every listed reel" would hold trivially.
    // Without this a special with no reels listed would hit on each spin.
    EXPECT_FALSE(symbolOnReels(grid, 8, std::vector<int>{}));
    grid[2][1] = 8;
    EXPECT_TRUE(symbolOnReels(grid, 8, std::vector<int>{0, 1, 2}));
    const RoundHits hits = takeHits(tavikData(), grid);
    EXPECT_TRUE(hits.scatterHit);
    EXPECT_FALSE(hits.bonusHit);
    EXPECT_FALSE(hits.wildHit);
    EXPECT_TRUE(awardsFreeSpins(hits));
    // The bonus goes into visible cells the scatter does not use, so both hits stand together. The
    // refusal of free spins then comes from precedence and not from a lost scatter.
    grid[0][1] = grid[1][1] = grid[2][2] = 9;  // the bonus on the same reels takes precedence
    const RoundHits both = takeHits(tavikData(), grid);
    EXPECT_TRUE(both.bonusHit && both.scatterHit);
    EXPECT_FALSE(awardsFreeSpins(both));
}

// Where the processor evaluates all lines in one pass, it pays what the
// line-by-line rule pays, line for line, on drawn grids and on any cells.
TEST(Paylines, allLinesAtOncePayWhatTheLineByLineRulePays) {
    // The fixed seed draws the same grids on each run, so the grid number in a failure message is
    // enough to find the case again.
    eng::Random rng(31);
    for (const char* name : {"tavik", "olvex", "rumel", "skorra"}) {
        SCOPED_TRACE(name);
        const MachineDefinition& def = machineNamed(name);
        const MachineData* data = def.data;
        // The four kinds of grid take turns, 15,000 of each per machine: plain spins, free spins,
        // evenly mixed cells, and cells chosen to make long runs.
        for (int i = 0; i < 60'000; ++i) {
            Grid g;
            switch (i % 4) {
            case 0: g = drawPlainOutcome(def, rng); break;
            case 1: g = drawFreeSpinOutcome(def, rng); break;
            case 2:
                // The range starts at 0, which is no symbol, so the evaluators must also agree on
                // cells that can neither start nor extend a run.
                for (auto& reel : g)
                    for (int& cell : reel) cell = static_cast<int>(rng.uniform(0, data->symbolCount));
                break;
            default:
                // Mostly one symbol and the wild, so long runs are common; now
                // and then a cell no symbol has.
                for (auto& reel : g)
                    for (int& cell : reel) {
                        // Picks 0 to 4 give symbol 1 and 5 to 7 give the wild, so about eight
                        // cells in ten can extend a run. Pick 8 gives 16 and the remaining one
                        // gives -1, to try values both above and below the symbols.
                        const std::int64_t pick = rng.uniform(0, 9);
                        cell = pick < 5 ? 1 : pick < 8 ? data->wildIndex : pick == 8 ? 16 : -1;
                    }
            }
            const LineEvaluation fast = evaluateLines(*data, g), reference = evaluateLinesOneByOne(*data, g);
            // Stopping at the first difference matters in a loop this long: one broken rule would
            // otherwise report thousands of grids. The sum is compared before the wins because a
            // failure there prints both figures.
            ASSERT_EQ(fast.linePaySum, reference.linePaySum) << "grid " << i;
            ASSERT_TRUE(fast.wins == reference.wins) << "grid " << i;
        }
    }
}

TEST(NextSpinWait, isOneSecondPerWinningLineWithinBounds) {
    // The wait is 1000 ms per winning line, held between 500 and 10000. No line gives the lower
    // bound instead of 0, and 14 lines give 10000 instead of 14000.
    const std::pair<int, int> cases[] = {{0, 500}, {1, 1000}, {3, 3000}, {10, 10000}, {14, 10000}};
    for (auto [lines, wait] : cases) EXPECT_EQ(nextSpinWaitMs(lines), wait) << lines << " lines";
}

// At level 1 a spin adds ln(3500), about 8.16. From 1.0, twelve spins reach about 98.9, still
// level 1, and the thirteenth reaches about 107.1, which rounds up to level 2.
TEST(Score, thirteenthSpinAtLevelOneFromScoreOneReachesLevelTwo) {
    double score = 1.0;
    int level = levelFromScore(score);
    ASSERT_EQ(level, 1);
    const std::int64_t bet = totalBet(tavikData(), 100);
    ASSERT_EQ(bet, 3500);
    // The divisor is 1 + 4 × ln(level), which is 1 at level 1, so the increment is the plain
    // logarithm of the bet. At level 2 it is about 3.77 and the same bet adds only about 2.16.
    EXPECT_NEAR(scoreIncrement(bet, 1), 8.1605, 1e-4);
    for (int spin = 1; spin <= 13; ++spin) {
        // The increment uses the level held before the spin; the level is worked out again only
        // after the score has grown.
        const int previous = level;
        score += scoreIncrement(bet, previous);
        level = levelFromScore(score);
        EXPECT_EQ(level, spin < 13 ? 1 : 2) << "spin " << spin;
    }
    EXPECT_NEAR(score, 107.09, 0.01);
    EXPECT_EQ(levelUpBonus(level), 10000);
    // At a higher level each spin scores less.
    EXPECT_NEAR(scoreIncrement(bet, 2), std::log(3500.0) / (1 + 4 * std::log(2.0)), 1e-12);
}

// Converting 1e30 or a NaN straight to int is undefined in C++, so the level has to be bounded
// before any cast: the huge score answers the largest int and the NaN answers 1. An exact hundred
// belongs to the lower level: 100.0 is level 1, 100.01 is level 2.
TEST(Score, levelIsScoreOverHundredRoundedUpAndNeverBelowOne) {
    // The profile's score may hold anything: negative, huge or not a number.
    const std::pair<double, int> cases[] = {{0.0, 1},   {1.0, 1},   {-40.0, 1}, {100.0, 1},
                                            {100.01, 2}, {200.0, 2}, {250.0, 3},
                                            {1e30, std::numeric_limits<int>::max()},
                                            {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (auto [score, level] : cases) EXPECT_EQ(levelFromScore(score), level) << score;
}

// The level is kept per interval of scores: at each boundary, and after
// jumps up and down, it answers what the quotient rounded up says.
TEST(Score, levelFromScoreAnswersAsTheQuotientAtEveryBoundaryInAnyOrder) {
    // This plain formula has no guard against huge or NaN scores. It serves here because the
    // scores listed below stay near 12.3 million, whose quotient fits an int easily.
    const auto reference = [](double s) { return std::max(1, static_cast<int>(std::ceil(s / 100.0))); };
    std::vector<double> scores;
    for (double level : {1.0, 2.0, 3.0, 7.0, 64.0, 999.0, 1000.0, 123456.0}) {
        double s = 100.0 * level;
        // Three steps down and then seven values going up give the three doubles just below the
        // boundary, the boundary itself and the three just above it.
        for (int i = 0; i < 3; ++i) s = std::nextafter(s, -1e300);
        for (int i = 0; i < 7; ++i, s = std::nextafter(s, 1e300)) scores.push_back(s);
    }
    // A remembered interval could give a stale answer after a move, so the scores are asked in
    // rising order, then falling, then in jumps. There are 8 × 7 = 56 scores and 37 shares no
    // factor with 56, so the jumps visit each score once.
    std::vector<double> order = scores;
    order.insert(order.end(), scores.rbegin(), scores.rend());
    for (std::size_t i = 0; i < scores.size(); ++i) order.push_back(scores[(i * 37) % scores.size()]);
    for (double s : order) EXPECT_EQ(levelFromScore(s), reference(s)) << std::hexfloat << s;
}

TEST(Score, levelUpBonusGrowsByTenThousandUpToItsCap) {
    // The bonus is (level - 1) × 10000, so level 30 gives 290000 and level 31 is the first to
    // reach the cap of 300000. Level 1 gives nothing, as no level was gained.
    const std::pair<int, std::int64_t> cases[] = {
        {1, 0}, {2, 10000}, {10, 90000}, {30, 290000}, {31, 300000}, {32, 300000}, {500, 300000}};
    for (auto [level, bonus] : cases) EXPECT_EQ(levelUpBonus(level), bonus) << "level " << level;
}

// The series does not end when the counter reaches 0 but on the step after that. The awarding
// round takes it from 8 to 7, seven free spins take it to 0, and the eighth ends the series.
TEST(FreeSpins, awardGivesExactlyEightAndTotalIncludesAwardingRound) {
    FreeSpinState state;
    const FreeSpinStart start = startFreeSpins(state, machineNamed("tavik").freeSpinNumber);
    EXPECT_TRUE(start.started);
    EXPECT_EQ(start.state.freespinLeft, 8);
    // The awarding paid round passes the counter step itself.
    FreeSpinStep step = advanceFreeSpins(start.state, 700);
    EXPECT_FALSE(step.ended);
    // The number shown is the counter plus one, since the step has already taken off the spin
    // about to be played: 7 left shows as 8.
    std::vector<int> shown{step.state.freespinLeft + 1};
    std::int64_t expectedTotal = 700;
    int freeSpins = 0;
    while (!step.ended) {
        ++freeSpins;
        // Free spin n wins 100 × n, so a skipped or doubled round would change the total: 700 +
        // 100 × (1 + ... + 8) = 4300.
        expectedTotal += 100 * freeSpins;
        step = advanceFreeSpins(step.state, 100 * freeSpins);
        if (!step.ended) shown.push_back(step.state.freespinLeft + 1);
    }
    EXPECT_EQ(freeSpins, 8);
    EXPECT_EQ(shown, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FALSE(step.state.isFreespin);
    EXPECT_EQ(step.state.freespinLeft, 0);
    EXPECT_EQ(step.state.freeSpinTotalWin, expectedTotal);
}

TEST(FreeSpins, awardDuringASeriesAddsSpinsAndKeepsTheTotal) {
    // A series is already running, so the award adds to it: 3 + 8 = 11 spins, with the 900 won so
    // far kept. started stays false because no new series begins.
    const FreeSpinState running{.isFreespin = true, .freespinLeft = 3, .freeSpinTotalWin = 900};
    const FreeSpinStart again = startFreeSpins(running, 8);
    EXPECT_FALSE(again.started);
    EXPECT_EQ(again.state.freespinLeft, 11);
    EXPECT_EQ(again.state.freeSpinTotalWin, 900);
    // Outside free-spin mode the counter step changes nothing.
    const FreeSpinStep idle = advanceFreeSpins(FreeSpinState{}, 500);
    EXPECT_FALSE(idle.ended);
    EXPECT_EQ(idle.state.freespinLeft, 0);
    EXPECT_EQ(idle.state.freeSpinTotalWin, 0);
}

namespace {
// The win and the spin count are the smallest that these tests accept: a win of 0 and a spin count
// of 10 are both refused below. Each refusal case then breaks a single condition.
ReviewInput eligibleReview() {
    return ReviewInput{.isFreespin = false,
                       .isAutospin = false,
                       .showReview = true,
                       .totalWin = 1,
                       .spinCount = 11,
                       .reviewFrequency = 1};
}
} // namespace

TEST(RatingPrompt, everyConditionMustHoldAndNoDrawIsTakenOtherwise) {
    struct Case {
        const char* name;
        void (*change)(ReviewInput&);
    };
    const Case refusals[] = {
        {"free spin", [](ReviewInput& in) { in.isFreespin = true; }},
        {"auto-spin", [](ReviewInput& in) { in.isAutospin = true; }},
        {"rated or declined", [](ReviewInput& in) { in.showReview = false; }},
        {"no win", [](ReviewInput& in) { in.totalWin = 0; }},
        {"tenth paid spin", [](ReviewInput& in) { in.spinCount = 10; }},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        ReviewInput in = eligibleReview();
        c.change(in);
        // Two generators with one seed give the same next number only if the decision drew nothing
        // from the first. A wasted draw would shift the numbers that later users of the generator
        // get.
        eng::Random rng(7), untouched(7);
        const ReviewDecision d = decideReviewPrompt(in, rng);
        EXPECT_FALSE(d.schedule);
        EXPECT_EQ(d.reviewFrequency, 1);
        EXPECT_EQ(rng.next(), untouched.next());
    }
    eng::Random rng(7);
    const ReviewDecision d = decideReviewPrompt(eligibleReview(), rng);
    EXPECT_TRUE(d.schedule);
    // A scheduled prompt returns the frequency raised by 5, here from 1 to 6. The refused cases
    // above return it unchanged.
    EXPECT_EQ(d.reviewFrequency, 6);
}

TEST(RatingPrompt, chanceDropsByFiveEachTimeUpToOneInTwenty) {
    eng::Random rng(11);
    ReviewInput in = eligibleReview();
    in.reviewFrequency = 5;
    std::vector<int> frequencies;
    // The round limit ends the loop even if prompts stop being scheduled; the comparison below
    // then fails on a short list instead of the test hanging.
    for (int round = 0; round < 2000 && frequencies.size() < 5; ++round) {
        const ReviewDecision d = decideReviewPrompt(in, rng);
        if (d.schedule) frequencies.push_back(d.reviewFrequency);
        // The returned frequency must be fed back, because the function keeps no memory of it. The
        // steps from 5 are 10, 15 and 20, and 20 then repeats as the cap.
        in.reviewFrequency = d.reviewFrequency;
    }
    EXPECT_EQ(frequencies, (std::vector<int>{10, 15, 20, 20, 20}));
}

namespace {
// Only the line multiplier is set and the other members keep their defaults, so a test switches on
// just the conditions it is about.
DispatchInput quietRound() { return DispatchInput{.lineMultiplier = 100}; }
} // namespace

TEST(Dispatch, firstApplyingCaseWinsInOrder) {
    const MachineDefinition& def = machineNamed("tavik");
    struct Case {
        const char* name;
        DispatchInput input;
        ResultCase kind;
        std::string_view overlay;
    };
    // Each input below copies the one before it and takes away the condition that won there, so
    // the next in rank must show. Adding a result kind means placing it in this chain at its rank.
    DispatchInput everything = quietRound();
    everything.bonusHit = everything.freeSpinsAwarded = everything.freeSpinsEnded = true;
    everything.level = 3;
    everything.totalWin = 1'000'000;
    DispatchInput noBonus = everything;
    noBonus.bonusHit = false;
    DispatchInput ended = noBonus;
    ended.freeSpinsAwarded = false;
    DispatchInput levelled = ended;
    levelled.freeSpinsEnded = false;
    DispatchInput mega = levelled;
    mega.level = 1;
    const Case cases[] = {
        {"bonus beats everything", everything, ResultCase::PickBonus, "SceneMiniTavik"},
        {"free spins awarded", noBonus, ResultCase::FreeSpinsAwarded, SceneBonusFreeSpin},
        {"free spins ended", ended, ResultCase::FreeSpinsEnded, SceneBonusFreeSpinTotalWin},
        {"level up", levelled, ResultCase::LevelUp, SceneBonusLevelClear},
        {"mega win", mega, ResultCase::MegaWin, SceneBonusMegaWin},
        {"nothing", quietRound(), ResultCase::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultDispatch r = dispatchResult(def, c.input);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.overlay, c.overlay);
    }
}

TEST(Dispatch, pickBonusCarriesTenTimesTheLineMultiplierAndSkipsTheLevelUp) {
    DispatchInput in = quietRound();
    in.bonusHit = true;
    // This level alone would lead to a level-up. The pick bonus outranks it, so no level bonus is
    // paid and no sound plays, and its smallest prize is 10 × 500 = 5000.
    in.level = 2;
    in.lineMultiplier = 500;
    const ResultDispatch r = dispatchResult(machineNamed("tavik"), in);
    EXPECT_EQ(r.kind, ResultCase::PickBonus);
    EXPECT_EQ(r.pickBonus.miniGameMinBonus, 5000);
    EXPECT_EQ(r.pickBonus.miniGameMaxMultiplier, 5);
    EXPECT_EQ(r.pickBonus.miniGameClick, 3);
    EXPECT_EQ(r.levelUpBonus, 0);
    EXPECT_FALSE(r.playMegaWinSound);
}

TEST(Dispatch, levelUpPaysItsBonusAndFreeSpinTotalPlaysSoundOnlyAfterAWin) {
    DispatchInput in = quietRound();
    // A level-up is a rise over the previous level. Going from 4 to 5 pays (5 - 1) × 10000 =
    // 40000.
    in.previousLevel = 4;
    in.level = 5;
    ResultDispatch r = dispatchResult(machineNamed("tavik"), in);
    EXPECT_EQ(r.levelUpBonus, 40000);
    EXPECT_TRUE(r.playMegaWinSound);

    in = quietRound();
    // The overlay for the end of free spins appears even when the series won nothing; only the
    // sound depends on the total being above zero.
    in.freeSpinsEnded = true;
    r = dispatchResult(machineNamed("tavik"), in);
    EXPECT_EQ(r.kind, ResultCase::FreeSpinsEnded);
    EXPECT_FALSE(r.playMegaWinSound);
    in.freeSpinTotalWin = 2500;
    r = dispatchResult(machineNamed("tavik"), in);
    EXPECT_TRUE(r.playMegaWinSound);
    EXPECT_EQ(r.freeSpinTotalWin, 2500);
}

TEST(Dispatch, megaWinThresholdIsThreeTotalBetsWithoutBoost) {
    // 3 × 35 × 100: a boosted win is compared with the same figure.
    const std::pair<std::int64_t, ResultCase> cases[] = {
        {10499, ResultCase::None}, {10500, ResultCase::MegaWin}, {totalWin(21, 100, 5), ResultCase::MegaWin},
        {totalWin(20, 100, 5), ResultCase::None}};
    for (auto [win, kind] : cases) {
        DispatchInput in = quietRound();
        in.totalWin = win;
        EXPECT_EQ(dispatchResult(machineNamed("tavik"), in).kind, kind) << win;
    }
}
