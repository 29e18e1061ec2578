#pragma once
// The Tavik board through the headless game, with the few steps every
// scenario repeats: a profile to start from, the board, a spin played out.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "machines/SceneBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace boardtest {

using morvane::testing::GameHarness;
using machines::BoardPhase;
using machines::SceneBoard;

inline constexpr std::int64_t Now = 1'800'000'000;
inline constexpr const char* Tavik = "SceneBoardTavik";

// A returning player: free coins not yet due, `spins` paid spins played on
// Tavik, the rating prompt already answered.
inline app::GameSettings player(std::int64_t spins = 20) {
    app::GameSettings s = app::firstRunSettings(Now - 100'000);
    s.showReview = false;
    s.startTime = Now;
    s.menuBonusStartTime = Now;
    s.totalSpinTimes[Tavik] = spins;
    return s;
}

class BoardFixture : public ::testing::Test {
protected:
    void start(std::optional<app::GameSettings> profile, std::uint64_t seed = 7, int width = 1280, int height = 720) {
        h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
            .profile = std::move(profile), .seed = seed, .wallClock = Now, .width = width, .height = height,
            .startScene = Tavik});
        h->advanceMs(200);
        ASSERT_NE(board(), nullptr);
    }
    SceneBoard* board() { return dynamic_cast<SceneBoard*>(h->engine().scenes.current()); }
    app::GameSettings& gs() { return h->game().gameSettings; }
    eng::Ticks now() { return h->engine().now(); }
    int consoleCount(const std::string& line) {
        const auto& c = h->console();
        return static_cast<int>(std::count(c.begin(), c.end(), line));
    }
    int soundPlays(const std::string& file) {
        const auto& s = h->sounds();
        return static_cast<int>(std::count_if(s.begin(), s.end(), [&](const auto& e) {
            return e.action == "play" && e.file == file;
        }));
    }
    // Advances in frames until `done` holds (at most `limitMs`); true when it did.
    template <class F> bool advanceUntil(F done, double limitMs = 30'000) {
        for (double t = 0; t <= limitMs; t += 1000.0 / 30) {
            if (done()) return true;
            h->harness().advanceFrames(1);
        }
        return done();
    }
    // Taps Spin and plays the round out to its evaluation.
    void spinOnce() {
        ASSERT_TRUE(h->tap("Spin"));
        ASSERT_TRUE(advanceUntil([&] { return board()->phase() != BoardPhase::Spinning; }, 11'000));
        // The symbols that start a feature pulse a while before its title opens.
        if (board()->marksTriggers()) {
            ASSERT_TRUE(advanceUntil([&] { return !board()->marksTriggers(); }, 2'000));
        }
    }
    // Waits until any pop-up has closed and the board is Ready again; a pick
    // game that a chance bonus opened is played with three picks.
    bool settle(double limitMs = 30'000) {
        return advanceUntil(
            [&] {
                playPickGameIfShown();
                return h->overlay().empty() && board()->phase() == BoardPhase::Ready;
            },
            limitMs);
    }
    void playPickGameIfShown() {
        if (h->overlay() != "SceneMiniTavik") return;
        h->advanceMs(500);
        for (const char* item : {"Item1", "Item2", "Item3"}) {
            h->tap(item);
            h->advanceMs(300);
        }
    }

    std::unique_ptr<GameHarness> h;
};

} // namespace boardtest
