/*
 * Checks the pick game's arithmetic without a scene: the odds of a single prize, the bookkeeping
 * over a round of picks, and the split of a credit into ten parts. Random draws come from
 * generators with fixed seeds, so each run sees the same prizes. A pick returns its new state,
 * which the caller feeds into the next one.
 */
#include "bonus/PickBonusRules.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

using namespace bonus;

TEST(PickPrize, multiplesOneToFiveEachOneInSevenAndTheFlatHundredTwoInSeven) {
    eng::Random rng(21);
    constexpr int Draws = 70000;
    std::map<std::int64_t, int> counts;
    for (int i = 0; i < Draws; ++i) ++counts[drawPickPrize(5, 1000, rng)];
    // Counted before the lookups below, since indexing the map would add a missing prize as a new
    // key.
    ASSERT_EQ(counts.size(), 6u);
    // 10000 expected per multiple (sd ≈ 93), 20000 for the flat prize (sd ≈ 120).
    for (std::int64_t prize : {1000, 2000, 3000, 4000, 5000}) EXPECT_NEAR(counts[prize], 10000, 470) << prize;
    // Both tolerances are about five standard deviations.
    EXPECT_NEAR(counts[100], 20000, 600);
}

TEST(PickPrize, flatPrizeIgnoresTheBetAndAZeroLimitPaysOnlyIt) {
    eng::Random rng(22);
    for (int i = 0; i < 200; ++i) {
        const std::int64_t prize = drawPickPrize(8, 1'000'000, rng);
        EXPECT_TRUE(prize == 100 || (prize % 1'000'000 == 0 && prize <= 8'000'000)) << prize;
        EXPECT_EQ(drawPickPrize(0, 1'000'000, rng), 100);
    }
}

TEST(PickGame, threePicksAreCountedAndTheTotalIsTheirSum) {
    eng::Random rng(23);
    PickGameState state{.miniGameMaxMultiplier = 5, .miniGameMinBonus = 1000, .miniGameClick = 3};
    std::int64_t sum = 0;
    for (int pick = 1; pick <= 3; ++pick) {
        const PickResult r = pickItem(state, rng);
        EXPECT_GT(r.prize, 0);
        sum += r.prize;
        EXPECT_EQ(r.state.miniGameClick, 3 - pick);
        EXPECT_EQ(r.finished, pick == 3);
        state = r.state;
    }
    EXPECT_EQ(state.totalBonusAmount, sum);
    // Three flat prizes give 300, three top multiples 3 * 5 * 1000.
    EXPECT_GE(sum, 300);
    EXPECT_LE(sum, 15000);

    // The copy shows that a pick after the last one draws nothing: both generators must still
    // yield the same next number.
    eng::Random untouched = rng;
    const PickResult late = pickItem(state, rng);
    EXPECT_EQ(late.prize, 0);
    EXPECT_EQ(late.state.totalBonusAmount, sum);
    EXPECT_EQ(late.state.miniGameClick, 0);
    EXPECT_EQ(rng.next(), untouched.next());
}

TEST(CreditParts, tenPartsSumExactlyToTheAmount) {
    struct Case {
        std::int64_t amount, part, last;
    };
    // The last part takes the remainder: 2345 gives nine parts of 234, or 2106, leaving 239.
    const Case cases[] = {{3500, 350, 350}, {2345, 234, 239}, {5, 0, 5}, {10, 1, 1},
                          {4'000'000'000'019LL, 400'000'000'001LL, 400'000'000'010LL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const auto parts = splitIntoTenParts(c.amount);
        ASSERT_EQ(parts.size(), 10u);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(parts[i], c.part);
        EXPECT_EQ(parts[9], c.last);
        EXPECT_EQ(std::accumulate(parts.begin(), parts.end(), std::int64_t{0}), c.amount);
    }
    EXPECT_TRUE(splitIntoTenParts(0).empty());
    EXPECT_TRUE(splitIntoTenParts(-50).empty());
}
