#include "machines/SkorraRules.h"

namespace machines::skorra {

namespace {

// Reel 1 never shows the wild; reel 2 may show any symbol; on reels 3..5 the
// eighth face of the draw is the wild, so scatter and bonus never land there.
constexpr int FirstReelTop = 9;
constexpr int SecondReelTop = 10;
constexpr int OuterReelsTop = 8;
constexpr int OuterReelsWildFace = 8;

constexpr int BigWinScatterChoice = 1;
constexpr int BigWinChoices = 2;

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

Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng) {
    Grid grid{};
    for (int row = 0; row < RowCount; ++row) grid[0][row] = static_cast<int>(rng.uniform(1, FirstReelTop));
    for (int row = 0; row < RowCount; ++row) grid[1][row] = static_cast<int>(rng.uniform(1, SecondReelTop));
    for (int reel = 2; reel < ReelCount; ++reel) {
        for (int row = 0; row < RowCount; ++row) {
            const int face = static_cast<int>(rng.uniform(1, OuterReelsTop));
            grid[reel][row] = face == OuterReelsWildFace ? def.data->wildIndex : face;
        }
    }
    return grid;
}

Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng) { return skorra::drawPlainOutcome(def, rng); }

Grid drawBigWinOutcome(const MachineDefinition& def, eng::Random& rng) {
    return rng.uniform(1, BigWinChoices) == BigWinScatterChoice ? drawForcedScatter(def, rng)
                                                                 : drawForcedBonus(def, rng);
}

PickBonusParams pickBonusParams(std::int64_t lineMultiplier) {
    return PickBonusParams{
        .miniGameMaxMultiplier = MiniGameMaxMultiplier,
        .miniGameMinBonus = MiniGameMinBonusPerLineMultiplier * lineMultiplier,
        .miniGameMaxBonus = 0,
        .miniGameClick = MiniGameClick,
    };
}

const MachineDefinition& definition() {
    static const MachineDefinition def = makeDefinition();
    return def;
}

} // namespace machines::skorra
