// The risk-or-take bonus game in the running game: its screen, Take, the
// three risks with their tumbling amount, the credit of the final offer and
// the hand-back to the machine.
#include "tests/bonus/BonusTestKit.h"

#include "app/UtilityBasic.h"
#include "bonus/SceneMiniOlvex.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace bonus::test;
using morvane::testing::GameHarness;

namespace {

constexpr double TitleMs = 1000;
constexpr std::int64_t MinBonus = 400, MaxBonus = 20000;  // line multiplier 100 on 40 lines

std::int64_t parseCoins(const std::string& text) {
    std::string digits;
    for (char ch : text)
        if (ch != ',') digits += ch;
    return std::stoll(digits);
}

class RiskGame : public ::testing::Test {
protected:
    explicit RiskGame(std::uint64_t seed = 7)
        : h({.seed = seed, .wallClock = 1'800'000'000, .startScene = "SceneBoardOlvex"}) {}

    // Opens the game as the Olvex board does at a line multiplier of 100.
    void open(eng::Params params = machines::PickBonusParams{.miniGameMinBonus = MinBonus, .miniGameMaxBonus = MaxBonus, .miniGameClick = 3}) {
        h.advanceMs(500);
        coinsBefore = h.game().gameSettings.totalAmount;
        soundsBefore = h.sounds().size();
        appeared = openOverlay(h, "SceneMiniOlvex", std::move(params));
    }
    void untilStarted() { h.advanceMs(appeared + TitleMs + 1 - nowMs(h)); }

    bonus::SceneMiniOlvex& game() {
        auto* scene = dynamic_cast<bonus::SceneMiniOlvex*>(h.engine().scenes.overlay());
        if (!scene) throw std::runtime_error("the risk game is not open");
        return *scene;
    }
    eng::DisplayObject& object(const std::string& name) {
        eng::DisplayObject* obj = overlayObject(h, name);
        if (!obj) throw std::runtime_error("no object " + name);
        return *obj;
    }
    std::string text(const std::string& name) { return static_cast<eng::Text&>(object(name)).text(); }
    eng::Button& button(const std::string& name) { return static_cast<eng::Button&>(object(name)); }
    std::int64_t shownOffer() { return parseCoins(text("Offer")); }
    std::int64_t coinsWon() { return h.game().gameSettings.totalAmount - coinsBefore; }
    std::int64_t coinsShown() { return h.game().displayedCoins() - coinsBefore; }

    GameHarness h;
    std::int64_t coinsBefore = 0;
    std::size_t soundsBefore = 0;
    double appeared = 0;
};

TEST_F(RiskGame, showsTheOfferRangeAndCountersOnlyAfterTheTitle) {
    open();
    const std::int64_t first = game().state().totalBonusAmount;
    EXPECT_GE(first, MinBonus);
    EXPECT_LE(first, MaxBonus);
    EXPECT_TRUE(object("Title").isVisible);
    for (const char* name : {"Offer", "RisksLeft", "MaxBonus", "Caption1", "Caption2", "SideLeft", "SideRight",
                             "Risk", "Take", "Hint"})
        EXPECT_FALSE(object(name).isVisible) << name;
    EXPECT_TRUE(dimsTheScreen(h, 0.9, 25));
    // Before the start nothing can be pressed.
    h.tap("Take");
    h.tap("Risk");
    EXPECT_FALSE(game().isResultShown());
    EXPECT_EQ(game().state().miniGameClick, 3);

    untilStarted();
    EXPECT_FALSE(object("Title").isVisible);
    EXPECT_EQ(text("Offer"), app::UtilityBasic::comma(first));
    EXPECT_EQ(text("RisksLeft"), "3");
    EXPECT_EQ(text("MaxBonus"), "20,000");
    EXPECT_TRUE(button("Risk").isEnabled());
    EXPECT_TRUE(button("Take").isEnabled());
    for (const char* name : {"Offer", "RisksLeft", "MaxBonus", "Caption1", "Caption2", "SideLeft", "SideRight", "Hint"})
        EXPECT_TRUE(object(name).isVisible) << name;
    // One line says what the two buttons do, between the side pictures.
    EXPECT_NE(text("Hint").find("TAKE"), std::string::npos);
    EXPECT_NE(text("Hint").find("RISK"), std::string::npos);
    EXPECT_GT(object("Hint").contentBounds().xMin, object("SideLeft").contentBounds().xMax);
    EXPECT_LT(object("Hint").contentBounds().xMax, object("SideRight").contentBounds().xMin);
    // The sides stand on the bottom edge; the right one is the left one mirrored.
    const eng::DisplayObject& left = object("SideLeft");
    const eng::DisplayObject& right = object("SideRight");
    EXPECT_EQ(left.anchorY, 1);
    EXPECT_GT(left.xScale, 0);
    EXPECT_DOUBLE_EQ(right.xScale, -left.xScale);
    EXPECT_LT(left.x, h.game().tables.xCenter);
    EXPECT_GT(right.x, h.game().tables.xCenter);
    // The buttons: Take lower left, Risk lower right.
    EXPECT_LT(object("Take").x, object("Risk").x);
    EXPECT_GT(object("Take").y, h.game().tables.yCenter);
}

// Take before any risk pays the first offer: the result at once, the coins on
// disk whole at once, the counter counting up in twenty parts within 950 ms,
// the close at 2000 ms.
TEST_F(RiskGame, takeBeforeAnyRiskCreditsTheFirstOffer) {
    open();
    untilStarted();
    const std::int64_t offer = game().state().totalBonusAmount;
    ASSERT_TRUE(h.tap("Take"));
    // Timers fire on the first frame at or after their time: one frame of slack.
    const double tookAt = nowMs(h);
    EXPECT_TRUE(game().isResultShown());
    EXPECT_TRUE(object("Result").isVisible);
    EXPECT_EQ(text("ResultAmount"), app::UtilityBasic::comma(offer));
    for (const char* name : {"Offer", "RisksLeft", "MaxBonus", "Caption1", "Caption2", "SideLeft", "SideRight",
                             "Risk", "Take"})
        EXPECT_FALSE(object(name).isVisible) << name;

    EXPECT_EQ(coinsWon(), offer);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + offer) << "saved whole when taken";
    h.advanceMs(tookAt + 500 - nowMs(h));
    EXPECT_GT(coinsShown(), 0);
    EXPECT_LT(coinsShown(), offer);
    h.advanceMs(tookAt + 940 - nowMs(h));
    EXPECT_LT(coinsShown(), offer);
    h.advanceMs(tookAt + 990 - nowMs(h));
    EXPECT_EQ(coinsShown(), offer);
    EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + offer);
    // Nothing more to press: a further Take or Risk changes nothing.
    h.tap("Take");
    h.tap("Risk");
    EXPECT_EQ(game().state().miniGameClick, 3);

