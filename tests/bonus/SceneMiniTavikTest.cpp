/*
 * Plays whole games of the SceneMiniTavik overlay in virtual time and checks what is shown, what
 * is credited and when the board carries on. The fixture's open() notes the coins, the sound count
 * and the moment the overlay appeared, and the other helpers measure from those, so it has to run
 * first. A game then goes from title to items to picks, with the result one second after the last
 * pick and the close two seconds after that. Waits are mostly a target time minus nowMs(h), so
 * earlier steps don't shift them. The last tests do without the fixture: one compares sound on and
 * off, the other reaches the game by spinning.
 */
#include "tests/bonus/BonusTestKit.h"

#include "app/UtilityBasic.h"
#include "bonus/SceneMiniTavik.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace bonus::test;
using morvane::testing::GameHarness;

namespace {

constexpr double TitleMs = 1000;

// Holds one harness per test. The baselines below stay at zero until open() sets them, so
// coinsWon(), coinsShown() and untilItemsShow() give useful answers only after it.
class PickGame : public ::testing::Test {
protected:
    PickGame() : h(overBoard()) {}

    // Opens the game as the Tavik board does, at a line multiplier of 100.
    void open(eng::Params params = machines::PickBonusParams{.miniGameMaxMultiplier = 5, .miniGameMinBonus = 1000, .miniGameClick = 3}) {
        // Let the board settle first, then take both baselines before the overlay opens: the
        // opening sound must count as new.
        h.advanceMs(500);
        coinsBefore = h.game().gameSettings.totalAmount;
        soundsBefore = h.sounds().size();
        appeared = openOverlay(h, "SceneMiniTavik", std::move(params));
    }
    // Goes to 1 ms past the end of the title, counted from when the overlay appeared, so it still
    // lands there if a test has already let 400 ms go by.
    void untilItemsShow() { h.advanceMs(appeared + TitleMs + 1 - nowMs(h)); }

    // Looks the scene up afresh at each call and throws once the overlay has closed, rather than
    // handing out a null reference.
    bonus::SceneMiniTavik& game() {
        auto* scene = dynamic_cast<bonus::SceneMiniTavik*>(h.engine().scenes.overlay());
        if (!scene) throw std::runtime_error("the pick game is not open");
        return *scene;
    }
    eng::DisplayObject& object(const std::string& name) {
        eng::DisplayObject* obj = overlayObject(h, name);
        if (!obj) throw std::runtime_error("no object " + name);
        return *obj;
    }
    // The cast is unchecked, so the name must belong to a text object.
    std::string text(const std::string& name) { return static_cast<eng::Text&>(object(name)).text(); }
    // As a script does it: by the item's number (its id).
    void tapItem(int number) { ASSERT_TRUE(h.tap(std::to_string(number))) << number; }
    // What the player owns, credited whole at the pick. coinsShown() follows the counter instead,
    // which lags behind while it counts up.
    std::int64_t coinsWon() { return h.game().gameSettings.totalAmount - coinsBefore; }
    std::int64_t coinsShown() { return h.game().displayedCoins() - coinsBefore; }
    // The prizes shown over the items, as numbers.
    std::vector<std::int64_t> shownPrizes() {
        // Results come in item order, not pick order, and items without a prize are left out.
        // "+1,000" over item 3 gives 1000.
        std::vector<std::int64_t> out;
        for (int i = 1; i <= 6; ++i) {
            std::string t = text("Prize" + std::to_string(i));
            if (t.empty()) continue;
            EXPECT_EQ(t[0], '+') << t;
            std::string digits;
            for (char ch : t.substr(1))
                if (ch != ',') digits += ch;
            out.push_back(std::stoll(digits));
        }
        return out;
    }

