/*
 * Pins down the small helpers of app::UtilityBasic with tables of inputs and exact results, from
 * number and time text to the line multiplier ladder, random choice and list searches. Most tables
 * put ordinary values beside the edges, such as zero, negative numbers and the limits of 64-bit
 * integers. The random tests pass in their own seeded generator and console, so a run is
 * repeatable and the printed lines can be compared.
 */
#include "app/UtilityBasic.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameTables.h"
#include "engine/Console.h"
#include "engine/Random.h"

namespace ub = app::UtilityBasic;
using app::GameTables;
using app::Economy;

TEST(Comma, groupsWholeNumbersInThrees) {
    // The smallest 64-bit value is the hard case: its magnitude, 9223372036854775808, is one more
    // than the largest positive value, so negating it in the signed type would overflow.
    const struct { std::int64_t in; const char* out; } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"},
        {4000000000, "4,000,000,000"}, {100000, "100,000"}, {-999, "-999"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(ub::comma(c.in), c.out) << c.in;
    EXPECT_EQ(ub::comma(35 * 100), "3,500");  // an int argument takes the whole-number form
}

TEST(Comma, writesRealsInPlainDecimalNeverExponentForm) {
    // 1e20 is beyond the 64-bit integer range, so the real form cannot go through a whole number.
    // 1e-7 would come out as 1e-07 in a stream's default format, and negative zero must lose its
    // sign.
    const struct { double in; const char* out; } cases[] = {
        {1234.5, "1,234.5"}, {4000000000.0, "4,000,000,000"}, {0.0, "0"}, {-0.0, "0"},
        {-1234567.25, "-1,234,567.25"}, {0.5, "0.5"}, {1e20, "100,000,000,000,000,000,000"},
        {1234.5678, "1,234.5678"}, {999.0, "999"}, {1e-7, "0.0000001"},
    };
    for (const auto& c : cases) EXPECT_EQ(ub::comma(c.in), c.out) << c.in;
}

TEST(PrintTime, padsHoursMinutesAndSecondsToTwoDigits) {
    // 3661 is one hour, one minute and one second. Hours are not wrapped into days and may take a
    // third digit, as 360000 seconds show, and a negative time counts as zero.
    const struct { std::int64_t in; const char* out; } cases[] = {
        {1800, "00:30:00"}, {3661, "01:01:01"}, {59, "00:00:59"}, {0, "00:00:00"},
        {3600, "01:00:00"}, {360000, "100:00:00"}, {-5, "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(ub::printTime(c.in), c.out) << c.in;
}

TEST(SetFillRatio, runsFromATenthAtLevelStartToFullAtLevelEnd) {
    // The fill is 0.1 plus 0.9 times the share of the level that is done. Level 2 runs from 100 to
    // 200, so a score of 150 gives 0.1 + 0.9 * 0.5 = 0.55, and a score of 1 in level 1 gives 0.1 +
    // 0.9 * 0.01 = 0.109.
    const struct { double score; std::int64_t level; double fill; } cases[] = {
        {1, 1, 0.109}, {150, 2, 0.55}, {200, 2, 1.0}, {100, 2, 0.1}, {0, 1, 0.1},
        {50, 2, 0.1},    // score below the level's start: never empty
        {350, 2, 1.0},   // never overfull
    };
    for (const auto& c : cases) EXPECT_NEAR(ub::setFillRatio(c.score, c.level), c.fill, 1e-12) << c.score;
}

TEST(LineMultiplierLadder, stepsBetweenNeighbouringRungs) {
    // Rungs follow the pattern 1, 2, 5 times a power of ten, so a step multiplies by 2 or by 2.5.
    // The last row shows that a step up is not stopped at MaxLineMultiplier: 10000000 goes to
    // 20000000.
    const struct { std::int64_t from, up, down; } cases[] = {
        {100, 200, 50}, {200, 500, 100}, {500, 1000, 200}, {1000, 2000, 500},
        {5000000, 10000000, 2000000}, {10000000, 20000000, 5000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ub::increaseLineMultiplier(c.from), c.up) << c.from;
        EXPECT_EQ(ub::decreaseLineMultiplier(c.from), c.down) << c.from;
    }
}

TEST(LineMultiplierLadder, walksSixteenExactRungsFromMinToMaxAndBack) {
    // The climb ends at the first value that is not below the maximum, so a step that overshoots
    // would show up as a wrong last element.
    std::vector<std::int64_t> up{Economy::MinLineMultiplier};
    while (up.back() < Economy::MaxLineMultiplier) up.push_back(ub::increaseLineMultiplier(up.back()));
    const std::vector<std::int64_t> expected = {100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000,
                                                100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000};
    EXPECT_EQ(up, expected);
    std::vector<std::int64_t> down{Economy::MaxLineMultiplier};
    while (down.back() > Economy::MinLineMultiplier) down.push_back(ub::decreaseLineMultiplier(down.back()));
    // The descent was collected from high to low; reading it backwards lets one expected list
    // serve both directions.
    EXPECT_EQ(std::vector<std::int64_t>(down.rbegin(), down.rend()), expected);
    for (const auto rung : expected) EXPECT_TRUE(ub::isLineMultiplier(rung)) << rung;
}

TEST(LineMultiplierLadder, offLadderValuesMoveToTheNearestLadderValueAndNeverLoop) {
    // 300 lies between 200 and 500 and moves to the next rung in the direction asked for.
    EXPECT_EQ(ub::increaseLineMultiplier(300), 500);
    EXPECT_EQ(ub::decreaseLineMultiplier(300), 200);
    // The stepping functions know rungs below MinLineMultiplier. 1 is the lowest: zero steps up to
    // it, a step down from it stays there, and a negative value is returned unchanged.
    EXPECT_EQ(ub::increaseLineMultiplier(0), 1);
    EXPECT_EQ(ub::decreaseLineMultiplier(1), 1);
    EXPECT_EQ(ub::decreaseLineMultiplier(-7), -7);
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    // The next rung would be 10^19, which does not fit in 64 bits, so the input comes back as it
    // is. Going down, the largest rung that fits is 5 * 10^18.
    EXPECT_EQ(ub::increaseLineMultiplier(top), top);
    EXPECT_EQ(ub::decreaseLineMultiplier(top), 5000000000000000000);
    // 50 and 20000000 have the 1, 2, 5 pattern but lie outside the minimum and maximum, so they
    // are not valid multipliers even though the stepping functions can return them.
    for (const std::int64_t v : {0L, 50L, 300L, 150L, 20000000L, -100L, 1001L})
        EXPECT_FALSE(ub::isLineMultiplier(v)) << v;
}

TEST(Max, givesTheLargestElement) {
    // One list repeats its largest element; the other is all negative, which would expose a search
    // that starts from zero.
    const std::array<std::int64_t, 4> whole = {3, -1, 9, 9};
    const std::array<double, 3> real = {-2.5, -1.5, -3.0};
    EXPECT_EQ(ub::max(whole), 9);
    EXPECT_EQ(ub::max(real), -1.5);
}

TEST(RandomSelect, givesNothingWhenNoFlagIsTrue) {
    eng::Random random(1);
    eng::Console console;
    console.setSink([](const std::string&) {});
    EXPECT_EQ(ub::randomSelect({}, random, console), std::nullopt);
    EXPECT_EQ(ub::randomSelect({{"vellora", false}, {"quillon", false}}, random, console), std::nullopt);
    EXPECT_TRUE(console.lines().empty());
}

TEST(RandomSelect, alwaysGivesTheOnlyTrueKeyAndPrintsItsLines) {
    eng::Random random(7);
    eng::Console console;
    console.setSink([](const std::string&) {});
    // Fifty draws make it very unlikely that a choice that sometimes took the false key would
    // pass. Clearing first lets the whole list of lines be compared: one for the candidate, one
    // for the selection, none for the false key.
    for (int i = 0; i < 50; ++i) {
        console.clear();
        EXPECT_EQ(ub::randomSelect({{"vellora", false}, {"quillon", true}}, random, console), "quillon");
        EXPECT_EQ(console.lines(), (std::vector<std::string>{"ad quillon", "selected: ad quillon"}));
    }
}

TEST(RandomSelect, choosesEachTrueKeyWithEqualChance) {
    // The fixed seed gives the same counts on every run, so the tolerance below cannot fail now
    // and then by chance.
    eng::Random random(2024);
    eng::Console console;
    console.setSink([](const std::string&) {});
    const std::map<std::string, bool> flags = {{"a", true}, {"b", false}, {"c", true}, {"d", true}, {"e", false}};
    std::map<std::string, int> counts;
    constexpr int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const auto key = ub::randomSelect(flags, random, console);
        ASSERT_TRUE(key.has_value());
        ++counts[*key];
        console.clear();
    }
    // A key enters the map only when it is drawn, so three entries mean that two of the five flags
    // never came up. Each count must then lie between 9592 and 10408.
    EXPECT_EQ(counts.size(), 3u);
    // 1/3 each; five standard deviations of a binomial(30000, 1/3) is about 408.
    for (const auto& [key, n] : counts) EXPECT_NEAR(n, draws / 3, 408) << key;
}

TEST(CheckSubString, matchesAnyEntryAnywhereAndTheEmptyEntryMatchesAll) {
    // The search looks for the entry inside the text, not the other way round, which is why "XUSX"
    // matches through "US". An empty list has nothing to find and matches no text.
    const std::vector<std::string> northAmerica = {"US", "UNITED STATES", "CA", "CANADA"};
    const std::vector<std::string> everywhere = {""};
    EXPECT_TRUE(ub::checkSubString("US", northAmerica));
    EXPECT_TRUE(ub::checkSubString("CANADA", northAmerica));
    EXPECT_TRUE(ub::checkSubString("XUSX", northAmerica));
    EXPECT_FALSE(ub::checkSubString("DE", northAmerica));
    EXPECT_FALSE(ub::checkSubString("", northAmerica));
    EXPECT_FALSE(ub::checkSubString("US", std::vector<std::string>{}));
    for (const char* country : {"US", "DE", ""}) EXPECT_TRUE(ub::checkSubString(country, everywhere)) << country;
}

TEST(NumericHelpers, boundDistanceSignAndIndexOf) {
    EXPECT_EQ(ub::bound(5, 0, 3), 3);
    EXPECT_EQ(ub::bound(-5, 0, 3), 0);
    EXPECT_EQ(ub::bound(2, 0, 3), 2);
    EXPECT_DOUBLE_EQ(ub::distBetween(1, 1, 4, 5), 5.0);
    // The fractions matter: -0.1 cut to a whole number would be zero and lose its sign.
    EXPECT_EQ(ub::getSign(3.5), 1);
    EXPECT_EQ(ub::getSign(-0.1), -1);
    EXPECT_EQ(ub::getSign(0.0), 0);
    const std::vector<int> list = {4, 7, 7, 9};
    // With duplicates the first position wins; a missing value gives no index rather than a
    // special number.
    EXPECT_EQ(ub::indexOf(list, 7), 1u);
    EXPECT_EQ(ub::indexOf(list, 5), std::nullopt);
    EXPECT_EQ(ub::indexOf(std::vector<int>{}, 5), std::nullopt);
}
