// Every number in a frame or between buttons, at its extremes, at every
// window size, measured both ways: its box stays inside its frame and clear
// of its neighbours, and it never shrinks below the readable size.
#include "LayoutKit.h"

#include "app/UtilityBasic.h"
#include "machines/BoardLayout.h"
#include "machines/SceneBoard.h"
#include "ui/TextFit.h"

#include <cstdint>
#include <limits>

namespace {

using namespace layouttest;
using morvane::testing::GameHarness;

constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
// From a single digit to 9'223'372'036'854'775'807, the largest signed 64-bit number, with steps
// between where a display may group or shorten the digits differently.
const std::int64_t Balances[] = {0, 999'999, 4'000'708'200, 1'234'567'890'123'456, Largest};
const char* const Machines[] = {"SceneBoardTavik", "SceneBoardOlvex", "SceneBoardSkorra", "SceneBoardRumel"};

// Climbs with the game's own increase rule, so the list holds the multipliers reached by raising
// the bet from the minimum. It stops at the first rung that is not below the maximum; the board
// test asserts that this rung is the maximum exactly, not one past it.
std::vector<std::int64_t> ladder() {
    std::vector<std::int64_t> rungs{app::Economy::MinLineMultiplier};
    while (rungs.back() < app::Economy::MaxLineMultiplier)
        rungs.push_back(app::UtilityBasic::increaseLineMultiplier(rungs.back()));
    return rungs;
}

::testing::AssertionResult readable(const eng::DisplayObject& obj, double size) {
    // The cast is unchecked, so callers must pass an object that is a Text.
    const auto& text = static_cast<const eng::Text&>(obj);
    // `size` is the full font size before any shrinking. The limit is the smallest share of it
    // that TextFit allows, less one step of its size search.
    if (text.fontSize() >= size * ui::TextFit::MinSizeShare - ui::TextFit::SizeStep) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text.name << " shrank to " << text.fontSize();
}

// Each case is a window size and an index into metrics(). An index serves because the length of
// that list depends on whether the build has the game's font.
class FramedNumbers : public ::testing::TestWithParam<std::tuple<WindowSize, int>> {
protected:
    // The measuring function and window size are handed over in the options, before the game
    // exists, so the first layout already uses them. The second of game time lets the scene settle
    // before anything is measured.
    std::unique_ptr<GameHarness> start(const std::string& scene, app::GameSettings profile) {
        const auto& [size, metric] = GetParam();
        auto h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
            .profile = std::move(profile), .wallClock = Now, .width = size.width, .height = size.height,
            .startScene = scene, .measureText = metrics()[metric].measure});
        h->advanceMs(1000);
        return h;
    }

    // The coin and gem displays of the top bar, the same on the lobby and the boards.
    void checkTopBar(GameHarness& h) {
        // Each row names a number, its icon, its frame and the button to the right of the frame.
        // The order checked from left to right is icon, number, button, with the first two inside
        // the frame.
        for (auto [text, icon, frame, next] : {std::tuple{"coins", "coinIcon", "coinFrame", "Buy"},
                                               {"gems", "gemIcon", "gemFrame", "Buy2"}}) {
            SCOPED_TRACE(std::string(text) + " = " + object(h, text).name + " \"" +
                         static_cast<eng::Text&>(object(h, text)).text() + "\"");
            // The icon is checked in height as well as width; the number below only from left to
            // right.
            EXPECT_TRUE(inside(object(h, icon), object(h, frame), true));
            EXPECT_TRUE(inside(object(h, text), object(h, frame)));
            EXPECT_TRUE(leftOf(object(h, icon), object(h, text)));
            EXPECT_TRUE(leftOf(object(h, text), object(h, next)));
            EXPECT_TRUE(leftOf(object(h, frame), object(h, next)));
            EXPECT_TRUE(readable(object(h, text), machines::BoardLayout::StatusFontSize));
        }
    }

    void checkLevel(GameHarness& h) {
        SCOPED_TRACE("level \"" + static_cast<eng::Text&>(object(h, "level")).text() + "\"");
        EXPECT_TRUE(inside(object(h, "level"), object(h, "levelBar")));
        EXPECT_TRUE(leftOf(object(h, "levelStar"), object(h, "levelBar")));
        EXPECT_TRUE(readable(object(h, "level"), machines::BoardLayout::LevelFontSize));
    }
};

TEST_P(FramedNumbers, lobbyTopBarHoldsAnyBalanceAndLevel) {
    for (std::int64_t balance : Balances) {
        SCOPED_TRACE("balance " + std::to_string(balance));
        app::GameSettings p = returningPlayer();
        p.totalAmount = p.totalGem = balance;
        // The score is a double and sets the level, so the last case can go far beyond any 64-bit
        // integer: 1e30 against about 9.2e18.
        p.totalScore = balance == Largest ? 1e30 : static_cast<double>(balance);
        // A new game for each balance, so the lobby is built with the number already in place. The
        // board test below instead changes the numbers while the board is up.
        auto h = start("SceneMenu", p);
        checkTopBar(*h);
        checkLevel(*h);
    }
}