    GameHarness h;
    std::int64_t coinsBefore = 0;
    std::size_t soundsBefore = 0;
    double appeared = 0;
};

TEST_F(PickGame, buildsSixItemsColumnByColumnUnderTheTitle) {
    open();
    const app::GameTables& g = h.game().tables;
    // Column by column: 1 and 2 form the left column, 1 above 2.
    const double xs[] = {-640.0 / 3, -640.0 / 3, 0, 0, 640.0 / 3, 640.0 / 3};
    // Offsets from the screen centre in design units: columns 640/3 apart, rows at -9 and 117.
    // Item 4 is at index 3, so it sits in the middle column, lower row.
    const double ys[] = {-9, 117, -9, 117, -9, 117};
    for (int i = 1; i <= 6; ++i) {
        eng::DisplayObject& item = object("Item" + std::to_string(i));
        EXPECT_EQ(item.id, std::to_string(i));
        EXPECT_NEAR(item.x, g.xCenter + xs[i - 1] * g.xScale, 1e-6) << i;
        EXPECT_NEAR(item.y, g.yCenter + ys[i - 1] * g.yScale, 1e-6) << i;
        // The items exist from the start and are merely transparent, so isPickable() has to refuse
        // them separately.
        EXPECT_EQ(item.alpha, 0) << i;
        EXPECT_FALSE(game().isPickable(i));
    }
    EXPECT_TRUE(object("Title").isVisible);
    EXPECT_FALSE(object("PicksLeft").isVisible);
    // The top strip stays clear so the coin counter can be read.
    EXPECT_TRUE(dimsTheScreen(h, 0.9, 25));

    untilItemsShow();
    EXPECT_FALSE(object("Title").isVisible);
    EXPECT_TRUE(object("PicksLeft").isVisible);
    EXPECT_EQ(text("PicksLeft"), "3");
    EXPECT_EQ(text("BonusTotal"), "0");
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(object("Item" + std::to_string(i)).alpha, 1);
        EXPECT_TRUE(game().isPickable(i));
    }
}

TEST_F(PickGame, touchesBeforeTheItemsAppearAndOnAPickedItemDoNothing) {
    open();
    h.advanceMs(400);
    // tapItem() asserts only that the tap found its item. Whether it counted as a pick shows in
    // miniGameClick, which must still be 3.
    for (int i = 1; i <= 6; ++i) tapItem(i);
    EXPECT_EQ(game().state().miniGameClick, 3);

    untilItemsShow();
    tapItem(4);
    ASSERT_EQ(game().state().miniGameClick, 2);
    const std::int64_t total = game().state().totalBonusAmount;
    // Tapped again at once, while the prize is still counting up, and then 600 ms later when the
    // count is over: neither may use a pick or pay again.
    tapItem(4);
    h.advanceMs(600);
    tapItem(4);
    EXPECT_EQ(game().state().miniGameClick, 2);
    EXPECT_EQ(game().state().totalBonusAmount, total);
    EXPECT_EQ(text("PicksLeft"), "2");
    h.advanceMs(500);
    EXPECT_EQ(coinsWon(), total);
}

// Three picks inside one second: each has its own prize, sparkle and credit;
// the coins rise by exactly the total, which the file holds 450 ms after the
// last pick; later touches change nothing.
TEST_F(PickGame, quickPicksAllCountAndTheCoinsRiseByExactlyTheShownPrizes) {
    open();
    untilItemsShow();
    tapItem(1);
    h.advanceMs(100);
    tapItem(3);
    h.advanceMs(100);
    tapItem(6);
    const double lastPick = nowMs(h);
    EXPECT_EQ(text("PicksLeft"), "0");
    for (int i : {1, 3, 6}) EXPECT_EQ(object("Sparkle" + std::to_string(i)).alpha, 1) << i;

    const std::vector<std::int64_t> prizes = shownPrizes();
    ASSERT_EQ(prizes.size(), 3u);
    // With a minimum bonus of 1000 and a top multiplier of 5, a prize is either 100 or a whole
    // number of thousands up to 5000, so three picks total between 300 and 15,000.
    for (std::int64_t p : prizes)
        EXPECT_TRUE(p == 100 || (p % 1000 == 0 && p >= 1000 && p <= 5000)) << p;
    const std::int64_t total = std::accumulate(prizes.begin(), prizes.end(), std::int64_t{0});
    EXPECT_EQ(text("BonusTotal"), app::UtilityBasic::comma(total));

    for (int i : {2, 4, 5}) tapItem(i); // no picks left
    // The three count-ups overlap, the first having begun 200 ms before the last.
    h.advanceMs(lastPick + 450 - nowMs(h));
    EXPECT_EQ(coinsWon(), total);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + total);
    EXPECT_EQ(shownPrizes(), prizes);

    // Runs past the result and the close, 3000 ms after the last pick, to show that neither
    // credits the total a second time.
    h.advanceMs(3000);
    EXPECT_EQ(coinsWon(), total);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + total);
}

// A prize is on disk whole the moment it is picked; only the counter counts
// up, in tens.
TEST_F(PickGame, aPrizeIsSavedWholeAtThePickAndCountsUpInTenParts) {
    open();
    untilItemsShow();
    tapItem(2);
    const double picked = nowMs(h);
    const std::int64_t prize = game().state().totalBonusAmount;
    // Every possible prize divides by ten without a remainder: 100 gives parts of 10, 3000 gives
    // parts of 300.
    const std::int64_t part = prize / 10;
    EXPECT_EQ(coinsWon(), prize);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + prize);
    // Each look is 1 ms after a 50 ms step. For a prize of 3000 the counter reads 300 at 51 ms and
    // 2400 at 401 ms. The loop ends at 8 because the next step shows the whole 3000, not nine
    // parts.
    for (int k = 1; k <= 8; ++k) {
        h.advanceMs(picked + 50 * k + 1 - nowMs(h));
        EXPECT_EQ(coinsShown(), part * k) << k;
        EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + prize) << k;
    }
    h.advanceMs(picked + 451 - nowMs(h));
    EXPECT_EQ(coinsShown(), prize);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + prize);
}

