// The spin round on the Tavik board: the scripted spins of a new player,
// free spins, the pick bonus, score and level, waits, refusals.
#include "tests/board/BoardFixture.h"

#include "machines/RoundRules.h"

#include <set>

namespace boardtest {
namespace {

// Plays spin rounds through the headless game and checks them against the live settings, the
// profile on disk, the pop-up parameters and the console. A test shapes a profile with player(),
// start() puts a new harness in h, and taps, frames or exact ticks then drive the round. start()
// has to come first, because board() and gs() both reach through h. The number of paid spins in
// the profile picks the scripted outcomes, so player(3) makes the next spin the fourth.
constexpr int Wild = 10;

class BoardRound : public BoardFixture {
protected:
    // The number the board opened its last pop-up with; -1 when it opened none.
    std::int64_t popupAmount() {
        // The same parameters can carry another type, such as PickBonusParams, and get() then
        // yields null. The -1 keeps that case apart from a real amount of 0.
        const auto* popup = board()->roundOverlayParams().get<machines::PopupAmount>();
        return popup ? popup->amount : -1;
    }
};

TEST_F(BoardRound, FirstPaidSpinShowsTheExpandingWildAndIsEvaluatedAt10150ms) {
    start(std::nullopt);  // a new player
    const std::int64_t coins = gs().totalAmount;
    ASSERT_TRUE(h->tap("Spin"));
    // Read before anything moves the clock again, since the 4200 ms and 10150 ms marks below are
    // counted from this tick.
    const eng::Ticks released = now();
    // Stake and count are taken and saved at once.
    EXPECT_EQ(gs().totalAmount, coins - 3500);
    EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Tavik], 1);
    EXPECT_EQ(h->profileOnDisk().totalAmount, coins - 3500);
    // Reels count from 0 here, so {2} is the third reel. The grid already holds the outcome while
    // the reels still turn.
    EXPECT_TRUE(machines::symbolOnReels(board()->outcomeGrid(), Wild, std::vector<int>{2}));

    // Stopping one tick short and then stepping onto the mark pins the event to that exact tick.
    // Stepping by frames could only place it within a frame.
    h->engine().advanceTo(released + eng::msExact(4200) - 1);
    EXPECT_EQ(consoleCount("end moving object"), 0);
    h->engine().advanceTo(released + eng::msExact(4200));
    EXPECT_EQ(consoleCount("end moving object"), 1);
    // Without an animation plug-in the grid change still applies: reel 3 all
    // wild and one more wild on each of reels 2, 4 and 5.
    const machines::Grid& grid = board()->outcomeGrid();
    for (int row = 0; row < machines::RowCount; ++row) EXPECT_EQ(grid[2][row], Wild);
    // Asked one reel at a time, so that a wild on one reel cannot stand in for a missing one on
    // another.
    for (int reel : {1, 3, 4}) EXPECT_TRUE(machines::symbolOnReels(grid, Wild, std::vector<int>{reel}));

    // The expanding wild keeps the round in Spinning for 5950 ms after the reels have ended, and
    // the phase may not change even one tick early.
    h->engine().advanceTo(released + eng::msExact(10150) - 1);
    EXPECT_EQ(board()->phase(), BoardPhase::Spinning);
    h->engine().advanceTo(released + eng::msExact(10150));
    EXPECT_NE(board()->phase(), BoardPhase::Spinning);
    // Evaluated here a second time on the grid after the wild has expanded, so the board's lines
    // and win must come from the changed grid and not from the one first drawn.
    const machines::LineEvaluation lines = machines::evaluateLines(*board()->definition().data, grid);
    EXPECT_EQ(board()->winningLineIndex(), lines.winningLineIndex());
    // The 100 is the line multiplier behind a stake of 3500, which is 35 times the multiplier. A
    // line pay sum of 20 would therefore pay 2000.
    EXPECT_EQ(board()->lastWin(), lines.linePaySum * 100);
}

