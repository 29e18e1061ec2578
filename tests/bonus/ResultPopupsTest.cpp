#include "tests/bonus/BonusTestKit.h"

#include "bonus/ResultPopups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bonus::test;
using morvane::testing::GameHarness;

namespace {

morvane::testing::GameHarnessOptions boardOptions() { return overBoard(); }

struct PopupCase {
    const char* scene;
    eng::Params params;
    double displayMs;
    std::vector<std::string> texts; // shadow first, then the coloured copy
};

class ResultPopups : public ::testing::TestWithParam<PopupCase> {};

// Every pop-up shows its picture and texts for its time from the moment it
// appeared, whatever the player touches, then resumes what the board paused
// (with the time each timer had left) and closes.
TEST_P(ResultPopups, showForTheirTimeIgnoreTouchesThenResumeTheBoardTimersAndClose) {
    const PopupCase& c = GetParam();
    GameHarness h(boardOptions());
    h.advanceMs(500);
    const std::string board = h.currentScene();
    ASSERT_EQ(board, "SceneBoardTavik");
    const auto coinsBefore = h.game().gameSettings.totalAmount;
    PausedMachineTimers timers(h, {{"review", 700}, {"autospin", 300}});
    const std::size_t soundsBefore = h.sounds().size();

    const double appeared = openOverlay(h, c.scene, c.params);
    // The amounts that count up have reached their value by then.
    h.advanceMs(bonus::PopupCountUpMs + 40);
    EXPECT_EQ(overlayTexts(h), c.texts);
    eng::Scene* popup = h.engine().scenes.overlay();
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(popup->view().numChildren(), 1u); // dim layer and picture at least
    EXPECT_TRUE(dimsTheScreen(h, 0.3, 0));

    // Touch all over the screen, pressing nothing through to the board.
    const eng::ContentArea& area = h.engine().content();
    for (double fx : {0.1, 0.5, 0.9})
        for (double fy : {0.05, 0.5, 0.95})
            touchAt(h, {area.visibleX + fx * area.visibleWidth, area.visibleY + fy * area.visibleHeight});
    h.advanceMs(appeared + c.displayMs - 40 - nowMs(h));
    EXPECT_EQ(h.overlay(), c.scene);
    EXPECT_TRUE(timers.firedAt.empty());
    EXPECT_EQ(h.currentScene(), board);
    EXPECT_EQ(h.game().gameSettings.totalAmount, coinsBefore);
    EXPECT_TRUE(playedSince(h, soundsBefore).empty()); // the board plays the pop-up sounds, not the pop-up

    h.advanceMs(80);
    EXPECT_EQ(h.overlay(), "");
    h.advanceMs(1000);
    ASSERT_EQ(timers.firedAt.size(), 2u);
    const double closedAt = appeared + c.displayMs;
    EXPECT_NEAR(timers.firedAt["autospin"], closedAt + 300, 1);
    EXPECT_NEAR(timers.firedAt["review"], closedAt + 700, 1);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    AllFour, ResultPopups,
    ::testing::Values(
        PopupCase{"SceneBonusFreeSpin", machines::PopupAmount{8}, 2000, {"8", "8"}},
        PopupCase{"SceneBonusFreeSpinTotalWin", machines::PopupAmount{1234567}, 2000, {"1,234,567", "1,234,567"}},
        PopupCase{"SceneBonusLevelClear", machines::PopupAmount{300000}, 4000,
                  {"1", "1", "Bonus: 300,000", "Bonus: 300,000"}},
        PopupCase{"SceneBonusMegaWin", machines::PopupAmount{45000}, 2000, {"45,000", "45,000"}}),
    [](const auto& info) { return std::string(info.param.scene); });

// The free-spin total and the mega win count their amount up where it is
// seen: inside the pop-up, from 0 as it appears to the amount, well before it closes.
TEST(ResultPopupCount, theTotalAndTheMegaWinCountUpInsideThePopup) {
    for (const char* scene : {"SceneBonusFreeSpinTotalWin", "SceneBonusMegaWin"}) {
        GameHarness h(boardOptions());
        h.advanceMs(500);
        openOverlay(h, scene, machines::PopupAmount{90000});
        auto shown = [&] {
            const std::vector<std::string> texts = overlayTexts(h);
            EXPECT_EQ(texts.size(), 2u) << scene;
            std::string digits;
            for (char ch : texts.empty() ? std::string("0") : texts.back()) if (ch != ',') digits += ch;
            return std::stoll(digits);
        };
        EXPECT_LT(shown(), 30000) << scene;
        h.advanceMs(bonus::PopupCountUpMs / 2);
        const auto midway = shown();
        EXPECT_GT(midway, 30000) << scene;
        EXPECT_LT(midway, 90000) << scene;
        h.advanceMs(bonus::PopupCountUpMs / 2 + 40);
        EXPECT_EQ(shown(), 90000) << scene;
        EXPECT_EQ(h.overlay(), scene);
    }
}

TEST(LevelClearPopup, showsTheLevelOfTheScoreTheMachineJustRaised) {
    struct Case {
        double score;
        const char* level;
    };
    for (const Case& c : {Case{0, "1"}, Case{100, "1"}, Case{100.5, "2"}, Case{200, "2"}, Case{12345, "124"}}) {
        GameHarness h(boardOptions());
        h.advanceMs(500);
        h.game().gameSettings.totalScore = c.score;
        openOverlay(h, "SceneBonusLevelClear", machines::PopupAmount{20000});
        const std::vector<std::string> texts = overlayTexts(h);
        ASSERT_EQ(texts.size(), 4u) << c.score;
        EXPECT_EQ(texts[0], c.level) << c.score;
        EXPECT_EQ(texts[1], c.level) << c.score;
        EXPECT_EQ(texts[3], "Bonus: 20,000");
    }
}

// Each text is drawn over a black copy offset right and down.
TEST(ResultPopupTexts, sitOnABlackShadowOffsetRightAndDown) {
    struct Case {
        const char* scene;
        eng::Params params;
        double dx, dy; // design units
    };
    for (const Case& c : {Case{"SceneBonusFreeSpin", machines::PopupAmount{8}, 2, 2},
                          Case{"SceneBonusFreeSpinTotalWin", machines::PopupAmount{5000}, 2, 2},
                          Case{"SceneBonusLevelClear", machines::PopupAmount{10000}, 1, 2}}) {
        GameHarness h(boardOptions());
        h.advanceMs(500);
        openOverlay(h, c.scene, c.params);
        std::vector<const eng::Text*> texts;
        for (const auto& child : h.engine().scenes.overlay()->view().children())
            if (child->kind() == eng::Kind::Text) texts.push_back(static_cast<const eng::Text*>(child.get()));
        ASSERT_FALSE(texts.empty()) << c.scene;
        ASSERT_EQ(texts.size() % 2, 0u) << c.scene;
        const app::GameTables& g = h.game().tables;
        for (std::size_t i = 0; i < texts.size(); i += 2) {
            const eng::Text& shadow = *texts[i];
            const eng::Text& text = *texts[i + 1];
            EXPECT_EQ(shadow.color, (eng::Color{0, 0, 0, 1})) << c.scene;
            EXPECT_NE(text.color, shadow.color) << c.scene;
            EXPECT_EQ(shadow.text(), text.text());
            EXPECT_NEAR(shadow.x - text.x, c.dx * g.xScale, 1e-9) << c.scene;
            EXPECT_NEAR(shadow.y - text.y, c.dy * g.yScale, 1e-9) << c.scene;
        }
    }
}

TEST(LevelClearPopup, offersACachedInterstitialAt2600MsAndLooksAndLastsTheSameWithoutOne) {
    std::vector<std::string> textsWith, textsWithout;
    for (bool cached : {true, false}) {
        GameHarness h(boardOptions());
        h.advanceMs(500);
        RecordingInterstitials ads;
        ads.cached = cached;
        InterstitialSwap swap(h.engine(), ads);
        PausedMachineTimers timers(h, {{"freespin", 100}});

        const double appeared = openOverlay(h, "SceneBonusLevelClear", machines::PopupAmount{300000});
        (cached ? textsWith : textsWithout) = overlayTexts(h);
        h.advanceMs(appeared + 2590 - nowMs(h));
        EXPECT_TRUE(ads.asked.empty());
        h.advanceMs(20);
        EXPECT_EQ(ads.asked, std::vector<std::string>{"myCachedInterstitial"});
        EXPECT_EQ(ads.shown, cached ? std::vector<std::string>{"myCachedInterstitial"} : std::vector<std::string>{});

        // The advert being up does not hold the pop-up open.
        h.advanceMs(appeared + 3960 - nowMs(h));
        EXPECT_EQ(h.overlay(), "SceneBonusLevelClear");
        h.advanceMs(80);
        EXPECT_EQ(h.overlay(), "");
        h.advanceMs(200);
        EXPECT_NEAR(timers.firedAt["freespin"], appeared + 4100, 1);
        EXPECT_EQ(ads.shown.size(), cached ? 1u : 0u);
    }
    EXPECT_EQ(textsWith, textsWithout);
}

// A manual spin leaves no timer to resume, and a handle whose timer already
// went is stale: the pop-up closes all the same and wakes nothing.
TEST(ResultPopupClose, withNoOrStaleMachineTimersJustCloses) {
    GameHarness h(boardOptions());
    h.advanceMs(500);
    int fired = 0;
    eng::Engine& en = h.engine();
    h.game().timers = {};
    h.game().timers.autospinTimerId = en.scheduler.after(en.gameOwner(), eng::ms(10), [&] { ++fired; });
    h.advanceMs(50);
    ASSERT_EQ(fired, 1);

    openOverlay(h, "SceneBonusMegaWin", eng::Params{});
    h.advanceMs(2100);
    EXPECT_EQ(h.overlay(), "");
    h.advanceMs(1000);
    EXPECT_EQ(fired, 1);
}

} // namespace