TEST_F(PickGame, showsTheResultASecondAfterTheLastPickAndClosesTwoSecondsLater) {
    open();
    // The numbers are the milliseconds each board timer has left. They must stand still during the
    // game and run on from its close.
    PausedMachineTimers timers(h, {{"review", 250}, {"autospin", 500}, {"freespin", 750}});
    untilItemsShow();
    tapItem(5);
    h.advanceMs(300);
    tapItem(2);
    h.advanceMs(300);
    tapItem(3);
    const double lastPick = nowMs(h);
    const std::int64_t total = game().state().totalBonusAmount;

    // Looks 10 ms before and 10 ms after the one-second mark, to pin the moment of the change from
    // both sides.
    h.advanceMs(lastPick + 990 - nowMs(h));
    EXPECT_FALSE(object("Result").isVisible);
    EXPECT_TRUE(object("PicksLeft").isVisible);
    h.advanceMs(20);
    EXPECT_TRUE(object("Result").isVisible);
    EXPECT_FALSE(object("PicksLeft").isVisible);
    EXPECT_FALSE(object("BonusTotal").isVisible);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(object("Item" + std::to_string(i)).alpha, 0) << i;
    const std::string amount = app::UtilityBasic::comma(total);
    const std::vector<std::string> texts = overlayTexts(h);
    ASSERT_GE(texts.size(), 2u);
    // The result's two texts come last in the overlay's list, the shadow just before the copy
    // drawn over it.
    EXPECT_EQ(texts[texts.size() - 2], amount); // the shadow
    EXPECT_EQ(texts.back(), amount);

    h.advanceMs(lastPick + 2990 - nowMs(h));
    EXPECT_EQ(h.overlay(), "SceneMiniTavik");
    EXPECT_TRUE(timers.firedAt.empty());
    h.advanceMs(40);
    EXPECT_EQ(h.overlay(), "");
    h.advanceMs(1000);
    ASSERT_EQ(timers.firedAt.size(), 3u);
    // The overlay closes 3000 ms after the last pick, so a timer with 250 ms left fires at 3250.
    EXPECT_NEAR(timers.firedAt["review"], lastPick + 3250, 1);
    EXPECT_NEAR(timers.firedAt["autospin"], lastPick + 3500, 1);
    EXPECT_NEAR(timers.firedAt["freespin"], lastPick + 3750, 1);
    EXPECT_EQ(coinsWon(), total);
}

TEST_F(PickGame, playsItsSoundsOnTheBonusChannels) {
    open();
    untilItemsShow();
    for (int i : {1, 2, 3}) tapItem(i);
    // Long enough to reach the result, whose sound is the last one expected. The three picks fall
    // at the same moment and must still give three separate sounds.
    h.advanceMs(1100);
    const std::vector<std::pair<int, std::string>> played = playedSince(h, soundsBefore);
    const std::vector<std::pair<int, std::string>> expected = {
        {bonus::OpeningSoundChannel, "assets/sound/openSoundMiniGame.wav"},
        {4, "assets/sound/pickRevealSound.wav"},
        {4, "assets/sound/pickRevealSound.wav"},
        {4, "assets/sound/pickRevealSound.wav"},
        {4, "assets/sound/megaWinSound.wav"}};
    EXPECT_EQ(played, expected);
}

