/*
 * Gives Tavik its draws, its pick-bonus terms and its wild expansion. The draws and terms are
 * reached through function pointers in one constant definition, while expandWild is called
 * directly on a grid already drawn. Random numbers come from the caller's generator, so the order
 * of the loops decides which cell gets which number.
 */
#include "machines/TavikRules.h"

namespace machines::tavik {

namespace {

// The highest symbol the plain draw puts on reels 1..3: the scatter and the
// bonus can show there, the wild (10) never does.
constexpr int PlainSpecialTop = 9;
constexpr int PlainSpecialReels = 3;

PickBonusParams pickBonusParams(std::int64_t lineMultiplier) {
    return PickBonusParams{
        .miniGameMaxMultiplier = MiniGameMaxMultiplier,
        .miniGameMinBonus = MiniGameMinBonusPerLineMultiplier * lineMultiplier,
        .miniGameMaxBonus = 0,
        .miniGameClick = MiniGameClick,
    };
}

// drawForcedWild serves both a scripted spin and the big win, and drawForcedScatter both a
// scripted spin and firstBoostDraw, so changing either alters two cases.
MachineDefinition makeDefinition() {
    return MachineDefinition{
        .data = &tavikData(),
        .reels = ReelTiming{},
        .plainDraw = &tavik::drawPlainOutcome,
        .freeSpinDraw = &tavik::drawFreeSpinOutcome,
        .scriptedSpins = {
            {.spinCount = ScriptedWildSpin, .draw = &drawForcedWild},
            {.spinCount = ScriptedScatterSpin, .draw = &drawForcedScatter},
            {.spinCount = ScriptedBonusSpin, .draw = &drawForcedBonus},
        },
        .bigWinDraw = &drawForcedWild,
        .bigWinFrequencyKey = "tavikBigWinFrequency",
        .bigWinFirstFrequency = BigWinFirstFrequency,
        .bigWinIncrease = BigWinIncrease,
        .bigWinMaxFrequency = BigWinMaxFrequency,
        .firstBoostDraw = &drawForcedScatter,
        .freeSpinNumber = FreeSpinNumber,
        .pickBonusParams = &pickBonusParams,
        .hasExpandingWild = true,
        .expandingWildTimeMs = ExpandingWildTimeMs,
    };
}

} // namespace

Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng) {
    Grid grid{};
    for (int reel = 0; reel < ReelCount; ++reel) {
        // Reel indices 0 to 2 draw from 1..9; the others stop at the machine's regularTotal.
        const int top = reel < PlainSpecialReels ? PlainSpecialTop : def.data->regularTotal;
        for (int row = 0; row < RowCount; ++row) grid[reel][row] = static_cast<int>(rng.uniform(1, top));
    }
    return grid;
}

Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng) {
    Grid grid{};
    for (auto& reel : grid)
        for (int& cell : reel) cell = static_cast<int>(rng.uniform(1, def.data->regularTotal));
    return grid;
}

const MachineDefinition& definition() {
    static const MachineDefinition def = makeDefinition();
    return def;
}

// The caller's grid stays as it was. Whole reels turn wild first, hidden row included, then each
// extra reel gets one wild in a visible row.
ExpandingWild expandWild(const MachineData& data, const Grid& grid, eng::Random& rng) {
    ExpandingWild out{.grid = grid};
    const int wild = data.wildIndex;
    for (int reel : data.wildLineIndex)
        for (int& cell : out.grid[reel]) cell = wild;
    // One row is drawn per extra reel even if that cell is wild already, and each cell is recorded
    // so the caller can tell these from the full reels.
    for (std::size_t i = 0; i < ExtraWildReels.size(); ++i) {
        const Cell cell{.reel = ExtraWildReels[i],
                        .row = static_cast<int>(rng.uniform(FirstVisibleRow, LastVisibleRow))};
        out.grid[cell.reel][cell.row] = wild;
        out.extraWilds[i] = cell;
    }
    return out;
}

} // namespace machines::tavik
