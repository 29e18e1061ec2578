// The lobby's advert step and the full-page promotion, through the headless game.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "lobby/SceneAd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using morvane::testing::GameHarness;

// Both the harness clock and the profile's creation time are taken from this value, so a profile's
// age at start is exact to the second.
constexpr std::int64_t Now = 1'800'000'000;
constexpr const char* CoinShop = "SceneBuyCoins";
constexpr const char* FullPage = "SceneAd";
// The key under which the interstitial is both requested and shown, so tests compare it with both
// records.
constexpr const char* Cache = "myCachedInterstitial";
// A range so wide that the draw is never 1: the special offer is then only
// the fallback of an empty lobby.
constexpr std::int64_t NeverOne = 1'000'000'000;

// A player whose profile is `age` seconds old when the game starts.
app::GameSettings playerOfAge(std::int64_t age, std::int64_t buyAdFrequency = 10) {
    // The age is set by moving the creation time back. The second argument is the range of the
    // entry draw: with 1 every draw is 1, which opens the special offer once the grace period is
    // over.
    app::GameSettings s = app::firstRunSettings(Now - age);
    s.buyAdFrequency = buyAdFrequency;
    s.menuBonusStartTime = Now;
    return s;
}

// A fixed default seed makes the draws the same on every run.
morvane::testing::GameHarnessOptions startWith(app::GameSettings profile, std::uint64_t seed = 7) {
    return {.profile = std::move(profile), .seed = seed, .wallClock = Now, .startScene = "SceneMenu"};
}

// A stand-in for a machine screen: entering it discards the lobby, as a
// machine's entry does, so the lobby is built afresh when the player returns.
class Elsewhere : public eng::Scene {
public:
    void enter(const eng::Params&) override { engine().scenes.removeAllExceptCurrent(); }
};

// Leaves the lobby and comes back: the lobby is built afresh and its entry
// step runs again.
void reenterLobby(GameHarness& h) {
    eng::SceneManager& scenes = h.engine().scenes;
    // Called repeatedly on one harness, for instance twelve times in a loop, so the scene is
    // registered on the first call only.
    if (!scenes.isRegistered("Elsewhere")) scenes.registerScene("Elsewhere", [] { return std::make_unique<Elsewhere>(); });
    // The previous visit may have left an advert overlay open; it is closed before the scene
    // changes.
    scenes.hideOverlay();
    scenes.gotoScene("Elsewhere");
    h.advanceMs(100);
    ASSERT_EQ(h.currentScene(), "Elsewhere");
    // Shows that the old lobby is really gone. If it were still alive, going back could resume it
    // instead of building a new one. A failed ASSERT here leaves this helper, not the calling
    // test.
    ASSERT_EQ(scenes.liveScenes(), std::vector<std::string>{"Elsewhere"});
    scenes.gotoScene("SceneMenu");
    h.advanceMs(100);
    ASSERT_EQ(h.currentScene(), "SceneMenu");
}

// Starts within the grace period, then lets it pass with no interstitial at
// hand, so the next lobby entry is the first that may show anything.
void passGraceWithoutInterstitial(GameHarness& h) {
    h.advanceMs(100);
    ASSERT_EQ(h.overlay(), "");
    // Emptied so that the next draw cannot choose an interstitial, which leaves the full page or
    // the special offer.
    h.harness().interstitials().cached.clear();
    h.harness().device().moveClock(1000);
}

bool specialOfferShown(GameHarness& h) {
    // Finding buyAd is not enough: the coin shop creates that button in a normal opening too,
    // hidden and disabled. Being visible and enabled is what marks the offer.
    auto* buy = dynamic_cast<eng::Button*>(h.find("buyAd"));
    return h.overlay() == CoinShop && buy && buy->effectivelyVisible() && buy->isEnabled();
}

std::string fullPagePicture(GameHarness& h) {
    auto* click = dynamic_cast<eng::Button*>(h.find("Click"));
    // Returns a marker text instead of failing, so a comparison in the caller reports plainly that
    // no full page was open.
    return h.overlay() == FullPage && click ? click->file() : std::string("<no full page>");
}