// With sound off the same seed plays the same game, silently.
TEST(PickGameSound, offPlaysNothingAndChangesNothingElse) {
    struct Run {
        std::vector<std::string> prizes;
        std::int64_t coins = 0;
        std::size_t newSounds = 0;
        std::string overlayAfter;
    };
    auto play = [](bool soundOn) {
        GameHarness h(overBoard(11));
        h.advanceMs(500);
        // Set before the overlay opens, so that the opening sound is covered too.
        h.game().gameSettings.soundOn = soundOn;
        const std::size_t before = h.sounds().size();
        const double appeared = openOverlay(
            h, "SceneMiniTavik", machines::PickBonusParams{.miniGameMaxMultiplier = 5, .miniGameMinBonus = 1000, .miniGameClick = 3});
        h.advanceMs(appeared + TitleMs + 1 - nowMs(h));
        Run run;
        // Touches the centre of each item on the screen instead of tapping by id, so hit testing
        // is part of the run.
        for (int i : {6, 1, 4}) touchAt(h, centreOf(*overlayObject(h, "Item" + std::to_string(i))));
        // Keeps the empty texts as well, so the two runs must agree on which items hold prizes and
        // not just on the amounts.
        for (int i = 1; i <= 6; ++i)
            run.prizes.push_back(static_cast<eng::Text*>(overlayObject(h, "Prize" + std::to_string(i)))->text());
        h.advanceMs(3100);
        run.coins = h.profileOnDisk().totalAmount;
        run.newSounds = playedSince(h, before).size();
        run.overlayAfter = h.overlay();
        return run;
    };
    const Run on = play(true), off = play(false);
    EXPECT_EQ(off.newSounds, 0u);
    // The opening, three reveals and the result.
    EXPECT_EQ(on.newSounds, 5u);
    EXPECT_EQ(off.prizes, on.prizes);
    EXPECT_EQ(off.coins, on.coins);
    EXPECT_EQ(off.overlayAfter, "");
}

// The machine passes whole numbers; a malformed record must not leave the
// player stuck in a game that can never end.
TEST_F(PickGame, moreClicksThanItemsStillEnds) {
    open(machines::PickBonusParams{.miniGameMaxMultiplier = 5, .miniGameMinBonus = 1000, .miniGameClick = 9});
    untilItemsShow();
    // Nine clicks against six items: counting down from nine would stop at 3 with nothing left to
    // pick, so the count must reach 0 with the sixth item.
    for (int i = 1; i <= 6; ++i) tapItem(i);
    EXPECT_EQ(game().state().miniGameClick, 0);
    h.advanceMs(3100);
    EXPECT_EQ(h.overlay(), "");
}

// Opened with a record of another kind, the game has no stake and one pick,
// so it still ends.
TEST_F(PickGame, aRecordOfAnotherKindOpensOnePickAtNoStake) {
    open(machines::PopupAmount{5000});
    // The 5000 of the other record must not be taken for a stake.
    EXPECT_EQ(game().state().miniGameMinBonus, 0);
    EXPECT_EQ(game().state().miniGameClick, 1);
    untilItemsShow();
    tapItem(1);
    h.advanceMs(3100);
    EXPECT_EQ(h.overlay(), "");
}

} // namespace

namespace {

// The real road: spins on the Tavik board until its scripted bonus round
// opens the game, which then credits its picks and hands the board back.
TEST(PickGameFromTheBoard, opensWithTheBoardsStakesAndHandsTheBoardBack) {
    GameHarness h(overBoard(5));
    h.advanceMs(500);
    // Allows at most 600 steps of 250 ms, 150 seconds of virtual time. It spins only when no
    // overlay or alert is up and the button is enabled, and otherwise just lets time pass so that
    // other pop-ups can close.
    for (int i = 0; i < 600 && h.overlay() != "SceneMiniTavik"; ++i) {
        auto* spin = dynamic_cast<eng::Button*>(h.find("Spin"));
        if (h.overlay().empty() && !h.alert() && spin && spin->isEnabled()) h.tap("Spin");
        h.advanceMs(250);
    }
    ASSERT_EQ(h.overlay(), "SceneMiniTavik");
    auto* game = dynamic_cast<bonus::SceneMiniTavik*>(h.engine().scenes.overlay());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->state().miniGameMaxMultiplier, 5);
    // The same rule as in the fixture's defaults, where a line multiplier of 100 gives 1000.
    EXPECT_EQ(game->state().miniGameMinBonus, 10 * h.game().gameSettings.lineMultiplier);
    EXPECT_EQ(game->state().miniGameClick, 3);

    h.advanceMs(1200);
    // Taken only now, because the spins on the way here have changed the coins.
    const std::int64_t before = h.game().gameSettings.totalAmount;
    for (const char* item : {"2", "3", "6"}) ASSERT_TRUE(h.tap(item)) << item;
    // Read before the overlay closes, since game points into that scene.
    const std::int64_t total = game->state().totalBonusAmount;
    EXPECT_GE(total, 300);
    // Three picks at five times the minimum bonus make 15, and the minimum bonus is ten times the
    // line multiplier: 15,000 at a multiplier of 100.
    EXPECT_LE(total, 15 * h.game().gameSettings.lineMultiplier * 10);
    h.advanceMs(3100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(h.game().gameSettings.totalAmount, before + total);
    EXPECT_EQ(h.profileOnDisk().totalAmount, before + total);
    auto* spin = dynamic_cast<eng::Button*>(h.find("Spin"));
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->isEnabled());
}

} // namespace