    h.advanceMs(tookAt + 1990 - nowMs(h));
    EXPECT_EQ(h.overlay(), "SceneMiniOlvex");
    h.advanceMs(tookAt + 2040 - nowMs(h));
    EXPECT_EQ(h.overlay(), "");
    h.advanceMs(2000);
    EXPECT_EQ(coinsWon(), offer);
}

// Three risks: each counts one off and tumbles the amount for a second with
// both buttons deaf; after the third nothing can be pressed and the third
// tumble's last draw is what is credited.
TEST_F(RiskGame, threeRisksTumbleWithDeafButtonsAndPayTheLastDraw) {
    open();
    untilStarted();
    for (int risk = 1; risk <= 3; ++risk) {
        SCOPED_TRACE(risk);
        ASSERT_TRUE(button("Risk").isEnabled());
        ASSERT_TRUE(h.tap("Risk"));
        const double pressedAt = nowMs(h);
        EXPECT_EQ(text("RisksLeft"), std::to_string(3 - risk));
        EXPECT_EQ(game().state().miniGameClick, 3 - risk);
        EXPECT_FALSE(button("Risk").isEnabled());
        EXPECT_FALSE(button("Take").isEnabled());

        std::set<std::int64_t> shown;
        for (int frame = 0; frame < 27; ++frame) {  // 900 ms
            h.harness().advanceFrames(1);
            const std::int64_t offer = shownOffer();
            ASSERT_GE(offer, MinBonus);
            ASSERT_LE(offer, MaxBonus);
            shown.insert(offer);
            if (frame == 10) {  // pressing while it tumbles does nothing
                h.tap("Take");
                h.tap("Risk");
            }
        }
        EXPECT_GT(shown.size(), 10u) << "the amount should visibly tumble";
        EXPECT_FALSE(game().isResultShown());
        EXPECT_EQ(game().state().miniGameClick, 3 - risk);

        h.advanceMs(pressedAt + 1040 - nowMs(h));
        EXPECT_EQ(game().state().totalBonusAmount, shownOffer());
        EXPECT_EQ(button("Risk").isEnabled(), risk < 3);
        EXPECT_EQ(button("Take").isEnabled(), risk < 3);
        if (risk == 3) {
            const std::int64_t last = shownOffer();
            h.tap("Take");
            h.tap("Risk");
            EXPECT_FALSE(game().isResultShown());
            h.advanceMs(pressedAt + 1990 - nowMs(h));
            EXPECT_FALSE(game().isResultShown());
            h.advanceMs(pressedAt + 2040 - nowMs(h));
            ASSERT_TRUE(game().isResultShown());
            EXPECT_EQ(text("ResultAmount"), app::UtilityBasic::comma(last));
            h.advanceMs(pressedAt + 3050 - nowMs(h));
            EXPECT_EQ(coinsWon(), last);
            EXPECT_EQ(h.profileOnDisk().totalAmount, coinsBefore + last);
            h.advanceMs(pressedAt + 3990 - nowMs(h));
            EXPECT_EQ(h.overlay(), "SceneMiniOlvex");
            h.advanceMs(pressedAt + 4040 - nowMs(h));
            EXPECT_EQ(h.overlay(), "");
        }
    }
}

TEST_F(RiskGame, takeAfterARiskPaysTheNewOfferOnly) {
    open();
    untilStarted();
    ASSERT_TRUE(h.tap("Risk"));
    h.advanceMs(1050);
    const std::int64_t second = game().state().totalBonusAmount;
    ASSERT_TRUE(h.tap("Take"));
    EXPECT_EQ(text("ResultAmount"), app::UtilityBasic::comma(second));
    h.advanceMs(1000);
    EXPECT_EQ(coinsWon(), second);
}

TEST_F(RiskGame, soundsOpeningThenResultOnTheBonusChannel) {
    open();
    untilStarted();
    ASSERT_TRUE(h.tap("Take"));
    const auto played = playedSince(h, soundsBefore);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].second, "assets/sound/openSoundMiniGame.wav");
    EXPECT_EQ(played[1], (std::pair<int, std::string>{4, "assets/sound/megaWinSound.wav"}));
}