TEST(AdvertEntry, NothingOnEntryUntilMoreThan900SecondsHavePassed) {
    // Exactly at the limit, with a draw that must be 1. If the limit were inclusive, the special
    // offer would already be open at the first check.
    GameHarness h(startWith(playerOfAge(900, 1)));
    h.advanceMs(100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_TRUE(h.harness().interstitials().shown.empty());

    // One second more makes the age 901, the first that counts as past the grace period.
    h.harness().device().moveClock(1);
    reenterLobby(h);
    EXPECT_TRUE(specialOfferShown(h));
}

TEST(AdvertEntry, AProfileOlderThanTheGracePeriodGetsTheStepOnTheFirstEntry) {
    // The same draw as above, but already past the limit at start, so no second visit is needed.
    GameHarness h(startWith(playerOfAge(901, 1)));
    h.advanceMs(100);
    EXPECT_TRUE(specialOfferShown(h));
}

TEST(AdvertEntry, WithBothPromotionsRetiredAndNoInterstitialEveryEntryOpensTheSpecialOffer) {
    app::GameSettings s = playerOfAge(0);
    // Clearing every flag leaves no promotion to draw. With no interstitial cached either, each
    // draw from 1 to 10 falls to the special offer.
    for (auto& [key, flag] : s.showAd) flag = false;
    GameHarness h(startWith(s));
    passGraceWithoutInterstitial(h);
    // Twelve visits run through different draws of the default range, as the outcome must not
    // depend on the number drawn.
    for (int visit = 1; visit <= 12; ++visit) {
        SCOPED_TRACE(visit);
        reenterLobby(h);
        EXPECT_TRUE(specialOfferShown(h));
    }
    EXPECT_TRUE(h.harness().interstitials().shown.empty());
}

TEST(AdvertEntry, WithoutAPromotionACachedInterstitialIsShownAndNothingElse) {
    // Age 5000 puts the very first entry past the grace period, while the harness still has its
    // cached interstitial.
    app::GameSettings s = playerOfAge(5000, NeverOne);
    for (auto& [key, flag] : s.showAd) flag = false;
    GameHarness h(startWith(s));
    h.advanceMs(100);
    EXPECT_EQ(h.harness().interstitials().shown, std::vector<std::string>{Cache});
    EXPECT_EQ(h.overlay(), "");
}

TEST(AdvertEntry, AFullPageIsShownSixTimesAndTheSixthRetiresItInTheSameSave) {
    app::GameSettings s = playerOfAge(0, NeverOne);
    // A single live promotion, so each full page must be that one and the other's count must stay
    // 0.
    s.showAd = {{"vellora", true}, {"quillon", false}};
    GameHarness h(startWith(s));
    passGraceWithoutInterstitial(h);
    const auto& g = h.game().tables;
    for (std::int64_t shown = 1; shown <= app::Promotions::maxAditorTotal; ++shown) {
        SCOPED_TRACE(shown);
        reenterLobby(h);
        EXPECT_EQ(fullPagePicture(h), g.advertising.at("vellora").fullPage.picture);
        // Read back from disk on every visit, so both the count and the flag must have been saved,
        // not just changed in memory.
        const app::GameSettings disk = h.profileOnDisk();
        EXPECT_EQ(disk.showAdTotal.at("vellora"), shown);
        // True for displays 1 to 5 and false at the sixth: the save that records a count of 6
        // already carries the cleared flag.
        EXPECT_EQ(disk.showAd.at("vellora"), shown < app::Promotions::maxAditorTotal);
        EXPECT_EQ(disk.showAdTotal.at("quillon"), 0);
    }
    const auto& console = h.console();
    // A literal 6, separate from the loop's constant, so changing the limit in the game makes this
    // test fail.
    EXPECT_EQ(std::count(console.begin(), console.end(), "display aditor ad vellora"), 6);
    EXPECT_NE(std::find(console.begin(), console.end(), "vellora aditor total 6"), console.end());

    // Retired: the lobby has no promotion left, and with no interstitial it
    // falls back to the special offer.
    reenterLobby(h);
    EXPECT_TRUE(specialOfferShown(h));
    EXPECT_EQ(h.profileOnDisk().showAdTotal.at("vellora"), 6);
}

TEST(AdvertEntry, TheCountCarriesOverFromEarlierSessions) {
    app::GameSettings s = playerOfAge(5000, NeverOne);
    s.showAd = {{"vellora", false}, {"quillon", true}};
    // Five displays are already on record, so this session's first one is the sixth and retires
    // the promotion.
    s.showAdTotal = {{"vellora", 0}, {"quillon", 5}};
    GameHarness h(startWith(s));
    h.advanceMs(100);
    // With an interstitial at hand and a promotion, a draw above 6 opens the full page.
    EXPECT_EQ(fullPagePicture(h), h.game().tables.advertising.at("quillon").fullPage.picture);
    const app::GameSettings disk = h.profileOnDisk();
    EXPECT_EQ(disk.showAdTotal.at("quillon"), 6);
    EXPECT_FALSE(disk.showAd.at("quillon"));
}

TEST(FullPage, ClickOpensTheLinkAndRetiresThePromotionButPaysNothingAndStaysOpen) {
    app::GameSettings s = playerOfAge(0, NeverOne);
    s.showAd = {{"vellora", false}, {"quillon", true}};
    GameHarness h(startWith(s));
    passGraceWithoutInterstitial(h);
    reenterLobby(h);
    ASSERT_EQ(h.overlay(), FullPage);
    // Taken once the page is open, so the comparison below covers the click alone.
    const std::int64_t coins = h.game().gameSettings.totalAmount;

    ASSERT_TRUE(h.tap("Click"));
    // Waits a full second before looking, so that a payment made with a delay would show up as
    // well.
    h.advanceMs(1000);
    ASSERT_EQ(h.urls().size(), 1u);
    // EXPECT_TRUE on a comparison, not EXPECT_EQ, so a failure does not print the two links.
    EXPECT_TRUE(h.urls()[0] == h.game().settings.quillon.fullPage) << "the full page's own link";
    const app::GameSettings disk = h.profileOnDisk();
    EXPECT_FALSE(disk.showAd.at("quillon"));
    // Still 1: the display was counted when the page opened, and the click clears the flag without
    // adding to the count.
    EXPECT_EQ(disk.showAdTotal.at("quillon"), 1);
    EXPECT_EQ(disk.totalAmount, coins);
    EXPECT_EQ(h.overlay(), FullPage);
    for (const std::string& line : h.console())
        EXPECT_EQ(line.find("aff_c"), std::string::npos) << "a link was printed";

    // The click left the page open, so closing it is a separate step and must lead back to the
    // lobby.
    ASSERT_TRUE(h.tap("Back"));
    h.advanceMs(100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(h.currentScene(), "SceneMenu");
}

TEST(FullPage, TheBackdropCoversTheLobbyAndTakesItsTouches) {
    app::GameSettings s = playerOfAge(0, NeverOne);
    s.showAd = {{"vellora", true}, {"quillon", false}};
    GameHarness h(startWith(s));
    passGraceWithoutInterstitial(h);
    // The interstitial was cleared beforehand, and with a live promotion any draw above 1 then
    // opens the full page.
    reenterLobby(h);
    ASSERT_EQ(h.overlay(), FullPage);
    auto* back = dynamic_cast<eng::Button*>(h.find("Back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->file(), "assets/graphics/close.png");
    EXPECT_EQ(back->pressedFile(), "assets/graphics/closeClick.png");
    // Both the close button and the page's picture are drawn at 1.3 times the uniform scale.
    const double scale = 1.3 * h.game().tables.mScale;
    EXPECT_DOUBLE_EQ(back->xScale, scale);
    EXPECT_DOUBLE_EQ(h.find("Click")->xScale, scale);
    // Back sits up and to the right of the centre.
    const auto& area = h.engine().content();
    EXPECT_GT(back->x, area.centerX());
    // y grows downwards, so a smaller y is higher on the screen.
    EXPECT_LT(back->y, area.centerY());

    // Taps where the lobby's buttons are land on the page.
    for (const char* name : {"Star", "FreeCoins", "MoreGames"}) {
        // Looked up in the lobby's own view, because the position wanted is that of the button
        // underneath the overlay.
        eng::DisplayObject* button = h.engine().scenes.current()->view().findByName(name);
        ASSERT_NE(button, nullptr);
        eng::DisplayObject* hit = h.engine().hitTest(button->x, button->y);
        ASSERT_NE(hit, nullptr) << name;
        // The object hit must be a direct child of the overlay's view, which shows that the page
        // took the touch and not the lobby.
        EXPECT_EQ(hit->parent(), &h.engine().scenes.overlay()->view()) << name;
    }
}

// However its offer was taken, a retired promotion's tile shows its twin
// that promises no coins, and a tap on it pays nothing.
TEST(FullPage, ARetiredPromotionsTileShowsItIsRetiredWhicheverWayItWasRetired) {
    struct Case {
        const char* name;
        std::int64_t shownBefore; // full-page displays in earlier sessions
        bool click;               // the player follows the full page's link
    };
    // Two ways to the same state: with 0 earlier displays this one is the first and the click
    // retires it; with 5 earlier this one is the sixth and retires it unaided.
    for (const Case& c : {Case{"followed from the full page", 0, true}, Case{"shown for the sixth time", 5, false}}) {
        SCOPED_TRACE(c.name);
        app::GameSettings s = playerOfAge(0, NeverOne);
        s.showAd = {{"vellora", false}, {"quillon", true}};
        s.showAdTotal = {{"vellora", 0}, {"quillon", c.shownBefore}};
        GameHarness h(startWith(s));
        passGraceWithoutInterstitial(h);
        reenterLobby(h);
        ASSERT_EQ(h.overlay(), FullPage);
        // The lobby stays alive beneath the overlay, so this pointer is still good after the page
        // has closed.
        auto* tile = dynamic_cast<eng::Picture*>(h.engine().scenes.current()->view().findByName("quillon"));
        ASSERT_NE(tile, nullptr);
        if (c.click) {
            // Checked in the click case only. In the other case the display itself has already
            // cleared the flag.
            EXPECT_EQ(tile->file(), "assets/advertising/quillonMenuIcon.png") << "offered while the page is up";
            ASSERT_TRUE(h.tap("Click"));
            h.advanceMs(100);
        }
        // From here on both cases must behave alike, whichever way the flag was cleared.
        ASSERT_FALSE(h.profileOnDisk().showAd.at("quillon"));
        ASSERT_TRUE(h.tap("Back"));
        h.advanceMs(500);
        ASSERT_EQ(h.overlay(), "");
        EXPECT_EQ(tile->file(), "assets/advertising/quillonMenuIconPaid.png");
        EXPECT_FALSE(tile->placeholder);

        // Taken after the page has closed, so the tap on the tile is measured by itself; the link
        // count matters because the first case has already opened one.
        const std::int64_t coins = h.game().gameSettings.totalAmount;
        const std::size_t urls = h.urls().size();
        ASSERT_TRUE(h.tap("quillon"));
        h.advanceMs(1000);
        EXPECT_EQ(h.game().gameSettings.totalAmount, coins);
        EXPECT_EQ(h.urls().size(), urls);
    }
}

TEST(FullPage, TheCountryBoundFamilyClearsItsOwnFlag) {
    // Age 0 keeps the lobby's entry step quiet, so the page opened by hand below is the only
    // overlay.
    app::GameSettings s = playerOfAge(0);
    s.showRegionalAd = {{"partner", true}};
    GameHarness h(startWith(s));
    h.engine().scenes.showOverlay(
        FullPage, {.effect = "zoomOutIn", .time = 0,
                   .params = lobby::AdvertCard{.picture = "assets/advertising/velloraFullPage.jpg",
                                               .link = "x",
                                               .adId = "partner",
                                               .adType = "regional"}});
    h.advanceMs(100);
    ASSERT_TRUE(h.tap("Click"));
    const app::GameSettings disk = h.profileOnDisk();
    EXPECT_FALSE(disk.showRegionalAd.at("partner"));
    // The other family's flags must be left alone, as the card's type is "regional".
    EXPECT_TRUE(disk.showAd.at("vellora"));
    EXPECT_TRUE(disk.showAd.at("quillon"));
}

TEST(AdvertEntry, APurchaseDoesNotStopTheSpecialOffer) {
    // A draw range of 1 makes the special offer certain on each entry past the grace period, so
    // its absence later could not be put down to the draw.
    GameHarness h(startWith(playerOfAge(5000, 1)));
    h.advanceMs(100);
    ASSERT_TRUE(specialOfferShown(h));
    // The shop loads its list 1000 ms after entering. A tap before that would bring the
    // unavailable notice instead of a purchase.
    h.advanceMs(1200); // the products load
    ASSERT_TRUE(h.tap("buyAd"));
    h.advanceMs(1);
    ASSERT_NE(h.alert(), nullptr);
    EXPECT_EQ(h.alert()->message, "Transaction successful!");
    ASSERT_TRUE(h.pressAlert("OK"));
    // The purchase clears showBuyAd, yet the offer comes up again on the next entry, so the entry
    // step does not depend on that flag.
    ASSERT_FALSE(h.profileOnDisk().showBuyAd);

    reenterLobby(h);
    EXPECT_TRUE(specialOfferShown(h));
}

// ---- the common rules of the video and the interstitial -----------------------

// Paid whole on disk at 1000 ms; the counter counts up within 450 ms more.
TEST(LobbyVideo, TheRewardIsSavedWholeAfter1000MsAndCountsUpWithin450MoreWhateverTheAdvertDoes) {
    GameHarness h(startWith(playerOfAge(0)));
    h.advanceMs(100);
    const std::int64_t coins = h.game().gameSettings.totalAmount;
    ASSERT_TRUE(h.tap("FreeCoins")); // one frame between press and release
    EXPECT_EQ(h.harness().videoAds().shown, std::vector<std::string>{"interstitial"});
    // Just short of 1000 ms, so nothing may have been paid yet.
    h.advanceMs(990);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coins);
    h.advanceMs(60);
    // Shortly after 1000 ms the disk already has all 3000, while the counter shows a tenth of it,
    // 300. Leaving the game in the middle of the count therefore loses nothing.
    EXPECT_EQ(h.profileOnDisk().totalAmount, coins + 3000);
    EXPECT_EQ(h.game().displayedCoins(), coins + 300);
    // Brings the total to about 1450 ms, by which time the counter must have reached the saved
    // balance.
    h.advanceMs(400);
    EXPECT_EQ(h.game().displayedCoins(), coins + 3000);
}

TEST(LobbyVideo, WithNoVideoAvailableNothingIsShownOrPaid) {
    GameHarness h(startWith(playerOfAge(0)));
    // Set before the tap, so the button finds no video to show.
    h.harness().videoAds().available = false;
    h.advanceMs(100);
    const std::int64_t coins = h.game().gameSettings.totalAmount;
    ASSERT_TRUE(h.tap("FreeCoins"));
    // Twice the normal payment delay, so a reward wrongly scheduled would have reached the disk.
    h.advanceMs(2000);
    EXPECT_TRUE(h.harness().videoAds().shown.empty());
    EXPECT_EQ(h.profileOnDisk().totalAmount, coins);
}

TEST(LobbyInterstitial, MoreGamesShowsTheCachedInterstitialOnlyWhileOneIsCached) {
    GameHarness h(startWith(playerOfAge(0)));
    h.advanceMs(100);
    ASSERT_TRUE(h.tap("MoreGames"));
    EXPECT_EQ(h.harness().interstitials().shown, std::vector<std::string>{Cache});
    // The game asks for one interstitial only, at start-up.
    ASSERT_TRUE(h.tap("MoreGames"));
    EXPECT_EQ(h.harness().interstitials().shown.size(), 1u);
    EXPECT_EQ(h.harness().interstitials().cacheCalls, std::vector<std::string>{Cache});
}

TEST(CountryFilter, AFlagWithoutAnEntryIsClearedAndTheClearingSaved) {
    app::GameSettings s = playerOfAge(0);
    // One flag still set and one already clear, to tell a real clearing from a flag that needed
    // none.
    s.showRegionalAd = {{"partner", true}, {"gone", false}};
    GameHarness h(startWith(s));
    // Read without advancing the clock: starting the game is enough for the clearing to be saved.
    const app::GameSettings disk = h.profileOnDisk();
    EXPECT_FALSE(disk.showRegionalAd.at("partner"));
    EXPECT_FALSE(disk.showRegionalAd.at("gone"));
    const auto& console = h.console();
    EXPECT_NE(std::find(console.begin(), console.end(), "do not show ad partner"), console.end());
    // A flag that was already false is passed over silently, so the console names just the one
    // that changed.
    EXPECT_EQ(std::find(console.begin(), console.end(), "do not show ad gone"), console.end());
}

} // namespace
