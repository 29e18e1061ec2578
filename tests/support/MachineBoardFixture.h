#pragma once
// A machine's board through the headless game, opened straight at the board,
// with the steps its scenarios repeat: a returning player, a spin played out.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "machines/SceneBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace morvane::testing {

inline constexpr std::int64_t BoardNow = 1'800'000'000;

// A returning player with `spins` paid spins on `board`, free coins not yet
// due and the rating prompt answered.
inline app::GameSettings returningPlayer(const char* board, std::int64_t spins) {
    app::GameSettings s = app::firstRunSettings(BoardNow - 100'000);
    s.showReview = false;
    s.startTime = BoardNow;
    s.menuBonusStartTime = BoardNow;
    s.totalSpinTimes[board] = spins;
    return s;
}

class MachineBoardFixture : public ::testing::Test {
protected:
    explicit MachineBoardFixture(const char* boardScene) : boardScene_(boardScene) {}

    void start(std::optional<app::GameSettings> profile, std::uint64_t seed = 7) {
        h = std::make_unique<GameHarness>(GameHarnessOptions{
            .profile = std::move(profile), .seed = seed, .wallClock = BoardNow, .startScene = boardScene_});
        h->advanceMs(200);
        ASSERT_NE(board(), nullptr);
    }
    machines::SceneBoard* board() { return dynamic_cast<machines::SceneBoard*>(h->engine().scenes.current()); }
    app::GameSettings& gs() { return h->game().gameSettings; }
    template <class F> bool advanceUntil(F done, double limitMs = 30'000) {
        for (double t = 0; t <= limitMs; t += 1000.0 / 30) {
            if (done()) return true;
            h->harness().advanceFrames(1);
        }
        return done();
    }
    // Taps Spin; returns the milliseconds until the round was evaluated.
    double spinOnce() {
        const double start = eng::toMs(h->engine().now());
        EXPECT_TRUE(h->tap("Spin"));
        EXPECT_TRUE(advanceUntil([&] { return board()->phase() != machines::BoardPhase::Spinning; }, 11'000));
        const double evaluated = eng::toMs(h->engine().now()) - start;
        // The symbols that start a feature pulse a while before its title opens.
        if (board()->marksTriggers()) {
            EXPECT_TRUE(advanceUntil([&] { return !board()->marksTriggers(); }, 2'000));
        }
        h->harness().advanceFrames(1);
        return evaluated + 1000.0 / 30;
    }
    bool textShown(const std::string& value) {
        const auto texts = h->texts();
        return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == value; });
    }

    std::unique_ptr<GameHarness> h;

private:
    const char* boardScene_;
};

} // namespace morvane::testing
