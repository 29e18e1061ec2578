#pragma once
// The Skorra machine as the round plays it. It shares the Olvex machine's
// face (40 paylines, pay table, symbol numbers) and its draws, and differs in
// the paid spins that are scripted, its own big-win frequency and its pick
// bonus with stops, which receives a multiplier limit and a base award.
#include <cstdint>

#include "engine/Random.h"
#include "machines/MachineDefinition.h"
#include "machines/RoundRules.h"

namespace machines::skorra {

inline constexpr int FreeSpinNumber = 8;
inline constexpr int BigWinFirstFrequency = 5;  // first-run skorraBigWinFrequency
inline constexpr int BigWinIncrease = 5;        // skorraBigWinIncrease
inline constexpr int BigWinMaxFrequency = 40;   // skorraBigWinMaxFrequency
// Paid spins (counted before the spin) whose outcome is scripted: the fifth
// opens the pick bonus, the eleventh awards free spins.
inline constexpr std::int64_t ScriptedBonusSpin = 4;
inline constexpr std::int64_t ScriptedScatterSpin = 10;
// Pick bonus: up to three prizes of 1..8 times 10 × lineMultiplier.
inline constexpr int MiniGameMaxMultiplier = 8;
inline constexpr std::int64_t MiniGameMinBonusPerLineMultiplier = 10;
inline constexpr int MiniGameClick = 3;

// Every cell, hidden row included: reel 1 uniform over 1..9 (never the wild),
// reel 2 over 1..10, reels 3..5 over 1..8 with a drawn 8 shown as the wild, so
// those reels never show the scatter or the bonus.
Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng);
// Free spins use the plain draw; its reel 3 keeps them from awarding more
// free spins or opening the pick bonus.
Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng);
// The big-win hit: a draw over 1..2 forces the scatter (1) or the bonus (2)
// on reels 1, 2 and 3.
Grid drawBigWinOutcome(const MachineDefinition& def, eng::Random& rng);

PickBonusParams pickBonusParams(std::int64_t lineMultiplier);

// The Skorra definition, built once.
const MachineDefinition& definition();

} // namespace machines::skorra
