#include "machines/RoundLedger.h"

#include "engine/Console.h"

#include <algorithm>

namespace machines {

namespace {

// The pending round a settlement `result` gives, over the state it left.
app::PendingRound pendingOf(const MachineDefinition& def, const RoundResult& result, const RoundState& state) {
    app::PendingRound p;
    p.machine = std::string(def.data->sceneName);
    p.win = result.totalWin;
    p.levelUpBonus = result.dispatch.kind == ResultCase::LevelUp ? result.dispatch.levelUpBonus : 0;
    p.scored = result.scored;
    p.totalScore = state.totalScore;
    p.lineMultiplier = state.terms.lineMultiplier;
    p.useBoostNumber = state.terms.useBoostNumber;
    p.freeSpinSeries = state.freeSpins.isFreespin;
    p.freeSpinsLeft = state.freeSpins.freespinLeft;
    p.freeSpinTotalWin = state.freeSpins.freeSpinTotalWin;
    if (result.dispatch.kind == ResultCase::PickBonus) {
        const PickBonusParams& b = result.dispatch.pickBonus;
        p.bonusGame = std::string(result.dispatch.overlay);
        p.bonusMaxMultiplier = b.miniGameMaxMultiplier;
        p.bonusMinBonus = b.miniGameMinBonus;
        p.bonusMaxBonus = b.miniGameMaxBonus;
        p.bonusClicks = b.miniGameClick;
    }
    return p;
}

} // namespace

std::int64_t& spinCountOf(app::GameSettings& gs, const MachineDefinition& def) {
    return gs.totalSpinTimes[std::string(def.data->sceneName)];
}

namespace {

// The shipped machines' N are fields of their own; the loader gives every
// machine the key its name derives, so no two machines share one.
template <class Settings>
auto* shippedBigWinFrequency(Settings& gs, std::string_view key) {
    using Field = decltype(&gs.tavikBigWinFrequency);
    if (key == "tavikBigWinFrequency") return &gs.tavikBigWinFrequency;
    if (key == "olvexBigWinFrequency") return &gs.olvexBigWinFrequency;
    if (key == "rumelBigWinFrequency") return &gs.rumelBigWinFrequency;
    if (key == "skorraBigWinFrequency") return &gs.skorraBigWinFrequency;
    return Field{nullptr};
}

std::int64_t firstRunFrequency(const MachineDefinition& def) { return std::max(1, def.bigWinFirstFrequency); }

} // namespace

std::int64_t& bigWinFrequencyOf(app::GameSettings& gs, const MachineDefinition& def) {
    if (std::int64_t* n = shippedBigWinFrequency(gs, def.bigWinFrequencyKey)) return *n;
    return gs.moreBigWinFrequencies.try_emplace(def.bigWinFrequencyKey, firstRunFrequency(def)).first->second;
}

std::int64_t bigWinFrequencyIn(const app::GameSettings& gs, const MachineDefinition& def) {
    if (const std::int64_t* n = shippedBigWinFrequency(gs, def.bigWinFrequencyKey))
        return *n;
    const auto it = gs.moreBigWinFrequencies.find(def.bigWinFrequencyKey);
    return it == gs.moreBigWinFrequencies.end() ? firstRunFrequency(def) : it->second;
}

namespace {

// The stake's write. `round` is the state as staked, and is left where the
// round's settlement leaves it: that settlement is the round as decided now.
RoundResult staked(app::GameSettings& gs, const MachineDefinition& def, const SpinStart& spin, RoundState& round) {
    if (spin.paid) {
        gs.totalAmount -= spin.stake;
        gs.totalGem -= spin.gems;
    }
    if (!spin.reSpin) {
        // A machine without a big-win rule keeps no N.
        if (!def.bigWinOutcome.empty()) bigWinFrequencyOf(gs, def) = round.bigWinFrequency;
        gs.totalBoostTimes = round.totalBoostTimes;
        spinCountOf(gs, def) = round.spinCount;
    }
    RoundResult result = settleRound(def, round);
    if (result.held) {
        // A feature's re-spins were drawn with the spin that started them:
        // they are played out on a copy to the grid the round pays on.
        RoundState decided = round;
        RoundResult last = result;
        eng::Random unused{0};
        while (last.held) {
            startRound(def, decided, unused);
            last = settleRound(def, decided);
        }
        gs.pendingRound = pendingOf(def, last, decided);
        return result;
    }
    gs.pendingRound = pendingOf(def, result, round);
    return result;
}

} // namespace

void ledgerStaked(app::GameSettings& gs, const MachineDefinition& def, const SpinStart& spin,
                  const RoundState& state) {
    // The core decided the whole round now: its settlement, worked out on a
    // copy, is what the round pays whatever happens to the game meanwhile.
    RoundState decided = state;
    staked(gs, def, spin, decided);
}

RoundResult ledgerStakedAndSettled(app::GameSettings& gs, const MachineDefinition& def, const SpinStart& spin,
                                   RoundState& state) {
    return staked(gs, def, spin, state);
}

std::int64_t ledgerSettled(app::GameSettings& gs, const MachineDefinition& def, const RoundResult& result,
                           const RoundState& state, eng::Console& console) {
    app::PendingRound settled = pendingOf(def, result, state);
    if (gs.pendingRound && !gs.pendingRound->settled && *gs.pendingRound != settled)
        console.print("round on " + settled.machine + " settled otherwise than decided at its stake: " +
                      std::to_string(settled.win) + " coins paid, " + std::to_string(gs.pendingRound->win) +
                      " decided");
    gs.pendingRound = std::move(settled);
    const std::int64_t before = gs.totalAmount;
    app::settlePendingRound(gs);
    // What the win itself added, at most (the level-up bonus shows at once).
    return std::min(gs.totalAmount - before, result.totalWin);
}

} // namespace machines