TEST_F(BoardRound, FourthPaidSpinAwardsEightFreeSpinsAndTheTotalOfNineWins) {
    start(player(3));
    const std::int64_t gems = gs().totalGem;
    const double score = gs().totalScore;
    std::int64_t wins = 0;
    int rounds = 0;
    std::vector<std::string> counters;
    ASSERT_TRUE(h->tap("Spin"));
    // Taken after the tap, when the stake is already gone, so the final balance is this amount
    // plus the wins.
    const std::int64_t afterStake = gs().totalAmount;
    bool totalShown = false;
    // The limit is 6000 frames, 200 seconds at 30 frames a second, so a series that never reaches
    // its total ends the loop and fails the assertion after it.
    for (int frame = 0; frame < 30 * 200 && !totalShown; ++frame) {
        // A round's end is seen as a rise in this console count across a single frame. lastWin()
        // is added straight away, which relies on the win being evaluated by the end of that same
        // frame.
        const int before = consoleCount("end moving object");
        h->harness().advanceFrames(1);
        if (consoleCount("end moving object") > before) {
            ++rounds;
            wins += board()->lastWin();
            if (board()->isFreespin()) {
                auto* text = dynamic_cast<eng::Text*>(board()->view().findByName("freeSpinsLeft"));
                // The label needs one more frame to take up the new number. That frame lies
                // outside the before-and-after comparison, so no round may end in it.
                h->harness().advanceFrames(1);
                counters.push_back(text->text());
            }
        }
        if (rounds == 1 && board()->isFreespin()) {
            EXPECT_EQ(board()->freespinLeft(), 7);  // 0 → 8 → 7 in the awarding round
        }
        if (h->overlay() == "SceneBonusFreeSpin") {
            EXPECT_EQ(popupAmount(), 8);
        }
        totalShown = h->overlay() == "SceneBonusFreeSpinTotalWin";
    }
    ASSERT_TRUE(totalShown);
    EXPECT_EQ(rounds, 9);
    // Nine rounds give eight entries because the last round ends with isFreespin() already false.
    // The label runs one ahead of freespinLeft(): it reads 8 while 7 are left.
    EXPECT_EQ(counters, (std::vector<std::string>{"8", "7", "6", "5", "4", "3", "2", "1"}));
    // The sum covers all nine rounds, so the win of the paid round that awarded the free spins
    // belongs to the total as well.
    EXPECT_EQ(popupAmount(), wins);
    EXPECT_EQ(board()->freeSpinTotalWin(), wins);
    // Free spins cost nothing, score nothing and are not counted.
    EXPECT_EQ(gs().totalGem, gems);
    // The score was read before the paid spin, so this also shows that a round awarding free spins
    // scores nothing itself.
    EXPECT_DOUBLE_EQ(gs().totalScore, score);
    EXPECT_EQ(gs().totalSpinTimes[Tavik], 4);
    // Leaves time for the total's pop-up to close and for the wins to be credited before the
    // balance is compared.
    h->advanceMs(3000);
    EXPECT_EQ(gs().totalAmount, afterStake + wins);
    EXPECT_FALSE(board()->isFreespin());
    EXPECT_EQ(board()->phase(), BoardPhase::Ready);
    EXPECT_TRUE(board()->button("Spin")->isEnabled());
}

TEST_F(BoardRound, NinthPaidSpinOpensThePickBonusWithTenTimesTheLineMultiplier) {
    app::GameSettings profile = player(8);
    // Not the usual 100, so that the minimum bonus shows it follows the multiplier: 10 × 200 =
    // 2000.
    profile.lineMultiplier = 200;
    start(profile);
    spinOnce();
    // spinOnce() returns when the symbols stop being marked, and the pop-up opens with the
    // following frame.
    h->harness().advanceFrames(1);
    EXPECT_EQ(h->overlay(), "SceneMiniTavik");
    const auto* pick = board()->roundOverlayParams().get<machines::PickBonusParams>();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->miniGameMinBonus, 2000);
    EXPECT_EQ(pick->miniGameMaxMultiplier, 5);
    EXPECT_EQ(pick->miniGameClick, 3);
}

