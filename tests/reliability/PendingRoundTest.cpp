// A staked round survives the game's end: the stake and the round as the
// core decided it are in one write, and the next start settles it (pays the
// win once) and resumes a free-spin series or a bonus game where it stood.
// A copy of the file taken at a moment of play is what a kill at that moment
// leaves behind.
#include "tests/app/TempFolder.h"
#include "tests/board/BoardFixture.h"

#include "bonus/SceneMiniOlvex.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace boardtest {
namespace {

namespace fs = std::filesystem;

// The profile as a kill at this moment would leave it, in a folder of its own.
std::unique_ptr<apptest::TempFolder> leftByAKillNow(GameHarness& h) {
    h.game().flushSaves();  // what this instant asked for is written as it ends
    auto folder = std::make_unique<apptest::TempFolder>();
    fs::copy_file(h.game().profileFolder / "gamesettings.json", folder->path() / "gamesettings.json");
    return folder;
}

std::unique_ptr<GameHarness> startOn(const apptest::TempFolder& folder, std::uint64_t seed = 99) {
    auto h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
        .profileDir = folder.path().string(), .seed = seed, .wallClock = Now + 600});
    h->advanceMs(200);
    return h;
}

// A new game on `profile`, opened on `scene`.
std::unique_ptr<GameHarness> startWith(const app::GameSettings& profile, const char* scene) {
    auto h = std::make_unique<GameHarness>(
        morvane::testing::GameHarnessOptions{.profile = profile, .seed = 1, .wallClock = Now, .startScene = scene});
    h->advanceMs(200);
    return h;
}

// Frames until `done` holds, at most `limitMs`; true when it did.
template <class F> bool playUntil(GameHarness& g, F done, double limitMs) {
    for (double t = 0; t <= limitMs && !done(); t += 1000.0 / 30) g.harness().advanceFrames(1);
    return done();
}

bonus::SceneMiniOlvex* riskGame(GameHarness& g) {
    return dynamic_cast<bonus::SceneMiniOlvex*>(g.engine().scenes.overlay());
}

class PendingRound : public BoardFixture {};

// The first Tavik spin of a new player pays 8,500 on a 3,500 stake. Killed
// 1.5 s or 6 s into it, the game used to keep the stake and lose the win.
TEST_F(PendingRound, aRoundCutShortIsPaidAtTheNextStartOnce) {
    for (const double at : {1'500.0, 6'000.0}) {
        SCOPED_TRACE(at);
        start(std::nullopt, 1);
        ASSERT_TRUE(h->tap("Spin"));
        h->advanceMs(at);
        const auto left = leftByAKillNow(*h);
        const app::GameSettings killed = h->profileOnDisk();
        ASSERT_TRUE(settle());
        const std::int64_t undisturbed = gs().totalAmount;
        EXPECT_GT(undisturbed, 300'000) << "the first spin wins";
        ASSERT_TRUE(killed.pendingRound);
        EXPECT_EQ(killed.totalAmount, 300'000 - 3'500);
        EXPECT_EQ(killed.totalAmount + killed.pendingRound->win + killed.pendingRound->levelUpBonus, undisturbed);
        EXPECT_FALSE(h->profileOnDisk().pendingRound) << "settled and cleared in the write that pays";

        auto next = startOn(*left);
        EXPECT_EQ(next->game().gameSettings.totalAmount, undisturbed);
        EXPECT_EQ(next->game().gameSettings.totalSpinTimes.at(Tavik), 1);
        EXPECT_EQ(next->game().gameSettings.totalScore, gs().totalScore);
        EXPECT_FALSE(next->profileOnDisk().pendingRound);
        EXPECT_EQ(next->currentScene(), "SceneMenu") << "nothing was left under way";
        next.reset();
        auto again = startOn(*left);
        EXPECT_EQ(again->game().gameSettings.totalAmount, undisturbed) << "never paid twice";
    }
}

// The stake, the count and the decided round are never written apart.
TEST_F(PendingRound, theStakeAndTheDecidedRoundAreOneWrite) {
    start(player());
    std::vector<app::GameSettings> writes;
    h->game().onSave = [&](const app::GameSettings& s) { writes.push_back(s); };
    ASSERT_TRUE(h->tap("Spin"));
    h->advanceMs(100);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].totalAmount, player().totalAmount - 3'500);
    EXPECT_EQ(writes[0].totalSpinTimes.at(Tavik), 21);
    ASSERT_TRUE(writes[0].pendingRound);
    EXPECT_FALSE(writes[0].pendingRound->settled);
    ASSERT_TRUE(settle());
    EXPECT_EQ(gs().totalAmount, player().totalAmount - 3'500 + writes[0].pendingRound->win +
                                    writes[0].pendingRound->levelUpBonus);
}

