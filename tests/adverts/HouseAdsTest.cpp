// The desktop house adverts: our own card in place of a network's adverts.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "lobby/HouseAds.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using lobby::HouseAdCard;
using morvane::testing::GameHarness;

// The profile is dated from the same moment the harness clock starts at, so times stored in it and
// the game's clock agree.
constexpr std::int64_t Now = 1'800'000'000;
// The MoreGames button brings up the card only once something is cached under this name.
constexpr const char* Cache = "myCachedInterstitial";

// The lobby, within its grace period so it opens nothing by itself, with the
// house services in place of the recording ones.
struct HouseGame : ::testing::Test {
    // The engine holds plain pointers to its advert services, so swapping them here sends the
    // game's own buttons to the card.
    HouseGame() {
        h.engine().videoAds = &video;
        h.engine().interstitials = &interstitials;
        h.advanceMs(100);
    }
    // Members are destroyed in reverse order, so both house services and the card go before the
    // harness. Giving the recording services back first keeps the engine from pointing at
    // destroyed objects while the harness shuts down.
    ~HouseGame() override {
        h.engine().videoAds = &h.harness().videoAds();
        h.engine().interstitials = &h.harness().interstitials();
    }

    // Touches the middle of an object of the card, as a player would.
    void touchCard(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // failed but runs on.
        ASSERT_NE(card.view(), nullptr);
        eng::DisplayObject* obj = card.view()->findByName(name);
        ASSERT_NE(obj, nullptr);
        const auto b = obj->contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        h.engine().touch(eng::TouchPhase::Began, x, y);
        // One frame passes between press and release, so the two do not fall into the same frame.
        h.harness().advanceFrames(1);
        h.engine().touch(eng::TouchPhase::Ended, x, y);
    }
    // The last child of the overlay layer is the topmost one. The count is checked first because
    // numChildren() - 1 is no valid index in an empty layer.
    bool cardOnTop() {
        eng::Group& layer = h.engine().overlayLayer();
        return card.view() && layer.numChildren() > 0 && layer.child(layer.numChildren() - 1) == card.view();
    }

    // The order of these members matters: the card is built on the harness's engine, and both
    // services are built on the card. Sharing one card means a video and an interstitial cannot be
    // up together.
    GameHarness h{{.profile = app::firstRunSettings(Now), .seed = 3, .wallClock = Now}};
    HouseAdCard card{h.engine()};
    lobby::HouseVideoAds video{card};
    lobby::HouseInterstitials interstitials{card};
};

TEST_F(HouseGame, TheVideoCardPaysWhileUpAndClosesOnlyAfterItsDelay) {
    const std::int64_t coins = h.game().gameSettings.totalAmount;
    ASSERT_TRUE(video.isAdAvailable());
    ASSERT_TRUE(h.tap("FreeCoins"));
    ASSERT_TRUE(card.isShowing());
    EXPECT_FALSE(video.isAdAvailable());
    ASSERT_NE(card.view()->findByName(HouseAdCard::CloseButton), nullptr);
    EXPECT_FALSE(card.view()->findByName(HouseAdCard::CloseButton)->isVisible);

    // The reward does not wait for the card: 1000 ms, then ten steps within 450 ms.
    EXPECT_EQ(card.view()->findByName(HouseAdCard::RewardText), nullptr);
    // The payment is complete after at most 1000 + 450 = 1450 ms, so 1500 ms is enough while the
    // card is still up.
    h.advanceMs(1500);
    EXPECT_EQ(h.game().gameSettings.totalAmount, coins + 3000);
    EXPECT_TRUE(card.isShowing());
    // The card confirms what was paid.
    auto* reward = dynamic_cast<eng::Text*>(card.view()->findByName(HouseAdCard::RewardText));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->text(), "+3,000");
    EXPECT_TRUE(reward->effectivelyVisible());

    // Closing early does nothing; neither does the lobby beneath.
    touchCard(HouseAdCard::CloseButton);
    EXPECT_FALSE(card.close());
    // The tap itself reports success because the button exists; only the empty overlay name below
    // shows that the card kept the touch from the lobby.
    ASSERT_TRUE(h.tap("Star"));
    h.advanceMs(100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_TRUE(card.isShowing());

    // 1500 + 100 = 1600 ms have already passed since the card came up, so this waits out the rest
    // of the delay plus a margin of 50 ms.
    h.advanceMs(HouseAdCard::CloseDelayMs - 1600 + 50);
    ASSERT_TRUE(card.canClose());
    EXPECT_TRUE(card.view()->findByName(HouseAdCard::CloseButton)->isVisible);
    touchCard(HouseAdCard::CloseButton);
    EXPECT_FALSE(card.isShowing());
    EXPECT_EQ(h.engine().overlayLayer().numChildren(), 0u);
    EXPECT_TRUE(video.isAdAvailable());
    // The lobby takes touches again.
    ASSERT_TRUE(h.tap("Star"));
    h.advanceMs(100);
    EXPECT_EQ(h.overlay(), "SceneBuyCoins");
}

