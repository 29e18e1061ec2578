// The console's own record of what it printed.
#include "engine/Console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A long session (a line and a half a round, for hours) keeps a bounded
// history: the most recent lines, in order, never the whole run.
TEST(Console, keepsABoundedHistoryOfTheMostRecentLines) {
    eng::Console console;
    int sunk = 0;
    console.setSink([&](const std::string&) { ++sunk; });
    constexpr int printed = 100'000;
    std::size_t largest = 0;
    for (int i = 0; i < printed; ++i) {
        console.print("line " + std::to_string(i));
        largest = std::max(largest, console.lines().size());
    }
    EXPECT_EQ(sunk, printed) << "every line still goes out";
    EXPECT_LE(largest, 2 * eng::Console::HistoryLines);
    const auto& lines = console.lines();
    ASSERT_GE(lines.size(), eng::Console::HistoryLines);
    EXPECT_EQ(lines.back(), "line " + std::to_string(printed - 1));
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(std::stoi(lines[i].substr(5)), std::stoi(lines[i - 1].substr(5)) + 1) << "not in order at " << i;
}

} // namespace
