// The expanding wild and the boost panel on the running Tavik board.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "machines/RoundRules.h"
#include "machines/SceneBoard.h"
#include "machines/WinPresentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using machines::BoardPhase;
using machines::Grid;
using machines::SceneBoard;
using morvane::testing::GameHarness;

constexpr std::int64_t Now = 1'800'000'000;
constexpr const char* Tavik = "SceneBoardTavik";
constexpr int Wild = 10;

// A returning player past the scripted spins, the rating prompt answered.
app::GameSettings player(std::int64_t gems = 10) {
    app::GameSettings s = app::firstRunSettings(Now - 100'000);
    s.showReview = false;
    s.startTime = Now;
    s.menuBonusStartTime = Now;
    s.totalSpinTimes[Tavik] = 20;
    s.totalGem = gems;
    return s;
}

class Features : public ::testing::Test {
protected:
    void start(std::optional<app::GameSettings> profile, std::uint64_t seed = 7) {
        h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
            .profile = std::move(profile), .seed = seed, .wallClock = Now, .startScene = Tavik});
        h->advanceMs(200);
        ASSERT_NE(board(), nullptr);
    }
    SceneBoard* board() { return dynamic_cast<SceneBoard*>(h->engine().scenes.current()); }
    app::GameSettings& gs() { return h->game().gameSettings; }
    void at(double ms) { h->engine().advanceTo(spunAt + eng::ms(ms)); }
    void spin() {
        ASSERT_TRUE(h->tap("Spin"));
        spunAt = h->engine().now();
    }
    eng::Picture* overlayPicture() {
        return static_cast<eng::Picture*>(findIn(board()->expandingWildLayer(), "assets/tavik/wildRotate.png"));
    }
    static eng::DisplayObject* findIn(eng::Group& g, const std::string& file) {
        for (const auto& c : g.children())
            if (auto* p = dynamic_cast<eng::Picture*>(c.get()); p && p->file() == file) return p;
        return nullptr;
    }
    // Touches an object at its centre.
    void touch(const eng::DisplayObject& obj) {
        const auto r = obj.contentBounds();
        const double x = (r.xMin + r.xMax) / 2, y = (r.yMin + r.yMax) / 2;
        h->engine().touch(eng::TouchPhase::Began, x, y);
        h->harness().advanceFrames(1);
        h->engine().touch(eng::TouchPhase::Ended, x, y);
    }
    Grid shown() {
        Grid g{};
        for (int reel = 0; reel < machines::ReelCount; ++reel)
            for (int row = 0; row < machines::RowCount; ++row) g[reel][row] = board()->reels().sprite(reel, row)->frame();
        return g;
    }
    bool boostMarkerShows(int boost) {
        const std::string file = "assets/graphics/boostCircle" + std::to_string(boost) + ".png";
        auto* marker = findIn(board()->boostLayer(), file);
        return marker && marker->effectivelyVisible();
    }

    std::unique_ptr<GameHarness> h;
    eng::Ticks spunAt = 0;
};

TEST_F(Features, theFirstSpinsWildsLandAt6200_8000_9800msAndTheReelsPayWhatTheyShow) {
    start(std::nullopt);  // a new player: the first paid spin forces the wild on reel 3
    spin();
    at(4200);
    const Grid grid = board()->outcomeGrid();  // the rule's change, applied at once
    for (int row = 0; row < machines::RowCount; ++row) EXPECT_EQ(shown()[2][row], Wild);
    const double lands[] = {6200, 8000, 9800};
    int k = 0;
    for (int reel : {1, 3, 4}) {
        // The plain draw never shows the wild on these reels: the one wild is the extra.
        int row = -1;
        for (int r = machines::FirstVisibleRow; r <= machines::LastVisibleRow; ++r)
            if (grid[reel][r] == Wild) row = r;
        ASSERT_NE(row, -1) << "reel " << reel + 1;
        at(lands[k] - 1);
        EXPECT_NE(shown()[reel][row], Wild) << "reel " << reel + 1;
        at(lands[k]);
        EXPECT_EQ(shown()[reel][row], Wild) << "reel " << reel + 1;
        ++k;
    }
    at(10150);
    EXPECT_EQ(shown(), board()->outcomeGrid());
    EXPECT_EQ(board()->winningLineIndex(),
              machines::evaluateLines(*board()->definition().data, shown()).winningLineIndex());
}

