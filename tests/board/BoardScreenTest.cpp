// The Tavik board's screen: reels, controls, free coins, the win
// presentation, what it ignores and how it is left.
#include "tests/board/BoardFixture.h"

#include "machines/BoardScenes.h"
#include "machines/MachineData.h"
#include "machines/WinPresentation.h"
#include "app/UtilityBasic.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>

namespace boardtest {
namespace {

using machines::ReelCount;
using machines::RowCount;

// Checks what the player sees and touches on the board by reading display objects, sounds, alerts
// and saved settings after simulated input. The tests start a fresh game from a profile, then tap,
// press or send keys and advance frames or milliseconds until the screen has caught up. Settings
// change at once while labels follow on a later frame, so a frame is advanced before a text is
// read. Tests that need a win keep spinning until one comes, and stop without settle() so that its
// presentation is still at the beginning.
class BoardScreen : public BoardFixture {};

// Counts children at any depth but not the group passed in. A group holding a sprite and a
// subgroup of three gives 2 + 3 = 5. The cast to Group relies on the kind check before it.
std::size_t countObjects(const eng::Group& g) {
    std::size_t n = g.numChildren();
    for (const auto& c : g.children())
        if (c->kind() == eng::Kind::Group) n += countObjects(static_cast<const eng::Group&>(*c));
    return n;
}

TEST_F(BoardScreen, ReelsComeToRestOnFrames26To126OnTheOutcomeAndCreateNothing) {
    start(player(20), 8);  // a seed whose spin shows no expanding wild
    machines::Reels& reels = board()->reels();
    ASSERT_TRUE(h->tap("Spin"));
    // Counted after the tap, so whatever the start of a spin sets up is part of the baseline and
    // only objects created while the reels turn would show.
    const std::size_t objects = countObjects(board()->view());
    // Holds, for each reel, the last frame on which one of its cells was still moving. The braces
    // matter, since std::max below reads the old value first.
    std::array<int, ReelCount> lastMoving{};
    while (reels.isMoving()) {
        h->harness().advanceFrames(1);
        const int frame = reels.spinFrameCount();
        for (int reel = 0; reel < ReelCount; ++reel)
            for (int row = 0; row < RowCount; ++row)
                if (!reels.atRest(reel, row)) lastMoving[reel] = std::max(lastMoving[reel], frame);
        EXPECT_EQ(countObjects(board()->view()), objects);
    }
    // The last moving frames lie one before the rest: 25 here means that the first reel stands on
    // frame 26, and 125 that the fifth stands on frame 126.
    EXPECT_EQ(lastMoving, (std::array<int, ReelCount>{25, 50, 75, 100, 125}));
    EXPECT_EQ(consoleCount("end moving object"), 1);
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) {
            EXPECT_TRUE(reels.atRest(reel, row));
            // A reel sprite's frame number is the symbol number itself, so it can be compared
            // directly with the grid.
            EXPECT_EQ(reels.sprite(reel, row)->frame(), board()->outcomeGrid()[reel][row]);
        }
}

TEST_F(BoardScreen, DroppedFramesStillLeaveEveryReelAtRestOnItsOutcome) {
    start(player(20));
    machines::Reels& reels = board()->reels();
    ASSERT_TRUE(h->tap("Spin"));
    // As if half the frames had been dropped: the stop comes with reels still turning.
    h->harness().advanceFrames(60);
    // At least one cell of the last reel must still be turning, otherwise stop() would have
    // nothing to bring to rest and the test would prove nothing.
    ASSERT_FALSE(reels.atRest(4, 1) && reels.atRest(4, 2) && reels.atRest(4, 3) && reels.atRest(4, 0));
    // One call has to put the unfinished reels straight onto their outcome, with no further frames
    // to get there.
    reels.stop();
    EXPECT_FALSE(reels.isMoving());
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) {
            EXPECT_TRUE(reels.atRest(reel, row));
            EXPECT_EQ(reels.sprite(reel, row)->frame(), board()->outcomeGrid()[reel][row]);
        }
}

TEST_F(BoardScreen, AShortPressSpinsOnceAndALongPressStartsAutoSpin) {
    start(player(20));
    ASSERT_TRUE(h->press("Spin"));
    // Under the 1000 ms limit, so the release counts as a single spin and brings the count from 20
    // to 21.
    h->advanceMs(900);
    ASSERT_TRUE(h->release("Spin"));
    EXPECT_EQ(gs().totalSpinTimes[Tavik], 21);
    EXPECT_FALSE(board()->isAutospin());
    ASSERT_TRUE(settle());

    ASSERT_TRUE(h->press("Spin"));
    h->advanceMs(1000);
    EXPECT_FALSE(board()->isAutospin());  // not past 1000 ms yet
    h->advanceMs(100);
    EXPECT_TRUE(board()->isAutospin());
    EXPECT_EQ(consoleCount("auto spin is on"), 1);
    // The round begins while the button is still held, so the count is already 22 before the
    // release.
    EXPECT_EQ(gs().totalSpinTimes[Tavik], 22);  // one immediate round
    EXPECT_TRUE(h->find("autoSpinMarker")->isVisible);
    EXPECT_FALSE(board()->button("Spin")->isVisible);
    h->release("Spin");
    EXPECT_EQ(gs().totalSpinTimes[Tavik], 22);  // the release adds none
}

