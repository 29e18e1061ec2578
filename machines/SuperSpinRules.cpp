/*
 * Runs the super spin as a small state machine whose state lives in the round's FeatureState, not
 * in the feature object. After a draw the trigger is tested and the generator for the re-spins is
 * set aside; each evaluation then asks for another re-spin or ends the feature. SuperSpinRound
 * adapts the free functions below to the RoundFeature interface.
 */
#include "machines/SuperSpinRules.h"

#include "machines/RoundCore.h"

namespace machines::superspin {

namespace {

class SuperSpinRound final : public RoundFeature {
public:
    std::string_view name() const override { return Name; }
    bool usedBy(const MachineDefinition& def) const override { return def.superSpin.enabled; }
    bool reSpins(const RoundState& state) const override { return state.feature.running; }
    Grid reSpin(const MachineDefinition& def, const Grid& last, eng::Random& rng) const override {
        return reDraw(def, last, rng);
    }
    void afterDraw(const MachineDefinition& def, RoundState& state, SpinStart& spin, eng::Random& rng) const override {
        if (state.feature.running) return;
        state.feature = superspin::afterDraw(state.feature, def, spin.drawn);
        if (!state.feature.triggered) return;
        spin.feature = Name;
        // Every re-spin is drawn now, in the order the re-spins take them, so
        // the round is decided whole at its stake; the re-spins replay them.
        state.feature.reSpinDraws = rng;
        // The grids made here are thrown away; the loop only moves rng past the draws the re-spins
        // will take. Each starts from the one before, since a held symbol or wild that lands needs
        // no later draw.
        Grid grid = state.outcomeGrid;
        for (int i = 0; i < state.feature.left; ++i) grid = reDraw(def, grid, rng);
    }
    FeatureAction atSettle(const MachineDefinition&, RoundState& state) const override {
        const Step step = atEvaluation(state.feature);
        state.feature = step.state;
        return step.action;
    }
};

} // namespace

bool triggers(const MachineDefinition& def, const Grid& grid) {
    const int symbol = def.superSpin.symbol;
    // Symbol 0 is refused here, otherwise a grid of zeros would count as a trigger.
    if (!def.superSpin.enabled || symbol == 0) return false;
    for (int row = FirstVisibleRow; row <= LastVisibleRow; ++row)
        if (grid[0][row] != symbol) return false;
    return true;
}

Grid reDraw(const MachineDefinition& def, const Grid& grid, eng::Random& rng) {
    Grid out = grid;
    const int held = def.superSpin.symbol, wild = def.data->wildIndex;
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int& cell : out[reel])
            if (cell != held && cell != wild) cell = drawCell(def.plainReels[static_cast<std::size_t>(reel)], rng);
    return out;
}

std::vector<Cell> cellsHolding(const Grid& grid, int symbol) {
    std::vector<Cell> cells;
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row)
            if (grid[reel][row] == symbol) cells.push_back({.reel = reel, .row = row});
    return cells;
}

// The delay counts in frames too: at 50 frames a second, 10 frames a turn, 3 turns and a delay of
// 5, the result is 20 × 35 = 700 ms.
double firstLineSpinTimeMs(const ReelTiming& timing) {
    return 1000.0 / timing.framePerSecond *
           (timing.oneCircleTravelFrame * timing.totalCircleNumber[0] + timing.spinStartDelay[0]);
}

FeatureState afterDraw(const FeatureState& state, const MachineDefinition& def, const Grid& grid) {
    FeatureState out = state;
    if (out.running) return out;
    out.triggered = triggers(def, grid);
    // The trigger is the first of the feature's spins: the rest are re-spins.
    if (out.triggered) out.left = def.superSpin.spins - 1;
    return out;
}

// With 3 spins, left starts at 2: the first evaluation sets running and leaves 1, the second
// leaves 0, both asking for a re-spin, and the third ends the feature.
Step atEvaluation(const FeatureState& state) {
    Step step{.state = state};
    FeatureState& s = step.state;
    if (!s.running && s.triggered) {
        s.running = true;
        s.triggered = false;
    }
    if (!s.running) return step;
    // A feature of one spin has none left from the start, so it begins and ends in the same
    // evaluation.
    if (s.left <= 0) {
        s.running = false;
        step.action = FeatureAction::Ended;
    } else {
        s.left -= 1;
        step.action = FeatureAction::ReSpin;
    }
    return step;
}

const RoundFeature& feature() {
    static const SuperSpinRound f;
    return f;
}

} // namespace machines::superspin