TEST_F(Features, theOverlayAndItsHeaderGoWithTheWinTheyLeadTo) {
    // Left up, the turned overlay and the "EXPANDING WILD" header would show
    // faded between the lit cells of the win.
    start(std::nullopt);
    spin();
    at(4300);
    ASSERT_NE(overlayPicture(), nullptr);
    eng::DisplayObject* header = findIn(board()->expandingWildLayer(), "assets/tavik/wildHeader.png");
    ASSERT_NE(header, nullptr);
    EXPECT_GT(overlayPicture()->alpha, 0.5);
    EXPECT_GT(header->alpha, 0.5);
    at(10150);
    if (board()->winningLineIndex().empty()) GTEST_SKIP() << "this seed's wild paid no line";
    at(10200);
    EXPECT_EQ(overlayPicture()->alpha, 0);
    EXPECT_EQ(header->alpha, 0);
    for (const eng::Point& c : overlayPicture()->cornerOffset) EXPECT_EQ(c.x, 0);
    // The wilds the feature placed stay on the reels.
    for (int row = machines::FirstVisibleRow; row < machines::RowCount; ++row) EXPECT_EQ(shown()[2][row], Wild);
    EXPECT_EQ(shown(), board()->outcomeGrid());
}

TEST_F(Features, aLineWinKeepsItsLitCellsAndLinesAboveTheFeatureLayer) {
    // Whatever a feature leaves in its layer, the win is drawn over it: a
    // copy of each lit symbol with its border, then the lines.
    start(std::nullopt);
    spin();
    at(10150);
    if (board()->winningLineIndex().empty()) GTEST_SKIP() << "this seed's wild paid no line";
    at(10500);
    machines::WinPresentation& win = board()->winPresentation();
    eng::Group& scene = *board()->expandingWildLayer().parent();
    auto drawIndex = [&](const eng::DisplayObject* o) {
        while (o && o->parent() != &scene) o = o->parent();
        const auto& c = scene.children();
        return std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.get() == o; }) - c.begin();
    };
    const auto overlayAt = drawIndex(&board()->expandingWildLayer());
    const auto& lit = win.borderVisibleIndex();
    ASSERT_GE(lit.size(), 2u);
    for (std::size_t i = 0; i + 1 < lit.size(); i += 2) {
        const int reel = lit[i] - 1, row = lit[i + 1] - 1;
        eng::Sprite* copy = win.litSymbol(reel, row);
        EXPECT_TRUE(copy->effectivelyVisible());
        EXPECT_EQ(copy->frame(), board()->outcomeGrid()[reel][row]);
        EXPECT_GT(drawIndex(copy), overlayAt);
        // The border over its symbol, in the same layer.
        const auto& layer = copy->parent()->children();
        auto at = [&](const eng::DisplayObject* o) {
            return std::find_if(layer.begin(), layer.end(), [&](const auto& p) { return p.get() == o; }) - layer.begin();
        };
        ASSERT_EQ(win.border(reel, row)->parent(), copy->parent());
        EXPECT_GT(at(win.border(reel, row)), at(copy));
    }
    ASSERT_NE(win.shownLine(), nullptr);
    EXPECT_GT(drawIndex(win.shownLine()), overlayAt);
    EXPECT_GT(drawIndex(win.winCount()), overlayAt);
}

