// Scenario tests of the lobby, the options overlay and the pay tables,
// through the headless game.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "lobby/SceneInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using morvane::testing::GameHarness;

constexpr std::int64_t Now = 1'800'000'000;
constexpr const char* Music = "assets/sound/menubackground.wav";

// A profile as a returning player has it: the lobby bonus not yet due. It
// was created just now, so the lobby's entry advert stays away.
app::GameSettings returningPlayer() {
    // The first-run settings are dated 100,000 seconds back, then the two times the lobby looks at
    // are moved to Now. With the bonus clock started at Now, a full hour is still to wait.
    app::GameSettings s = app::firstRunSettings(Now - 100'000);
    s.firstStartTime = Now;
    s.menuBonusStartTime = Now;
    return s;
}

// A profile whose bonus clock started two hours ago, twice the one-hour wait, so a tap on the
// button pays at once. The score decides the player's level and through it the amount.
app::GameSettings bonusDue(double totalScore) {
    app::GameSettings s = app::firstRunSettings(Now - 100'000);
    s.firstStartTime = Now;
    s.totalScore = totalScore;
    s.menuBonusStartTime = Now - 2 * 3600;
    return s;
}

// With no profile given, the game starts as it does for a new player, whose bonus is due at once.
// Seed and clock are fixed, so that each run sees the same lobby and the same countdown.
morvane::testing::GameHarnessOptions lobbyWith(std::optional<app::GameSettings> profile = std::nullopt) {
    return {.profile = std::move(profile), .seed = 7, .wallClock = Now, .startScene = "SceneMenu"};
}

// Reads the countdown from the scene itself. If the object is absent or is not a text, the marker
// string makes the comparison fail with a readable message instead of a crash.
std::string countdownText(GameHarness& h) {
    auto* text = dynamic_cast<eng::Text*>(h.engine().scenes.current()->view().findByName("countdown"));
    return text ? text->text() : std::string("<no countdown>");
}

// Every object of the lobby's own view that satisfies `pred`.
std::vector<eng::DisplayObject*> lobbyObjects(GameHarness& h, const std::function<bool(eng::DisplayObject&)>& pred) {
    std::vector<eng::DisplayObject*> found;
    // Walks the tree depth first and tests a group before its children. The pointers found belong
    // to the view, so they must be gathered again once the lobby has been discarded and rebuilt.
    std::function<void(eng::Group&)> walk = [&](eng::Group& g) {
        for (auto& child : g.children()) {
            if (pred(*child)) found.push_back(child.get());
            if (child->kind() == eng::Kind::Group) walk(static_cast<eng::Group&>(*child));
        }
    };
    walk(h.engine().scenes.current()->view());
    return found;
}

// Counts the starts of the lobby music in the sound log: its file, on channel 1, looping without
// end. The log keeps past events, so the count tells a restart from music that simply kept
// playing, which isChannelPlaying alone cannot.
int musicPlays(GameHarness& h) {
    const auto sounds = h.sounds();
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [](const auto& s) {
        return s.action == "play" && s.channel == 1 && s.file == Music && s.loops == -1;
    }));
}

// A machine scene that counts how often it was entered.
struct CountingScene : eng::Scene {
    // The counter belongs to the test and is held by reference, so the count carries on when the
    // scene object is discarded and another one is made.
    explicit CountingScene(int& enters) : enters_(enters) {}
    void enter(const eng::Params&) override { ++enters_; }
    int& enters_;
};

// ---- lobby bonus ----------------------------------------------------------------

TEST(LobbyBonus, newProfileCollectsAtOnceThenCountsDownFromOneHour) {
    GameHarness h(lobbyWith());
    h.advanceMs(100);
    EXPECT_EQ(countdownText(h), "now!");
    const std::int64_t before = h.game().gameSettings.totalAmount;

    h.tap("CollectFreeCoins");
    ASSERT_NE(h.alert(), nullptr);
    EXPECT_EQ(h.alert()->title, "Free Coins Awarded!");
    EXPECT_EQ(h.alert()->message, "Congratulations! You just received 2,000 free coins! Continue playing, and get "
                                  "higher free coin amounts as you reach higher levels!");
    EXPECT_EQ(h.alert()->buttons, std::vector<std::string>{"Play Now!"});
    // The profile on disk is read while the alert is still open: the coins are saved by the tap,
    // not by the answer to the alert.
    EXPECT_EQ(h.profileOnDisk().totalAmount, before + 2000);
    h.pressAlert("Play Now!");

    h.advanceMs(100);
    EXPECT_EQ(countdownText(h), "01:00:00");
    h.advanceMs(1000);
    EXPECT_EQ(countdownText(h), "00:59:59");
}

