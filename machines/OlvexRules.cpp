/*
 * Draws the symbol grids of one machine and ties them, with its numbers, into the definition the
 * shared round code works from. The round reaches the draws through the function pointers in that
 * definition, and they take their randomness from the stream they are handed. Free spins reuse the
 * plain draw, while the big-win draw picks one of two forced draws.
 */
#include "machines/OlvexRules.h"

namespace machines::olvex {

namespace {

// Reel 1 never shows the wild; reel 2 may show any symbol; on reels 3..5 the
// eighth face of the draw is the wild, so scatter and bonus never land there.
constexpr int FirstReelTop = 9;
constexpr int SecondReelTop = 10;
constexpr int OuterReelsTop = 8;
// Has to stay within 1..OuterReelsTop, or reels 3..5 could no longer draw the wild.
constexpr int OuterReelsWildFace = 8;

constexpr int BigWinScatterChoice = 1;
constexpr int BigWinChoices = 2;

MachineDefinition makeDefinition() {
    return MachineDefinition{
        .data = &olvexData(),
        .reels = ReelTiming{},
        .plainDraw = &olvex::drawPlainOutcome,
        .freeSpinDraw = &olvex::drawFreeSpinOutcome,
        .scriptedSpins = {
            {.spinCount = ScriptedBonusSpin, .draw = &drawForcedBonus},
            {.spinCount = ScriptedScatterSpin, .draw = &drawForcedScatter},
        },
        .bigWinDraw = &olvex::drawBigWinOutcome,
        .bigWinFrequencyKey = "olvexBigWinFrequency",
        .bigWinFirstFrequency = BigWinFirstFrequency,
        .bigWinIncrease = BigWinIncrease,
        .bigWinMaxFrequency = BigWinMaxFrequency,
        .firstBoostDraw = &drawForcedScatter,
        .freeSpinNumber = FreeSpinNumber,
        .pickBonusParams = &olvex::pickBonusParams,
        .hasExpandingWild = false,
        .expandingWildTimeMs = 0,
    };
}

} // namespace

// Takes its values reel by reel, each from the hidden row down; another loop order would give
// other grids for the same seed.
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

Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng) { return olvex::drawPlainOutcome(def, rng); }

Grid drawBigWinOutcome(const MachineDefinition& def, eng::Random& rng) {
    return rng.uniform(1, BigWinChoices) == BigWinScatterChoice ? drawForcedScatter(def, rng)
                                                                 : drawForcedBonus(def, rng);
}

PickBonusParams pickBonusParams(std::int64_t lineMultiplier) {
    const std::int64_t bet = totalBet(olvexData(), lineMultiplier);
    // At a line multiplier of 100 the total bet is 4000, which gives a range of 400 to 20000
    // coins. The bet is a multiple of 40, so the integer division by 10 drops nothing.
    return PickBonusParams{
        .miniGameMaxMultiplier = 0,
        .miniGameMinBonus = bet / MiniGameMinBonusBetDivisor,
        .miniGameMaxBonus = MiniGameMaxBonusBets * bet,
        .miniGameClick = MiniGameClick,
    };
}

const MachineDefinition& definition() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const MachineDefinition def = makeDefinition();
    return def;
}

} // namespace machines::olvex