TEST_F(BoardRound, EachScoringSpinAddsLn3500AndTheThirteenthReachesLevelTwo) {
    app::GameSettings profile = player(20);
    // A scoring spin adds ln 3500, about 8.16. From 1, twelve of them reach about 98.9 and
    // thirteen about 107.1, so the level boundary must lie between these two.
    profile.totalScore = 1;
    profile.tavikBigWinFrequency = 40;
    start(profile);
    int scoring = 0;
    bool levelUp = false;
    // Free spin awards use up turns of this loop without scoring, hence a limit well above the
    // thirteen spins needed.
    for (int spin = 0; spin < 30 && !levelUp; ++spin) {
        ASSERT_TRUE(settle()) << "spin " << spin << " phase " << machines::phaseName(board()->phase()) << " overlay "
                              << h->overlay() << " alert " << (h->alert() ? h->alert()->title : "");
        h->advanceMs(500);  // the last win's stepped credit is complete
        const double score = gs().totalScore;
        const std::int64_t coins = gs().totalAmount;
        ASSERT_TRUE(h->tap("Spin"));
        // To the millisecond, so the stepped credit of the win has not begun.
        while (board()->phase() == BoardPhase::Spinning) h->advanceMs(1);
        if (board()->isFreespin()) continue;  // a chance award scores nothing; play it out
        ++scoring;
        EXPECT_NEAR(gs().totalScore - score, std::log(3500.0), 1e-9);
        const std::int64_t atEvaluation = gs().totalAmount;
        // Both balances are read before the next frame opens the pop-up. This is what proves that
        // the level bonus was credited and saved ahead of its display.
        const std::int64_t onDisk = h->profileOnDisk().totalAmount;
        h->harness().advanceFrames(1);
        if (h->overlay() == "SceneBonusLevelClear") {
            levelUp = true;
            // Credited and saved before the pop-up shows it; the win comes in steps later.
            EXPECT_EQ(atEvaluation, coins - 3500 + 10000);
            EXPECT_EQ(onDisk, coins - 3500 + 10000);
            EXPECT_EQ(popupAmount(), 10000);
            EXPECT_NEAR(gs().totalScore, 1 + 13 * std::log(3500.0), 1e-9);
        }
    }
    EXPECT_TRUE(levelUp);
    EXPECT_EQ(scoring, 13);
}

