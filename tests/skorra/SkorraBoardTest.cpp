// The Skorra board in the running game: its scripted spins, its big-win
// frequency in the profile, and the free spins that never lead to a feature.
#include "tests/support/MachineBoardFixture.h"

#include "app/GameSettings.h"
#include "bonus/SceneMiniSkorra.h"
#include "machines/RoundRules.h"
#include "machines/SceneBoard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using machines::BoardPhase;

constexpr const char* Skorra = "SceneBoardSkorra";

// A returning player with `spins` paid spins on this machine; big wins as
// rare as they get.
app::GameSettings player(std::int64_t spins) {
    app::GameSettings s = morvane::testing::returningPlayer(Skorra, spins);
    s.skorraBigWinFrequency = 40;
    return s;
}

class SkorraBoard : public morvane::testing::MachineBoardFixture {
protected:
    SkorraBoard() : MachineBoardFixture(Skorra) {}
};

TEST_F(SkorraBoard, TheFifthPaidSpinOpensThePickGameWithEightMultiplesOfTenLineMultipliers) {
    app::GameSettings profile = player(4);
    profile.lineMultiplier = 200;
    start(profile);
    const double evaluatedAfter = spinOnce();
    // No expanding wild on this machine: the reels alone take 4200 ms.
    EXPECT_NEAR(evaluatedAfter, 4200, 70);
    EXPECT_EQ(h->overlay(), "SceneMiniSkorra");
    const auto* p = board()->roundOverlayParams().get<machines::PickBonusParams>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->miniGameMinBonus, 2000);
    EXPECT_EQ(p->miniGameMaxMultiplier, 8);
    EXPECT_EQ(p->miniGameClick, 3);
    EXPECT_EQ(p->miniGameMaxBonus, 0);
    EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Skorra], 5);
    EXPECT_EQ(h->profileOnDisk().totalAmount, 300'000 - 40 * 200);
}

// The eleventh paid spin awards eight free spins; they cost nothing, are not
// counted, and neither award more free spins nor open the pick game.
TEST_F(SkorraBoard, TheEleventhPaidSpinAwardsFreeSpinsThatNeverLeadToAFeature) {
    start(player(10));
    spinOnce();
    EXPECT_EQ(h->overlay(), "SceneBonusFreeSpin");
    EXPECT_TRUE(board()->isFreespin());
    EXPECT_EQ(board()->freespinLeft(), 7);
    const std::int64_t gems = gs().totalGem;

    std::set<std::string> overlays;
    std::int64_t coinsLow = gs().totalAmount;
    ASSERT_TRUE(advanceUntil(
        [&] {
            if (!h->overlay().empty()) overlays.insert(h->overlay());
            coinsLow = std::min(coinsLow, gs().totalAmount);
            return h->overlay() == "SceneBonusFreeSpinTotalWin";
        },
        120'000));
    EXPECT_FALSE(board()->isFreespin());
    EXPECT_EQ(overlays.count("SceneMiniSkorra"), 0u);
    EXPECT_EQ(gs().totalSpinTimes[Skorra], 11);
    EXPECT_EQ(gs().totalGem, gems);
    EXPECT_GE(coinsLow, 300'000 - 4000) << "a free spin took coins";
}

// A big-win hit on the first paid spin (N = 1 makes it sure) forces the
// scatter or the bonus and grows the profile's N by 5.
TEST_F(SkorraBoard, ABigWinHitForcesAFeatureAndRaisesTheFrequencyInTheProfile) {
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        app::GameSettings profile = player(0);
        profile.skorraBigWinFrequency = 1;
        start(profile, seed);
        spinOnce();
        const std::string overlay = h->overlay();
        EXPECT_TRUE(overlay == "SceneMiniSkorra" || overlay == "SceneBonusFreeSpin") << seed << " " << overlay;
        EXPECT_EQ(h->profileOnDisk().skorraBigWinFrequency, 6) << seed;
        EXPECT_EQ(h->profileOnDisk().tavikBigWinFrequency, profile.tavikBigWinFrequency);
    }
}

TEST_F(SkorraBoard, PayTableOpensTheSkorraPayTableAndTheBoostPanelChoosesABoost) {
    start(player(20));
    ASSERT_TRUE(h->tap("PayTable"));
    h->advanceMs(300);
    EXPECT_EQ(h->overlay(), "SceneInfoSkorra");
    h->engine().scenes.hideOverlay();
    h->advanceMs(300);
    ASSERT_EQ(h->overlay(), "");

    ASSERT_TRUE(h->tap("Boost"));
    ASSERT_TRUE(h->tap("Use5"));
    EXPECT_EQ(board()->useBoostNumber(), 5);
}

} // namespace

namespace {

// The real road: the scripted bonus round opens the game with the board's
// stakes; its prizes reach the profile and the board is Ready again.
TEST_F(SkorraBoard, ThePickGameOpenedByTheBoardCreditsItsPrizesAndHandsTheBoardBack) {
    start(player(4));
    spinOnce();
    ASSERT_EQ(h->overlay(), "SceneMiniSkorra");
    auto* game = dynamic_cast<bonus::SceneMiniSkorra*>(h->engine().scenes.overlay());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->state().miniGameMaxMultiplier, 8);
    EXPECT_EQ(game->state().miniGameMinBonus, 1000);
    EXPECT_EQ(game->state().miniGameClick, 3);
    EXPECT_EQ(game->state().totalClick, 3);

    h->advanceMs(1200);
    const std::int64_t before = gs().totalAmount;
    std::int64_t total = 0;
    for (int pick = 0; pick < 3 && !game->stopped() && game->state().miniGameClick > 0; ++pick) {
        ASSERT_TRUE(h->tap("Item1"));
        total = game->state().totalBonusAmount;
        h->advanceMs(300);
    }
    EXPECT_GE(total, 1000);
    EXPECT_LE(total, 24'000);
    h->advanceMs(3100);
    EXPECT_EQ(h->overlay(), "");
    EXPECT_EQ(gs().totalAmount, before + total);
    EXPECT_EQ(h->profileOnDisk().totalAmount, before + total);
    EXPECT_EQ(board()->phase(), BoardPhase::Ready);
    EXPECT_TRUE(board()->button("Spin")->isEnabled());
}

} // namespace
