#pragma once
// The four machines as the simulator knows them: the game's own definitions,
// plus the per-reel symbol chances of each draw, which the exact figures sum
// over. These chances restate the draws of machines/*Rules.cpp; the tests
// check them against the draws themselves.
#include <array>
#include <string_view>

#include "machines/MachineDefinition.h"
#include "tools/sim/Rational.h"

namespace sim {

enum class MachineId { Tavik, Olvex, Skorra, Rumel };
inline constexpr std::array<MachineId, 4> AllMachines{MachineId::Tavik, MachineId::Olvex, MachineId::Skorra,
                                                      MachineId::Rumel};

// The chance of each symbol (index 1..10; 0 unused) in one cell of a reel.
using Dist = std::array<Rational, 11>;
using ReelDists = std::array<Dist, machines::ReelCount>;

std::string_view machineName(MachineId id);  // "tavik"
const machines::MachineDefinition& definitionOf(MachineId id);
// The first-run N and its cap (the steady N).
int firstBigWinFrequency(MachineId id);
int maxBigWinFrequency(MachineId id);

ReelDists plainDraw(MachineId id);
ReelDists freeSpinDraw(MachineId id);

} // namespace sim
