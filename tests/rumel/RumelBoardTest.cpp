// The Rumel board in the running game: the super spin of the first paid
// spin from trigger to payout, its covers and its cost, the scripted free
// spins, the first-boost gift and the big-win frequency in the profile.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "machines/RoundRules.h"
#include "machines/MachineCatalog.h"
#include "machines/SuperSpinRules.h"
#include "machines/SceneBoard.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using machines::BoardPhase;
using machines::Grid;
using machines::SceneBoard;
using morvane::testing::GameHarness;

constexpr std::int64_t Now = 1'800'000'000;
constexpr const char* Rumel = "SceneBoardRumel";
constexpr int Fire = 1, Wild = 10;
constexpr double SpinMs = 3533.333;

// A returning player with `spins` paid spins on this machine, free coins not
// yet due and the rating prompt answered; big wins as rare as they get.
app::GameSettings player(std::int64_t spins) {
    app::GameSettings s = app::firstRunSettings(Now - 100'000);
    s.showReview = false;
    s.startTime = Now;
    s.menuBonusStartTime = Now;
    s.totalSpinTimes[Rumel] = spins;
    s.rumelBigWinFrequency = 60;
    s.totalBoostTimes = 1;
    return s;
}

// A folder in memory (/dev/shm where there is one), removed at the end: a
// test that plays hundreds of series keeps its durable saves off the disk.
class MemoryFolder {
public:
    MemoryFolder() {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string templ = (base / "morvane-rumel-XXXXXX").string();
        if (::mkdtemp(templ.data())) path_ = templ;
    }
    ~MemoryFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class RumelBoard : public ::testing::Test {
protected:
    void start(std::optional<app::GameSettings> profile, std::uint64_t seed = 7, std::string profileDir = {}) {
        h.reset(); // the last game is gone before the next one shares its folder
        h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
            .profileDir = std::move(profileDir), .profile = std::move(profile), .seed = seed, .wallClock = Now,
            .startScene = Rumel});
        h->advanceMs(200);
        ASSERT_NE(board(), nullptr);
    }
    SceneBoard* board() { return dynamic_cast<SceneBoard*>(h->engine().scenes.current()); }
    app::GameSettings& gs() { return h->game().gameSettings; }
    nlohmann::json superSpin() { return board()->dump()["superSpin"]; }
    double now() { return eng::toMs(h->engine().now()); }
    // Advances to `ms` after `from`.
    void advanceTo(double from, double ms) {
        const double left = from + ms - now();
        if (left > 0) h->advanceMs(left);
    }
    template <class F> bool advanceUntil(F done, double limitMs = 30'000) {
        for (double t = 0; t <= limitMs; t += 1000.0 / 30) {
            if (done()) return true;
            h->harness().advanceFrames(1);
        }
        return done();
    }
    // Taps Spin; returns the milliseconds until the round left the reels.
    double spinOnce() {
        const double t0 = now();
        EXPECT_TRUE(h->tap("Spin"));
        EXPECT_TRUE(advanceUntil([&] { return board()->phase() != BoardPhase::Spinning; }, 11'000));
        const double took = now() - t0;
        // The scatters pulse a while before the free-spin title opens.
        if (board()->marksTriggers()) {
            EXPECT_TRUE(advanceUntil([&] { return !board()->marksTriggers(); }, 2'000));
        }
        h->harness().advanceFrames(1);  // the overlay opens
        return took;
    }
    // Covers shown now, by name.
    int coversShown(const std::string& name) {
        auto* layer = dynamic_cast<eng::Group*>(board()->view().findByName("superSpinCoverLayer"));
        EXPECT_NE(layer, nullptr);
        int shown = 0;
        for (const auto& child : layer->children()) shown += child->name == name && child->alpha > 0;
        return shown;
    }
    int count(const Grid& grid, int symbol) {
        int n = 0;
        for (const auto& reel : grid)
            for (int cell : reel) n += cell == symbol;
        return n;
    }
    // Every fire and wild of `before` still stands in `after`.
    void expectHeld(const Grid& before, const Grid& after) {
        for (int reel = 0; reel < machines::ReelCount; ++reel)
            for (int row = 0; row < machines::RowCount; ++row) {
                const int symbol = before[reel][row];
                if (symbol == Fire || symbol == Wild) {
                    EXPECT_EQ(after[reel][row], symbol) << reel << "," << row;
                }
            }
    }
    bool musicStarted() {
        for (const auto& s : h->sounds())
            if (s.action == "play" && s.channel == SceneBoard::BackgroundChannel &&
                s.file == "assets/sound/rumelFreeSpins.wav" && s.loops == -1)
                return true;
        return false;
    }

    std::unique_ptr<GameHarness> h;
};

// The whole super spin of the first paid spin, on its timeline: one stake and
// one boost, two held evaluations with covers on every fire and wild, one
// payout of the last grid.
TEST_F(RumelBoard, TheFirstPaidSpinIsASuperSpinPaidOnceOnItsLastGrid) {
    app::GameSettings profile = player(0);
    const std::int64_t coins = profile.totalAmount, gems = profile.totalGem;
    start(profile);
    board()->setUseBoostNumber(2);
    ASSERT_TRUE(h->tap("Spin"));
    const double t0 = now() - 1000.0 / 30;  // the release started the spin a frame ago
    EXPECT_EQ(gs().totalAmount, coins - 3000);
    EXPECT_EQ(gs().totalGem, gems - 2);
    EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Rumel], 1);

    // Reel 1 lands on three fires at 666⅔ ms: tint, music, the first show.
    advanceTo(t0, 630);
    EXPECT_FALSE(superSpin()["tintShown"].get<bool>());
    advanceTo(t0, 720);
    EXPECT_TRUE(superSpin()["tintShown"].get<bool>());
    EXPECT_EQ(superSpin()["SuperSpinLeft"], 2);
    EXPECT_EQ(superSpin()["shows"], 1);
    EXPECT_TRUE(musicStarted());

    // Two evaluations are held, each showing the covers and re-spinning 1200 ms later.
    Grid grid = board()->outcomeGrid();
    ASSERT_TRUE(machines::superspin::triggers(board()->definition(), grid));
    for (int hold = 1; hold <= 2; ++hold) {
        const double evaluation = SpinMs + (hold - 1) * (SpinMs + 1200);
        advanceTo(t0, evaluation - 40);
        EXPECT_EQ(board()->phase(), BoardPhase::Spinning) << hold;
        advanceTo(t0, evaluation + 40);
        EXPECT_EQ(board()->phase(), BoardPhase::Waiting) << hold;
        EXPECT_EQ(superSpin()["SuperSpinLeft"], 2 - hold);
        EXPECT_TRUE(superSpin()["isSuperSpin"].get<bool>());
        EXPECT_EQ(superSpin()["shows"], hold + 1);
        EXPECT_EQ(board()->lastWin(), 0) << "nothing is paid before the last grid";
        EXPECT_FALSE(board()->button("Menu")->isEnabled());
        EXPECT_FALSE(board()->button("Boost")->isEnabled());
        const Grid held = board()->outcomeGrid();
        expectHeld(grid, held);
        grid = held;
        EXPECT_EQ(coversShown("fireCover"), count(grid, Fire));
        EXPECT_EQ(coversShown("wildCover"), count(grid, Wild));
        EXPECT_EQ(superSpin()["fireVisibleIndex"].size(), 2u * count(grid, Fire));
        advanceTo(t0, evaluation + 1160);
        EXPECT_EQ(board()->phase(), BoardPhase::Waiting);
        advanceTo(t0, evaluation + 1240);
        EXPECT_EQ(board()->phase(), BoardPhase::Spinning) << "re-spin " << hold;
    }
    // The re-spins cost nothing and are not counted.
    EXPECT_EQ(gs().totalAmount, coins - 3000);
    EXPECT_EQ(gs().totalGem, gems - 2);

    advanceTo(t0, 13'000 - 40);
    EXPECT_EQ(board()->phase(), BoardPhase::Spinning);
    advanceTo(t0, 13'000 + 40);
    const Grid last = board()->outcomeGrid();
    expectHeld(grid, last);
    EXPECT_FALSE(superSpin()["isSuperSpin"].get<bool>());
    EXPECT_FALSE(superSpin()["tintShown"].get<bool>());
    EXPECT_EQ(superSpin()["shows"], 3);
    EXPECT_EQ(coversShown("fireCover") + coversShown("wildCover"), 0);
    const machines::LineEvaluation lines = machines::evaluateLines(*board()->definition().data, last);
    EXPECT_EQ(board()->lastWin(), lines.linePaySum * 100 * 2);
    EXPECT_EQ(board()->winningLineIndex(), lines.winningLineIndex());
    EXPECT_FALSE(board()->isFreespin());
    // Outside free spins the music stops with the round.
    const auto& sounds = h->sounds();
    ASSERT_FALSE(sounds.empty());
    bool stopped = false;
    for (auto it = sounds.rbegin(); it != sounds.rend(); ++it) {
        if (it->channel != SceneBoard::BackgroundChannel && it->action != "stopAll") continue;
        stopped = it->action != "play";
        break;
    }
    EXPECT_TRUE(stopped) << "the super-spin music plays on";
    h->advanceMs(600);  // the stepped credit
    EXPECT_EQ(h->profileOnDisk().totalAmount, coins - 3000 + board()->lastWin());
    EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Rumel], 1);
}

TEST_F(RumelBoard, AnOrdinarySpinIsEvaluatedWhenTheFasterReelsStop) {
    start(player(7));
    const double evaluatedAfter = spinOnce();
    EXPECT_NEAR(evaluatedAfter, SpinMs, 70);
    EXPECT_FALSE(superSpin()["isSuperSpin"].get<bool>());
    EXPECT_EQ(superSpin()["shows"], 0);
    EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Rumel], 8);
}

