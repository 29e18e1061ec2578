// A resize lays the screen and its overlay out again at once, as a fresh
// build at the new size would, and leaves everything else alone: the reels
// spin on to the same outcome, the round pays the same, an alert stays open.
#include "LayoutKit.h"

#include "machines/SceneBoard.h"

namespace {

using namespace layouttest;
using morvane::testing::GameHarness;
using machines::BoardPhase;
using machines::SceneBoard;

// Serves both as the scene's name and as its key in totalSpinTimes.
const char* const Tavik = "SceneBoardTavik";

// The same player with twenty spins on Tavik behind it.
app::GameSettings seasonedPlayer() {
    // The key test counts on from this twenty: 21 after its first spin, 22 after its second.
    app::GameSettings s = returningPlayer();
    s.totalSpinTimes[Tavik] = 20;
    return s;
}

// Seed and clock are the same for every game, so two games started at one size and driven alike
// play the same round. Width and height are window pixels, with no device ratio applied.
std::unique_ptr<GameHarness> start(const std::string& scene, int width, int height) {
    auto h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
        .profile = seasonedPlayer(), .seed = 11, .wallClock = Now, .width = width, .height = height,
        .startScene = scene});
    h->advanceMs(1000);
    return h;
}

// The cast is dereferenced unchecked, so call this only while a board is the current scene, not
// from the lobby.
SceneBoard& board(GameHarness& h) { return *dynamic_cast<SceneBoard*>(h.engine().scenes.current()); }

// The objects a player reads and touches, placed as a fresh build places them.
void expectPlacedAsFresh(GameHarness& resized, GameHarness& fresh, const std::vector<std::string>& names) {
    // Positions may differ by rounding alone, and scales by less still. The trace puts the
    // object's name into each failure, as the loop would otherwise hide which one moved.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const eng::DisplayObject& a = object(resized, name);
        const eng::DisplayObject& b = object(fresh, name);
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
        EXPECT_NEAR(a.xScale, b.xScale, 1e-9);
        EXPECT_NEAR(a.yScale, b.yScale, 1e-9);
        // Font sizes must match exactly. Only the first object's kind is tested, so a name has to
        // mean the same kind of object in both games.
        if (a.kind() == eng::Kind::Text) {
            EXPECT_EQ(static_cast<const eng::Text&>(a).fontSize(), static_cast<const eng::Text&>(b).fontSize());
        }
    }
}

const std::vector<std::string> BoardObjects = {
    "Boost", "Spin", "Buy", "Buy2", "Option", "FreeCoins", "PlusBet", "MinusBet", "PayTable", "Menu", "VideoAd",
    "coinFrame", "coinIcon", "coins", "gemFrame", "gemIcon", "gems", "levelStar", "levelBar", "level",
    "totalBet", "lastWin", "countdown", "countdownPlate"};

