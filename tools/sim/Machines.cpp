/*
 * Resolves a machine id to its catalog definition and turns reel tables into exact symbol chances.
 * The path runs from id to name to definition, so the name is the key shared by the lookups. The
 * frequency and draw functions read from the definition found this way.
 */
#include "tools/sim/Machines.h"

#include "machines/MachineCatalog.h"

namespace sim {

std::string_view machineName(MachineId id) {
    switch (id) {
    case MachineId::Tavik: return "tavik";
    case MachineId::Olvex: return "olvex";
    case MachineId::Skorra: return "skorra";
    case MachineId::Rumel: return "rumel";
    }
    // Reached by ids past the four enumerators, whose number is a place in the catalog; a place
    // beyond its end gives an empty name.
    const auto place = static_cast<std::size_t>(id);
    return place < machines::catalog().size() ? std::string_view(machines::catalog().at(place).name) : "";
}

bool machineNamed(std::string_view name, MachineId& id) {
    for (MachineId m : AllMachines)
        if (machineName(m) == name) {
            id = m;
            return true;
        }
    // The catalog's first places are the shipped four, named above.
    for (std::size_t place = AllMachines.size(); place < machines::catalog().size(); ++place)
        if (machines::catalog().at(place).name == name) {
            // Place 4 becomes an id with no enumerator, which machineName turns back into place 4.
            id = static_cast<MachineId>(place);
            return true;
        }
    return false;
}

const machines::MachineDefinition& definitionOf(MachineId id) { return machines::machineNamed(machineName(id)); }

int firstBigWinFrequency(MachineId id) { return definitionOf(id).bigWinFirstFrequency; }
int maxBigWinFrequency(MachineId id) { return definitionOf(id).bigWinMaxFrequency; }

Dist cellChances(const machines::ReelTable& table) {
    Dist d{};
    const auto faces = static_cast<std::int64_t>(table.faces.size());
    // A symbol on several faces adds up: on 2 of 8 faces it gets 1/8 + 1/8 = 1/4. Symbols must be
    // 0 to 15.
    for (int s : table.faces) d[static_cast<std::size_t>(s)] += Rational(1, faces);
    return d;
}

ReelDists chancesOf(const machines::ReelTables& tables) {
    ReelDists out{};
    for (std::size_t reel = 0; reel < out.size(); ++reel) out[reel] = cellChances(tables[reel]);
    return out;
}

ReelDists plainDraw(MachineId id) { return chancesOf(definitionOf(id).plainReels); }
ReelDists freeSpinDraw(MachineId id) { return chancesOf(definitionOf(id).freeSpinReels); }

} // namespace sim
