// The pick game with stops on its own: when a pick may stop, what it pays and
// how often the game pays one, two or three prizes.
#include "bonus/SkorraPickRules.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace bonus::skorra;

// The arguments are the highest multiple, the coins per multiple and the number of picks, so a
// prize is 1000 to 8000 and a whole game pays at most 24,000.
PickWithStopsState skorraGame() { return openGame(8, 1000, 3); }

// Picks until the game finishes; returns the prizes won.
int playOut(PickWithStopsState state, eng::Random& rng, std::int64_t* total = nullptr) {
    int prizes = 0;
    for (;;) {
        const PickWithStopsResult r = pickWithStops(state, rng);
        // Holds only while picks are left: a call with none left also returns a prize of 0, but
        // without a stop.
        EXPECT_EQ(r.stopped, r.prize == 0);
        if (!r.stopped) {
            ++prizes;
            EXPECT_EQ(r.prize % 1000, 0);
            EXPECT_GE(r.prize, 1000);
            EXPECT_LE(r.prize, 8000);
        }
        // The pick hands back a new state instead of changing the one passed in. Without this copy
        // every round would repeat the first pick and the loop would not end.
        state = r.state;
        if (r.finished) break;
    }
    if (total) *total = state.totalBonusAmount;
    return prizes;
}

TEST(SkorraPickRules, TheFirstPickAlwaysWinsAndEveryMultipleOneToEightOccurs) {
    // Nine slots let a multiple be its own index: a prize of 3000 counts in slot 3, and slot 0
    // must stay empty.
    std::array<int, 9> multiples{};
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        eng::Random rng(seed);
        const PickWithStopsResult r = pickWithStops(skorraGame(), rng);
        ASSERT_FALSE(r.stopped) << seed;
        ASSERT_FALSE(r.finished);
        ASSERT_EQ(r.state.miniGameClick, 2);
        ASSERT_EQ(r.state.totalClick, 3);
        ASSERT_EQ(r.state.totalBonusAmount, r.prize);
        ++multiples.at(r.prize / 1000);
    }
    EXPECT_EQ(multiples[0], 0);
    // Each multiple is expected 250 times in 2000 seeds, give or take 60.
    for (int m = 1; m <= 8; ++m) EXPECT_NEAR(multiples[m] / 2000.0, 1.0 / 8, 0.03) << m;
}

// One, two or three prizes with probabilities 1/3, 2/9 and 4/9.
TEST(SkorraPickRules, TheGamePaysOneTwoOrThreePrizesAtOneThirdTwoNinthsFourNinths) {
    constexpr int Games = 30'000;
    std::array<int, 4> byPrizes{};
    // One generator runs through all the games, so they differ, while the fixed seed keeps the
    // counts repeatable.
    eng::Random rng(17);
    for (int i = 0; i < Games; ++i) {
        std::int64_t total = 0;
        const int prizes = playOut(skorraGame(), rng, &total);
        ASSERT_GE(prizes, 1);
        ASSERT_LE(prizes, 3);
        ASSERT_LE(total, 3 * 8000);
        ++byPrizes[prizes];
    }
    // The first pick is free of stops and each later one stops with chance 1/3: one prize is 1/3,
    // two are 2/3 * 1/3 = 2/9, three are 2/3 * 2/3 = 4/9.
    EXPECT_NEAR(byPrizes[1] / double(Games), 1.0 / 3, 0.015);
    EXPECT_NEAR(byPrizes[2] / double(Games), 2.0 / 9, 0.015);
    EXPECT_NEAR(byPrizes[3] / double(Games), 4.0 / 9, 0.015);
}

TEST(SkorraPickRules, AStopLeavesTheCountersAndEndsTheGame) {
    // Tries seeds until one gives a stop; the loop has no other end.
    for (std::uint64_t seed = 1;; ++seed) {
        eng::Random rng(seed);
        PickWithStopsState state = openGame(8, 1000, 3);
        state.miniGameClick = 2; // one prize already won
        state.totalBonusAmount = 4000;
        const PickWithStopsResult r = pickWithStops(state, rng);
        if (!r.stopped) continue;
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.prize, 0);
        EXPECT_EQ(r.state.miniGameClick, 2);
        EXPECT_EQ(r.state.totalBonusAmount, 4000);
        break;
    }
}

TEST(SkorraPickRules, WithNoPicksLeftNothingIsDrawn) {
    PickWithStopsState state = skorraGame();
    state.miniGameClick = 0;
    state.totalBonusAmount = 5000;
    // Twin generators from one seed: if their next values still match after the pick, it took
    // nothing from the source.
    eng::Random rng(1), untouched(1);
    const PickWithStopsResult r = pickWithStops(state, rng);
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.prize, 0);
    EXPECT_EQ(r.state.totalBonusAmount, 5000);
    EXPECT_EQ(rng.next(), untouched.next());
}

// A single granted pick can never stop: it is the first.
TEST(SkorraPickRules, OneGrantedPickAlwaysPaysAndFinishes) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        eng::Random rng(seed);
        const PickWithStopsResult r = pickWithStops(openGame(8, 1000, 1), rng);
        ASSERT_FALSE(r.stopped);
        ASSERT_TRUE(r.finished);
    }
}

} // namespace
