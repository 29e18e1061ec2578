#pragma once
// The round ledger: the one place where a spin round moves the profile. The
// round core decides; the ledger applies each step of a round's life to the
// record, and the caller saves once per step:
//
//   staked   the stake and gems taken, the count, N and the first-boost gift,
//            and the round as the core decided it at that moment (its win,
//            level-up bonus, score, the free-spin series and bonus game it
//            leads to) kept as the pending round: all in the stake's write.
//   settled  the pending round paid (win, level-up bonus, score) and marked
//            settled, or dropped when nothing it started is under way: one
//            write, so it is never paid twice.
//
// A start that finds a pending round not yet settled pays it the same way
// (app::settlePendingRound).
#include <cstdint>

#include "app/GameSettings.h"
#include "machines/RoundCore.h"

namespace eng { class Console; }

namespace machines {

// The profile's per-machine fields a round reads and moves.
std::int64_t& spinCountOf(app::GameSettings& settings, const MachineDefinition& def);
// The machine's own N: the four shipped machines' fields, or the entry
// under the key its name gives (made with its first-run N when missing).
std::int64_t& bigWinFrequencyOf(app::GameSettings& settings, const MachineDefinition& def);
// The same without making an entry: the first-run N while there is none.
std::int64_t bigWinFrequencyIn(const app::GameSettings& settings, const MachineDefinition& def);

// After startRound: `state` is the round state it left.
void ledgerStaked(app::GameSettings& settings, const MachineDefinition& def, const SpinStart& spin,
                  const RoundState& state);

// ledgerStaked then settleRound(def, state), for a caller that shows
// nothing between the two (the simulator): the settlement the stake's write
// works out is the one returned, so the round is settled once, not twice.
RoundResult ledgerStakedAndSettled(app::GameSettings& settings, const MachineDefinition& def, const SpinStart& spin,
                                   RoundState& state);

// After settleRound of a round that is not held: `state` is the round state
// it left. Pays what `result` says; a pending round that had decided
// otherwise is told in one console line (the presentation changed a
// decided round: a fault). Returns the coins of the win paid (for the
// count-up; the level-up bonus is in the balance as well).
std::int64_t ledgerSettled(app::GameSettings& settings, const MachineDefinition& def, const RoundResult& result,
                           const RoundState& state, eng::Console& console);

} // namespace machines
