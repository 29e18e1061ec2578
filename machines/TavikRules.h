#pragma once
// The Tavik machine as the round plays it: its draws, its schedule of forced
// outcomes and its expanding wild.
#include <array>

#include "engine/Random.h"
#include "machines/MachineDefinition.h"
#include "machines/RoundRules.h"

namespace machines::tavik {

inline constexpr int FreeSpinNumber = 8;
inline constexpr int BigWinFirstFrequency = 6;  // first-run tavikBigWinFrequency
inline constexpr int BigWinIncrease = 3;        // tavikBigWinIncrease
inline constexpr int BigWinMaxFrequency = 40;   // tavikBigWinMaxFrequency
// Paid spins (counted before the spin) whose outcome is scripted.
inline constexpr std::int64_t ScriptedWildSpin = 0;
inline constexpr std::int64_t ScriptedScatterSpin = 3;
inline constexpr std::int64_t ScriptedBonusSpin = 8;
// Pick bonus: prizes of 1..5 times 10 × lineMultiplier, three picks.
inline constexpr int MiniGameMaxMultiplier = 5;
inline constexpr std::int64_t MiniGameMinBonusPerLineMultiplier = 10;
inline constexpr int MiniGameClick = 3;

// Expanding wild: 400 ms turn of the overlay, then three flying wilds of
// 700 + 900 + 250 ms each; the round evaluates this long after the reels stop.
inline constexpr int ExpandingWildTimeMs = 5950;
// The extra wilds land on these reels (0-based), in this order.
inline constexpr std::array<int, 3> ExtraWildReels{1, 3, 4};

// Reels 1..3: every cell uniform over 1..9 (scatter and bonus included, never
// the wild); reels 4 and 5: uniform over 1..7. The hidden row is drawn too.
Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng);
// Every cell uniform over the regular symbols 1..7.
Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng);

// The Tavik definition, built once.
const MachineDefinition& definition();

struct ExpandingWild {
    Grid grid{};  // reel 3 wholly wild plus the three extra wilds
    // Where the extra wilds land, in landing order (reels 2, 4, 5).
    std::array<Cell, 3> extraWilds{};
};

// The grid change of the feature, chosen all at its start: all four rows of
// reel 3 become wild, then one visible row of each of reels 2, 4 and 5,
// uniform over rows 1..3, becomes wild whatever it showed.
ExpandingWild expandWild(const MachineData& data, const Grid& grid, eng::Random& rng);

} // namespace machines::tavik