TEST_F(RumelBoard, TheFifthPaidSpinAwardsFreeSpins) {
    start(player(4));
    spinOnce();
    EXPECT_EQ(h->overlay(), "SceneBonusFreeSpin");
    EXPECT_TRUE(board()->isFreespin());
    EXPECT_EQ(board()->freespinLeft(), 7);
    const auto* popup = board()->roundOverlayParams().get<machines::PopupAmount>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->amount, 8);
}

// A boost above 1 on a profile that never boosted puts three scatters on one
// payline and awards free spins, once.
TEST_F(RumelBoard, TheFirstBoostedSpinIsGivenFreeSpins) {
    app::GameSettings profile = player(7);
    profile.totalBoostTimes = 0;
    const std::int64_t gems = profile.totalGem;
    start(profile);
    board()->setUseBoostNumber(3);
    spinOnce();
    EXPECT_TRUE(board()->isFreespin());
    EXPECT_EQ(h->overlay(), "SceneBonusFreeSpin");
    EXPECT_EQ(h->profileOnDisk().totalBoostTimes, 1);
    EXPECT_EQ(h->profileOnDisk().totalGem, gems - 3);
}

TEST_F(RumelBoard, ABigWinHitIsASuperSpinAndRaisesTheFrequencyByFour) {
    app::GameSettings profile = player(7);
    profile.rumelBigWinFrequency = 1;
    start(profile);
    ASSERT_TRUE(h->tap("Spin"));
    EXPECT_TRUE(machines::superspin::triggers(board()->definition(), board()->outcomeGrid()));
    EXPECT_EQ(h->profileOnDisk().rumelBigWinFrequency, 5);
    ASSERT_TRUE(advanceUntil([&] { return board()->phase() == BoardPhase::Ready || !h->overlay().empty(); },
                             15'000));
    EXPECT_EQ(superSpin()["shows"], 3);
    EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Rumel], 8);
}

