/*
 * Checks how a number is made to fit a width. The forms are compared as whole lists, then one
 * number is fitted to boxes from roomy to hopeless, and last a FittedNumber drives an eng::Text.
 * That last test gives both the same counting measure, so a second layout with nothing changed
 * would show in the count. The headless measure makes every width plain arithmetic.
 */
#include "ui/TextFit.h"

#include "engine/headless/HeadlessServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using ui::TextFit::fitNumber;
using ui::TextFit::numberForms;

constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();

TEST(TextFit, formsGoFromTheFullCountToGroupsRoundedDown) {
    struct Case {
        std::int64_t value;
        std::vector<std::string> forms;
    };
    // Groups are cut, not rounded to the nearest: 1,999,999 gives 1.99M, since 2.00M would claim
    // more than the count. A negative number has its plain form alone.
    const Case cases[] = {
        {0, {"0"}},
        {999, {"999"}},
        {1'000, {"1,000", "1.00K"}},
        {12'345, {"12,345", "12.3K"}},
        {4'000'708'200, {"4,000,708,200", "4,000,708K", "4,000M", "4.00B"}},
        {1'999'999, {"1,999,999", "1,999K", "1.99M"}},
        {Largest,
         {"9,223,372,036,854,775,807", "9,223,372,036,854,775K", "9,223,372,036,854M", "9,223,372,036B",
          "9,223,372T", "9223372T"}},
        {-5, {"-5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(numberForms(c.value), c.forms) << c.value;
}

TEST(TextFit, shrinksBeforeGroupingAndNeverBelowTheReadableSize) {
    const auto& measure = headless::measureText; // 0.55 × size per character
    // Fits at its own size.
    EXPECT_EQ(fitNumber(measure, "Caribbean", 14, 100, 300'000).text, "300,000");
    EXPECT_EQ(fitNumber(measure, "Caribbean", 14, 100, 300'000).size, 14);
    // 13 characters need 100.1 units at 14: shrunk a little, same form.
    const auto shrunk = fitNumber(measure, "Caribbean", 14, 90, 4'000'708'200);
    EXPECT_EQ(shrunk.text, "4,000,708,200");
    EXPECT_LT(shrunk.size, 14);
    EXPECT_GE(shrunk.size, 14 * ui::TextFit::MinSizeShare - ui::TextFit::SizeStep);
    EXPECT_LE(measure("Caribbean", shrunk.size, shrunk.text).x, 90);
    // Too long even at the smallest size: the next form that fits, as large as it can be.
    const auto grouped = fitNumber(measure, "Caribbean", 14, 40, 4'000'708'200);
    // 4,000,708K has ten characters and needs 52.25 units even at size 9.5. 4,000M has six, 3.3
    // units per unit of size, and 40 / 3.3 is about 12.1.
    EXPECT_EQ(grouped.text, "4,000M");
    EXPECT_EQ(grouped.size, 12);
    // Nothing fits: the shortest form at the smallest size.
    const auto tight = fitNumber(measure, "Caribbean", 14, 5, Largest);
    EXPECT_EQ(tight.text, "9223372T");
    EXPECT_EQ(tight.size, 9.5);
}

TEST(TextFit, aFittedNumberWorksOnlyWhenItsValueOrBoxChanges) {
    int measured = 0;
    eng::Text::Measure counting = [&](const std::string& f, double s, const std::string& t) {
        ++measured;
        return headless::measureText(f, s, t);
    };
    eng::Text text(counting, "", "Caribbean", 14);
    ui::TextFit::FittedNumber fit(&text, counting);
    fit.setMaxWidth(60);
    fit.show(4'000'708'200);
    // At size 9.5 the full thirteen characters need about 67.9 units and the ten of the K form
    // 52.25, so a box of 60 takes the K form.
    EXPECT_EQ(text.text(), "4,000,708K");
    const int afterFirst = measured;
    fit.show(4'000'708'200);
    fit.setMaxWidth(60);
    EXPECT_EQ(measured, afterFirst);
    fit.setMaxWidth(200);
    EXPECT_EQ(text.text(), "4,000,708,200");
    EXPECT_EQ(text.fontSize(), 14);
}

} // namespace
