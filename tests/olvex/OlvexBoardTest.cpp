// The Olvex board in the running game: its scripted spins, the risk game
// with its coin range, its big-win frequency in the profile, and the free
// spins that never lead to a feature.
#include "tests/support/MachineBoardFixture.h"

#include "app/GameSettings.h"
#include "machines/RoundRules.h"
#include "machines/SceneBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using machines::BoardPhase;

constexpr const char* Olvex = "SceneBoardOlvex";

// A returning player with `spins` paid spins on this machine; big wins as
// rare as they get.
app::GameSettings player(std::int64_t spins) {
    app::GameSettings s = morvane::testing::returningPlayer(Olvex, spins);
    s.olvexBigWinFrequency = 40;
    return s;
}

class OlvexBoard : public morvane::testing::MachineBoardFixture {
protected:
    OlvexBoard() : MachineBoardFixture(Olvex) {}
};

// The second paid spin opens the risk game with a coin range from the total
// bet (40 lines × 200 = 8,000: offers 800 to 40,000); Take pays the offer and
// the board is Ready again after the close.
TEST_F(OlvexBoard, TheSecondPaidSpinOpensTheRiskGameWithItsCoinRange) {
    app::GameSettings profile = player(1);
    profile.lineMultiplier = 200;
    start(profile);
    const double evaluatedAfter = spinOnce();
    // No expanding wild on this machine: the reels alone take 4200 ms.
    EXPECT_NEAR(evaluatedAfter, 4200, 70);
    ASSERT_EQ(h->overlay(), "SceneMiniOlvex");
    const auto* p = board()->roundOverlayParams().get<machines::PickBonusParams>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->miniGameMinBonus, 800);
    EXPECT_EQ(p->miniGameMaxBonus, 40000);
    EXPECT_EQ(p->miniGameClick, 3);
    EXPECT_EQ(p->miniGameMaxMultiplier, 0);
    EXPECT_EQ(h->profileOnDisk().totalSpinTimes[Olvex], 2);

    h->advanceMs(1500);  // the title, and the spin's own credit, are over
    EXPECT_TRUE(textShown("40,000"));
    const std::int64_t before = gs().totalAmount;
    const std::string offer = [&] {
        for (const auto& t : h->texts())
            if (t.text != "40,000" && t.text != "3") return t.text;
        return std::string();
    }();
    ASSERT_TRUE(h->tap("Take"));
    ASSERT_TRUE(advanceUntil([&] { return h->overlay().empty(); }, 3000));
    std::string digits;
    for (char ch : offer)
        if (ch != ',') digits += ch;
    EXPECT_EQ(gs().totalAmount - before, std::stoll(digits));
    EXPECT_GE(gs().totalAmount - before, 800);
    EXPECT_LE(gs().totalAmount - before, 40000);
    h->harness().advanceFrames(2);
    EXPECT_EQ(board()->phase(), BoardPhase::Ready);
    EXPECT_TRUE(board()->button("Spin")->isEnabled());
}

// The sixth paid spin awards eight free spins; they cost nothing, are not
// counted, and neither award more free spins nor open the risk game.
TEST_F(OlvexBoard, TheSixthPaidSpinAwardsFreeSpinsThatNeverLeadToAFeature) {
    start(player(5));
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
    EXPECT_EQ(overlays.count("SceneMiniOlvex"), 0u);
    EXPECT_EQ(gs().totalSpinTimes[Olvex], 6);
    EXPECT_EQ(gs().totalGem, gems);
    EXPECT_GE(coinsLow, 300'000 - 4000) << "a free spin took coins";
}

// The first paid spin goes through the big-win draw (N = 1 makes it sure): it
// forces the scatter or the bonus, and the profile's N grows by 5.
TEST_F(OlvexBoard, TheFirstPaidSpinCanBeABigWinThatRaisesTheFrequencyInTheProfile) {
    std::set<std::string> seen;
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        app::GameSettings profile = player(0);
        profile.olvexBigWinFrequency = 1;
        start(profile, seed);
        spinOnce();
        const std::string overlay = h->overlay();
        EXPECT_TRUE(overlay == "SceneMiniOlvex" || overlay == "SceneBonusFreeSpin") << seed << " " << overlay;
        seen.insert(overlay);
        EXPECT_EQ(h->profileOnDisk().olvexBigWinFrequency, 6) << seed;
        EXPECT_EQ(h->profileOnDisk().skorraBigWinFrequency, profile.skorraBigWinFrequency);
        EXPECT_EQ(h->profileOnDisk().tavikBigWinFrequency, profile.tavikBigWinFrequency);
    }
    EXPECT_EQ(seen.size(), 2u) << "both features should come up over six seeds";
}

TEST_F(OlvexBoard, ShowsTheFortyLineBetAndOpensItsOwnPayTable) {
    start(player(20));
    EXPECT_TRUE(textShown("4,000"));
    // Its own background, and nothing of the expanding wild is loaded.
    std::set<std::string> files;
    auto walk = [&](auto& self, const eng::DisplayObject& obj) -> void {
        if (obj.kind() == eng::Kind::Group)
            for (const auto& child : static_cast<const eng::Group&>(obj).children()) self(self, *child);
        else if (const auto* pic = dynamic_cast<const eng::Picture*>(&obj))
            files.insert(pic->file());
    };
    walk(walk, board()->view());
    EXPECT_EQ(files.count("assets/olvex/background.png"), 1u);
    EXPECT_EQ(files.count("assets/tavik/background.png"), 0u);
    for (const std::string& file : files) EXPECT_EQ(file.find("wild"), std::string::npos) << file;
    ASSERT_TRUE(h->tap("PayTable"));
    h->advanceMs(300);
    EXPECT_EQ(h->overlay(), "SceneInfoOlvex");
    h->engine().scenes.hideOverlay();
    h->advanceMs(300);
    ASSERT_EQ(h->overlay(), "");

    ASSERT_TRUE(h->tap("Boost"));
    ASSERT_TRUE(h->tap("Use5"));
    EXPECT_EQ(board()->useBoostNumber(), 5);
}

} // namespace
