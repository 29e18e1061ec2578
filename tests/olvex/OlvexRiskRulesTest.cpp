/*
 * Checks the risk game's arithmetic without its scene: an offer is drawn from a coin range, each
 * risk replaces it with a fresh draw and uses up one click, and the final amount is split into
 * parts for crediting. takeRisk returns the new state inside its step, so the caller must carry
 * that state into the next risk.
 */
#include "bonus/OlvexRiskRules.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace bonus;

TEST(OlvexRiskRules, offersAreWholeNumbersUniformOverTheRange) {
    eng::Random rng(3);
    const RiskGameState range{.miniGameMinBonus = 400, .miniGameMaxBonus = 20000};
    // Each starts at the opposite end of the range, so the first offer replaces both.
    std::int64_t low = range.miniGameMaxBonus, high = range.miniGameMinBonus;
    int lowerHalf = 0;
    constexpr int Draws = 20000;
    for (int i = 0; i < Draws; ++i) {
        const std::int64_t offer = drawOffer(range, rng);
        ASSERT_GE(offer, 400);
        ASSERT_LE(offer, 20000);
        low = std::min(low, offer);
        high = std::max(high, offer);
        // 10200 is the midpoint of 400 and 20000.
        lowerHalf += offer <= 10200;
    }
    // The lowest 20 values are all missed with a chance of about one in a billion, and likewise
    // the highest 20.
    EXPECT_LT(low, 420);
    EXPECT_GT(high, 19980);
    EXPECT_NEAR(lowerHalf, Draws / 2, 400);  // sd ≈ 71
    // A range given upside down offers its minimum rather than an empty draw.
    EXPECT_EQ(drawOffer({.miniGameMinBonus = 500, .miniGameMaxBonus = 100}, rng), 500);
}

TEST(OlvexRiskRules, eachRiskCountsOneOffAndItsLastTumbleDrawIsTheNewOffer) {
    eng::Random rng(4);
    RiskGameState state = openRiskGame(400, 20000, 3, rng);
    EXPECT_EQ(state.miniGameClick, 3);
    for (int risk = 1; risk <= 3; ++risk) {
        const RiskStep step = takeRisk(state, rng);
        ASSERT_EQ(step.tumble.size(), static_cast<std::size_t>(RiskTumbleDraws));
        EXPECT_EQ(step.state.totalBonusAmount, step.tumble.back());
        EXPECT_EQ(step.state.miniGameClick, 3 - risk);
        EXPECT_EQ(step.lastRisk, risk == 3);
        // Without this, each risk would start again from three clicks.
        state = step.state;
    }
    // Over many games a risk loses about as often as it wins.
    int lower = 0;
    for (int i = 0; i < 4000; ++i) {
        const RiskGameState s = openRiskGame(400, 20000, 3, rng);
        lower += takeRisk(s, rng).state.totalBonusAmount < s.totalBonusAmount;
    }
    // Old and new offer come from the same range, so half should be lower; sd ≈ 32, so 200 is over
    // six sd.
    EXPECT_NEAR(lower, 2000, 200);
    // No risks, or fewer, still leaves the game one so it can end.
    EXPECT_EQ(openRiskGame(400, 20000, 0, rng).miniGameClick, 1);
}

TEST(OlvexRiskRules, theCreditIsNineteenEqualPartsAndTheRemainder) {
    struct Case {
        std::int64_t offer, part, last;
    };
    // For 12345 the part is 12345 / 20 = 617 rounded down, and the last takes 12345 - 19 × 617 =
    // 622. Below 20 the equal parts are 0 and the last carries everything.
    for (const Case& c : {Case{20000, 1000, 1000}, Case{12345, 617, 622}, Case{419, 20, 39}, Case{7, 0, 7}}) {
        SCOPED_TRACE(c.offer);
        const auto parts = splitIntoTwentyParts(c.offer);
        ASSERT_EQ(parts.size(), 20u);
        for (int i = 0; i < 19; ++i) EXPECT_EQ(parts[i], c.part);
        EXPECT_EQ(parts.back(), c.last);
        EXPECT_EQ(std::accumulate(parts.begin(), parts.end(), std::int64_t{0}), c.offer);
    }
    // Nothing to credit gives no parts at all, not twenty zeros.
    EXPECT_TRUE(splitIntoTwentyParts(0).empty());
    EXPECT_TRUE(splitIntoTwentyParts(-5).empty());
}