// The card is put over an open overlay, so a key it let through would show at once as SceneOption
// closing.
TEST_F(HouseGame, EscapeClosesTheCardOnceItsCloseButtonShowsAndNeverReachesTheScreenBeneath) {
    h.engine().scenes.showOverlay("SceneOption");
    h.advanceMs(300);
    ASSERT_EQ(h.overlay(), "SceneOption");
    ASSERT_TRUE(card.show());
    h.engine().key("escape");
    h.advanceMs(100);
    EXPECT_TRUE(card.isShowing()) << "not before its close button shows";
    EXPECT_EQ(h.overlay(), "SceneOption") << "the key went past the card";

    // 100 ms were already spent above, so a full delay from here is surely past the moment the
    // button appears.
    h.advanceMs(HouseAdCard::CloseDelayMs);
    ASSERT_TRUE(card.view()->findByName(HouseAdCard::CloseButton)->isVisible);
    h.engine().key("escape");
    h.advanceMs(100);
    EXPECT_FALSE(card.isShowing());
    EXPECT_EQ(h.overlay(), "SceneOption") << "one key closes one thing";
    // With the card gone, Escape is the screen's again.
    h.engine().key("escape");
    h.advanceMs(300);
    EXPECT_EQ(h.overlay(), "");
}

// The same reward reached from a machine's board instead of the lobby: the card must name the sum
// whichever scene asked for the video.
TEST_F(HouseGame, TheMachinesVideoRewardIsConfirmedOnTheCard) {
    h.engine().scenes.gotoScene("SceneBoardTavik");
    h.advanceMs(600);
    ASSERT_EQ(h.currentScene(), "SceneBoardTavik");
    ASSERT_TRUE(h.tap("VideoAd"));
    ASSERT_TRUE(card.isShowing());
    h.advanceMs(1100);
    auto* reward = dynamic_cast<eng::Text*>(card.view()->findByName(HouseAdCard::RewardText));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->text(), "+3,000");
}

// Follows one interstitial through its states: not cached, cached on request, used up by being
// shown, and cached again by closing, without a second call to cache().
TEST_F(HouseGame, TheInterstitialIsCachedOnlyWhenAskedAndAgainAfterItCloses) {
    EXPECT_FALSE(interstitials.hasCachedInterstitial(Cache));
    ASSERT_TRUE(h.tap("MoreGames"));
    // With nothing cached the button is still tappable, but no card comes up.
    EXPECT_FALSE(card.isShowing());

    interstitials.cache(Cache);
    EXPECT_TRUE(interstitials.hasCachedInterstitial(Cache));
    ASSERT_TRUE(h.tap("MoreGames"));
    ASSERT_TRUE(card.isShowing());
    EXPECT_FALSE(interstitials.hasCachedInterstitial(Cache));

    h.advanceMs(HouseAdCard::CloseDelayMs);
    ASSERT_TRUE(card.close());
    EXPECT_TRUE(interstitials.hasCachedInterstitial(Cache));
}

TEST_F(HouseGame, TheCardStaysAboveOverlaysAndSceneChangesBeneathIt) {
    ASSERT_TRUE(card.show());
    // A refused show() returns false and leaves the card that is up in place.
    EXPECT_FALSE(card.show()) << "one card at a time";
    h.engine().scenes.showOverlay("SceneOption");
    h.advanceMs(300);
    ASSERT_EQ(h.overlay(), "SceneOption");
    EXPECT_TRUE(cardOnTop());
    const auto& area = h.engine().content();
    eng::DisplayObject* hit = h.engine().hitTest(area.centerX(), area.centerY());
    ASSERT_NE(hit, nullptr);
    // The topmost object at the centre is a direct child of the card, so touches there go to the
    // card and not to the overlay opened after it.
    EXPECT_EQ(hit->parent(), card.view());

    // A scene change beneath: the lobby goes, the card stays.
    h.engine().scenes.registerScene("Elsewhere", [] { return std::make_unique<eng::Scene>(); });
    h.engine().scenes.gotoScene("Elsewhere");
    h.advanceMs(300);
    ASSERT_EQ(h.currentScene(), "Elsewhere");
    EXPECT_TRUE(cardOnTop());

    bool told = false;
    h.advanceMs(HouseAdCard::CloseDelayMs);
    ASSERT_TRUE(card.close());
    // The card can be shown again after closing. The callback given here runs when this second
    // showing is closed, and it writes to a local, which therefore has to outlive the card's
    // showing.
    EXPECT_TRUE(card.show([&told] { told = true; }));
    h.advanceMs(HouseAdCard::CloseDelayMs);
    touchCard(HouseAdCard::CloseButton);
    EXPECT_TRUE(told);
}

TEST_F(HouseGame, TheCardShowsOurOwnArtAndText) {
    ASSERT_TRUE(card.show());
    std::vector<std::string> pictures, texts;
    // Texts and pictures are gathered in child order, which is what gives front() and back() below
    // their meaning: the title comes first and the countdown is the last text.
    for (auto& child : card.view()->children()) {
        if (auto* t = dynamic_cast<eng::Text*>(child.get())) texts.push_back(t->text());
        else if (child->kind() == eng::Kind::Picture) pictures.push_back(static_cast<eng::Picture&>(*child).file());
    }
    EXPECT_EQ(pictures.size(), 4u);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), HouseAdCard::Title);
    EXPECT_EQ(texts.back(), "You can close this in 3");
    h.advanceMs(1000);
    // The countdown is found by position, second from the end, so adding a child after it breaks
    // this lookup. One second after showing it has gone from 3 to 2.
    const auto* countdown = dynamic_cast<eng::Text*>(card.view()->children()[card.view()->numChildren() - 2].get());
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->text(), "You can close this in 2");
}

} // namespace
