// Screens that come and go under fast, overlapping touches: an alert must not
// outlive the screen that opened it, a screen takes no touch before it has
// appeared or once it is leaving, and nothing a player earned is lost.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "bonus/SceneMiniTavik.h"
#include "machines/RoundRules.h"
#include "machines/SceneBoard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using morvane::testing::GameHarness;
using morvane::testing::GameHarnessOptions;

constexpr std::int64_t Now = 1'800'000'000;
constexpr const char* Lobby = "SceneMenu";
constexpr const char* Tavik = "SceneBoardTavik";

// A returning player with gems to spend: neither the lobby bonus nor the
// board's free coins are due, so COLLECT and FreeCoins offer a speed-up.
app::GameSettings playerWithGems() {
    app::GameSettings s = app::firstRunSettings(Now - 100'000);
    s.firstStartTime = Now; // keeps the lobby's entry advert away
    s.menuBonusStartTime = Now;
    s.startTime = Now;
    s.showReview = false;
    s.totalGem = 10;
    return s;
}

GameHarnessOptions at(const char* scene) {
    return {.profile = playerWithGems(), .seed = 7, .wallClock = Now, .startScene = scene};
}

machines::SceneBoard* board(GameHarness& h) { return dynamic_cast<machines::SceneBoard*>(h.engine().scenes.current()); }

// ---- alerts of a screen that goes ---------------------------------------------

// One finger opens another screen while a second lifts off a button that
// offers a speed-up. Whatever the order and the frame, the speed-up alert
// never outlives its screen: it is never answered on a screen that is gone,
// and no gem is spent for nothing.
TEST(ScreenAlerts, aSpeedUpOfferedAsTheScreenIsLeftNeverOutlivesIt) {
    struct Case {
        const char* what;
        const char* from;       // the screen
        const char* speedUp;    // its button offering a speed-up
        const char* leave;      // the button that leaves it
        const char* to;         // the screen that follows
        int framesBetween;      // frames between the two releases
    };
    const Case cases[] = {
        {"lobby, same instant", Lobby, "CollectFreeCoins", Tavik, Tavik, 0},
        {"lobby, next frame", Lobby, "CollectFreeCoins", Tavik, Tavik, 1},
        {"lobby, during the fade", Lobby, "CollectFreeCoins", Tavik, Tavik, 2},
        {"board, same instant", Tavik, "FreeCoins", "Menu", Lobby, 0},
        {"board, next frame", Tavik, "FreeCoins", "Menu", Lobby, 1},
        {"board, during the fade", Tavik, "FreeCoins", "Menu", Lobby, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(at(c.from));
        h.advanceMs(500);
        ASSERT_EQ(h.currentScene(), c.from);
        const std::int64_t gems = h.game().gameSettings.totalGem;
        const std::int64_t coins = h.game().gameSettings.totalAmount;
        ASSERT_TRUE(h.press(c.speedUp, 2));
        ASSERT_TRUE(h.press(c.leave, 1));
        h.harness().advanceFrames(1);
        ASSERT_TRUE(h.release(c.leave, 1));
        h.harness().advanceFrames(c.framesBetween);
        h.release(c.speedUp, 2);
        h.advanceMs(1000);
        ASSERT_EQ(h.currentScene(), c.to);
        // The screen that offered it has been discarded: its offer is gone with it.
        EXPECT_FALSE(h.pressAlert("Use Gems"));
        h.advanceMs(1000);
        EXPECT_EQ(h.game().gameSettings.totalGem, gems);
        EXPECT_EQ(h.game().gameSettings.totalAmount, coins);
    }
}

TEST(ScreenAlerts, aSpeedUpAnsweredBeforeTheScreenGoesIsPaidOnThatScreen) {
    GameHarness h(at(Lobby));
    h.advanceMs(500);
    const std::int64_t gems = h.game().gameSettings.totalGem;
    ASSERT_TRUE(h.press(Tavik, 1));
    h.tap("CollectFreeCoins"); // the alert opens first: the tile's touch is cancelled
    h.release(Tavik, 1);
    h.advanceMs(500);
    EXPECT_EQ(h.currentScene(), Lobby);
    ASSERT_TRUE(h.pressAlert("Use Gems"));
    EXPECT_EQ(h.game().gameSettings.totalGem, gems - 4);
    EXPECT_EQ(h.profileOnDisk().totalGem, gems - 4);
}

// ---- input during a transition ------------------------------------------------

// Records the overlay shown at every frame for `ms` milliseconds.
std::vector<std::string> overlaysFor(GameHarness& h, double ms) {
    std::vector<std::string> seen;
    for (double t = 0; t < ms; t += 1000.0 / 30) {
        h.harness().advanceFrames(1);
        seen.push_back(h.overlay());
    }
    return seen;
}

TEST(Transitions, aMachineTappedWhileTheLobbyFadesInIsNeverTheOldBoard) {
    GameHarness h(at(Tavik));
    h.advanceMs(500);
    board(h)->setUseBoostNumber(3);
    ASSERT_TRUE(h.tap("Menu"));
    h.advanceMs(50); // the lobby is fading in
    ASSERT_TRUE(h.tap(Tavik));
    h.advanceMs(1000);
    // The lobby has appeared and discarded the board; only now does a tap open it, afresh.
    ASSERT_EQ(h.currentScene(), Lobby);
    ASSERT_TRUE(h.tap(Tavik));
    h.advanceMs(500);
    ASSERT_NE(board(h), nullptr);
    EXPECT_EQ(board(h)->useBoostNumber(), 1);
    const std::int64_t gems = h.game().gameSettings.totalGem;
    ASSERT_TRUE(h.tap("Spin"));
    EXPECT_EQ(h.game().gameSettings.totalGem, gems);
}

TEST(Transitions, anOverlayAskedForWhileTheLobbyFadesInNeverClosesByItself) {
    GameHarness h(at(Tavik));
    h.advanceMs(500);
    ASSERT_TRUE(h.tap("Menu"));
    h.advanceMs(50);
    h.tap("Buy");
    const std::vector<std::string> seen = overlaysFor(h, 1000);
    // Either the tap waited for the lobby or its shop stays: it never flashes up and vanishes.
    const bool shown = std::find(seen.begin(), seen.end(), "SceneBuyCoins") != seen.end();
    EXPECT_TRUE(!shown || seen.back() == "SceneBuyCoins");
    // Once the lobby has appeared the same tap opens the shop for good.
    h.tap("Buy");
    EXPECT_EQ(overlaysFor(h, 1000).back(), "SceneBuyCoins");
}

// ---- spins and bonus games in the same frame --------------------------------------

// The ninth paid spin on Tavik opens the pick game.
GameHarnessOptions beforeThePickGame() {
    app::GameSettings s = playerWithGems();
    s.totalSpinTimes[Tavik] = 8;
    return {.profile = s, .seed = 7, .wallClock = Now, .startScene = Tavik};
}

class BonusGames : public ::testing::Test {
protected:
    void SetUp() override {
        h.advanceMs(500);
        coinsBefore = gs().totalAmount;
        ASSERT_TRUE(h.tap("Spin"));
        // Up to the very instant of the evaluation, no frame after it: the
        // pick game is asked for and not yet shown.
        while (board(h)->phase() == machines::BoardPhase::Spinning) h.engine().advance(eng::msExact(1));
        // The bonus symbols pulse first; the game is asked for at the end of it.
        while (board(h)->marksTriggers()) h.engine().advance(eng::msExact(1));
        ASSERT_EQ(h.overlay(), "");
        ASSERT_TRUE(h.engine().scenes.modalOverlayOpenOrComing());
        win = board(h)->lastWin();
    }
    app::GameSettings& gs() { return h.game().gameSettings; }
    std::int64_t paidSpins() { return gs().totalSpinTimes[Tavik]; }
    // Start balance − the one stake + the round's win, once its steps have arrived.
    std::int64_t coinsAfterTheRound() {
        return coinsBefore - machines::totalBet(*board(h)->definition().data, gs().lineMultiplier) + win;
    }
    // Picks until the game shows its result; returns what it paid.
    std::int64_t playThePickGame() {
        h.advanceMs(1200); // the title
        for (int item = 1; item <= bonus::SceneMiniTavik::ItemCount && !resultShown(); ++item) {
            h.tap("Item" + std::to_string(item));
            h.advanceMs(100);
        }
        for (int frame = 0; frame < 30 * 5 && !resultShown(); ++frame) h.harness().advanceFrames(1);
        EXPECT_TRUE(resultShown());
        auto* game = dynamic_cast<bonus::SceneMiniTavik*>(h.engine().scenes.overlay());
        return game ? game->state().totalBonusAmount : 0;
    }
    bool resultShown() {
        eng::Scene* o = h.engine().scenes.overlay();
        eng::DisplayObject* result = o ? o->view().findByName("Result") : nullptr;
        return result && result->isVisible;
    }

    GameHarness h{beforeThePickGame()};
    std::int64_t coinsBefore = 0, win = 0;
};

TEST_F(BonusGames, aSpinTappedInTheFrameBeforeThePickGameShowsTakesNoStake) {
    EXPECT_FALSE(board(h)->button("Spin")->isEnabled());
    h.tap("Spin"); // pressed before the frame that shows the game, released after it
    h.advanceMs(1000);
    EXPECT_EQ(h.overlay(), "SceneMiniTavik");
    EXPECT_EQ(paidSpins(), 9);
    EXPECT_EQ(gs().totalAmount, coinsAfterTheRound());
    // Beneath the game the buttons are back, for when it closes.
    EXPECT_TRUE(board(h)->button("Spin")->isEnabled());
}

TEST_F(BonusGames, spinHeldAsThePickGameOpensStartsNoAutoSpinBehindIt) {
    h.press("Spin");
    h.advanceMs(61'000);
    h.release("Spin");
    EXPECT_EQ(h.overlay(), "SceneMiniTavik");
    EXPECT_FALSE(board(h)->isAutospin());
    EXPECT_EQ(paidSpins(), 9);
    EXPECT_EQ(gs().totalAmount, coinsAfterTheRound());
}

TEST_F(BonusGames, anOverlayAskedForOverThePickGameWaitsUntilItHasPaid) {
    h.advanceMs(200);
    ASSERT_EQ(h.overlay(), "SceneMiniTavik");
    // What a round that ran behind the game used to do: a mega win over it.
    h.engine().scenes.showOverlay("SceneBonusMegaWin", {.time = 0});
    h.advanceMs(500);
    ASSERT_EQ(h.overlay(), "SceneMiniTavik");
    const std::int64_t prize = playThePickGame();
    EXPECT_GT(prize, 0);
    std::vector<std::string> seen;
    for (int frame = 0; frame < 30 * 10; ++frame) {
        h.harness().advanceFrames(1);
        if (seen.empty() || seen.back() != h.overlay()) seen.push_back(h.overlay());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"SceneMiniTavik", "SceneBonusMegaWin", ""}));
    EXPECT_EQ(gs().totalAmount, coinsAfterTheRound() + prize);
    EXPECT_EQ(h.profileOnDisk().totalAmount, gs().totalAmount);
}

TEST(AutoSpin, aSeriesWaitsUntouchedBehindThePickGameAndGoesOnAfterIt) {
    GameHarness h(beforeThePickGame());
    h.advanceMs(500);
    app::GameSettings& gs = h.game().gameSettings;
    h.press("Spin");
    h.advanceMs(1100); // auto-spin: the first spin of the series is the ninth
    h.release("Spin");
    ASSERT_TRUE(board(h)->isAutospin());
    for (int i = 0; i < 30 * 20 && h.overlay() != "SceneMiniTavik"; ++i) h.harness().advanceFrames(1);
    ASSERT_EQ(h.overlay(), "SceneMiniTavik");
    h.advanceMs(61'000); // nobody picks
    EXPECT_EQ(gs.totalSpinTimes[Tavik], 9);
    h.advanceMs(1200);
    for (int item = 1; item <= bonus::SceneMiniTavik::ItemCount; ++item) {
        h.tap("Item" + std::to_string(item));
        h.advanceMs(100);
    }
    for (int i = 0; i < 30 * 30 && gs.totalSpinTimes[Tavik] == 9; ++i) h.harness().advanceFrames(1);
    EXPECT_EQ(gs.totalSpinTimes[Tavik], 10);
    EXPECT_EQ(h.overlay(), "");
}

} // namespace