// A new player's first Rumel spin is a super spin: a trigger, two held
// re-spins and the last grid, 13 s in all. Killed at any moment of it, the
// round's whole win is paid at the next start, once.
TEST_F(PendingRound, aSuperSpinCutShortIsPaidItsLastGridsWinOnce) {
    constexpr const char* Rumel = "SceneBoardRumel";
    app::GameSettings profile = player(0);
    profile.totalSpinTimes[Rumel] = 0;
    // Before reel 1 lands, in the first held evaluation, in the second
    // re-spin, and a frame before the last grid is evaluated.
    for (const double at : {300.0, 4'000.0, 8'500.0, 12'950.0}) {
        SCOPED_TRACE(at);
        h = startWith(profile, Rumel);
        ASSERT_TRUE(h->tap("Spin"));
        h->advanceMs(at);
        ASSERT_NE(board()->phase(), BoardPhase::Ready);
        const auto left = leftByAKillNow(*h);
        const app::GameSettings killed = h->profileOnDisk();
        ASSERT_TRUE(settle());
        const std::int64_t undisturbed = gs().totalAmount;
        ASSERT_TRUE(killed.pendingRound);
        EXPECT_EQ(killed.totalAmount, profile.totalAmount - 3'000);
        EXPECT_GT(undisturbed, killed.totalAmount) << "the super spin pays";
        EXPECT_EQ(killed.totalAmount + killed.pendingRound->win + killed.pendingRound->levelUpBonus, undisturbed);

        auto next = startOn(*left);
        EXPECT_EQ(next->game().gameSettings.totalAmount, undisturbed);
        EXPECT_EQ(next->game().gameSettings.totalSpinTimes.at(Rumel), 1);
        EXPECT_EQ(next->game().gameSettings.totalScore, gs().totalScore);
        EXPECT_FALSE(next->profileOnDisk().pendingRound);
        next.reset();
        EXPECT_EQ(startOn(*left)->game().gameSettings.totalAmount, undisturbed) << "never paid twice";
    }
}

// The second Olvex paid spin opens the risk game. Killed before any risk,
// in a risk's tumble, or after the last risk before its result, the next
// start opens it at the offer and the risks it stood at (never a new draw,
// whatever the seed) and it pays that offer once.
TEST_F(PendingRound, aRiskGameCutShortResumesAtItsOfferAndRisksLeft) {
    constexpr const char* Olvex = "SceneBoardOlvex";
    app::GameSettings profile = player(0);
    profile.totalSpinTimes[Olvex] = 1;
    profile.olvexBigWinFrequency = 40;
    profile.lineMultiplier = 200;
    for (const int risks : {0, 1, 2, 3}) {
        SCOPED_TRACE(risks);
        h = startWith(profile, Olvex);
        ASSERT_TRUE(h->tap("Spin"));
        ASSERT_TRUE(playUntil(*h, [&] { return riskGame(*h) != nullptr; }, 10'000));
        h->advanceMs(1'500);  // the title
        for (int i = 0; i < risks; ++i) {
            ASSERT_TRUE(h->tap("Risk"));
            h->advanceMs(i + 1 < risks ? 1'100 : 300);  // the last one is cut short mid-tumble
        }
        const auto left = leftByAKillNow(*h);
        const app::GameSettings killed = h->profileOnDisk();
        ASSERT_TRUE(killed.pendingRound);
        ASSERT_TRUE(killed.pendingRound->bonusOffered);
        EXPECT_EQ(killed.pendingRound->bonusClicks, 3 - risks);
        const std::int64_t offer = killed.pendingRound->bonusOffer;

        h->advanceMs(1'000);  // the tumble lands
        if (risks < 3) {
            ASSERT_TRUE(h->tap("Take"));
        }
        ASSERT_TRUE(playUntil(*h, [&] { return h->overlay().empty(); }, 6'000));
        const std::int64_t undisturbed = gs().totalAmount;
        EXPECT_EQ(undisturbed, killed.totalAmount + offer);

        auto next = startOn(*left);
        ASSERT_TRUE(playUntil(*next, [&] { return riskGame(*next) != nullptr; }, 5'000));
        next->advanceMs(1'500);
        EXPECT_EQ(riskGame(*next)->state().totalBonusAmount, offer);
        EXPECT_EQ(riskGame(*next)->state().miniGameClick, 3 - risks);
        if (risks < 3) {
            ASSERT_TRUE(next->tap("Take"));
        }
        ASSERT_TRUE(playUntil(*next, [&] { return next->overlay().empty(); }, 6'000));
        EXPECT_EQ(next->game().gameSettings.totalAmount, undisturbed);
        const app::GameSettings disk = next->profileOnDisk();
        EXPECT_TRUE(!disk.pendingRound || disk.pendingRound->bonusGame.empty()) << "the offer ends as it pays";
        EXPECT_EQ(disk.totalAmount, undisturbed);
    }
}

// A series keeps the terms of the round that awarded it, across a kill too:
// the sixth Olvex paid spin, staked with boost 2, awards free spins; cut
// short between two of them, the series resumes paying boost 2 on that bet.
TEST_F(PendingRound, aFreeSpinSeriesCutShortResumesOnTheTermsOfItsAward) {
    constexpr const char* Olvex = "SceneBoardOlvex";
    app::GameSettings profile = player(0);
    profile.totalSpinTimes[Olvex] = 5;
    profile.olvexBigWinFrequency = 40;
    profile.totalBoostTimes = 1;
    profile.lineMultiplier = 500;
    h = startWith(profile, Olvex);
    board()->setUseBoostNumber(2);
    ASSERT_TRUE(h->tap("Spin"));
    ASSERT_TRUE(playUntil(*h, [&] { return board()->isFreespin() && board()->freespinLeft() <= 5 &&
                                           board()->phase() == BoardPhase::Waiting && h->overlay().empty(); },
                          60'000));
    const auto left = leftByAKillNow(*h);
    const app::GameSettings killed = h->profileOnDisk();
    ASSERT_TRUE(killed.pendingRound && killed.pendingRound->freeSpinSeries);
    const nlohmann::json awarded = board()->dump()["roundTerms"];
    ASSERT_EQ(awarded["useBoostNumber"], 2);

    auto next = startOn(*left);
    auto* resumed = dynamic_cast<SceneBoard*>(next->engine().scenes.current());
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->useBoostNumber(), 1) << "the boost of the next stake is the visit's own";
    int spinsSeen = 0;
    const std::int64_t gems = next->game().gameSettings.totalGem;
    ASSERT_TRUE(playUntil(*next, [&] {
        if (resumed->phase() == BoardPhase::Spinning && resumed->isFreespin()) {
            EXPECT_EQ(resumed->dump()["roundTerms"], awarded);
            ++spinsSeen;
        }
        if (next->alert()) next->engine().alerts.press(1);
        return !resumed->isFreespin() && next->overlay().empty() && resumed->phase() == BoardPhase::Ready;
    }, 120'000));
    EXPECT_GT(spinsSeen, 0);
    EXPECT_EQ(next->game().gameSettings.totalGem, gems) << "free spins take no gems";
}

// The record's terms and risk offer are read back as written; a record older
// than them loads without them (it resumes as it always did), and one whose
// figures no play can write is dropped rather than paid.
TEST(PendingRoundRecord, termsAndOfferReadBackAndUnplayableFiguresDropTheRecord) {
    app::GameSettings s = app::firstRunSettings(Now);
    s.pendingRound = app::PendingRound{.machine = "SceneBoardOlvex", .settled = true, .totalScore = 12,
                                       .lineMultiplier = 500, .useBoostNumber = 2, .freeSpinSeries = true,
                                       .freeSpinsLeft = 4, .bonusGame = "SceneMiniOlvex", .bonusMinBonus = 800,
                                       .bonusMaxBonus = 40'000, .bonusClicks = 2, .bonusOffered = true,
                                       .bonusOffer = 31'337};
    const nlohmann::json written = app::toJson(s);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        bool kept;
        bool older = false;
    };
    const Case cases[] = {
        {"as written", [](nlohmann::json&) {}, true},
        {"older, without terms or offer",
         [](nlohmann::json& p) {
             for (const char* k : {"lineMultiplier", "useBoostNumber", "bonusOffered", "bonusOffer"}) p.erase(k);
         },
         true, true},
        {"a bet off the ladder", [](nlohmann::json& p) { p["lineMultiplier"] = 150; }, false},
        {"terms without a boost", [](nlohmann::json& p) { p["useBoostNumber"] = 0; }, false},
        {"a boost no panel offers", [](nlohmann::json& p) { p["useBoostNumber"] = 1'000; }, false},
        {"a negative offer", [](nlohmann::json& p) { p["bonusOffer"] = -1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = written;
        c.edit(j["pendingRound"]);
        eng::Console console;
        console.setSink([](const std::string&) {});
        const app::GameSettings read = app::fromJson(j, Now, console);
        ASSERT_EQ(read.pendingRound.has_value(), c.kept);
        if (!c.kept) continue;
        app::PendingRound expected = *s.pendingRound;
        if (c.older) {
            expected.lineMultiplier = expected.useBoostNumber = expected.bonusOffer = 0;
            expected.bonusOffered = false;
        }
        EXPECT_EQ(*read.pendingRound, expected);
    }
}

// Seed 31 from a new player leads to a pick game and to a free-spin series
// within its first paid spins (as the core replay test plays them).
class PendingSeries : public BoardFixture {
protected:
    // Spins until `found` holds at some frame; true when it did.
    template <class F> bool playUntil(F found) {
        for (int paid = 0; paid < 14; ++paid) {
            if (!h->tap("Spin")) return false;
            for (int f = 0; f < 30 * 60; ++f) {
                if (found()) return true;
                if (h->overlay().empty() && board()->phase() == BoardPhase::Ready) break;
                if (h->overlay() == "SceneMiniTavik") playPickGameIfShown();
                if (h->alert()) h->engine().alerts.press(1);
                h->harness().advanceFrames(1);
            }
        }
        return false;
    }
};

TEST_F(PendingSeries, aFreeSpinSeriesCutShortGoesOnAtTheNextStart) {
    start(player(0), 31);
    ASSERT_TRUE(playUntil([&] { return board()->isFreespin() && board()->phase() == BoardPhase::Waiting; }));
    const auto left = leftByAKillNow(*h);
    const app::GameSettings before = h->profileOnDisk();
    ASSERT_TRUE(before.pendingRound);
    ASSERT_TRUE(before.pendingRound->freeSpinSeries);

    auto next = startOn(*left);
    EXPECT_EQ(next->currentScene(), Tavik) << "the machine of the series opens";
    auto* resumed = dynamic_cast<SceneBoard*>(next->engine().scenes.current());
    ASSERT_NE(resumed, nullptr);
    EXPECT_TRUE(resumed->isFreespin());
    // The series plays out on its own, staking nothing and counting no spin.
    for (int f = 0; f < 30 * 300 && (resumed->isFreespin() || !next->overlay().empty()); ++f) {
        if (next->alert()) next->engine().alerts.press(1);
        next->harness().advanceFrames(1);
    }
    EXPECT_FALSE(resumed->isFreespin());
    const app::GameSettings& after = next->game().gameSettings;
    EXPECT_EQ(after.totalSpinTimes.at(Tavik), before.totalSpinTimes.at(Tavik));
    EXPECT_GE(after.totalAmount, before.totalAmount);
    EXPECT_FALSE(next->profileOnDisk().pendingRound && next->profileOnDisk().pendingRound->freeSpinSeries);
}

TEST_F(PendingSeries, aBonusGameCutShortOpensAgainWithThePicksNotYetMade) {
    start(player(0), 31);
    ASSERT_TRUE(playUntil([&] { return h->overlay() == "SceneMiniTavik"; }));
    h->advanceMs(3'000);  // its title shows, then the items
    ASSERT_TRUE(h->tap("Item1"));
    h->advanceMs(300);
    const auto left = leftByAKillNow(*h);
    const app::GameSettings before = h->profileOnDisk();
    ASSERT_TRUE(before.pendingRound);
    EXPECT_EQ(before.pendingRound->bonusGame, "SceneMiniTavik");
    EXPECT_EQ(before.pendingRound->bonusClicks, 2) << "one pick made and paid";

    auto next = startOn(*left);
    EXPECT_EQ(next->currentScene(), Tavik);
    next->advanceMs(1'200);
    EXPECT_EQ(next->overlay(), "SceneMiniTavik");
    next->advanceMs(3'000);
    const std::int64_t coins = next->game().gameSettings.totalAmount;
    for (const char* item : {"Item1", "Item2", "Item3"}) {
        next->tap(item);
        next->advanceMs(300);
    }
    EXPECT_GT(next->game().gameSettings.totalAmount, coins) << "the two picks left pay";
    next->advanceMs(5'000);
    const app::GameSettings disk = next->profileOnDisk();
    EXPECT_TRUE(!disk.pendingRound || disk.pendingRound->bonusGame.empty()) << "the offer ends as it pays";
}

} // namespace
} // namespace boardtest