TEST(LobbyBonus, levelFiftySixPays29500AndFiftySevenPaysTheCap) {
    // A level spans 100 points of score here: 5600 is still level 56 and pays 2000 + 55 × 500 =
    // 29500, while one point more is level 57 and pays 30000.
    const std::pair<double, std::int64_t> cases[] = {{5600, 29500}, {5601, 30000}};
    for (auto [score, amount] : cases) {
        GameHarness h(lobbyWith(bonusDue(score)));
        h.advanceMs(100);
        const std::int64_t before = h.game().gameSettings.totalAmount;
        h.tap("CollectFreeCoins");
        EXPECT_EQ(h.profileOnDisk().totalAmount, before + amount) << "score " << score;
    }
}

TEST(LobbyBonus, fourGemsSpeedItUpThreeGemsOfferTheShop) {
    {
        app::GameSettings s = returningPlayer();
        // Exactly the price of a speed-up, so the offer must still be made and must leave 0 gems.
        s.totalGem = 4;
        GameHarness h(lobbyWith(s));
        h.advanceMs(1000);
        const std::int64_t before = h.game().gameSettings.totalAmount;
        h.tap("CollectFreeCoins");
        ASSERT_NE(h.alert(), nullptr);
        EXPECT_EQ(h.alert()->title, "Speed Up!");
        EXPECT_EQ(h.alert()->message, "Use 4 gems to win more free coins right now!");
        // The whole list is compared, so the order of the buttons counts too. The offer to a
        // player short of gems puts its action first and "Next Time" second.
        EXPECT_EQ(h.alert()->buttons, (std::vector<std::string>{"Next Time", "Use Gems"}));
        h.pressAlert("Use Gems");
        EXPECT_EQ(h.alert(), nullptr) << "no award alert after a speed-up";
        const app::GameSettings disk = h.profileOnDisk();
        EXPECT_EQ(disk.totalGem, 0);
        EXPECT_EQ(disk.totalAmount, before + 2000);
        // A speed-up restarts the hour at the moment it is paid for, not at the time the old wait
        // would have ended, hence the full 01:00:00 below.
        EXPECT_EQ(disk.menuBonusStartTime, h.game().nowSeconds());
        h.advanceMs(100);
        EXPECT_EQ(countdownText(h), "01:00:00");
    }
    {
        app::GameSettings s = returningPlayer();
        // One gem short of the price. The alert has the same title but leads to the shop, and
        // declining it must leave both gems and coins as they were.
        s.totalGem = 3;
        GameHarness h(lobbyWith(s));
        h.advanceMs(100);
        h.tap("CollectFreeCoins");
        ASSERT_NE(h.alert(), nullptr);
        EXPECT_EQ(h.alert()->title, "Speed Up!");
        EXPECT_EQ(h.alert()->message, "Get more gems to win more free coins right now!");
        EXPECT_EQ(h.alert()->buttons, (std::vector<std::string>{"Get Gems", "Next Time"}));
        h.pressAlert("Next Time");
        EXPECT_EQ(h.profileOnDisk().totalGem, 3);
        EXPECT_EQ(h.profileOnDisk().totalAmount, s.totalAmount);
    }
}

TEST(LobbyBonus, clockSetBackLengthensTheWaitAndPaysNothing) {
    app::GameSettings s = returningPlayer();
    s.totalGem = 0;
    GameHarness h(lobbyWith(s));
    // The elapsed time becomes -7200 seconds, so the wait is 3600 + 7200 = 10800 seconds, or three
    // hours. The profile was built with the clock at Now, so the change comes after the bonus
    // clock has started.
    h.harness().clockSeconds(-2 * 3600); // the phone's clock goes back two hours
    h.advanceMs(100);
    EXPECT_EQ(countdownText(h), "03:00:00");
    h.tap("CollectFreeCoins");
    ASSERT_NE(h.alert(), nullptr);
    EXPECT_EQ(h.alert()->title, "Speed Up!");
    h.pressAlert("Next Time");
    EXPECT_EQ(h.profileOnDisk().totalAmount, s.totalAmount);
}

TEST(LobbyScreen, nineButtons45FallingStarsAndTheSpinnerOnTop) {
    GameHarness h(lobbyWith(returningPlayer()));
    h.advanceMs(100);
    // The cast fails for a name that is missing as well as for an object of another kind, so one
    // check covers both.
    for (const char* name : {"Star", "Buy", "Buy2", "Option", "BuyCoins", "FreeCoins", "CollectFreeCoins", "NextWorld",
                             "MoreGames"})
        EXPECT_TRUE(dynamic_cast<eng::Button*>(h.find(name))) << name;
    // The falling stars are told from other pictures by their file, because the button named Star
    // would answer to a search by name.
    auto stars = lobbyObjects(h, [](eng::DisplayObject& o) {
        auto* p = dynamic_cast<eng::Picture*>(&o);
        return p && p->file() == "assets/menupage/star.png";
    });
    EXPECT_EQ(stars.size(), 45u);
    eng::Group& view = h.engine().scenes.current()->view();
    // The last child is the topmost one. Anything added to the view after the spinner would cover
    // it while a machine opens.
    EXPECT_EQ(view.child(view.numChildren() - 1)->kind(), eng::Kind::Spinner);
    EXPECT_EQ(h.texts().size(), 4u) << "coins, gems, level and the countdown";
}