TEST_P(FramedNumbers, boardNumbersHoldEveryRungAndAnyBalanceOrWin) {
    const std::vector<std::int64_t> rungs = ladder();
    ASSERT_EQ(rungs.back(), app::Economy::MaxLineMultiplier);
    for (const char* machine : Machines) {
        SCOPED_TRACE(machine);
        // One game serves all the balances and rungs of a machine. They are written straight into
        // its settings through `gs`, so the order matters: set the value, advance some frames,
        // then measure.
        auto h = start(machine, returningPlayer());
        // The cast gives null if the scene on screen is not a board, and the assertion stops the
        // test before it is used.
        auto* board = dynamic_cast<machines::SceneBoard*>(h->engine().scenes.current());
        ASSERT_NE(board, nullptr);
        app::GameSettings& gs = h->game().gameSettings;
        for (std::int64_t balance : Balances) {
            SCOPED_TRACE("balance " + std::to_string(balance));
            gs.totalAmount = gs.totalGem = balance;
            // Without these frames the checks would measure the text of the previous balance.
            h->advanceMs(40);
            checkTopBar(*h);
            // The win field and the level come from the round; show the extremes in them.
            board->framedNumber("lastWin")->show(balance);
            // For the last balance the level is the largest int, 2'147'483'647, instead of the
            // 64-bit number.
            board->framedNumber("level")->show(balance == Largest ? std::numeric_limits<int>::max() : balance);
            SCOPED_TRACE("win \"" + static_cast<eng::Text&>(object(*h, "lastWin")).text() + "\"");
            EXPECT_TRUE(leftOf(object(*h, "PlusBet"), object(*h, "lastWin")));
            EXPECT_TRUE(leftOf(object(*h, "lastWin"), object(*h, "Spin")));
            EXPECT_TRUE(readable(object(*h, "lastWin"), machines::BoardLayout::StatusFontSize));
            checkLevel(*h);
        }
        for (std::int64_t rung : rungs) {
            gs.lineMultiplier = rung;
            h->advanceMs(40);
            SCOPED_TRACE("total bet \"" + static_cast<eng::Text&>(object(*h, "totalBet")).text() + "\"");
            // find_first_of looks for any one of these letters, not for the sequence. The bet must
            // be written out in full at every rung, never shortened with a suffix.
            EXPECT_EQ(static_cast<eng::Text&>(object(*h, "totalBet")).text().find_first_of("KMBT"), std::string::npos);
            EXPECT_TRUE(leftOf(object(*h, "MinusBet"), object(*h, "totalBet")));
            EXPECT_TRUE(leftOf(object(*h, "totalBet"), object(*h, "PlusBet")));
            EXPECT_TRUE(readable(object(*h, "totalBet"), machines::BoardLayout::StatusFontSize));
        }
    }
}

TEST_P(FramedNumbers, popUpAmountsStayInTheirPictures) {
    for (std::int64_t amount : Balances) {
        SCOPED_TRACE("amount " + std::to_string(amount));
        app::GameSettings p = returningPlayer();
        // The level pop-up below is opened without parameters, so its number has to come from the
        // game; the score sets it here. The win pop-up gets its amount as a parameter.
        p.totalScore = amount == Largest ? 1e30 : static_cast<double>(amount);
        auto h = start("SceneBoardTavik", p);
        h->engine().scenes.showOverlay("SceneBonusFreeSpinTotalWin", {.params = machines::PopupAmount{amount}});
        h->advanceMs(300);
        eng::Group& won = h->engine().scenes.overlay()->view();
        // Dim layer, picture, shadow, amount.
        ASSERT_EQ(won.numChildren(), 4u);
        // The names serve the failure messages of inside() and readable(), which print them.
        won.child(1)->name = "picture";
        won.child(3)->name = "amount";
        EXPECT_TRUE(inside(*won.child(3), *won.child(1), true));
        EXPECT_TRUE(readable(*won.child(3), 46));
        h->engine().scenes.showOverlay("SceneBonusLevelClear");
        h->advanceMs(300);
        // The view is fetched again because `won` belongs to the pop-up that this one has
        // replaced.
        eng::Group& level = h->engine().scenes.overlay()->view();
        // At least four, since only positions 1 and 3 are used and more may follow them.
        ASSERT_GE(level.numChildren(), 4u);
        level.child(1)->name = "picture";
        level.child(3)->name = "level";
        EXPECT_TRUE(inside(*level.child(3), *level.child(1), true));
    }
}

TEST_P(FramedNumbers, riskGameOfferStaysBetweenItsSidePictures) {
    // The largest offer at the top rung (five total bets), and fifty times that.
    for (std::int64_t amount : {std::int64_t{2'000'000'000}, std::int64_t{99'999'999'999}}) {
        SCOPED_TRACE("offer " + std::to_string(amount));
        auto h = start("SceneBoardOlvex", returningPlayer());
        // Equal minimum and maximum leave a single value in the range, so the offer under test is
        // the amount in the trace whatever the seed.
        h->engine().scenes.showOverlay(
            "SceneMiniOlvex", {.params = machines::PickBonusParams{.miniGameMinBonus = amount, .miniGameMaxBonus = amount, .miniGameClick = 3}});
        h->advanceMs(1500);
        SCOPED_TRACE(static_cast<eng::Text&>(object(*h, "Offer")).text() + " at " + std::to_string(static_cast<eng::Text&>(object(*h, "Offer")).fontSize()));
        EXPECT_TRUE(leftOf(object(*h, "SideLeft"), object(*h, "Offer")));
        EXPECT_TRUE(leftOf(object(*h, "Offer"), object(*h, "SideRight")));
        EXPECT_TRUE(leftOf(object(*h, "MaxBonus"), object(*h, "SideRight")));
        EXPECT_TRUE(readable(object(*h, "Offer"), 60));
    }
}

// Runs each test for every window size with every way of measuring: four sizes with one or two
// metrics make four or eight runs. Range leaves out its end, so the indexes stay within metrics().
INSTANTIATE_TEST_SUITE_P(EverySize, FramedNumbers,
                         ::testing::Combine(::testing::ValuesIn(Sizes),
                                            ::testing::Range(0, static_cast<int>(metrics().size()))),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique; an example is "2340x1080_headless".
                             return std::get<0>(info.param).name() + "_" + metrics()[std::get<1>(info.param)].name;
                         });

} // namespace
