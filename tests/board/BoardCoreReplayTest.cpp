// The board plays the round core's rounds: replaying the same seed through
// the core alone, with no display, gives the same grids and the same coins,
// however much the effects drew in between.
#include "tests/board/BoardFixture.h"

#include "bonus/PickBonusRules.h"
#include "machines/RoundCore.h"
#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"

namespace boardtest {
namespace {

class BoardCoreReplay : public BoardFixture {};

TEST_F(BoardCoreReplay, SameSeedSameRoundsAsTheCoreAlone) {
    constexpr std::uint64_t Seed = 31;
    app::GameSettings profile = player(0);  // the scripted spins, a pick game, free spins
    start(profile, Seed);
    const machines::MachineDefinition& def = machines::machineNamed("tavik");
    eng::Random rng(Seed);
    machines::RoundState state{.lineMultiplier = profile.lineMultiplier,
                               .spinCount = 0,
                               .bigWinFrequency = profile.tavikBigWinFrequency,
                               .totalBoostTimes = profile.totalBoostTimes,
                               .totalScore = profile.totalScore};
    std::int64_t coins = profile.totalAmount;
    // One round of the core: the spin and its evaluation, its level-up bonus
    // and the pick game's three prizes.
    auto playRound = [&] {
        const machines::SpinStart spin = machines::startRound(def, state, rng);
        coins -= spin.stake;
        const machines::RoundResult result = machines::settleRound(def, state);
        coins += result.totalWin + result.dispatch.levelUpBonus;
        if (result.dispatch.kind == machines::ResultCase::PickBonus) {
            bonus::PickGameState pick{.miniGameMaxMultiplier = result.dispatch.pickBonus.miniGameMaxMultiplier,
                                      .miniGameMinBonus = result.dispatch.pickBonus.miniGameMinBonus,
                                      .miniGameClick = result.dispatch.pickBonus.miniGameClick};
            while (pick.miniGameClick > 0) {
                const bonus::PickResult r = bonus::pickItem(pick, rng);
                coins += r.prize;
                pick = r.state;
            }
        }
        return spin.drawn;
    };
    for (int paid = 0; paid < 14; ++paid) {
        ASSERT_TRUE(h->tap("Spin"));
        const machines::Grid drawn = playRound();
        EXPECT_EQ(board()->endingFrameIndex(), drawn) << "paid spin " << paid;
        // A pop-up opens between frames: settle once more after it could have.
        ASSERT_TRUE(settle(200'000));
        h->advanceMs(500);
        ASSERT_TRUE(settle(200'000));
        while (state.freeSpins.isFreespin) playRound();
        h->advanceMs(500);  // the last stepped credit lands
        EXPECT_EQ(gs().totalAmount, coins) << "after paid spin " << paid;
        EXPECT_EQ(gs().totalScore, state.totalScore);
    }
    EXPECT_EQ(gs().totalSpinTimes[Tavik], 14);
}

} // namespace
} // namespace boardtest
