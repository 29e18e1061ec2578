#pragma once
// The Rumel machine as the round plays it: its draws, its schedule of forced
// outcomes, its faster reels and the super spin. Three fires down reel 1
// start a super spin: two free re-spins in which every fire and every wild
// stays put, after which only the last grid is evaluated and paid.
//
// The super spin is kept here as pure state steps; the board feature
// (RumelBoard.h) sequences them with timers and shows them.
#include <cstdint>
#include <vector>

#include "engine/Random.h"
#include "machines/MachineDefinition.h"
#include "machines/RoundRules.h"

namespace machines::rumel {

inline constexpr int FreeSpinNumber = 8;
inline constexpr int BigWinFirstFrequency = 4;  // first-run rumelBigWinFrequency
inline constexpr int BigWinIncrease = 4;        // rumelBigWinIncrease
inline constexpr int BigWinMaxFrequency = 60;   // rumelBigWinMaxFrequency
// Paid spins (counted before the spin) whose outcome is scripted: the first
// is a super spin, the fifth awards free spins.
inline constexpr std::int64_t ScriptedSuperSpin = 0;
inline constexpr std::int64_t ScriptedScatterSpin = 4;
// Ten frames per reel turn instead of twelve: the reels rest after 3533⅓ ms.
inline constexpr int OneCircleTravelFrame = 10;

// Spins in one super spin, the triggering spin included.
inline constexpr int SuperSpinNumber = 3;
// Between a held evaluation and the next re-spin; also how long the
// super-spin animation shows.
inline constexpr int SuperSpinShowMs = 1200;
inline constexpr int ShakeMs = 1000;

// Reel 1: uniform over 1..9 (fire, symbols 2..8, scatter; never the wild);
// reels 2 and 3: 1..10; reels 4 and 5: 1..8 with a drawn 8 shown as the wild.
int drawCell(int reel, eng::Random& rng);
// The cell draw for all 20 cells, hidden row included.
Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng);
// Every cell uniform over 1..8: the fire and symbols 2..8, never the scatter
// or the wild, so free spins never award free spins but can super-spin.
Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng);
// The plain draw with the three visible rows of reel 1 set to the fire.
Grid drawForcedSuperSpin(const MachineDefinition& def, eng::Random& rng);
// The plain draw, then one payline uniform over the 30 gets the scatter on
// its cells of reels 1, 2 and 3 (the first-boost gift).
Grid drawScatterOnPayline(const MachineDefinition& def, eng::Random& rng);
// A re-spin: every cell, hidden row included, that holds neither the fire nor
// the wild is drawn again with the cell draw.
Grid reDrawSuperSpin(const MachineData& data, const Grid& grid, eng::Random& rng);

// The trigger: all three visible rows of reel 1 hold the fire.
bool triggersSuperSpin(const MachineData& data, const Grid& grid);
// Every cell, hidden row included, that holds `symbol`, reel by reel and
// top to bottom.
std::vector<Cell> cellsHolding(const Grid& grid, int symbol);

// When reel 1 shows its outcome in its last frames of motion:
// 1000 / fps × (turn frames × reel-1 turns + reel-1 delay), 666⅔ ms here.
double firstLineSpinTimeMs(const ReelTiming& timing);

struct SuperSpinState {
    int superSpinNumber = SuperSpinNumber;
    int superSpinLeft = 0;          // re-spins still to come
    bool isSuperSpin = false;       // running
    bool isFirstSuperSpin = false;  // triggered by the spin under way
};

// The trigger test after a spin's outcome is drawn; never taken during a
// running super spin (its re-spins keep reel 1's fires).
SuperSpinState afterDraw(const SuperSpinState& state, const MachineData& data, const Grid& grid);
// The super-spin start, as reel 1 lands on three fires: two re-spins to come.
SuperSpinState startSuperSpin(const SuperSpinState& state);

enum class SuperSpinAction {
    None,    // no super spin: evaluate as usual
    ReSpin,  // hold the evaluation, show the covers, re-spin after SuperSpinShowMs
    Ended,   // the super spin is over: hide tint and covers, then evaluate as usual
};
struct SuperSpinStep {
    SuperSpinState state;
    SuperSpinAction action = SuperSpinAction::None;
};
// The evaluation's super-spin steps: a triggered super spin begins to run;
// while re-spins are left one is taken, otherwise a running one ends.
SuperSpinStep atEvaluation(const SuperSpinState& state);

// The Rumel definition, built once.
const MachineDefinition& definition();

} // namespace machines::rumel
