// The board plays the round core's rounds: replaying the same seed through
// the core and the round ledger alone, with no display, gives the same grids
// and the same record, however much the effects drew in between.
#include "tests/board/BoardFixture.h"

#include "bonus/PickBonusRules.h"
#include "machines/RoundCore.h"
#include "machines/RoundLedger.h"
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
    // The core's rounds move a record of their own through the same ledger.
    app::GameSettings ledger = profile;
    eng::Console console;
    console.setSink([](const std::string&) {});
    machines::RoundState state{.lineMultiplier = ledger.lineMultiplier,
                               .spinCount = machines::spinCountOf(ledger, def),
                               .bigWinFrequency = machines::bigWinFrequencyOf(ledger, def),
                               .totalBoostTimes = ledger.totalBoostTimes,
                               .totalScore = ledger.totalScore};
    // One round of the core: the spin and its evaluation, its level-up bonus
    // and the pick game's three prizes.
    auto playRound = [&] {
        const machines::SpinStart spin = machines::startRound(def, state, rng);
        machines::ledgerStaked(ledger, def, spin, state);
        const machines::RoundResult result = machines::settleRound(def, state);
        machines::ledgerSettled(ledger, def, result, state, console);
        if (result.dispatch.kind == machines::ResultCase::PickBonus) {
            bonus::PickGameState pick{.miniGameMaxMultiplier = result.dispatch.pickBonus.miniGameMaxMultiplier,
                                      .miniGameMinBonus = result.dispatch.pickBonus.miniGameMinBonus,
                                      .miniGameClick = result.dispatch.pickBonus.miniGameClick};
            while (pick.miniGameClick > 0) {
                const bonus::PickResult r = bonus::pickItem(pick, rng);
                ledger.totalAmount = app::saturatingAdd(ledger.totalAmount, r.prize);
                pick = r.state;
            }
            app::closePendingBonus(ledger);
        }
        return spin.drawn;
    };
    for (int paid = 0; paid < 14; ++paid) {
        ASSERT_TRUE(h->tap("Spin"));
        const machines::Grid drawn = playRound();
        EXPECT_EQ(board()->outcomeGrid(), drawn) << "paid spin " << paid;
        // A pop-up opens between frames: settle once more after it could have.
        ASSERT_TRUE(settle(200'000));
        h->advanceMs(500);
        ASSERT_TRUE(settle(200'000));
        while (state.freeSpins.isFreespin) playRound();
        h->advanceMs(500);  // the last stepped credit lands
        EXPECT_EQ(gs().totalAmount, ledger.totalAmount) << "after paid spin " << paid;
        EXPECT_EQ(gs().totalScore, ledger.totalScore);
        EXPECT_EQ(gs().tavikBigWinFrequency, ledger.tavikBigWinFrequency);
        EXPECT_EQ(gs().totalBoostTimes, ledger.totalBoostTimes);
    }
    EXPECT_EQ(gs().totalSpinTimes[Tavik], 14);
    EXPECT_EQ(ledger.totalSpinTimes[Tavik], 14);
    EXPECT_EQ(ledger.pendingRound, gs().pendingRound);
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
}

} // namespace
} // namespace boardtest