// ---- carousel -------------------------------------------------------------------

TEST(LobbyCarousel, fiveUnitsStillOpenTheMachineSixScrollInstead) {
    for (double units : {5.0, 6.0}) {
        GameHarness h(lobbyWith());
        int enters = 0;
        // Registering the counting scene under the board's name lets a tap on the tile open it,
        // without the real board having to load.
        h.engine().scenes.registerScene("SceneBoardTavik", [&] { return std::make_unique<CountingScene>(enters); });
        h.advanceMs(100);
        auto* surface = dynamic_cast<eng::DragSurface*>(h.find("carousel"));
        ASSERT_NE(surface, nullptr);
        // The drag starts on the tile, not on the bare carousel, since the question is which of
        // the two keeps the finger. At 5 units the tile still counts it as a tap; at 6 the
        // carousel takes it over.
        h.drag("SceneBoardTavik", -units, 0);
        // Read before any more time passes: the carousel glides back to its rest point during the
        // next 500 ms, and the scroll would then be 0 whether it had moved or not.
        const double dragged = surface->scrollX();
        h.advanceMs(500);
        if (units == 5.0) {
            EXPECT_EQ(h.currentScene(), "SceneBoardTavik");
            EXPECT_EQ(enters, 1);
        } else {
            EXPECT_EQ(h.currentScene(), "SceneMenu");
            EXPECT_EQ(enters, 0);
            EXPECT_LT(dragged, 0) << "the carousel took the drag";
            EXPECT_EQ(surface->scrollX(), 0) << "and came back to rest on the tile it left";
        }
    }
}

TEST(LobbyCarousel, tileTappedTwiceQuicklyOpensTheMachineOnce) {
    GameHarness h(lobbyWith());
    int enters = 0;
    h.engine().scenes.registerScene("SceneBoardTavik", [&] { return std::make_unique<CountingScene>(enters); });
    h.advanceMs(100);
    // Two quick taps delivered within one frame, before the scene change applies.
    auto bounds = h.find("SceneBoardTavik")->contentBounds();
    const double x = (bounds.xMin + bounds.xMax) / 2, y = (bounds.yMin + bounds.yMax) / 2;
    // No frame is advanced between the two taps, so the second lands while the first scene change
    // is still only asked for. It must not enter the machine a second time.
    for (int tap = 0; tap < 2; ++tap) {
        h.engine().touch(eng::TouchPhase::Began, x, y);
        h.engine().touch(eng::TouchPhase::Ended, x, y);
    }
    h.advanceMs(500);
    EXPECT_EQ(h.currentScene(), "SceneBoardTavik");
    EXPECT_EQ(enters, 1);
}

TEST(LobbyCarousel, mouseWheelScrollsTheCarouselAndTheTilesFollow) {
    GameHarness h(lobbyWith());
    h.advanceMs(100);
    auto* surface = dynamic_cast<eng::DragSurface*>(h.find("carousel"));
    eng::DisplayObject* tavik = h.find("SceneBoardTavik");
    ASSERT_TRUE(surface && tavik);
    // Kept from before the wheel turns, as the check is on the tile's shift: it must move by the
    // same 40 units as the surface.
    const double x0 = tavik->x;
    const eng::ContentArea& area = h.engine().content();
    // The pointer is put at the centre of the screen, over the carousel. One frame is then enough
    // for the scroll and for the tiles that follow it.
    h.engine().wheel(0, -40, area.centerX(), area.centerY());
    h.advanceMs(1000.0 / 30);
    EXPECT_DOUBLE_EQ(surface->scrollX(), -40);
    EXPECT_DOUBLE_EQ(tavik->x, x0 - 40);
}

