// Fuzz target: the machine catalog's loader. Whatever the text, it gives a
// machine or one error line, never crashes; a machine it gives is playable:
// rounds of it run through the round core without a fault.
#include "machines/MachineCatalog.h"
#include "machines/RoundCore.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const machines::MachineLoad load = machines::parseMachine(text, "fuzz.json");
    if (!load.machine) {
        if (load.error.empty() || load.error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (!load.error.empty()) std::abort();
    const machines::MachineDefinition& def = load.machine->def;
    eng::Random rng(size);
    machines::RoundState state{.lineMultiplier = 100,
                               .spinCount = 0,
                               .bigWinFrequency = def.bigWinFirstFrequency,
                               .totalBoostTimes = 0,
                               .totalScore = 1,
                               .useBoostNumber = 2};
    for (int round = 0; round < 24; ++round) {
        machines::startRound(def, state, rng);
        const machines::RoundResult r = machines::settleRound(def, state);
        for (const machines::LineWin& w : r.lines.wins)
            if (w.line < 1 || w.line > static_cast<int>(def.data->paylines.size())) std::abort();
        // Free spins and held re-spins end: the counts stay within reach.
        if (state.freeSpins.freespinLeft > 1000 * (round + 1)) std::abort();
    }
    return 0;
}