TEST_F(BoardScreen, TouchingTheAutoSpinMarkerEndsTheSeriesAfterTheRunningRound) {
    app::GameSettings profile = player(20);
    profile.tavikBigWinFrequency = 40;
    start(profile);
    ASSERT_TRUE(h->press("Spin"));
    h->advanceMs(1100);
    h->release("Spin");
    // Puts the touch in the middle of the first automatic round, so it must end the series without
    // cutting that round short.
    h->advanceMs(1000);  // reels turning
    ASSERT_TRUE(h->tap("autoSpinMarker"));
    EXPECT_FALSE(board()->isAutospin());
    EXPECT_EQ(consoleCount("auto spin is off"), 1);
    EXPECT_TRUE(board()->button("Spin")->isVisible);
    // Spin is visible again at once but stays disabled, because the running round has not
    // finished.
    EXPECT_FALSE(board()->button("Spin")->isEnabled());
    ASSERT_TRUE(settle());
    const std::int64_t spins = gs().totalSpinTimes[Tavik];
    // Longer than the 10 seconds that the longest wait between automatic spins can take, so a
    // timer left over from the series would have fired by now.
    h->advanceMs(15'000);
    EXPECT_EQ(gs().totalSpinTimes[Tavik], spins);
    if (!board()->isFreespin()) {
        EXPECT_TRUE(board()->button("Menu")->isEnabled());
    }
}

TEST_F(BoardScreen, BetButtonsWalkTheLadderWithASoundAndStopAtItsEnds) {
    app::GameSettings profile = player(20);
    // One step below the top of the ladder, so the first tap reaches the end and the second has
    // nowhere to go.
    profile.lineMultiplier = 5'000'000;
    start(profile);
    const auto text = [&](const char* name) {
        return dynamic_cast<eng::Text*>(board()->view().findByName(name))->text();
    };
    ASSERT_TRUE(h->tap("PlusBet"));
    EXPECT_EQ(h->profileOnDisk().lineMultiplier, 10'000'000);
    EXPECT_EQ(soundPlays(SceneBoard::BetSound), 1);
    h->harness().advanceFrames(1);
    // The total bet is 35 times the line multiplier: 35 × 10,000,000.
    EXPECT_EQ(text("totalBet"), "350,000,000");
    ASSERT_TRUE(h->tap("PlusBet"));
    EXPECT_EQ(gs().lineMultiplier, 10'000'000);
    // The tap at the end of the ladder still reaches the button and is logged, but it plays no
    // sound.
    EXPECT_EQ(soundPlays(SceneBoard::BetSound), 1);

    // Set directly in the live settings to get near the lower end. The first tap goes from 200 to
    // 100 and the second stays there.
    gs().lineMultiplier = 200;
    ASSERT_TRUE(h->tap("MinusBet"));
    ASSERT_TRUE(h->tap("MinusBet"));
    EXPECT_EQ(h->profileOnDisk().lineMultiplier, 100);
    // One sound from the way up and one from the way down, as the two taps at the ends are silent.
    EXPECT_EQ(soundPlays(SceneBoard::BetSound), 2);
    h->harness().advanceFrames(1);
    EXPECT_EQ(text("totalBet"), "3,500");
    EXPECT_EQ(consoleCount("PlusBet pressed"), 2);
    EXPECT_EQ(consoleCount("MinusBet pressed"), 2);
}

TEST_F(BoardScreen, alertsAreDrawnAsTheGamesOwnPanel) {
    app::GameSettings profile = player(20);
    profile.startTime = Now - 1800;  // free coins due: their alert opens
    start(profile);
    ASSERT_TRUE(h->tap("FreeCoins"));
    ASSERT_NE(h->alert(), nullptr);
    h->advanceMs(300);
    eng::Group& layer = h->engine().alerts.layer();
    // The dialog is the layer's only child, and its own first child is the backdrop. Children are
    // drawn in order, so the first lies beneath the rest.
    ASSERT_EQ(layer.numChildren(), 1u);
    const auto& dialog = static_cast<eng::Group&>(*layer.child(0)).children();
    // A dimmed backdrop over the whole visible screen, beneath the panel.
    auto* backdrop = dynamic_cast<eng::Rect*>(dialog.front().get());
    ASSERT_NE(backdrop, nullptr);
    const auto& area = h->engine().content();
    EXPECT_GE(backdrop->width(), area.visibleWidth);
    EXPECT_GE(backdrop->height(), area.visibleHeight);
    // What shows on screen is the fill's alpha times the object's own alpha, so neither alone
    // would prove the dimming.
    EXPECT_GT(backdrop->fill.a * backdrop->alpha, 0.4);
    // Every text in the game font; the button a themed picture with its label.
    int texts = 0;
    // A std::function, because the lambda has to call itself for nested groups.
    std::function<void(const eng::DisplayObject&)> walk = [&](const eng::DisplayObject& o) {
        if (auto* t = dynamic_cast<const eng::Text*>(&o)) {
            EXPECT_EQ(t->font(), app::ScreenLayout::font) << t->text();
            ++texts;
        }
        if (auto* g = dynamic_cast<const eng::Group*>(&o))
            for (const auto& c : g->children()) walk(*c);
    };
    walk(*layer.child(0));
    // Guards the font check above: a walk that found no texts would otherwise pass without having
    // compared anything.
    EXPECT_GE(texts, 3);
    auto* button = dynamic_cast<eng::Button*>(layer.findByName("Play Now!"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->file(), "assets/graphics/alertButton.png");
    EXPECT_EQ(button->pressedFile(), "assets/graphics/alertButtonClick.png");
    EXPECT_TRUE(h->engine().missingAssets().empty());
    ASSERT_TRUE(h->tap("Play Now!"));
    EXPECT_EQ(h->alert(), nullptr);
}

TEST_F(BoardScreen, FreeCoinsPayByLevelWithTheirAlert) {
    struct Case {
        double score;
        std::int64_t amount;
        const char* text;
    };
    // The three scores stand for three levels, and the award grows with them from 1,000 to 5,000
    // to 10,000 coins.
    for (const Case c : {Case{1, 1000, "1,000"}, Case{450, 5000, "5,000"}, Case{1250, 10000, "10,000"}}) {
        SCOPED_TRACE(c.amount);
        app::GameSettings profile = player(20);
        profile.totalScore = c.score;
        profile.startTime = Now - 1800;  // due now
        start(profile);
        // Looked up anew in every case, since start() replaces the whole game and with it this
        // text object.
        auto* countdown = dynamic_cast<eng::Text*>(board()->view().findByName("countdown"));
        EXPECT_EQ(countdown->text(), "now!");
        const std::int64_t coins = gs().totalAmount;
        ASSERT_TRUE(h->tap("FreeCoins"));
        EXPECT_EQ(gs().totalAmount, coins + c.amount);
        // Taking the coins sets the start time to the present, which begins the next wait of 1800
        // seconds and gives the 00:30:00 read below.
        EXPECT_EQ(h->profileOnDisk().startTime, h->game().nowSeconds());
        ASSERT_NE(h->alert(), nullptr);
        EXPECT_EQ(h->alert()->title, "Free Coins Awarded!");
        EXPECT_EQ(h->alert()->message, std::string("Congratulations! You just received ") + c.text +
                                           " free coins! Continue playing, and get higher free coin amounts as "
                                           "you reach higher levels!");
        EXPECT_EQ(h->alert()->buttons, std::vector<std::string>{"Play Now!"});
        h->pressAlert("Play Now!");
        h->harness().advanceFrames(1);
        EXPECT_EQ(countdown->text(), "00:30:00");
    }
}

TEST_F(BoardScreen, FreeCoinsEarlyCostTwoGemsOrPointToTheGemShop) {
    app::GameSettings profile = player(20);
    // Exactly the price of one early award, so the first purchase empties the purse and the second
    // try meets the other alert.
    profile.totalGem = 2;
    start(profile);
    const std::int64_t coins = gs().totalAmount;
    ASSERT_TRUE(h->tap("FreeCoins"));
    ASSERT_NE(h->alert(), nullptr);
    EXPECT_EQ(h->alert()->title, "Speed Up!");
    EXPECT_EQ(h->alert()->message, "Use 2 gems to win more free coins right now!");
    EXPECT_EQ(h->alert()->buttons, (std::vector<std::string>{"Next Time", "Use Gems"}));
    ASSERT_TRUE(h->pressAlert("Use Gems"));
    EXPECT_EQ(h->alert(), nullptr);  // no award alert
    EXPECT_EQ(h->profileOnDisk().totalGem, 0);
    EXPECT_EQ(h->profileOnDisk().totalAmount, coins + 1000);

    // Only 60 of the 1800 seconds pass, so the coins are still not due and the lack of gems
    // decides which alert opens.
    h->harness().clockSeconds(60);
    ASSERT_TRUE(h->tap("FreeCoins"));
    ASSERT_NE(h->alert(), nullptr);
    EXPECT_EQ(h->alert()->message, "Get more gems to win more free coins right now!");
    EXPECT_EQ(h->alert()->buttons, (std::vector<std::string>{"Next Time", "Get Gems"}));
    ASSERT_TRUE(h->pressAlert("Next Time"));
    // Declining leaves the balance where the first purchase put it.
    EXPECT_EQ(gs().totalAmount, coins + 1000);
    EXPECT_EQ(gs().totalGem, 0);
}

TEST_F(BoardScreen, GemsGoneWhileTheSpeedUpOfferIsOpenBuyNothing) {
    app::GameSettings profile = player(20);
    profile.totalGem = 2;
    start(profile);
    const std::int64_t coins = gs().totalAmount;
    ASSERT_TRUE(h->tap("FreeCoins"));
    ASSERT_NE(h->alert(), nullptr);
    gs().totalGem = 1;  // spent elsewhere while the offer stood
    // The answer has to check the gems again. Relying on the check made when the offer opened
    // would take 2 from a balance of 1.
    ASSERT_TRUE(h->pressAlert("Use Gems"));
    EXPECT_EQ(gs().totalGem, 1);
    EXPECT_EQ(gs().totalAmount, coins);
}

TEST_F(BoardScreen, alertsTakeEnterForTheirDefaultAndEscapeForTheirCancelOrOnlyButton) {
    app::GameSettings profile = player(20);
    // With no gems the alert offers the shop instead of a purchase, so the overlay shows which of
    // the two buttons a key has pressed.
    profile.totalGem = 0;
    start(profile);
    // Two buttons: Escape is "Next Time" (nothing opens), Enter "Get Gems".
    for (const auto& [key, shop] : {std::pair{"escape", ""}, std::pair{"return", "SceneBuyGems"}}) {
        ASSERT_TRUE(h->tap("FreeCoins"));
        ASSERT_NE(h->alert(), nullptr);
        EXPECT_EQ(h->alert()->buttons, (std::vector<std::string>{"Next Time", "Get Gems"}));
        h->engine().key("space");  // any other key leaves it open
        EXPECT_NE(h->alert(), nullptr);
        h->engine().key(key);
        EXPECT_EQ(h->alert(), nullptr) << key;
        // Gives the shop time to open. After Escape the same wait shows that none does.
        h->advanceMs(400);
        EXPECT_EQ(h->overlay(), shop) << key;
        EXPECT_EQ(h->currentScene(), Tavik) << key;  // Escape never reached the board beneath
    }
    // The cancelling button is drawn apart from the one that goes ahead.
    h->engine().scenes.hideOverlay();
    // The Enter case ran last and left the gem shop open, and it has to be gone before the board
    // takes the next tap.
    h->advanceMs(400);
    ASSERT_TRUE(h->tap("FreeCoins"));
    h->advanceMs(300);
    auto* cancel = dynamic_cast<eng::Button*>(h->engine().alerts.layer().findByName("Next Time"));
    auto* ahead = dynamic_cast<eng::Button*>(h->engine().alerts.layer().findByName("Get Gems"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(ahead, nullptr);
    // Different picture files are the sign that the two buttons can be told apart.
    EXPECT_NE(cancel->file(), ahead->file());
    EXPECT_TRUE(h->engine().missingAssets().empty());
    // Closes the alert opened for the picture check, so the part with a single button starts from
    // the bare board.
    h->engine().key("escape");
    // One button takes either key.
    gs().startTime = Now - 1800;
    for (const char* key : {"escape", "return"}) {
        ASSERT_TRUE(h->tap("FreeCoins"));
        ASSERT_NE(h->alert(), nullptr);
        ASSERT_EQ(h->alert()->buttons.size(), 1u);
        h->engine().key(key);
        EXPECT_EQ(h->alert(), nullptr) << key;
        EXPECT_EQ(h->currentScene(), Tavik) << key;
        // The award just taken has restarted the wait, so the coins must be made due again or the
        // next tap would open the alert with two buttons.
        gs().startTime = Now - 1800;
    }
}

TEST_F(BoardScreen, TheVideoRewardDisablesTheButtonsForASecondAndPays3000) {
    start(player(20));
    const std::int64_t coins = gs().totalAmount;
    ASSERT_TRUE(h->tap("VideoAd"));
    EXPECT_EQ(h->harness().videoAds().shown, std::vector<std::string>{"interstitial"});
    EXPECT_FALSE(board()->button("Spin")->isEnabled());
    // One millisecond before the second is over, to show that the buttons are not enabled early.
    h->advanceMs(999);
    EXPECT_FALSE(board()->button("Menu")->isEnabled());
    // The first millisecond completes the second, and the other 450 leave time for the 3000 coins
    // to be credited.
    h->advanceMs(1 + 450);
    EXPECT_EQ(gs().totalAmount, coins + 3000);
    EXPECT_TRUE(board()->button("Menu")->isEnabled());

    h->harness().videoAds().available = false;
    ASSERT_TRUE(h->tap("VideoAd"));
    // Still the one ad from before. With none available the tap shows nothing and must not disable
    // the buttons either.
    EXPECT_EQ(h->harness().videoAds().shown.size(), 1u);
    EXPECT_TRUE(board()->button("Spin")->isEnabled());
}

TEST_F(BoardScreen, TouchesDuringARoundOrUnderAModalOverlayChangeNothing) {
    start(player(20));
    ASSERT_TRUE(h->tap("Spin"));
    // A copy, although gs() returns a reference. It is taken after the tap, so the stake of the
    // running round is already part of it.
    const app::GameSettings before = gs();
    // The results of the taps are ignored on purpose, because only the unchanged settings, scene
    // and overlay count.
    for (const char* name : {"Spin", "PlusBet", "MinusBet", "Menu", "FreeCoins", "Buy", "PayTable"}) h->tap(name);
    EXPECT_EQ(gs(), before);
    EXPECT_EQ(h->currentScene(), Tavik);
    EXPECT_EQ(h->overlay(), "");
    ASSERT_TRUE(settle());

    ASSERT_TRUE(h->tap("PayTable"));
    h->advanceMs(200);
    ASSERT_EQ(h->overlay(), "SceneInfoTavik");
    // A second copy, taken with the pay table open, since the round in between has changed the
    // settings.
    const app::GameSettings under = gs();
    h->tap("Spin");
    h->tap("PlusBet");
    // Long enough for a spin started beneath the overlay to show in the settings.
    h->advanceMs(5000);
    EXPECT_EQ(gs(), under);
    EXPECT_FALSE(board()->reels().isMoving());
}

TEST_F(BoardScreen, aPaidWinCountsUpOverTheReelsAndItsSymbolsPulseUntilTheNextSpin) {
    app::GameSettings profile = player(20);
    profile.tavikBigWinFrequency = 40;
    start(profile, 3);
    machines::WinPresentation& win = board()->winPresentation();
    // Stops right after the first winning spin, without a settle(), so the count-up has barely
    // begun when it is read below.
    for (int spin = 0; spin < 40 && board()->lastWin() <= 0; ++spin) {
        ASSERT_TRUE(settle());
        spinOnce();
    }
    const std::int64_t paid = board()->lastWin();
    ASSERT_GT(paid, 0);
    ASSERT_NE(win.winCount(), nullptr);
    EXPECT_TRUE(win.winCount()->effectivelyVisible());
    // Large digits, counting up from below the amount to exactly the amount.
    EXPECT_GE(win.winCount()->fontSize(), 40);
    // Strips the thousands separators so that the shown amount can be compared as a number:
    // "1,250" becomes 1250.
    const auto value = [&] {
        std::string digits;
        for (char c : win.winCount()->text()) if (c != ',') digits += c;
        return std::stoll(digits);
    };
    EXPECT_LT(value(), paid);
    h->advanceMs(600);
    const std::int64_t midway = value();
    EXPECT_LE(midway, paid);
    h->advanceMs(machines::WinPresentation::CountUpMs);
    EXPECT_EQ(win.winCount()->text(), app::UtilityBasic::comma(paid));
    // The lit symbols pulse: their scale changes over a beat.
    const auto& lit = win.borderVisibleIndex();
    // The list is flat and counts from 1: reel, row, reel, row. Two entries are therefore one
    // cell, and the values 1, 3 mean litSymbol(0, 2).
    ASSERT_GE(lit.size(), 2u);
    eng::Sprite* symbol = win.litSymbol(lit[0] - 1, lit[1] - 1);
    ASSERT_TRUE(symbol->effectivelyVisible());
    std::set<double> scales;
    // Thirty frames are one second. The set keeps only different scales, so a symbol standing
    // still would leave a single entry.
    for (int f = 0; f < 30; ++f) {
        scales.insert(symbol->xScale);
        h->harness().advanceFrames(1);
    }
    EXPECT_GT(scales.size(), 5u);
    // Lines: thick, over a fainter glow of the same colour, from the palette.
    ASSERT_NE(win.shownLine(), nullptr);
    EXPECT_GE(win.shownLine()->strokeWidth, 5);
    const auto& palette = machines::WinPresentation::WinLinePalette;
    EXPECT_NE(std::find(palette.begin(), palette.end(), win.shownLine()->color), palette.end());
    int glows = 0;
    // Glow and line share a parent, so the other polylines found there are the glows. They must be
    // wider and partly transparent to show around the line.
    for (const auto& o : win.shownLine()->parent()->children())
        if (auto* p = dynamic_cast<eng::Polyline*>(o.get()); p && p != win.shownLine()) {
            EXPECT_GT(p->strokeWidth, win.shownLine()->strokeWidth);
            EXPECT_LT(p->color.a, 1);
            ++glows;
        }
    EXPECT_GE(glows, 1);

    // The largest amounts shrink to stay within the reel window.
    for (std::int64_t amount : {paid, std::int64_t{9'223'372'036'854'775'807}}) {
        // Called directly, as no spin could be made to pay the second amount, the largest 64-bit
        // value. With its separators it is 25 characters long.
        win.presentWin(amount, board()->outcomeGrid(), h->engine().gameOwner());
        h->advanceMs(machines::WinPresentation::BannerDoneMs + 100);
        const auto digits = win.winCount()->contentBounds();
        // Borders of the first and last reel serve as the left and right edge of the reel window.
        const auto first = win.border(0, 1)->contentBounds(), last = win.border(4, 1)->contentBounds();
        EXPECT_GE(digits.xMin, first.xMin) << amount;
        EXPECT_LE(digits.xMax, last.xMax) << amount;
    }
    // Then the amount leaves the middle for the banner at the bottom of the
    // reel window, where it stays while the lines cycle.
    EXPECT_TRUE(win.countOnBanner());
    // The vertical axis points down, so a larger yMin means lower on the screen. The banner has to
    // start below the third row.
    EXPECT_GT(win.banner()->contentBounds().yMin, win.border(2, 2)->contentBounds().yMax);
    // The banner may hang over the lower edge of the fourth row by at most a quarter of a cell:
    // with cells 100 high, by less than 25.
    EXPECT_LT(win.banner()->contentBounds().yMax,
              win.border(2, 3)->contentBounds().yMax + 0.25 * (win.border(2, 3)->contentBounds().yMax -
                                                                win.border(2, 3)->contentBounds().yMin));

    ASSERT_TRUE(settle());
    ASSERT_TRUE(h->tap("Spin"));
    EXPECT_FALSE(win.winCount()->effectivelyVisible());
    // The pointer comes from the earlier win. The sprite still exists after the new spin has
    // started and is only hidden.
    EXPECT_FALSE(symbol->effectivelyVisible());
}

TEST_F(BoardScreen, aMegaWinIsCountedInItsPopUpThenRestsOnABannerOffTheReels) {
    app::GameSettings profile = player(20);
    profile.tavikBigWinFrequency = 1;  // every spin a big win
    profile.totalScore = 450;          // and no level reached on the way
    start(profile, 3);
    // At the first-run multiplier this is 3,500, so a mega win has to pay 10,500 or more.
    const std::int64_t bet = machines::totalBet(*board()->definition().data, gs().lineMultiplier);
    std::int64_t before = 0;
    for (int spin = 0; spin < 30 && h->overlay() != "SceneBonusMegaWin"; ++spin) {
        ASSERT_TRUE(settle());
        // Read again before every spin, so that after the loop it holds the balance from just
        // before the mega win.
        before = gs().totalAmount;
        spinOnce();
        // The pop-up opens a frame after the round is done, and the loop condition would miss it
        // without this step.
        h->harness().advanceFrames(1);
    }
    ASSERT_EQ(h->overlay(), "SceneBonusMegaWin");
    const std::int64_t paid = board()->lastWin();
    ASSERT_GE(paid, 3 * bet);
    machines::WinPresentation& win = board()->winPresentation();
    // Nothing counts beneath the pop-up; the pop-up counts the win itself.
    EXPECT_FALSE(win.winCount() && win.winCount()->effectivelyVisible());
    auto* shown = dynamic_cast<eng::Text*>(h->engine().scenes.overlay()->view().findByName("megaWinAmount"));
    ASSERT_NE(shown, nullptr);
    // The pop-up is still counting, so the full amount may not be on show yet.
    EXPECT_NE(shown->text(), app::UtilityBasic::comma(paid));
    h->advanceMs(1500);
    EXPECT_EQ(h->overlay(), "SceneBonusMegaWin");
    // The same text object read after the count: it must end on the exact amount while the pop-up
    // is still open.
    EXPECT_EQ(shown->text(), app::UtilityBasic::comma(paid));
    // Once it has gone, the board shows the amount on its banner, below the
    // middle row, and it is what was credited.
    ASSERT_TRUE(advanceUntil([&] { return h->overlay().empty(); }, 3000));
    // The board takes over the amount only after the overlay has gone, so it gets two frames to
    // show it.
    h->harness().advanceFrames(2);
    ASSERT_NE(win.winCount(), nullptr);
    EXPECT_TRUE(win.winCount()->effectivelyVisible());
    EXPECT_TRUE(win.countOnBanner());
    EXPECT_EQ(win.winCount()->text(), app::UtilityBasic::comma(paid));
    const auto banner = win.banner()->contentBounds(), middleRow = win.border(2, 2)->contentBounds();
    EXPECT_GT(banner.yMin, middleRow.yMax);
    EXPECT_GT(win.banner()->alpha, 0.99);
    ASSERT_TRUE(settle());
    // Stake out, win in, nothing else. The profile's score keeps a level bonus from disturbing
    // this sum.
    EXPECT_EQ(gs().totalAmount, before - bet + paid);
}

TEST_F(BoardScreen, theBonusSymbolsPulseOverAGlowBeforeThePickGameOpens) {
    start(player(8));  // the ninth paid spin opens the pick game
    ASSERT_TRUE(h->tap("Spin"));
    // Waits by hand instead of through spinOnce(), which would run on until the marking this test
    // looks at is over.
    ASSERT_TRUE(advanceUntil([&] { return board()->phase() != BoardPhase::Spinning; }, 11'000));
    machines::WinPresentation& win = board()->winPresentation();
    const machines::MachineData& data = *board()->definition().data;
    ASSERT_TRUE(board()->marksTriggers());
    // The scripted bonus spin marks as many cells as bonusLineIndex has entries. The loop below
    // then checks that they hold the bonus symbol.
    ASSERT_EQ(win.markedCells().size(), data.bonusLineIndex.size());
    for (const machines::Cell& c : win.markedCells()) {
        EXPECT_EQ(board()->outcomeGrid()[c.reel][c.row], data.bonusIndex);
        EXPECT_TRUE(win.glow(c.reel, c.row)->effectivelyVisible());
        EXPECT_TRUE(win.litSymbol(c.reel, c.row)->effectivelyVisible());
    }
    const machines::Cell first = win.markedCells().front();
    std::set<double> scales;
    // Only 12 frames, 400 ms, so that the sampling ends while the symbols are still marked.
    for (int f = 0; f < 12; ++f) {
        scales.insert(win.litSymbol(first.reel, first.row)->xScale);
        h->harness().advanceFrames(1);
    }
    EXPECT_GT(scales.size(), 4u);
    // Meanwhile the board counts as under its overlay: a tap on Spin takes nothing.
    EXPECT_EQ(board()->phase(), BoardPhase::Overlay);
    const std::int64_t coins = gs().totalAmount;
    h->tap("Spin");
    // The overlay phase already refuses input although no overlay is visible yet, which the empty
    // name on the next line confirms.
    EXPECT_EQ(gs().totalAmount, coins);
    EXPECT_EQ(h->overlay(), "");
    ASSERT_TRUE(advanceUntil([&] { return h->overlay() == "SceneMiniTavik"; }, 1500));
    EXPECT_FALSE(board()->marksTriggers());
}

TEST(WinLinePalette, everyColourIsBrightAndSaturatedEnoughToReadOnAnyTheme) {
    // The themes' reels run from deep purple to dark brown: a line colour
    // needs one strong channel and must not be grey.
    for (const eng::Color& c : machines::WinPresentation::WinLinePalette) {
        const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        // Taken over the three colour channels: 1.0, 0.5, 0.4 passes with a spread of 0.6, while a
        // light grey of 0.8 throughout is bright enough but has a spread of 0.
        EXPECT_GE(hi, 0.75);
        EXPECT_GE(hi - lo, 0.45);
        EXPECT_EQ(c.a, 1);
    }
}

TEST_F(BoardScreen, WinningLinesCycleInOrderChimingOncePerLineAndTheNextSpinClearsThem) {
    app::GameSettings profile = player(20);
    profile.tavikBigWinFrequency = 40;
    start(profile, 3);
    machines::WinPresentation& win = board()->winPresentation();
    // Needs two winning lines in one round, since a single line would not show any order or change
    // of colour.
    for (int spin = 0; spin < 40 && board()->winningLineIndex().size() < 2; ++spin) {
        ASSERT_TRUE(settle());
        spinOnce();
    }
    const std::vector<int> lines = board()->winningLineIndex();
    ASSERT_GE(lines.size(), 2u);
    // The board lists its lines in ascending order, which the expected sequence below takes over
    // as it is.
    ASSERT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // Borders: reels 1..run of every winning line, a cell once per line.
    const auto evaluation = machines::evaluateLines(*board()->definition().data, board()->outcomeGrid());
    // Brings the evaluated cells into the flat form of the presentation, counted from 1: reel 0,
    // row 2 becomes 1, 3. A cell shared by two lines appears twice.
    std::vector<int> flat;
    for (const auto& c : evaluation.borderVisibleIndex(*board()->definition().data)) {
        flat.push_back(c.reel + 1);
        flat.push_back(c.row + 1);
    }
    EXPECT_EQ(win.borderVisibleIndex(), flat);

    // The first line has already chimed by now, hence one less than the number of lines in the
    // comparison further down.
    const int chimes = soundPlays(machines::WinPresentation::WinLineSound);
    std::vector<int> shown{win.shownLineNumber()};
    std::vector<eng::Color> colours{win.shownLine()->color};
    // Two full passes at one line a second. The first line is recorded before the loop, so three
    // lines give seven entries.
    for (std::size_t i = 0; i < 2 * lines.size(); ++i) {
        h->advanceMs(1000);
        shown.push_back(win.shownLineNumber());
        colours.push_back(win.shownLine()->color);
    }
    std::vector<int> expected;
    for (std::size_t i = 0; i <= 2 * lines.size(); ++i) expected.push_back(lines[i % lines.size()]);
    EXPECT_EQ(shown, expected);
    // The first line chimed as it was drawn; each other line chimes on the
    // first pass only, and the second pass is quiet.
    EXPECT_EQ(soundPlays(machines::WinPresentation::WinLineSound) - chimes, static_cast<int>(lines.size()) - 1);
    // Compared by their three channels, with the vector serving as a key that std::set can order.
    std::set<std::vector<double>> distinct;
    for (const auto& colour : colours) distinct.insert({colour.r, colour.g, colour.b});
    EXPECT_GT(distinct.size(), 1u);  // a fresh colour per line

    ASSERT_TRUE(settle());
    ASSERT_TRUE(h->tap("Spin"));
    EXPECT_EQ(board()->reels().spinFrameCount(), 0);  // cleared before the reels move
    // The pointer to the shown line has to be null now, so code that reads shownLine() must check
    // it before use.
    EXPECT_EQ(win.shownLine(), nullptr);
    EXPECT_FALSE(win.isCycling());
    // Walks the pairs two entries at a time and takes 1 off again, because border() counts from 0.
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
        eng::Sprite* border = win.border(flat[i] - 1, flat[i + 1] - 1);
        EXPECT_EQ(border->frame(), 30);
        EXPECT_FALSE(border->isPlaying());
    }
}

TEST_F(BoardScreen, LeavingTheBoardCancelsEverythingItOwns) {
    app::GameSettings profile = player(20);
    profile.tavikBigWinFrequency = 40;
    start(profile, 3);
    for (int spin = 0; spin < 40 && board()->winningLineIndex().size() < 2; ++spin) {
        ASSERT_TRUE(settle());
        spinOnce();
    }
    ASSERT_TRUE(settle());
    // The lines keep cycling after the board is Ready, so there is a running timer for the
    // departure to cancel.
    ASSERT_TRUE(board()->winPresentation().isCycling());
    // Has to be read before leaving, since board() no longer finds a SceneBoard once the menu is
    // the current scene.
    const eng::OwnerId owner = board()->roundOwner();
    ASSERT_TRUE(h->tap("Menu"));
    h->advanceMs(500);
    ASSERT_EQ(h->currentScene(), "SceneMenu");
    EXPECT_FALSE(h->engine().scheduler.ownerAlive(owner));
    const int chimes = soundPlays(machines::WinPresentation::WinLineSound);
    // Twenty steps of the line cycle, had it gone on, with no new chime allowed in that time.
    h->advanceMs(20'000);
    EXPECT_EQ(soundPlays(machines::WinPresentation::WinLineSound), chimes);
    // With no board on show there is no machine to describe, and the dump is null.
    EXPECT_TRUE(machines::dumpMachine(h->engine()).is_null());
}

TEST_F(BoardScreen, EnteringShowsAFreshBoardAndDiscardsTheLobby) {
    start(player(20));
    EXPECT_EQ(h->engine().scenes.liveScenes(), std::vector<std::string>{Tavik});
    EXPECT_EQ(soundPlays(SceneBoard::OpenSound), 1);
    // A snapshot that does not follow the game, which is why the checks after the spin ask for new
    // dumps.
    const nlohmann::json d = machines::dumpMachine(h->engine());
    EXPECT_EQ(d["phase"], "Ready");
    EXPECT_EQ(d["lastWin"], 0);
    EXPECT_EQ(d["useBoostNumber"], 1);
    // The grid is listed reel first: five reels of four rows.
    EXPECT_EQ(d["endingFrameIndex"].size(), 5u);
    EXPECT_EQ(d["endingFrameIndex"][0].size(), 4u);
    EXPECT_EQ(d["buttonsEnabled"].size(), 11u);
    EXPECT_EQ(d["buttonsEnabled"]["Spin"], true);
    ASSERT_TRUE(h->tap("Spin"));
    EXPECT_EQ(machines::dumpMachine(h->engine())["phase"], "Spinning");
    EXPECT_EQ(machines::dumpMachine(h->engine())["buttonsEnabled"]["Menu"], false);
}

TEST_F(BoardScreen, EveryButtonIsOnScreenAtCommonWindowSizes) {
    // The width and height stand for a common, a very wide and a nearly square window. The name
    // hgt keeps clear of h, the harness.
    for (const auto& [w, hgt] : {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        start(player(20), 7, w, hgt);
        const eng::ContentArea& area = h->engine().content();
        std::vector<eng::DisplayObject::Bounds> boxes;
        for (const auto& [name, b] : board()->buttons()) {
            const auto box = b->contentBounds();
            // Half a unit of tolerance, so that rounding in the layout does not count as leaving
            // the screen.
            EXPECT_GE(box.xMin, area.visibleX - 0.5) << name;
            EXPECT_GE(box.yMin, area.visibleY - 0.5) << name;
            EXPECT_LE(box.xMax, area.visibleX + area.visibleWidth + 0.5) << name;
            EXPECT_LE(box.yMax, area.visibleY + area.visibleHeight + 0.5) << name;
            // A button is compared only with those before it, which covers each pair once. The
            // comparisons are strict, so buttons that merely touch do not overlap.
            for (const auto& other : boxes)
                EXPECT_FALSE(box.xMin < other.xMax && other.xMin < box.xMax && box.yMin < other.yMax &&
                             other.yMin < box.yMax)
                    << name << " overlaps another button";
            // Added after the comparison, as a box would otherwise be found to overlap itself.
            boxes.push_back(box);
        }
    }
}

TEST_F(BoardScreen, EscapeLeavesForTheLobbyOnlyWhenMenuCould) {
    start(player(), 8);
    // Mid-round every button is disabled, Menu too: Escape does nothing.
    ASSERT_TRUE(h->tap("Spin"));
    // A tenth of a second into the round, long before the reels stop.
    h->advanceMs(100);
    h->engine().key("escape");
    h->advanceMs(100);
    EXPECT_EQ(h->currentScene(), Tavik);
    // Outlasts even the longest round seen here, an expanding wild at 10150 ms, so the board can
    // be Ready again.
    h->advanceMs(11'000);
    ASSERT_EQ(board()->phase(), BoardPhase::Ready);
    h->engine().key("escape");
    h->advanceMs(200);
    // The same key that did nothing during the round now leaves, so it was the state of the board
    // that decided.
    EXPECT_EQ(h->currentScene(), "SceneMenu");
}

} // namespace
} // namespace boardtest