// Wherever a drag, a fling or the wheel leaves it, the carousel comes to
// rest with a tile in the middle and every tile on screen whole.
TEST(LobbyCarousel, comesToRestOnAWholeTile) {
    struct Move {
        const char* how;
        double amount;
    };
    // The two screens differ in shape, about 1.78 and 2.17 wide to high, so the wider one has more
    // room beside the middle tile and whole tiles are harder to guarantee. The size has to be in
    // the options before the harness is built.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2340, 1080}})
        for (const Move m : {Move{"drag", -40}, Move{"drag", -130}, Move{"drag", -700}, Move{"drag", 90},
                             Move{"wheel", -20}, Move{"wheel", -400}}) {
            SCOPED_TRACE(std::string(m.how) + " " + std::to_string(m.amount) + " at " + std::to_string(width));
            morvane::testing::GameHarnessOptions options = lobbyWith();
            options.width = width;
            options.height = height;
            GameHarness h(options);
            h.advanceMs(100);
            auto* surface = dynamic_cast<eng::DragSurface*>(h.find("carousel"));
            ASSERT_NE(surface, nullptr);
            const eng::ContentArea& area = h.engine().content();
            if (std::string(m.how) == "drag") {
                h.drag("carousel", m.amount, 0);
            } else {
                // The wheel's amount is spread over four notches with a frame after each, as a
                // hand would turn it: -400 arrives as four times -100, and -20 as four times -5.
                for (int notch = 0; notch < 4; ++notch) {
                    h.engine().wheel(0, m.amount / 4, area.centerX(), area.centerY());
                    h.advanceMs(1000.0 / 30);
                }
            }
            h.advanceMs(3000);
            EXPECT_FALSE(surface->isMoving());
            // Rest is compared exactly, with no tolerance: the surface must end on a snap point
            // itself, not merely close to one.
            const auto& rest = surface->snapPoints;
            EXPECT_NE(std::find(rest.begin(), rest.end(), surface->scrollX()), rest.end()) << surface->scrollX();
            int centred = 0;
            for (const char* tile : {"SceneBoardRumel", "SceneBoardTavik", "SceneBoardSkorra", "SceneBoardOlvex"}) {
                const auto b = h.find(tile)->contentBounds();
                // A tile counts as on screen as soon as any part of it shows. It must then lie
                // wholly inside, give or take half a unit, so a tile cut by the edge fails while
                // one fully outside is passed over.
                const bool onScreen = b.xMax > area.visibleX && b.xMin < area.visibleX + area.visibleWidth;
                if (!onScreen) continue;
                EXPECT_GE(b.xMin, area.visibleX - 0.5) << tile;
                EXPECT_LE(b.xMax, area.visibleX + area.visibleWidth + 0.5) << tile;
                if (std::abs((b.xMin + b.xMax) / 2 - area.centerX()) < 1) ++centred;
            }
            // Just the four shipped machines are looked up above, and the row goes on after them.
            // At the last rest point none of the four need be in the middle; at any other, exactly
            // one must be.
            if (surface->scrollX() != rest.back()) {
                EXPECT_EQ(centred, 1);
            }
        }
}

TEST(LobbyCarousel, aFlingNeverUncoversTheBackgroundsEdge) {
    GameHarness h(lobbyWith());
    h.advanceMs(100);
    auto backgrounds = lobbyObjects(h, [](eng::DisplayObject& o) {
        auto* p = dynamic_cast<eng::Picture*>(&o);
        return p && p->file() == "assets/menupage/background.png";
    });
    ASSERT_EQ(backgrounds.size(), 1u);
    const eng::ContentArea& area = h.engine().content();
    // Takes the bounds anew at each call, because the background moves with the carousel. The tiny
    // margin absorbs rounding where its edge meets the screen's edge exactly.
    auto covers = [&] {
        auto b = backgrounds[0]->contentBounds();
        return b.xMin <= area.visibleX + 1e-6 && b.xMax >= area.visibleX + area.visibleWidth - 1e-6;
    };
    // Long drags to either side push the carousel hard against both ends, where the background has
    // least to spare, and a shorter one ends the run from wherever that left it.
    for (double dx : {-2000.0, 2000.0, -300.0}) {
        h.drag("carousel", dx, 0);
        // Ninety frames are three seconds, the fling and its way back to rest included. Each frame
        // is checked, since an edge could show for a moment in mid-fling and be covered again at
        // the end.
        for (int frame = 0; frame < 90; ++frame) {
            h.advanceMs(1000.0 / 30);
            ASSERT_TRUE(covers()) << "after a drag of " << dx;
        }
    }
}

TEST(LobbyVisit, machineAndBackRebuildsTheLobbyAndDiscardsTheMachine) {
    GameHarness h(lobbyWith(returningPlayer()));
    h.advanceMs(100);
    if (!h.engine().scenes.isRegistered("SceneBoardTavik")) GTEST_SKIP() << "no Tavik board in this build";
    h.tap("SceneBoardTavik");
    // The spinner is looked up straight after the tap, while the lobby is still the current scene.
    // A second later the helper would search the machine's view instead.
    auto spinners = lobbyObjects(h, [](eng::DisplayObject& o) { return o.kind() == eng::Kind::Spinner; });
    ASSERT_EQ(spinners.size(), 1u);
    EXPECT_TRUE(spinners[0]->isVisible) << "the busy spinner shows while the machine opens";
    h.advanceMs(1000);
    ASSERT_EQ(h.currentScene(), "SceneBoardTavik");
    const auto& sounds = h.sounds();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const auto& e) { return e.action == "stopAll"; }))
        << "leaving the lobby stops its music";

    h.engine().scenes.gotoScene("SceneMenu", {.effect = "fade", .time = eng::msExact(100)});
    h.advanceMs(500);
    ASSERT_EQ(h.currentScene(), "SceneMenu");
    // The lobby alone is alive after the return, which shows that the machine was discarded and
    // not just hidden.
    EXPECT_EQ(h.engine().scenes.liveScenes(), std::vector<std::string>{"SceneMenu"});
    // Searched afresh: the pointers gathered before the visit belonged to a view that may no
    // longer be used.
    auto fresh = lobbyObjects(h, [](eng::DisplayObject& o) { return o.kind() == eng::Kind::Spinner; });
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_FALSE(fresh[0]->isVisible) << "a fresh lobby, not the one that was left";
}

