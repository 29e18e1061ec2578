#pragma once
// The machines as the simulator knows them: the game's own definitions from
// the machine catalog, and the chance of each symbol in one cell of each reel
// of a draw, read from the catalog's reel tables, which the exact figures sum
// over.
#include <array>
#include <string_view>

#include "machines/MachineDefinition.h"
#include "tools/sim/Rational.h"

namespace sim {

// The shipped four by name; a machine a file adds to the catalog is the id of
// its place there (4 and on).
enum class MachineId { Tavik, Olvex, Skorra, Rumel };
inline constexpr std::array<MachineId, 4> AllMachines{MachineId::Tavik, MachineId::Olvex, MachineId::Skorra,
                                                      MachineId::Rumel};

// The chance of each symbol (index 1..15; 0 unused) in one cell of a reel.
using Dist = std::array<Rational, 16>;
using ReelDists = std::array<Dist, machines::ReelCount>;

std::string_view machineName(MachineId id);  // "tavik"
// The machine of this catalog name; false when the catalog holds none.
bool machineNamed(std::string_view name, MachineId& id);
const machines::MachineDefinition& definitionOf(MachineId id);
// The first-run N and its cap (the steady N).
int firstBigWinFrequency(MachineId id);
int maxBigWinFrequency(MachineId id);

// A reel table's chances: each face 1 / faces.
Dist cellChances(const machines::ReelTable& table);
ReelDists chancesOf(const machines::ReelTables& tables);
ReelDists plainDraw(MachineId id);
ReelDists freeSpinDraw(MachineId id);

} // namespace sim
