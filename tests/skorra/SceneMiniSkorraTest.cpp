// The pick game with stops over the Skorra board: its screen, prizes from
// the same item, stops, standing prize texts, its timing and sounds.
#include "tests/bonus/BonusTestKit.h"

#include "app/UtilityBasic.h"
#include "bonus/SceneMiniSkorra.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace bonus::test;
using morvane::testing::GameHarness;

namespace {

constexpr double TitleMs = 1000;
namespace skorra = bonus::skorra;

morvane::testing::GameHarnessOptions overSkorra(std::uint64_t seed = 7) {
    return {.seed = seed, .wallClock = 1'800'000'000, .startScene = "SceneBoardSkorra"};
}

class StopGame : public ::testing::Test {
protected:
    StopGame() : h(overSkorra()) {}

    // Opens the game as the Skorra board does, at a line multiplier of 100.
    void open() {
        h.advanceMs(500);
        coinsBefore = h.game().gameSettings.totalAmount;
        soundsBefore = h.sounds().size();
        appeared = openOverlay(h, "SceneMiniSkorra",
                               machines::PickBonusParams{.miniGameMaxMultiplier = 8, .miniGameMinBonus = 1000, .miniGameClick = 3});
    }
    void untilItemsShow() { h.advanceMs(appeared + TitleMs + 1 - nowMs(h)); }

    bonus::SceneMiniSkorra& game() {
        auto* scene = dynamic_cast<bonus::SceneMiniSkorra*>(h.engine().scenes.overlay());
        if (!scene) throw std::runtime_error("the pick game is not open");
        return *scene;
    }
    eng::DisplayObject& object(const std::string& name) {
        eng::DisplayObject* obj = overlayObject(h, name);
        if (!obj) throw std::runtime_error("no object " + name);
        return *obj;
    }
    eng::Text& text(const std::string& name) { return static_cast<eng::Text&>(object(name)); }
    std::int64_t coinsWon() { return h.game().gameSettings.totalAmount - coinsBefore; }

    // Sets the game's random source so that the next pick does what `want`
    // asks of its result, then picks `item`; returns that result.
    skorra::PickWithStopsResult pickSo(int item, const std::function<bool(const skorra::PickWithStopsResult&)>& want) {
        for (std::uint64_t seed = 1; seed < 10'000; ++seed) {
            eng::Random probe(seed);
            const skorra::PickWithStopsResult r = skorra::pickWithStops(game().state(), probe);
            if (!want(r)) continue;
            h.game().random.reseed(seed);
            EXPECT_TRUE(h.tap("Item" + std::to_string(item))) << item;
            return r;
        }
        ADD_FAILURE() << "no seed gives the wanted pick";
        return {};
    }
    skorra::PickWithStopsResult winOn(int item, std::int64_t prize = 0) {
        return pickSo(item, [prize](const auto& r) { return !r.stopped && (prize == 0 || r.prize == prize); });
    }
    skorra::PickWithStopsResult stopOn(int item) {
        return pickSo(item, [](const auto& r) { return r.stopped; });
    }

    GameHarness h;
    std::int64_t coinsBefore = 0;
    std::size_t soundsBefore = 0;
    double appeared = 0;
};

TEST_F(StopGame, buildsThreeItemsInARowWithStopsAndSparklesAtThePrizeTexts) {
    open();
    const app::GameTables& g = h.game().tables;
    auto at = [&](const eng::DisplayObject& obj, double x, double y, const std::string& what) {
        EXPECT_NEAR(obj.x, g.xCenter + x * g.xScale, 1e-6) << what;
        EXPECT_NEAR(obj.y, g.yCenter + y * g.yScale, 1e-6) << what;
    };
    const double xs[] = {-640.0 / 3, 0, 640.0 / 3};
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        eng::DisplayObject& item = object("Item" + n);
        at(item, xs[i - 1], 67.5, "item " + n);
        EXPECT_EQ(item.alpha, 0);
        EXPECT_FALSE(game().isPickable(i));
        // Prize text, stop and sparkle share the spot 90 units above the item.
        at(object("Prize" + n), xs[i - 1], -22.5, "prize " + n);
        EXPECT_EQ(text("Prize" + n).fontSize(), 20);
        at(object("Stop" + n), xs[i - 1], -22.5, "stop " + n);
        EXPECT_EQ(object("Stop" + n).alpha, 0);
        eng::DisplayObject& sparkle = object("Sparkle" + n);
        at(sparkle, xs[i - 1], -22.5, "sparkle " + n);
        EXPECT_NEAR(sparkle.xScale * 96, g.xScale * 640.0 / 3 / 1.3, 1e-6);
        EXPECT_NEAR(sparkle.yScale * 96, g.yScale * 225 / 1.8, 1e-6);
        EXPECT_EQ(sparkle.alpha, 0);
        EXPECT_EQ(static_cast<eng::Sprite&>(sparkle).numFrames(), 30);
    }
    // The stop warning keeps clear of every other caption (at the rules' own
    // spot it sat on the instruction's second line).
    for (int i = 1; i <= 5; ++i) object("Caption" + std::to_string(i)).isVisible = true;
    const auto warning = object("Caption5").contentBounds();
    for (int i = 1; i <= 4; ++i) {
        const auto other = object("Caption" + std::to_string(i)).contentBounds();
        const bool apart = warning.xMax <= other.xMin || other.xMax <= warning.xMin || warning.yMax <= other.yMin ||
                           other.yMax <= warning.yMin;
        EXPECT_TRUE(apart) << "caption 5 overlaps caption " << i;
    }
    EXPECT_GE(warning.xMin, g.xCenter - 320 * g.xScale) << "on screen";
    // The sparkles burst beneath everything but the dim layer.
    EXPECT_TRUE(dimsTheScreen(h, 0.9, 25));
    eng::Group& view = h.engine().scenes.overlay()->view();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(view.child(i)->name, "Sparkle" + std::to_string(i));
    EXPECT_TRUE(object("Title").isVisible);

    untilItemsShow();
    EXPECT_FALSE(object("Title").isVisible);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(object("Caption" + std::to_string(i)).isVisible) << i;
    EXPECT_EQ(text("PicksLeft").text(), "3");
    EXPECT_EQ(text("BonusTotal").text(), "0");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(object("Item" + std::to_string(i)).alpha, 1);
        EXPECT_TRUE(game().isPickable(i));
    }
}

