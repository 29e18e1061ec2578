/*
 * Assembles Skorra's rules as one constant table of settings and function pointers, reached
 * through definition(). The plain, free-spin and big-win draws hand their work to Olvex and pass
 * on the caller's definition and generator, so a change to Olvex's draws changes Skorra's outcomes
 * too.
 */
#include "machines/SkorraRules.h"

#include "machines/OlvexRules.h"

namespace machines::skorra {

namespace {

// drawForcedScatter fills two slots, the scripted scatter spin and firstBoostDraw, so changing it
// alters both.
MachineDefinition makeDefinition() {
    return MachineDefinition{
        .data = &skorraData(),
        .reels = ReelTiming{},
        .plainDraw = &skorra::drawPlainOutcome,
        .freeSpinDraw = &skorra::drawFreeSpinOutcome,
        .scriptedSpins = {
            {.spinCount = ScriptedBonusSpin, .draw = &drawForcedBonus},
            {.spinCount = ScriptedScatterSpin, .draw = &drawForcedScatter},
        },
        .bigWinDraw = &drawBigWinOutcome,
        .bigWinFrequencyKey = "skorraBigWinFrequency",
        .bigWinFirstFrequency = BigWinFirstFrequency,
        .bigWinIncrease = BigWinIncrease,
        .bigWinMaxFrequency = BigWinMaxFrequency,
        .firstBoostDraw = &drawForcedScatter,
        .freeSpinNumber = FreeSpinNumber,
        .pickBonusParams = &skorra::pickBonusParams,
        .hasExpandingWild = false,
        .expandingWildTimeMs = 0,
    };
}

} // namespace

// The draws are Olvex's: the same reels, the same symbol numbers.
Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng) { return olvex::drawPlainOutcome(def, rng); }

Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng) { return olvex::drawFreeSpinOutcome(def, rng); }

Grid drawBigWinOutcome(const MachineDefinition& def, eng::Random& rng) { return olvex::drawBigWinOutcome(def, rng); }

// The base award grows with the line multiplier: 5 gives 10 × 5 = 50, and 0 gives 0.
PickBonusParams pickBonusParams(std::int64_t lineMultiplier) {
    return PickBonusParams{
        .miniGameMaxMultiplier = MiniGameMaxMultiplier,
        .miniGameMinBonus = MiniGameMinBonusPerLineMultiplier * lineMultiplier,
        .miniGameMaxBonus = 0,
        .miniGameClick = MiniGameClick,
    };
}

// The static is built on the first call and never moves, so a board's configuration can keep its
// address.
const MachineDefinition& definition() {
    static const MachineDefinition def = makeDefinition();
    return def;
}

} // namespace machines::skorra
