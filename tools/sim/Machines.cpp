#include "tools/sim/Machines.h"

#include "machines/OlvexRules.h"
#include "machines/RumelRules.h"
#include "machines/SkorraRules.h"
#include "machines/TavikRules.h"

namespace sim {

namespace {

constexpr int Wild = 10;

// Uniform over 1..top; with wildFace, that face shows the wild instead.
Dist uniformCell(int top, int wildFace = 0) {
    Dist d{};
    for (int s = 1; s <= top; ++s) d[s == wildFace ? Wild : s] += Rational(1, top);
    return d;
}

ReelDists perReel(Dist r1, Dist r2, Dist r3, Dist r4, Dist r5) { return {r1, r2, r3, r4, r5}; }

} // namespace

std::string_view machineName(MachineId id) {
    switch (id) {
    case MachineId::Tavik: return "tavik";
    case MachineId::Olvex: return "olvex";
    case MachineId::Skorra: return "skorra";
    case MachineId::Rumel: return "rumel";
    }
    return "";
}

const machines::MachineDefinition& definitionOf(MachineId id) {
    switch (id) {
    case MachineId::Tavik: return machines::tavik::definition();
    case MachineId::Olvex: return machines::olvex::definition();
    case MachineId::Skorra: return machines::skorra::definition();
    case MachineId::Rumel: return machines::rumel::definition();
    }
    return machines::tavik::definition();
}

int firstBigWinFrequency(MachineId id) { return definitionOf(id).bigWinFirstFrequency; }
int maxBigWinFrequency(MachineId id) { return definitionOf(id).bigWinMaxFrequency; }

ReelDists plainDraw(MachineId id) {
    switch (id) {
    case MachineId::Tavik: {
        const Dist inner = uniformCell(9), outer = uniformCell(7);
        return perReel(inner, inner, inner, outer, outer);
    }
    case MachineId::Olvex:
    case MachineId::Skorra: {
        const Dist outer = uniformCell(8, 8);
        return perReel(uniformCell(9), uniformCell(10), outer, outer, outer);
    }
    case MachineId::Rumel: {
        const Dist outer = uniformCell(8, 8);
        return perReel(uniformCell(9), uniformCell(10), uniformCell(10), outer, outer);
    }
    }
    return {};
}

ReelDists freeSpinDraw(MachineId id) {
    switch (id) {
    case MachineId::Tavik: {
        const Dist all = uniformCell(7);
        return perReel(all, all, all, all, all);
    }
    case MachineId::Olvex:
    case MachineId::Skorra: return plainDraw(id);
    case MachineId::Rumel: {
        const Dist all = uniformCell(8);
        return perReel(all, all, all, all, all);
    }
    }
    return {};
}

} // namespace sim
