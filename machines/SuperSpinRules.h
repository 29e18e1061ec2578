#pragma once
// The super spin as the round plays it ("superSpin" in a catalog file): the
// feature's symbol in all three visible rows of reel 1 starts it, and the
// spin is followed by spins-1 held re-spins in which that symbol and the wild
// stay put while every other cell, hidden row included, is drawn again with
// the plain reel tables. Only the last grid is evaluated and paid. The
// board's presentation is machines/RumelBoard.h.
#include <vector>

#include "machines/RoundFeature.h"
#include "machines/RoundRules.h"

namespace machines::superspin {

inline constexpr std::string_view Name = "superSpin";

// The trigger: all three visible rows of reel 1 hold the feature's symbol.
bool triggers(const MachineDefinition& def, const Grid& grid);
// A re-spin of `grid`.
Grid reDraw(const MachineDefinition& def, const Grid& grid, eng::Random& rng);
// Every cell, hidden row included, that holds `symbol`, reel by reel and
// top to bottom.
std::vector<Cell> cellsHolding(const Grid& grid, int symbol);
// When reel 1 shows its outcome in its last frames of motion:
// 1000 / fps × (turn frames × reel-1 turns + reel-1 delay).
double firstLineSpinTimeMs(const ReelTiming& timing);

// The trigger test after a spin's draw; never taken while re-spinning (the
// re-spins keep reel 1's symbols).
FeatureState afterDraw(const FeatureState& state, const MachineDefinition& def, const Grid& grid);
// The evaluation's steps: a triggered super spin begins to run; while
// re-spins are left one is taken, otherwise a running one ends.
struct Step {
    FeatureState state;
    FeatureAction action = FeatureAction::None;
};
Step atEvaluation(const FeatureState& state);

const RoundFeature& feature();

} // namespace machines::superspin