// Auto-spin started by the long press carries on after the super spin's
// last evaluation as after any round.
TEST_F(RumelBoard, AutoSpinGoesOnAfterTheSuperSpin) {
    start(player(0));
    ASSERT_TRUE(h->press("Spin"));
    h->advanceMs(1100);
    ASSERT_TRUE(board()->isAutospin());
    h->release("Spin");
    EXPECT_TRUE(superSpin()["isFirstSuperSpin"].get<bool>());
    ASSERT_TRUE(advanceUntil([&] { return superSpin()["shows"] == 3 && !superSpin()["isSuperSpin"].get<bool>(); },
                             15'000));
    // Close whatever the payout opened, as its overlay would, resuming the
    // timers; the next spin follows on its own.
    ASSERT_TRUE(advanceUntil(
        [&] {
            if (!h->overlay().empty()) {
                h->engine().scenes.hideOverlay();
                h->game().timers.resumeAll(h->engine().scheduler);
            }
            return gs().totalSpinTimes[Rumel] == 2;
        },
        20'000));
    EXPECT_TRUE(board()->isAutospin());
}

// Free spins can super-spin: the free-spin counter falls once for all three
// spins and the last grid's win joins the free-spin total. The free-spin
// draw super-spins 1 time in 512, so the test plays series until one does.
TEST_F(RumelBoard, ASuperSpinInFreeSpinsCountsAsOneFreeSpin) {
    MemoryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        start(player(4), seed, folder.path());
        spinOnce();
        ASSERT_TRUE(board()->isFreespin());
        auto closeOverlay = [&] {
            if (h->overlay().empty()) return;
            h->engine().scenes.hideOverlay();
            h->game().timers.resumeAll(h->engine().scheduler);
        };
        ASSERT_TRUE(advanceUntil(
            [&] {
                closeOverlay();
                return superSpin()["isFirstSuperSpin"].get<bool>() || !board()->isFreespin();
            },
            60'000));
        if (!board()->isFreespin()) continue;

        const int leftBefore = board()->freespinLeft();
        const std::int64_t totalBefore = board()->freeSpinTotalWin();
        ASSERT_TRUE(advanceUntil([&] { return superSpin()["shows"] == 3 && !superSpin()["isSuperSpin"].get<bool>(); },
                                 15'000));
        if (leftBefore > 0) {
            EXPECT_TRUE(board()->isFreespin());
            EXPECT_EQ(board()->freespinLeft(), leftBefore - 1);
            EXPECT_EQ(board()->freeSpinTotalWin(), totalBefore + board()->lastWin());
        } else {
            EXPECT_FALSE(board()->isFreespin()) << "the last free spin ends the series";
        }
        EXPECT_EQ(gs().totalSpinTimes[Rumel], 5) << "free spins and re-spins are not counted";
        return;
    }
    FAIL() << "no free-spin series super-spun";
}

} // namespace