TEST(Resize, aSpinningBoardIsLaidOutAgainAndPlaysItsRoundOutUnchanged) {
    // Plain is never resized and serves as the control: whatever the round does there, the resized
    // game must do too.
    auto plain = start(Tavik, 1280, 720);
    auto resized = start(Tavik, 1280, 720);
    for (auto* h : {plain.get(), resized.get()}) {
        ASSERT_TRUE(h->tap("Spin"));
        h->advanceMs(1500);
        // Makes sure the resize below strikes while the reels turn; on a resting board the test
        // would prove much less.
        ASSERT_EQ(board(*h).phase(), BoardPhase::Spinning);
    }
    resized->engine().setWindowSize(800, 600);
    resized->advanceMs(40);
    // The control advances by the same 40 ms, which keeps both games at the same point of the
    // round.
    plain->advanceMs(40);
    EXPECT_EQ(board(*resized).phase(), BoardPhase::Spinning);
    EXPECT_EQ(resized->engine().content().visibleWidth, eng::ContentArea::forWindow(800, 600).visibleWidth);

    auto fresh = start(Tavik, 800, 600);
    // The fresh board is idle while the resized one still spins, so these objects must be placed
    // without regard to the phase.
    expectPlacedAsFresh(*resized, *fresh, BoardObjects);
    // Round buttons stay round.
    EXPECT_DOUBLE_EQ(object(*resized, "Menu").xScale, object(*resized, "Menu").yScale);

    for (auto* h : {plain.get(), resized.get()}) h->advanceMs(15000);
    EXPECT_EQ(board(*resized).phase(), BoardPhase::Ready);
    // Grid, win and balance are compared with the control rather than with fixed values, so the
    // test holds for whatever outcome the seed gives.
    EXPECT_EQ(board(*resized).outcomeGrid(), board(*plain).outcomeGrid());
    EXPECT_EQ(board(*resized).lastWin(), board(*plain).lastWin());
    EXPECT_EQ(resized->game().gameSettings.totalAmount, plain->game().gameSettings.totalAmount);
    // Every reel came to rest in the new layout's cells.
    auto fresh2 = start(Tavik, 800, 600);
    // The fresh board has not spun, so its symbols may differ; only the place and height scale of
    // the 20 sprites are compared.
    for (int reel = 0; reel < 5; ++reel)
        for (int row = 0; row < 4; ++row) {
            const eng::Sprite& a = *board(*resized).reels().sprite(reel, row);
            const eng::Sprite& b = *board(*fresh2).reels().sprite(reel, row);
            EXPECT_NEAR(a.x, b.x, 1e-6);
            EXPECT_NEAR(a.y, b.y, 1e-6);
            EXPECT_NEAR(a.yScale, b.yScale, 1e-9);
        }
}

TEST(Resize, theBoostPanelOpensWhereAFreshBoardOpensIt) {
    // The resize comes before the panel is opened, so this checks that opening uses the new layout
    // and not sizes kept from the 800 x 600 build.
    auto resized = start(Tavik, 800, 600);
    resized->engine().setWindowSize(2340, 1080);
    resized->advanceMs(40);
    auto fresh = start(Tavik, 2340, 1080);
    for (auto* h : {resized.get(), fresh.get()}) {
        ASSERT_TRUE(h->tap("Boost"));
        h->advanceMs(500);
    }
    expectPlacedAsFresh(*resized, *fresh, {"Use2", "Use5"});
    const auto a = board(*resized).boostLayer().contentBounds(), b = board(*fresh).boostLayer().contentBounds();
    EXPECT_NEAR(a.yMin, b.yMin, 1e-6);
    EXPECT_NEAR(a.yMax, b.yMax, 1e-6);
    EXPECT_NEAR(a.xMin, b.xMin, 1e-6);
}