TEST_F(Features, theOverlayGoes1000msAfterAnEvaluationWithoutAWin) {
    start(std::nullopt);
    spin();
    at(10100);
    // The round evaluates a grid with the wild on reel 3 whose lines cannot
    // pay: reel 1 shows only the scatter (and no scatter on reel 2).
    Grid& grid = board()->outcomeGrid();
    grid[0] = {8, 8, 8, 8};
    for (int& cell : grid[1]) cell = cell == 8 ? 1 : cell;
    at(10150);
    ASSERT_TRUE(board()->winningLineIndex().empty());
    at(11150 - 1);
    EXPECT_GT(overlayPicture()->alpha, 0.5);
    at(11150);
    EXPECT_EQ(overlayPicture()->alpha, 0);
}

TEST_F(Features, withThePanelOpenOnlyBoostAndThePanelRespond) {
    start(player());
    ASSERT_TRUE(h->tap("Boost"));
    for (const auto& [name, b] : board()->buttons()) EXPECT_EQ(b->isEnabled(), name == "Boost") << name;
    ASSERT_TRUE(h->tap("Spin"));
    h->advanceMs(500);
    EXPECT_EQ(board()->phase(), BoardPhase::BoostPanel);
    EXPECT_FALSE(board()->reels().isMoving());
    EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Tavik], 20);

    ASSERT_TRUE(h->tap("Use3"));
    ASSERT_TRUE(h->tap("Use5"));
    EXPECT_EQ(board()->useBoostNumber(), 5);
    EXPECT_TRUE(boostMarkerShows(5));
    EXPECT_FALSE(boostMarkerShows(3));

    // The panel's own Buy opens the gem shop.
    auto* buy = board()->boostLayer().findByName("Buy");
    ASSERT_NE(buy, nullptr);
    touch(*buy);
    h->harness().advanceFrames(2);
    // (Until the shop is registered the scene manager names what it was asked for.)
    const auto& lines = h->console();
    EXPECT_TRUE(h->overlay() == "SceneBuyGems" ||
                std::count(lines.begin(), lines.end(), "Unknown overlay: SceneBuyGems") == 1);
}

TEST_F(Features, closingThePanelEnablesTheBoardAndKeepsTheBoost) {
    start(player());
    ASSERT_TRUE(h->tap("Boost"));
    ASSERT_TRUE(h->tap("Use2"));
    ASSERT_TRUE(h->tap("Use2"));  // the chosen one again: no boost
    EXPECT_EQ(board()->useBoostNumber(), 1);
    for (int n = 2; n <= 5; ++n) EXPECT_FALSE(boostMarkerShows(n));
    ASSERT_TRUE(h->tap("Use4"));
    ASSERT_TRUE(h->tap("Boost"));
    for (const auto& [name, b] : board()->buttons()) EXPECT_TRUE(b->isEnabled()) << name;
    EXPECT_EQ(board()->useBoostNumber(), 4);
    EXPECT_TRUE(boostMarkerShows(4));
}

TEST_F(Features, boostFourIsRefusedWithThreeGemsAndTakesTheLastFour) {
    for (const std::int64_t gems : {3, 4}) {
        SCOPED_TRACE(testing::Message() << gems << " gems");
        start(player(gems));
        const std::int64_t coins = gs().totalAmount;
        ASSERT_TRUE(h->tap("Boost"));
        ASSERT_TRUE(h->tap("Use4"));
        ASSERT_TRUE(h->tap("Boost"));
        spin();
        if (gems == 3) {
            ASSERT_NE(h->alert(), nullptr);
            EXPECT_EQ(h->alert()->title, "Insufficient Gems");
            EXPECT_EQ(h->profileOnDisk().totalGem, 3);
            EXPECT_EQ(h->profileOnDisk().totalAmount, coins);
            ASSERT_TRUE(h->pressAlert("Next Time"));
            // The boost stays chosen.
            EXPECT_EQ(board()->useBoostNumber(), 4);
            EXPECT_TRUE(boostMarkerShows(4));
        } else {
            EXPECT_EQ(h->alert(), nullptr);
            EXPECT_EQ(h->profileOnDisk().totalGem, 0);
            EXPECT_EQ(h->profileOnDisk().totalAmount, coins - 3500);
            EXPECT_EQ(board()->useBoostNumber(), 4);
        }
    }
}

} // namespace
