/*
 * Draws the Rumel machine's grids and steps its super spin from state to state. Plain grids and
 * re-spins are built cell by cell from one draw with a range per reel, and the forced grids are
 * plain ones with some cells overwritten. The super spin's functions take a state and return a
 * changed copy, in a fixed order: the trigger test after the draw, the start, then one step per
 * evaluation. The machine definition hands the draws to the round as function pointers.
 */
#include "machines/RumelRules.h"

namespace machines::rumel {

namespace {

// Reel 1 never shows the wild; reels 2 and 3 show any symbol; on reels 4
// and 5 the eighth face of the draw is the wild, so the scatter never lands there.
constexpr int FirstReelTop = 9;
constexpr int MiddleReelsTop = 10;
// Reel indices count from 0, so indices 1 and 2 are reels 2 and 3.
constexpr int LastMiddleReel = 2;
constexpr int OuterReelsTop = 8;
constexpr int OuterReelsWildFace = 8;
// Must equal the machine data's wildIndex, which reDrawSuperSpin() uses to decide which cells
// stay.
constexpr int Wild = 10;
constexpr int ScatterPaylineReels = 3;

MachineDefinition makeDefinition() {
    return MachineDefinition{
        .data = &rumelData(),
        .reels = ReelTiming{.oneCircleTravelFrame = OneCircleTravelFrame},
        .plainDraw = &rumel::drawPlainOutcome,
        .freeSpinDraw = &rumel::drawFreeSpinOutcome,
        .scriptedSpins = {
            {.spinCount = ScriptedSuperSpin, .draw = &drawForcedSuperSpin},
            {.spinCount = ScriptedScatterSpin, .draw = &drawForcedScatter},
        },
        .bigWinDraw = &drawForcedSuperSpin,
        .bigWinFrequencyKey = "rumelBigWinFrequency",
        .bigWinFirstFrequency = BigWinFirstFrequency,
        .bigWinIncrease = BigWinIncrease,
        .bigWinMaxFrequency = BigWinMaxFrequency,
        .firstBoostDraw = &drawScatterOnPayline,
        .freeSpinNumber = FreeSpinNumber,
        .pickBonusParams = nullptr,
        .hasExpandingWild = false,
        .expandingWildTimeMs = 0,
        .hasSuperSpin = true,
    };
}

} // namespace

int drawCell(int reel, eng::Random& rng) {
    if (reel == 0) return static_cast<int>(rng.uniform(1, FirstReelTop));
    if (reel <= LastMiddleReel) return static_cast<int>(rng.uniform(1, MiddleReelsTop));
    // Faces 1 to 7 stand for themselves and 8 becomes 10, each with a chance of 1 in 8, so symbols
    // 8 and 9 never come from this branch.
    const int face = static_cast<int>(rng.uniform(1, OuterReelsTop));
    return face == OuterReelsWildFace ? Wild : face;
}

Grid drawPlainOutcome(const MachineDefinition&, eng::Random& rng) {
    Grid grid{};
    // The random stream is used reel by reel; swapping the loops would give a different grid for
    // the same seed.
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) grid[reel][row] = drawCell(reel, rng);
    return grid;
}

Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng) {
    Grid grid{};
    for (auto& reel : grid)
        for (int& cell : reel) cell = static_cast<int>(rng.uniform(1, def.data->regularTotal));
    return grid;
}

Grid drawForcedSuperSpin(const MachineDefinition& def, eng::Random& rng) {
    Grid grid = rumel::drawPlainOutcome(def, rng);
    // Overwrites only after the full draw, so the hidden row of reel 1 and the other reels stay
    // random.
    for (int row = FirstVisibleRow; row <= LastVisibleRow; ++row) grid[0][row] = def.data->fireIndex;
    return grid;
}

Grid drawScatterOnPayline(const MachineDefinition& def, eng::Random& rng) {
    Grid grid = rumel::drawPlainOutcome(def, rng);
    const auto& lines = def.data->paylines;
    // Turns a draw of 1..size into an index of 0..size-1: with 30 lines, a 30 picks index 29. The
    // list must not be empty.
    const auto& line = lines[static_cast<std::size_t>(rng.uniform(1, static_cast<std::int64_t>(lines.size())) - 1)];
    for (int reel = 0; reel < ScatterPaylineReels; ++reel) grid[reel][line[reel]] = def.data->scatterIndex;
    return grid;
}

Grid reDrawSuperSpin(const MachineData& data, const Grid& grid, eng::Random& rng) {
    Grid out = grid;
    // Fires and wilds drawn here are held by the next re-spin too, so the held cells can only grow
    // in number.
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int& cell : out[reel])
            if (cell != data.fireIndex && cell != data.wildIndex) cell = drawCell(reel, rng);
    return out;
}

bool triggersSuperSpin(const MachineData& data, const Grid& grid) {
    // An index of 0 means the machine has no fire; without this test, a reel of zeros would count
    // as a trigger.
    if (data.fireIndex == 0) return false;
    for (int row = FirstVisibleRow; row <= LastVisibleRow; ++row)
        if (grid[0][row] != data.fireIndex) return false;
    return true;
}

std::vector<Cell> cellsHolding(const Grid& grid, int symbol) {
    std::vector<Cell> cells;
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row)
            if (grid[reel][row] == symbol) cells.push_back({.reel = reel, .row = row});
    return cells;
}

double firstLineSpinTimeMs(const ReelTiming& timing) {
    // Converts frames to milliseconds: 20 frames at 30 per second would give 666⅔. The 1000.0
    // keeps the fraction.
    return 1000.0 / timing.framePerSecond *
           (timing.oneCircleTravelFrame * timing.totalCircleNumber[0] + timing.spinStartDelay[0]);
}

SuperSpinState afterDraw(const SuperSpinState& state, const MachineData& data, const Grid& grid) {
    SuperSpinState out = state;
    // Outside a super spin the flag is rewritten after each draw, so an earlier trigger cannot
    // linger.
    if (!out.isSuperSpin) out.isFirstSuperSpin = triggersSuperSpin(data, grid);
    return out;
}

SuperSpinState startSuperSpin(const SuperSpinState& state) {
    SuperSpinState out = state;
    // The triggering spin counts as one, so 3 leaves 2. This must precede that spin's evaluation:
    // with 0 left, atEvaluation() would end the super spin at once.
    out.superSpinLeft = out.superSpinNumber - 1;
    return out;
}

SuperSpinStep atEvaluation(const SuperSpinState& state) {
    SuperSpinStep step{.state = state};
    SuperSpinState& s = step.state;
    // Falls through on purpose, so the triggering spin's own evaluation already takes a re-spin.
    // From 2 left, the evaluations give ReSpin (1 left), ReSpin (0 left), then Ended.
    if (!s.isSuperSpin && s.isFirstSuperSpin) {
        s.isSuperSpin = true;
        s.isFirstSuperSpin = false;
    }
    if (!s.isSuperSpin) return step;
    if (s.superSpinLeft <= 0) {
        s.isSuperSpin = false;
        step.action = SuperSpinAction::Ended;
    } else {
        s.superSpinLeft -= 1;
        step.action = SuperSpinAction::ReSpin;
    }
    return step;
}

const MachineDefinition& definition() {
    // Built on the first call; later calls return the same object, so references to it stay valid
    // while the program runs.
    static const MachineDefinition def = makeDefinition();
    return def;
}

} // namespace machines::rumel