TEST_F(BoardRound, AutomaticSpinsWaitOneSecondPerWinningLineWithinHalfASecondAndTenSeconds) {
    start(player(20));
    // Held for 1100 ms, past the 1000 ms at which a press turns into auto-spin.
    ASSERT_TRUE(h->press("Spin"));
    h->advanceMs(1100);
    ASSERT_TRUE(h->release("Spin"));
    ASSERT_TRUE(board()->isAutospin());
    std::set<int> waits;
    eng::Scheduler& scheduler = h->engine().scheduler;
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(advanceUntil([&] { return board()->phase() != BoardPhase::Spinning; }, 11'000));
        if (board()->isFreespin()) break;
        const int lines = static_cast<int>(board()->winningLineIndex().size());
        // Without a line the wait is 500 ms, three lines give 3000 ms, and twelve lines are cut
        // from 12000 to 10000 ms.
        const eng::Ticks expected = eng::msExact(std::clamp(lines * 1000, 500, 10000));
        // Looked up again in every round, because the timer of the round before has already fired.
        const eng::TimerId next = h->game().timers.autospinTimerId;
        ASSERT_TRUE(scheduler.isPending(next));
        // Evaluated within the frame just passed.
        EXPECT_LE(scheduler.remaining(next), expected);
        EXPECT_GT(scheduler.remaining(next), expected - eng::frames(1));
        waits.insert(lines);
        // The limit must exceed the longest wait of 10 seconds. A pick game opened by chance is
        // played here, as the series would otherwise stand still behind it.
        ASSERT_TRUE(advanceUntil(
            [&] {
                playPickGameIfShown();
                return board()->phase() == BoardPhase::Spinning;
            },
            15'000))
            << machines::phaseName(board()->phase()) << " overlay " << h->overlay() << " lines " << lines;
    }
    // Only a round without a line reaches the lower bound of 500 ms, so a run lacking one would
    // leave that bound untested.
    EXPECT_TRUE(waits.count(0)) << "no round without a line in this run";
}

TEST_F(BoardRound, TheFirstBoostedSpinIsTheGiftOfFreeSpinsAndEveryBoostedSpinCostsItsGems) {
    app::GameSettings profile = player(20);
    profile.totalBoostTimes = 0;
    profile.tavikBigWinFrequency = 40;
    start(profile);
    // A boost of 3 costs three gems a paid spin: the profile starts with 10, goes to 7 here and to
    // 4 with the second boosted spin.
    board()->setUseBoostNumber(3);
    ASSERT_TRUE(h->tap("Spin"));
    EXPECT_EQ(h->profileOnDisk().totalGem, 7);
    EXPECT_EQ(h->profileOnDisk().totalBoostTimes, 1);
    EXPECT_TRUE(machines::symbolOnReels(board()->outcomeGrid(), 8, std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(advanceUntil([&] { return board()->phase() != BoardPhase::Spinning; }, 11'000));
    const auto lines = machines::evaluateLines(*board()->definition().data, board()->outcomeGrid());
    // Line pay sum times line multiplier times boost, so a sum of 20 pays 20 × 100 × 3 = 6000.
    EXPECT_EQ(board()->lastWin(), lines.linePaySum * 100 * 3);  // the boost multiplies the win
    // Free spins take no gems; the boost still multiplies their wins.
    ASSERT_TRUE(settle(200'000));
    EXPECT_EQ(gs().totalGem, 7);
    EXPECT_EQ(board()->useBoostNumber(), 3);
    spinOnce();
    EXPECT_EQ(gs().totalGem, 4);
    // The second boosted spin took its gems but leaves this count at 1.
    EXPECT_EQ(gs().totalBoostTimes, 1);
}

TEST_F(BoardRound, ARefusedSpinTakesNothingAndOffersTheRightShop) {
    struct Case {
        std::int64_t coins, gems;
        int boost;
        const char* title;
        const char* shop;
    };
    // The cases are one coin short, enough coins but one gem short, and short of both. The last
    // shows that coins are checked before gems.
    for (const Case c : {Case{3499, 10, 1, "Insufficient Coins", "SceneBuyCoins"},
                         Case{3500, 2, 3, "Insufficient Gems", "SceneBuyGems"},
                         Case{100, 0, 5, "Insufficient Coins", "SceneBuyCoins"}}) {
        SCOPED_TRACE(c.title);
        app::GameSettings profile = player(20);
        profile.totalAmount = c.coins;
        profile.totalGem = c.gems;
        start(profile);
        board()->setUseBoostNumber(c.boost);
        ASSERT_TRUE(h->tap("Spin"));
        ASSERT_NE(h->alert(), nullptr);
        EXPECT_EQ(h->alert()->title, c.title);
        EXPECT_EQ(h->alert()->buttons, (std::vector<std::string>{"Next Time", "Get More Now"}));
        EXPECT_EQ(std::string(c.title) == "Insufficient Coins"
                      ? "You don't have sufficient coins to make this spin. Get more coins right now!"
                      : "You don't have sufficient gems to make this spin. Get more gems right now!",
                  h->alert()->message);
        EXPECT_EQ(gs().totalAmount, c.coins);
        EXPECT_EQ(gs().totalGem, c.gems);
        EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Tavik], 20);
        EXPECT_FALSE(board()->reels().isMoving());
        EXPECT_EQ(board()->phase(), BoardPhase::Ready);
        for (const auto& [name, b] : board()->buttons()) EXPECT_TRUE(b->isEnabled()) << name;
        ASSERT_TRUE(h->pressAlert("Get More Now"));
        h->harness().advanceFrames(2);
        const std::string unknown = std::string("Unknown overlay: ") + c.shop;
        // Either result proves that the right shop was asked for: the overlay is up, or the engine
        // has logged that it knows none by that name.
        EXPECT_TRUE(h->overlay() == c.shop || consoleCount(unknown) == 1);
        EXPECT_EQ(h->alert(), nullptr);
    }
}

TEST_F(BoardRound, AnAutoSpinSeriesThatRunsOutOfCoinsStopsAndEnablesTheButtons) {
    app::GameSettings profile = player(20);
    profile.totalAmount = 3500;  // one spin's worth
    profile.tavikBigWinFrequency = 40;
    start(profile, 11);
    ASSERT_TRUE(h->press("Spin"));
    h->advanceMs(1100);
    h->release("Spin");
    ASSERT_TRUE(advanceUntil([&] { return h->alert() != nullptr; }, 30'000));
    // The win depends on the draw. With another stake still in hand the alert cannot be about
    // missing coins, so the run is skipped instead of judged.
    if (gs().totalAmount >= 3500) GTEST_SKIP() << "the first spin won enough for a second";
    EXPECT_EQ(h->alert()->title, "Insufficient Coins");
    EXPECT_FALSE(board()->isAutospin());
    EXPECT_EQ(consoleCount("auto spin is off"), 1);
    EXPECT_GE(gs().totalAmount, 0);
    EXPECT_TRUE(board()->button("Spin")->isEnabled());
    // Auto-spin hides Spin behind its marker, so the end of the series has to bring the button
    // back as well as enable it.
    EXPECT_TRUE(board()->button("Spin")->isVisible);
}

TEST_F(BoardRound, TheRatingPromptNeedsAWinAndMoreThanTenSpins) {
    // Starting from 9, the first spin is the tenth and may not prompt even if it wins. Starting
    // from 10, it is the eleventh and may.
    for (const std::int64_t spins : {9, 10}) {
        SCOPED_TRACE(spins);
        app::GameSettings profile = player(spins);
        profile.showReview = true;
        profile.reviewFrequency = 1;  // a sure draw once the other conditions hold
        profile.tavikBigWinFrequency = 40;
        start(profile);
        bool prompted = false;
        for (int spin = 0; spin < 12 && !prompted; ++spin) {
            ASSERT_TRUE(settle());
            const std::int64_t counted = gs().totalSpinTimes[Tavik] + 1;
            spinOnce();
            // Read before settle(), since playing on could change the free spin state that belongs
            // to this spin.
            const bool scoring = !board()->isFreespin();
            ASSERT_TRUE(settle());
            h->advanceMs(100);  // a prompt held back by a pop-up comes 10 ms after it closes
            prompted = h->alert() && h->alert()->title == "LIKE THE GAME?";
            if (prompted) {
                EXPECT_GT(counted, 10);
                EXPECT_GT(board()->lastWin(), 0);
                EXPECT_TRUE(scoring);
                EXPECT_EQ(h->alert()->message, "Please give us a 5-Star Rating. Thanks for your support!");
                EXPECT_EQ(h->alert()->buttons, (std::vector<std::string>{"Rate", "Remind Me Later", "No, Thanks"}));
                // Showing the prompt raises the saved frequency from 1 to 6, so the next draw is
                // no longer a sure one.
                EXPECT_EQ(h->profileOnDisk().reviewFrequency, 6);
            } else if (counted > 10 && board()->lastWin() > 0 && scoring) {
                // Makes the check work both ways: a prompt may not come too early, and it may not
                // stay away once the conditions hold.
                ADD_FAILURE() << "no prompt after a winning spin " << counted;
            }
        }
        EXPECT_TRUE(prompted);
    }
}

TEST_F(BoardRound, TheRatingPromptAnswers) {
    struct Case {
        const char* answer;
        bool showReview;
        std::size_t urls;
    };
    for (const Case c : {Case{"Rate", false, 1}, Case{"Remind Me Later", true, 0}, Case{"No, Thanks", false, 0}}) {
        SCOPED_TRACE(c.answer);
        app::GameSettings profile = player(20);
        profile.showReview = true;
        profile.reviewFrequency = 1;
        profile.tavikBigWinFrequency = 40;
        start(profile);
        // Not every spin wins, so the board is played until the prompt appears. settle() looks at
        // overlays and the phase but not at alerts, so the loop condition has to catch it.
        for (int spin = 0; spin < 15 && !h->alert(); ++spin) {
            ASSERT_TRUE(settle());
            spinOnce();
            ASSERT_TRUE(settle());
        }
        ASSERT_NE(h->alert(), nullptr);
        ASSERT_TRUE(h->pressAlert(c.answer));
        EXPECT_EQ(h->profileOnDisk().showReview, c.showReview);
        // An assertion, not an expectation, because the first address is read right after it.
        ASSERT_EQ(h->urls().size(), c.urls);
        if (c.urls) {
            EXPECT_EQ(h->urls()[0], h->game().settings.rateURL);
        }
    }
}

} // namespace
} // namespace boardtest