TEST_F(StopGame, touchesBeforeTheItemsAppearDoNothing) {
    open();
    h.advanceMs(400);
    for (int i = 1; i <= 3; ++i) h.tap("Item" + std::to_string(i));
    EXPECT_EQ(game().state().miniGameClick, 3);
    EXPECT_EQ(playedSince(h, soundsBefore).size(), 1u); // the opening sound alone
}

// The picked item stays pickable: three touches on it are three prizes.
TEST_F(StopGame, pickingTheSameItemThreeTimesWithoutAStopPaysThreePrizes) {
    open();
    PausedMachineTimers timers(h, {{"review", 250}, {"autospin", 500}, {"freespin", 750}});
    untilItemsShow();
    std::int64_t total = 0;
    for (int k = 0; k < 3; ++k) {
        const skorra::PickWithStopsResult r = winOn(2);
        total += r.prize;
        EXPECT_EQ(text("Prize2").text(), "+" + app::UtilityBasic::comma(r.prize));
        EXPECT_EQ(text("Prize2").alpha, 1);
        EXPECT_EQ(game().isPickable(2), k < 2) << k;
        h.advanceMs(300);
    }
    const double lastPick = nowMs(h) - 300;
    EXPECT_EQ(game().state().totalBonusAmount, total);
    EXPECT_EQ(text("PicksLeft").text(), "0");
    EXPECT_EQ(text("BonusTotal").text(), app::UtilityBasic::comma(total));
    h.tap("Item1"); // no picks left
    EXPECT_EQ(game().state().totalBonusAmount, total);

    h.advanceMs(lastPick + 451 - nowMs(h));
    EXPECT_EQ(coinsWon(), total);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + total);

    h.advanceMs(lastPick + 990 - nowMs(h));
    EXPECT_FALSE(object("Result").isVisible);
    h.advanceMs(20);
    EXPECT_TRUE(object("Result").isVisible);
    EXPECT_FALSE(object("PicksLeft").isVisible);
    EXPECT_EQ(overlayTexts(h).back(), app::UtilityBasic::comma(total));

    h.advanceMs(lastPick + 2990 - nowMs(h));
    EXPECT_EQ(h.overlay(), "SceneMiniSkorra");
    EXPECT_TRUE(timers.firedAt.empty());
    h.advanceMs(1000);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(timers.firedAt.size(), 3u);
    EXPECT_EQ(coinsWon(), total);
}

// What the play-test missed: a picked chest opens, its prize reads over the
// gold burst, the stop warning stands with the captions and the total by its
// caption.
TEST_F(StopGame, aPickedChestOpensAndItsPrizeAndTheCaptionsReadAtOnce) {
    open();
    untilItemsShow();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(static_cast<eng::Picture&>(object("Item" + std::to_string(i))).file(), "assets/skorra/bonus.png");
    winOn(2);
    EXPECT_EQ(static_cast<eng::Picture&>(object("Item2")).file(), "assets/skorra/bonusOpen.png");
    EXPECT_EQ(static_cast<eng::Picture&>(object("Item1")).file(), "assets/skorra/bonus.png");
    EXPECT_TRUE(h.engine().missingAssets().empty());
    // Pale on a dark shadow from the first frame, where the burst is gold.
    const eng::Text& prize = text("Prize2");
    const eng::Text& shadow = text("PrizeShadow2");
    EXPECT_GT(prize.color.b, 0.8);
    EXPECT_LT(shadow.color.r + shadow.color.g + shadow.color.b, 0.6);
    EXPECT_EQ(shadow.text(), prize.text());
    EXPECT_EQ(shadow.alpha, 1);
    EXPECT_GT(shadow.y, prize.y);
    // The warning is centred under the counters, above the prizes.
    const auto warning = object("Caption5").contentBounds(), counters = object("Caption3").contentBounds();
    const eng::ContentArea& area = h.engine().content();
    EXPECT_NEAR((warning.xMin + warning.xMax) / 2, area.centerX(), 1);
    EXPECT_GE(warning.yMin, counters.yMax);
    EXPECT_LE(warning.yMax, prize.contentBounds().yMin);
    // The total starts just right of its caption.
    const auto total = object("BonusTotal").contentBounds();
    EXPECT_GE(total.xMin, counters.xMax - 1);
    EXPECT_LT(total.xMin - counters.xMax, 0.05 * area.visibleWidth);
}

