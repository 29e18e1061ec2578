#pragma once
// The expanding wild as the round plays it ("expandingWild" in a catalog
// file): a wild landing on the wild's hit reels fills them, then one extra
// wild lands on a visible row, uniform over rows 1..3, of each extra reel in
// turn, whatever it showed. All of it is drawn at the spin start; the round
// evaluates the feature's timeMs after the reels stop. The board's
// presentation is machines/ExpandingWild.h.
#include "machines/RoundFeature.h"
#include "machines/RoundRules.h"

namespace machines::expanding {

inline constexpr std::string_view Name = "expandingWild";

struct ExpandedGrid {
    Grid grid{};                             // the wild reels filled plus the extra wilds
    FixedList<Cell, ReelCount> extraWilds;  // in landing order
};

// Whether the drawn grid starts the feature.
bool starts(const MachineDefinition& def, const Grid& grid);
// The grid change of the feature, chosen all at its start.
ExpandedGrid expand(const MachineDefinition& def, const Grid& grid, eng::Random& rng);

const RoundFeature& feature();

} // namespace machines::expanding
