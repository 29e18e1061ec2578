/*
 * Joins the expanding wild to a round just after the draw. starts() tests the drawn grid, expand()
 * works on a copy and reports the extra cells it chose, and afterDraw stores that result in the
 * spin for the presentation and in the round's state as the outcome. The drawn grid itself stays
 * as it was.
 */
#include "machines/ExpandingWildRules.h"

#include "machines/RoundCore.h"

namespace machines::expanding {

namespace {

class ExpandingWildRound final : public RoundFeature {
public:
    std::string_view name() const override { return Name; }
    bool usedBy(const MachineDefinition& def) const override { return def.expandingWild.enabled; }
    void afterDraw(const MachineDefinition& def, RoundState& state, SpinStart& spin, eng::Random& rng) const override {
        if (!starts(def, spin.drawn)) return;
        const ExpandedGrid expanded = expand(def, spin.drawn, rng);
        spin.feature = Name;
        spin.featureGrid = expanded.grid;
        spin.featureCells = expanded.extraWilds;
        // Added rather than assigned, so a delay already on the spin is kept.
        spin.evaluationDelayMs += def.expandingWild.timeMs;
        state.outcomeGrid = expanded.grid;
    }
};

} // namespace

bool starts(const MachineDefinition& def, const Grid& grid) {
    const MachineData& data = *def.data;
    // A wildIndex of 0 means the machine has no wild, so the grid is not searched for symbol 0.
    return def.expandingWild.enabled && data.wildIndex != 0 && symbolOnReels(grid, data.wildIndex, data.wildLineIndex);
}

ExpandedGrid expand(const MachineDefinition& def, const Grid& grid, eng::Random& rng) {
    const MachineData& data = *def.data;
    ExpandedGrid out{.grid = grid};
    const int wild = data.wildIndex;
    for (int reel : data.wildLineIndex)
        for (int& cell : out.grid[reel]) cell = wild;
    for (int reel : def.expandingWild.extraWildReels) {
        // One draw per extra reel, in list order: another order would give other cells from the
        // same random sequence.
        const Cell cell{.reel = reel, .row = static_cast<int>(rng.uniform(FirstVisibleRow, LastVisibleRow))};
        out.grid[cell.reel][cell.row] = wild;
        out.extraWilds.push_back(cell);
    }
    return out;
}

const RoundFeature& feature() {
    static const ExpandingWildRound f;
    return f;
}

} // namespace machines::expanding