TEST_F(StopGame, aStopOnTheSecondPickEndsTheGameWithTheFirstPrizeAlone) {
    open();
    untilItemsShow();
    const std::int64_t first = winOn(1, 3000).prize;
    h.advanceMs(1500);
    stopOn(3);
    const double stoppedAt = nowMs(h);
    EXPECT_TRUE(game().stopped());
    EXPECT_EQ(object("Stop3").alpha, 1);
    EXPECT_EQ(object("Prize3").alpha, 0);
    EXPECT_EQ(object("Sparkle3").alpha, 1);
    EXPECT_EQ(text("PicksLeft").text(), "2");
    EXPECT_EQ(text("BonusTotal").text(), "3,000");
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(game().isPickable(i)) << i;
    h.tap("Item2");
    EXPECT_EQ(game().state().totalBonusAmount, first);

    h.advanceMs(stoppedAt + 990 - nowMs(h));
    EXPECT_EQ(object("Stop3").alpha, 1) << "the stop stays until the result";
    h.advanceMs(20);
    EXPECT_TRUE(object("Result").isVisible);
    EXPECT_EQ(object("Stop3").alpha, 0);
    EXPECT_EQ(overlayTexts(h).back(), "3,000");
    h.advanceMs(2100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(coinsWon(), 3000);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + 3000);
}

// A new pick within a second drops the previous prize's fade and its
// sparkle's hiding; the new pick's own fade and hiding run as usual.
TEST_F(StopGame, pickingAgainWithinASecondLeavesThePreviousPrizeAndSparkleStanding) {
    open();
    untilItemsShow();
    winOn(1);
    h.advanceMs(600);
    winOn(3);
    h.advanceMs(1600);
    EXPECT_EQ(object("Prize1").alpha, 1);
    EXPECT_EQ(object("Sparkle1").alpha, 1);
    EXPECT_EQ(object("Prize3").alpha, 0);
    EXPECT_EQ(object("Sparkle3").alpha, 0);
}

TEST_F(StopGame, playsItsSoundsOnTheBonusChannelsAndNoneWithTheSoundOff) {
    open();
    untilItemsShow();
    winOn(1);
    h.advanceMs(200);
    stopOn(2);
    h.advanceMs(1100);
    const std::vector<std::pair<int, std::string>> expected = {{3, "assets/sound/openSoundMiniGame.wav"},
                                                               {4, "assets/sound/pickRevealSound.wav"},
                                                               {4, "assets/sound/pickRevealSound.wav"},
                                                               {4, "assets/sound/megaWinSound.wav"}};
    EXPECT_EQ(playedSince(h, soundsBefore), expected);

    GameHarness quiet(overSkorra());
    quiet.advanceMs(500);
    quiet.game().gameSettings.soundOn = false;
    const std::size_t before = quiet.sounds().size();
    openOverlay(quiet, "SceneMiniSkorra", machines::PickBonusParams{.miniGameMaxMultiplier = 8, .miniGameMinBonus = 1000, .miniGameClick = 1});
    quiet.advanceMs(1100);
    ASSERT_TRUE(quiet.tap("Item2"));
    quiet.advanceMs(3100);
    EXPECT_EQ(quiet.overlay(), "");
    EXPECT_TRUE(playedSince(quiet, before).empty());
}

} // namespace

namespace {

// The board always passes positive numbers; a record without picks or multiples must
// still give a game that pays and ends.
TEST_F(StopGame, aRecordWithoutPicksOrMultiplesStillPaysOnceAndEnds) {
    h.advanceMs(500);
    coinsBefore = h.game().gameSettings.totalAmount;
    appeared = openOverlay(h, "SceneMiniSkorra",
                           machines::PickBonusParams{.miniGameMaxMultiplier = 0, .miniGameMinBonus = 1000, .miniGameClick = 0});
    untilItemsShow();
    ASSERT_TRUE(h.tap("Item3"));
    EXPECT_EQ(game().state().totalBonusAmount, 1000);
    EXPECT_FALSE(game().isPickable(3));
    h.advanceMs(3100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(coinsWon(), 1000);
}

} // namespace