TEST_F(RiskGame, soundOffPlaysNothingAndPaysTheSame) {
    h.game().gameSettings.soundOn = false;
    open();
    untilStarted();
    const std::int64_t offer = game().state().totalBonusAmount;
    ASSERT_TRUE(h.tap("Take"));
    h.advanceMs(1000);
    EXPECT_TRUE(playedSince(h, soundsBefore).empty());
    EXPECT_EQ(coinsWon(), offer);
}

// The close resumes the machine's paused timers with the time they had left.
TEST_F(RiskGame, closingHandsBackTheMachinesPausedTimers) {
    h.advanceMs(500);
    PausedMachineTimers timers(h, {{"review", 10}, {"autospin", 700}});
    open();
    untilStarted();
    ASSERT_TRUE(h.tap("Take"));
    const double tookAt = nowMs(h);
    h.advanceMs(1500);
    EXPECT_TRUE(timers.firedAt.empty());
    h.advanceMs(600);
    ASSERT_EQ(h.overlay(), "");
    const double closedAt = tookAt + 2000;
    h.advanceMs(800);
    ASSERT_EQ(timers.firedAt.size(), 2u);
    EXPECT_NEAR(timers.firedAt["review"], closedAt + 10, 50);
    EXPECT_NEAR(timers.firedAt["autospin"], closedAt + 700, 50);
}

} // namespace