// ---- tiles that pay ----------------------------------------------------------------

TEST(LobbyPromotion, tilePaysFiftyThousandOnceAndClearsItsFlag) {
    app::GameSettings s = returningPlayer();
    // One promotion still has its offer and the other has been paid, so the tile must be the first
    // one's.
    s.showAd = {{"vellora", true}, {"quillon", false}};
    GameHarness h(lobbyWith(s));
    h.advanceMs(100);
    const std::int64_t before = h.game().gameSettings.totalAmount;

    auto* tile = dynamic_cast<eng::Picture*>(h.engine().sceneLayer().findByName("vellora"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->file(), "assets/advertising/velloraMenuIcon.png");
    h.tap("vellora");
    h.advanceMs(500);
    ASSERT_EQ(h.urls().size(), 1u);
    EXPECT_EQ(h.urls()[0], h.game().settings.vellora.menuIcon);
    app::GameSettings disk = h.profileOnDisk();
    EXPECT_EQ(disk.totalAmount, before + 50000);
    // Payment and flag are both read from disk. Were the coins saved without the cleared flag, a
    // restart would let the same tile pay again.
    EXPECT_FALSE(disk.showAd.at("vellora"));
    // Paid out: the tile stops promising coins (its twin without the offer).
    EXPECT_EQ(tile->file(), "assets/advertising/velloraMenuIconPaid.png");
    EXPECT_FALSE(tile->placeholder);
    EXPECT_TRUE(h.engine().missingAssets().empty());

    // The second tap neither opens the link nor pays: the list of opened links stays at one and
    // the coins stay at the first total.
    h.tap("vellora");
    h.advanceMs(500);
    EXPECT_EQ(h.urls().size(), 1u);
    EXPECT_EQ(h.profileOnDisk().totalAmount, before + 50000);
}

TEST(LobbyPromotion, noPromotionLeftGivesTwoComingSoonTilesThatPayAVideo) {
    app::GameSettings s = returningPlayer();
    s.showAd = {{"vellora", false}, {"quillon", false}};
    GameHarness h(lobbyWith(s));
    h.advanceMs(100);
    auto comingSoon = lobbyObjects(h, [](eng::DisplayObject& o) { return o.name == "ComingSoon"; });
    EXPECT_EQ(comingSoon.size(), 2u);

    const std::int64_t before = h.game().gameSettings.totalAmount;
    h.tap("ComingSoon");
    // The check falls shortly before the counter is done. At 1400 ms the 3000 coins are already in
    // the profile while the display lags behind, and by 1500 ms the two agree.
    h.advanceMs(1400);
    EXPECT_EQ(h.profileOnDisk().totalAmount, before + 3000) << "saved whole when paid";
    EXPECT_LT(h.game().displayedCoins(), before + 3000) << "the counter is still counting up";
    h.advanceMs(100);
    EXPECT_EQ(h.game().displayedCoins(), before + 3000);
}

// ---- unlocking a machine ----------------------------------------------------------

TEST(LobbyUnlock, gemsUnlockInTheLobbyAndTheNextTapOpens) {
    app::GameSettings s = returningPlayer();
    s.totalGem = 4;
    GameHarness h(lobbyWith(s));
    int enters = 0;
    h.engine().scenes.registerScene("SceneBoardTavik", [&] { return std::make_unique<CountingScene>(enters); });
    // The shipped tables open every machine at once, so the test sets a level and a price of its
    // own to have a locked one. They are set on the running game before the tile is tapped.
    h.game().tables.stageUnlock["SceneBoardTavik"] = 5;
    h.game().tables.gemNumberToUnlock["SceneBoardTavik"] = 4;
    h.advanceMs(100);

    h.tap("SceneBoardTavik");
    ASSERT_NE(h.alert(), nullptr);
    EXPECT_EQ(h.alert()->title, "Unlock New World");
    EXPECT_EQ(h.alert()->message, "Unlock at Level 5  OR  Access now for 4 gems!");
    h.pressAlert("UNLOCK NOW");
    // Paying unlocks the machine but does not enter it: the lobby is still there after 300 ms,
    // with the gems spent and the flag saved.
    h.advanceMs(300);
    EXPECT_EQ(h.currentScene(), "SceneMenu");
    EXPECT_EQ(h.profileOnDisk().totalGem, 0);
    EXPECT_TRUE(h.profileOnDisk().unlockStage.at("SceneBoardTavik"));

    h.tap("SceneBoardTavik");
    h.advanceMs(300);
    EXPECT_EQ(h.currentScene(), "SceneBoardTavik");
}

TEST(LobbyUnlock, unlockNowChecksTheGemsAgainAndTooFewOfferTheShop) {
    app::GameSettings s = returningPlayer();
    s.totalGem = 4;
    GameHarness h(lobbyWith(s));
    h.game().tables.stageUnlock["SceneBoardTavik"] = 5;
    h.game().tables.gemNumberToUnlock["SceneBoardTavik"] = 4;
    h.advanceMs(100);

    h.tap("SceneBoardTavik");
    ASSERT_NE(h.alert(), nullptr);
    // The alert was opened with enough gems and still shows its offer. The count is therefore
    // taken again at the press, and with 3 of 4 gems nothing is spent and nothing is unlocked.
    h.game().gameSettings.totalGem = 3; // spent elsewhere while the alert was up
    h.pressAlert("UNLOCK NOW");
    EXPECT_EQ(h.game().gameSettings.totalGem, 3);
    // Indexing adds a missing flag as false, so a machine that was never unlocked and one marked
    // as locked both pass.
    EXPECT_FALSE(h.game().gameSettings.unlockStage["SceneBoardTavik"]);

    // The same tile now meets a player with 3 gems, so the offer changes from unlocking to the
    // shop, with a longer text and other buttons.
    h.tap("SceneBoardTavik");
    ASSERT_NE(h.alert(), nullptr);
    EXPECT_EQ(h.alert()->message, "Unlock at Level 5  OR  Access now for 4 gems! Get more gems right now!");
    EXPECT_EQ(h.alert()->buttons, (std::vector<std::string>{"GET MORE NOW", "UNLOCK LATER"}));
    h.pressAlert("UNLOCK LATER");
    EXPECT_EQ(h.game().gameSettings.totalGem, 3);
}

// ---- options overlay ------------------------------------------------------------------

TEST(LobbyOptions, soundSwitchIsSavedAtEachToggleAndTheMusicFollowsNextFrame) {
    GameHarness h(lobbyWith(returningPlayer()));
    h.advanceMs(100);
    EXPECT_EQ(musicPlays(h), 1);
    h.tap("Option");
    h.advanceMs(200);
    ASSERT_EQ(h.overlay(), "SceneOption");
    ASSERT_NE(h.find("SoundOn"), nullptr);
    EXPECT_TRUE(h.find("SoundOn")->isVisible);

    h.tap("SoundOn");
    // Read with the overlay still open: the switch is saved at the tap and does not wait for the
    // options to close.
    EXPECT_FALSE(h.profileOnDisk().soundOn);
    // The button may be hidden or taken out altogether; either way it must not be seen.
    EXPECT_FALSE(h.find("SoundOn") && h.find("SoundOn")->isVisible);
    ASSERT_NE(h.find("SoundOff"), nullptr);
    // The tap changes just the setting. The lobby looks at it once a frame, so one frame must pass
    // before the music stops, and another after it is switched back on.
    h.advanceMs(1000.0 / 30);
    EXPECT_FALSE(h.engine().sound->isChannelPlaying(1));

    h.tap("SoundOff");
    EXPECT_TRUE(h.profileOnDisk().soundOn);
    h.advanceMs(1000.0 / 30);
    EXPECT_EQ(musicPlays(h), 2) << "the music starts again from its beginning";
    EXPECT_TRUE(h.engine().sound->isChannelPlaying(1));
}

TEST(LobbyOptions, mailLinksAreExactAndNeverPrinted) {
    GameHarness h(lobbyWith(returningPlayer()));
    h.advanceMs(100);
    h.tap("Option");
    h.advanceMs(200);
    h.tap("MailFriend");
    h.tap("MailUs");
    // The expected links are put together from the game's own settings, so the test holds no
    // address itself. Spaces in subject and body must be written as %20 for the link to be valid.
    const app::Settings& settings = h.game().settings;
    ASSERT_EQ(h.urls().size(), 2u);
    EXPECT_EQ(h.urls()[0], "mailto:" + settings.supportMail +
                               "?subject=Play%20Slots%20Morvane%20Casino%20now!&body=Play%20Slots%20Morvane%20Casino%20now!%20" +
                               settings.rateURL);
    EXPECT_EQ(h.urls()[1], "mailto:" + settings.supportMail +
                               "?subject=Join%20Slots%20Morvane%20Casino%20Mailing%20List&body=Please%20add%20me%20to%20the%20mailing%20list.");
    // Goes through all the console output, so a log line added anywhere on this path that shows
    // the address or the rating link makes the test fail.
    for (const std::string& line : h.console()) {
        EXPECT_EQ(line.find(settings.supportMail), std::string::npos) << line;
        EXPECT_EQ(line.find(settings.rateURL), std::string::npos) << line;
    }
}

TEST(LobbyOptions, rateClearsTheReviewPromptAndEscapeCloses) {
    GameHarness h(lobbyWith(returningPlayer()));
    h.advanceMs(100);
    h.tap("Option");
    h.advanceMs(200);
    h.tap("Rate");
    EXPECT_FALSE(h.profileOnDisk().showReview);
    ASSERT_EQ(h.urls().size(), 1u);
    EXPECT_EQ(h.urls()[0], h.game().settings.rateURL);
    // Escape is sent as a key, not as a tap on a button. It must close just the overlay and leave
    // the lobby beneath it in place.
    h.engine().key("escape");
    h.advanceMs(100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(h.currentScene(), "SceneMenu");
}

// A phone with no browser and no mail account: every link fails to open.
struct NoBrowserDevice : eng::DeviceService {
    // Passes everything but openURL on to the real service, so clock, storage and country stay
    // those of the harness and a failed link is the one difference.
    explicit NoBrowserDevice(eng::DeviceService& real) : real_(real) {}
    void hideStatusBar() override { real_.hideStatusBar(); }
    bool openURL(const std::string&) override { return false; }
    std::string countryCode() override { return real_.countryCode(); }
    std::string environment() override { return real_.environment(); }
    std::int64_t wallClockSeconds() override { return real_.wallClockSeconds(); }
    std::int64_t milliseconds() override { return real_.milliseconds(); }
    std::string storageFolder() override { return real_.storageFolder(); }
    eng::DeviceService& real_;
};

TEST(LobbyOptions, linksThatCannotOpenChangeNothingVisibleAndTheProfileStands) {
    app::GameSettings s = returningPlayer();
    s.showAd = {{"vellora", true}, {"quillon", false}};
    GameHarness h(lobbyWith(s));
    NoBrowserDevice device(*h.engine().device);
    // The engine holds a plain pointer to its device service, so the swap works on a running game
    // and has to be undone by hand at the end.
    h.engine().device = &device;
    h.advanceMs(100);
    const std::int64_t before = h.game().gameSettings.totalAmount;

    h.tap("NextWorld");
    h.tap("vellora");
    h.advanceMs(500);
    EXPECT_EQ(h.alert(), nullptr);
    // The player has done their part by tapping, so the coins are not tied to whether the link
    // opened. The review prompt below follows the same rule.
    EXPECT_EQ(h.profileOnDisk().totalAmount, before + 50000) << "the promotion pays even when its link fails";

    h.tap("Option");
    h.advanceMs(200);
    h.tap("Rate");
    h.tap("MailFriend");
    h.tap("MailUs");
    EXPECT_EQ(h.alert(), nullptr);
    EXPECT_EQ(h.overlay(), "SceneOption");
    EXPECT_FALSE(h.profileOnDisk().showReview);
    // The local device is destroyed before the harness, so the engine must have the real service
    // back by then. The checks above are EXPECTs, which go on after a failure; an ASSERT would
    // return before this line.
    h.engine().device = &device.real_;
}

// ---- pay tables ------------------------------------------------------------------------

int visiblePage(GameHarness& h) {
    // Gives the number of the page on show, or 0 when no pay table is open, which no page has and
    // so fails the comparison in the caller.
    auto* info = dynamic_cast<lobby::SceneInfo*>(h.engine().scenes.overlay());
    if (!info) return 0;
    int visible = 0, page = 0;
    auto* pages = dynamic_cast<eng::Group*>(info->view().findByName("PayTablePages"));
    if (!pages) return 0;
    for (auto& child : pages->children()) {
        // Other children may be in the group, so just visible groups whose name begins with "Page"
        // count. The digits after those four letters are the number: "Page3" gives 3.
        if (child->kind() != eng::Kind::Group || !child->isVisible || child->name.rfind("Page", 0) != 0) continue;
        ++visible;
        page = std::stoi(child->name.substr(4));
    }
    EXPECT_EQ(visible, 1) << "exactly one page is shown";
    // What is drawn and what the scene believes must agree; checking one alone would miss a page
    // turned in name only.
    EXPECT_EQ(page, info->currentPage());
    return page;
}

TEST(PayTable, pagingWrapsBothWaysAndReopeningStartsOnPageOne) {
    for (const char* scene : {"SceneInfoTavik", "SceneInfoOlvex", "SceneInfoRumel", "SceneInfoSkorra"}) {
        GameHarness h(lobbyWith(returningPlayer()));
        h.advanceMs(100);
        h.engine().scenes.showOverlay(scene, {.effect = "zoomOutIn", .time = eng::msExact(50)});
        h.advanceMs(100);
        ASSERT_EQ(h.overlay(), scene);
        EXPECT_EQ(visiblePage(h), 1);
        // There are three pages, so going back from the first wraps to 3, and the next step
        // forward wraps to 1 again.
        h.tap("prev");
        EXPECT_EQ(visiblePage(h), 3) << scene;
        h.tap("next");
        EXPECT_EQ(visiblePage(h), 1);
        h.tap("next");
        h.tap("next");
        EXPECT_EQ(visiblePage(h), 3);
        h.tap("next");
        EXPECT_EQ(visiblePage(h), 1) << scene;
        // Leaves the table on page 2 before closing it. Closed on page 1, it would reopen there
        // even if the page were remembered.
        h.tap("next");
        h.tap("Back");
        h.advanceMs(100);
        EXPECT_EQ(h.overlay(), "");
        h.engine().scenes.showOverlay(scene, {.effect = "zoomOutIn", .time = eng::msExact(50)});
        h.advanceMs(100);
        EXPECT_EQ(visiblePage(h), 1) << scene;
    }
}


// The pages are drawn as live objects from the machine's data, not as one
// picture stretched over the window: every pay of the machine is a text, its
// symbols come from its own sheet, and the only picture is the panel.
TEST(PayTable, pagesAreLiveTextsAndSymbolsFromTheMachinesData) {
    for (const machines::MachineData* m : machines::allMachineData()) {
        SCOPED_TRACE(std::string(m->title));
        GameHarness h(lobbyWith(returningPlayer()));
        h.advanceMs(100);
        // Opened without an effect and in no time, so that no half-finished transition is
        // measured.
        h.engine().scenes.showOverlay(std::string(m->infoSceneName), {.effect = "none", .time = 0});
        h.advanceMs(100);
        ASSERT_EQ(h.overlay(), m->infoSceneName);
        eng::Group& view = h.engine().scenes.overlay()->view();
        auto& pays = dynamic_cast<eng::Group&>(*view.findByName("Page1"));
        // The texts and the symbol frames of the pay page are collected first and then compared
        // with the machine's data, so the order in which the page draws them does not matter.
        std::multiset<std::string> texts;
        std::set<int> symbols;
        for (const auto& c : pays.children()) {
            if (auto* t = dynamic_cast<eng::Text*>(c.get())) texts.insert(t->text());
            if (auto* s = dynamic_cast<eng::Sprite*>(c.get())) {
                EXPECT_EQ(s->file(), m->symbolSheet);
                symbols.insert(s->frame());
            }
        }
        int payers = 0;
        for (std::size_t s = 0; s < m->payoffTable.size(); ++s) {
            const auto& row = m->payoffTable[s];
            // A symbol with no pay in its row is left off the page. The comparison of the totals
            // after the loop makes sure that none of these was drawn.
            if (std::none_of(row.begin(), row.end(), [](int v) { return v > 0; })) continue;
            ++payers;
            // Rows of the table count from 0 and frames of the sheet from 1, so row 0 is drawn
            // with frame 1.
            EXPECT_TRUE(symbols.count(static_cast<int>(s) + 1)) << "symbol " << s + 1;
            // Each value of a paying row must be on the page as plain digits, zeros included.
            for (int v : row) EXPECT_GE(texts.count(std::to_string(v)), 1u) << v;
        }
        EXPECT_EQ(static_cast<int>(symbols.size()), payers);
        // The lines page draws every payline.
        auto& lines = dynamic_cast<eng::Group&>(*view.findByName("Page3"));
        int polylines = 0;
        // The comparison is true or false and adds 1 or 0, so this counts the polylines among the
        // children.
        for (const auto& c : lines.children()) polylines += c->kind() == eng::Kind::Polyline;
        EXPECT_EQ(polylines, static_cast<int>(m->paylines.size()));
        int pictures = 0;
        // Searches the whole overlay, not just the pages, so a picture placed anywhere in it is
        // counted and must be the panel's.
        std::function<void(const eng::DisplayObject&)> walk = [&](const eng::DisplayObject& o) {
            if (o.kind() == eng::Kind::Picture) {
                ++pictures;
                EXPECT_EQ(static_cast<const eng::Picture&>(o).file(), lobby::SceneInfo::panelPicture(*m));
            }
            if (auto* g = dynamic_cast<const eng::Group*>(&o))
                for (const auto& c : g->children()) walk(*c);
        };
        walk(view);
        EXPECT_EQ(pictures, 1);
        EXPECT_TRUE(h.engine().missingAssets().empty());
    }
}

} // namespace
