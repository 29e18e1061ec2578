#pragma once
// A machine's features join the round as named plug-ins: the catalog file
// lists the names ("expandingWild", "superSpin"), the round core calls every
// feature the machine uses at two points of the round, and the board finds
// the feature's presentation by the same name (machines/BoardScenes.cpp).
// The core names no machine and no feature.
#include <span>
#include <string_view>

#include "engine/Random.h"
#include "machines/FixedList.h"
#include "machines/MachineDefinition.h"

namespace machines {

struct RoundState;
struct SpinStart;

// What a feature keeps in the round state between spins: a run of held
// re-spins (the super spin) is all any feature needs today.
struct FeatureState {
    int left = 0;            // re-spins still to come
    bool running = false;    // re-spinning: spins are neither staked nor counted
    bool triggered = false;  // started by the spin under way, running from its evaluation
    // The re-spins' own stream: their draws are taken from the round's stream
    // when the run is triggered (so the round staked is decided whole), and
    // each re-spin replays its share from here.
    eng::Random reSpinDraws{0};
    friend bool operator==(const FeatureState&, const FeatureState&) = default;
};

// What a feature decided at the settle of a round.
enum class FeatureAction {
    None,    // evaluate as usual
    ReSpin,  // hold the evaluation: nothing is paid, a re-spin follows
    Ended,   // the feature's re-spins are over: evaluate as usual
};

class RoundFeature {
public:
    virtual ~RoundFeature() = default;
    // The catalog's name of the feature.
    virtual std::string_view name() const = 0;
    virtual bool usedBy(const MachineDefinition& def) const = 0;
    // True when the next spin is one of the feature's re-spins; it then draws
    // with reSpin instead of choosing an outcome, from the run's own stream
    // (FeatureState::reSpinDraws), as do the features after its draw.
    virtual bool reSpins(const RoundState&) const { return false; }
    virtual Grid reSpin(const MachineDefinition&, const Grid& last, eng::Random&) const { return last; }
    // After a spin's draw (re-spins included): may change the grid the round
    // pays on, lengthen the wait before the evaluation or start the feature.
    virtual void afterDraw(const MachineDefinition&, RoundState&, SpinStart&, eng::Random&) const {}
    // First thing at the settle.
    virtual FeatureAction atSettle(const MachineDefinition&, RoundState&) const { return FeatureAction::None; }
};

// Every feature a catalog file may name, in the order the round calls them.
std::span<const RoundFeature* const> roundFeatures();
// The feature of this name, or nullptr.
const RoundFeature* findRoundFeature(std::string_view name);

} // namespace machines
