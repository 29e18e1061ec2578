#pragma once
// The Olvex machine as the round plays it: 40 paylines, a plain draw that
// also serves its free spins, no expanding wild, a schedule of forced
// outcomes whose big-win hit starts free spins or the pick bonus, and a risk
// or take bonus game that receives a coin range.
#include <cstdint>

#include "engine/Random.h"
#include "machines/MachineDefinition.h"
#include "machines/RoundRules.h"

namespace machines::olvex {

inline constexpr int FreeSpinNumber = 8;
inline constexpr int BigWinFirstFrequency = 5;  // first-run olvexBigWinFrequency
inline constexpr int BigWinIncrease = 5;        // olvexBigWinIncrease
inline constexpr int BigWinMaxFrequency = 40;   // olvexBigWinMaxFrequency
// Paid spins (counted before the spin) whose outcome is scripted: the second
// opens the bonus game, the sixth awards free spins.
inline constexpr std::int64_t ScriptedBonusSpin = 1;
inline constexpr std::int64_t ScriptedScatterSpin = 5;
// Bonus game: offers from a tenth of the total bet to five total bets, three risks.
inline constexpr std::int64_t MiniGameMaxBonusBets = 5;
inline constexpr std::int64_t MiniGameMinBonusBetDivisor = 10;
inline constexpr int MiniGameClick = 3;

// Every cell, hidden row included: reel 1 uniform over 1..9 (never the wild),
// reel 2 over 1..10, reels 3..5 over 1..8 with a drawn 8 shown as the wild, so
// those reels never show the scatter or the bonus.
Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng);
// The plain draw: with no scatter or bonus on reel 3, free spins can neither
// award more free spins nor open the bonus game.
Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng);
// The big-win hit: a second draw over 1..2 forces the scatter (1) or the
// bonus (2) on reels 1, 2 and 3.
Grid drawBigWinOutcome(const MachineDefinition& def, eng::Random& rng);

// The coin range of the bonus game, from the total bet 40 × lineMultiplier:
// miniGameMinBonus = total bet / 10, miniGameMaxBonus = 5 × total bet.
PickBonusParams pickBonusParams(std::int64_t lineMultiplier);

// The Olvex definition, built once.
const MachineDefinition& definition();

} // namespace machines::olvex