TEST(Resize, theLobbyAndItsOpenShopAreLaidOutAgainAndStayOpen) {
    auto h = start("SceneMenu", 2340, 1080);
    ASSERT_TRUE(h->tap("Buy"));
    h->advanceMs(500);
    ASSERT_EQ(h->overlay(), "SceneBuyCoins");
    h->engine().setWindowSize(1024, 768);
    // The shop is open during the resize, so overlay and lobby must both come through it; the
    // fresh lobby below has no shop over it.
    h->advanceMs(40);
    EXPECT_EQ(h->overlay(), "SceneBuyCoins");
    EXPECT_EQ(h->currentScene(), "SceneMenu");
    auto fresh = start("SceneMenu", 1024, 768);
    // The lobby beneath the shop is placed as a fresh one.
    auto lobbyObject = [](GameHarness& g, const std::string& name) -> eng::DisplayObject& {
        // The search starts at the current scene's view, so an object of the same name in the open
        // shop can't be taken for the lobby's. Each name must exist there, as the result is
        // dereferenced.
        return *g.engine().scenes.current()->view().findByName(name);
    };
    for (const char* name : {"Star", "Buy", "Buy2", "Option", "coinFrame", "coinIcon", "coins", "gemIcon", "gems",
                             "levelBar", "level", "FreeCoins", "SceneBoardOlvex"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(lobbyObject(*h, name).x, lobbyObject(*fresh, name).x, 1e-6);
        EXPECT_NEAR(lobbyObject(*h, name).y, lobbyObject(*fresh, name).y, 1e-6);
        EXPECT_NEAR(lobbyObject(*h, name).xScale, lobbyObject(*fresh, name).xScale, 1e-9);
        EXPECT_NEAR(lobbyObject(*h, name).yScale, lobbyObject(*fresh, name).yScale, 1e-9);
    }
    // The shop still closes and the lobby still plays.
    h->engine().key("escape");
    h->advanceMs(500);
    EXPECT_EQ(h->overlay(), "");
    // The lobby's entry for a board carries the board's scene name, so a tap on it has to lead to
    // that scene.
    ASSERT_TRUE(h->tap("SceneBoardTavik"));
    h->advanceMs(1000);
    EXPECT_EQ(h->currentScene(), Tavik);
}

TEST(Resize, anOpenAlertStaysOpenAndAnswers) {
    auto h = start(Tavik, 1280, 720);
    h->engine().device->wallClockSeconds();
    h->harness().clockSeconds(app::Economy::bonusInterval);
    ASSERT_TRUE(h->tap("FreeCoins"));
    h->advanceMs(100);
    ASSERT_NE(h->alert(), nullptr);
    // Read with the alert already open, so the comparison at the end shows that neither the
    // resizes nor the answer changed the balance.
    const std::int64_t coins = h->game().gameSettings.totalAmount;
    // One alert goes through both sizes in turn, first narrower and then wider than the start. The
    // first pair is spelled out so that the list's type can be deduced.
    for (auto [w, hgt] : {std::pair{800, 600}, {2340, 1080}}) {
        h->engine().setWindowSize(w, hgt);
        h->advanceMs(40);
        ASSERT_NE(h->alert(), nullptr);
    }
    EXPECT_TRUE(h->pressAlert("Play Now!"));
    h->advanceMs(100);
    EXPECT_EQ(h->alert(), nullptr);
    EXPECT_EQ(h->game().gameSettings.totalAmount, coins);
    EXPECT_EQ(board(*h).phase(), BoardPhase::Ready);
}

TEST(Keys, spaceOrEnterSpinsExactlyWhenSpinCouldBeTapped) {
    auto h = start(Tavik, 1280, 720);
    // A reference into the running game, so later reads see its current values, while coins and
    // afterOne are copies taken at their moment.
    app::GameSettings& gs = h->game().gameSettings;
    const std::int64_t coins = gs.totalAmount;
    h->engine().key("space");
    h->advanceMs(100);
    EXPECT_EQ(board(*h).phase(), BoardPhase::Spinning);
    // Checked 100 ms after the key, while the reels still turn, so the 3500 taken for the spin
    // shows before a win could hide it.
    EXPECT_EQ(gs.totalAmount, coins - 3500);
    // While the reels turn Spin is disabled: the key does nothing.
    h->engine().key("return");
    h->advanceMs(15000);
    ASSERT_EQ(board(*h).phase(), BoardPhase::Ready);
    const std::int64_t afterOne = gs.totalAmount;
    // The count went from 20 to 21, so the second key neither started a round at once nor was kept
    // for later.
    EXPECT_EQ(gs.totalSpinTimes[Tavik], 21);
    // With the boost panel open every button but Boost is disabled.
    ASSERT_TRUE(h->tap("Boost"));
    h->advanceMs(500);
    h->engine().key("space");
    h->advanceMs(100);
    EXPECT_EQ(gs.totalSpinTimes[Tavik], 21);
    // The second tap shuts the panel again, and the next key press then counts: 21 becomes 22.
    ASSERT_TRUE(h->tap("Boost"));
    h->advanceMs(500);
    h->engine().key("return");
    h->advanceMs(100);
    EXPECT_EQ(gs.totalSpinTimes[Tavik], 22);
    EXPECT_LT(gs.totalAmount, afterOne);
    // Over an open overlay the board hears no keys.
    h->advanceMs(15000);
    // The wait before this lets the second round finish, so it is the overlay and not a spinning
    // reel that keeps the count at 22.
    ASSERT_TRUE(h->tap("Option"));
    h->advanceMs(500);
    h->engine().key("space");
    h->advanceMs(100);
    EXPECT_EQ(gs.totalSpinTimes[Tavik], 22);
}

} // namespace
