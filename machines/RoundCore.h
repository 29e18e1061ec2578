#pragma once
// The round core: one spin round of any machine as two pure steps over a
// plain, copyable round state, with every draw taken from the outcome stream
// passed in. The board calls them and presents what they decided; the
// simulator calls the very same steps with no display, timer or sound.
//
//   startRound  (the spin starts)  stake, outcome draw (scripted, big win,
//               first-boost gift, plain, free spin, a feature's re-spin),
//               count, and the features' decisions after the draw (the
//               expanding wild's extra wilds, the super-spin trigger and
//               all its re-spins' draws) are taken here, never later on a
//               timer.
//   settleRound (the evaluation)   a feature's hold, hits, free-spin award,
//               line wins, total win, score and level, free-spin step, the
//               wait before an automatic spin and the result case.
//
// Neither allocates; neither touches the profile: the caller copies the
// profile's fields in (roundStateFrom...) and commits what changed.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Random.h"
#include "machines/MachineDefinition.h"
#include "machines/RoundFeature.h"
#include "machines/RoundRules.h"

namespace machines {

// What decides a round's money, fixed when it is staked: the round is paid
// on these, whatever the bet buttons, the boost panel or the profile say by
// the time it settles. A free-spin series and a feature's re-spins keep the
// terms of the round that started them.
struct RoundTerms {
    bool fixed = false;  // false until a round is staked on this state
    std::int64_t lineMultiplier = 0;
    int useBoostNumber = 1;
    std::int64_t totalBet = 0;   // the machine's line bet times the multiplier
    std::string_view machine;    // the machine's scene name
    bool operator==(const RoundTerms&) const = default;
};

struct RoundState {
    // From the profile: what the next stake takes.
    std::int64_t lineMultiplier = 100;
    std::int64_t spinCount = 0;        // this machine's totalSpinTimes
    std::int64_t bigWinFrequency = 0;  // this machine's N
    std::int64_t totalBoostTimes = 0;
    double totalScore = 0;
    // Of the board's visit: the boost the next stake takes.
    int useBoostNumber = 1;
    // The terms of the round under way (see RoundTerms).
    RoundTerms terms;
    FreeSpinState freeSpins;
    FeatureState feature;  // a feature's run of re-spins
    // The grid the round pays on: the drawn outcome with the feature's
    // changes applied (re-spins start from it).
    Grid outcomeGrid{};
};

// A spin that is neither a free spin nor a feature's re-spin: it is checked,
// staked and counted.
bool isPaidSpin(const RoundState& state);

struct StakeCheck {
    bool coinsShort = false;
    bool gemsShort = false;
    bool refused() const { return coinsShort || gemsShort; }
};
// The affordability rule of a paid spin: the total bet in coins and, with a
// boost above 1, the boost in gems. Spins that are not paid are never short.
StakeCheck checkStake(const MachineDefinition& def, const RoundState& state, std::int64_t totalAmount,
                      std::int64_t totalGem);

struct SpinStart {
    bool paid = false;         // staked and counted
    bool reSpin = false;       // a feature's re-spin: nothing is cleared or staked
    std::int64_t stake = 0;    // coins taken
    int gems = 0;              // gems taken
    OutcomeSource source = OutcomeSource::Plain;
    bool bigWinFrequencyChanged = false;
    bool boostGiftTaken = false;
    Grid drawn{};              // where the reels stop
    // The feature this spin started (its catalog name), empty when none.
    std::string_view feature;
    // What the feature shows as it plays: the grid the round pays on and the
    // cells it changes one by one, in order (the expanding wild's extra wilds).
    Grid featureGrid{};
    FixedList<Cell, ReelCount> featureCells;
    double evaluationDelayMs = 0;  // from the spin start to settleRound
    RoundTerms terms;              // what the round is paid on

    bool started(std::string_view featureName) const { return !feature.empty() && feature == featureName; }
};

// The spin starts. The caller has checked the stake (checkStake) for a paid
// spin. Updates the state's count, N, gift, feature and outcomeGrid,
// and fixes its terms from its line multiplier and boost when it is staked.
SpinStart startRound(const MachineDefinition& def, RoundState& state, eng::Random& rng);

// The features' step after the draw for a grid drawn elsewhere (the
// simulator's fast path draws plain grids itself): state.outcomeGrid
// becomes `drawn` and every feature of the machine sees it.
SpinStart afterDrawnGrid(const MachineDefinition& def, RoundState& state, const Grid& drawn, eng::Random& rng);

struct RoundResult {
    // A feature's re-spin follows: nothing is paid and nothing else is
    // decided; the next spin starts after the feature's show time.
    bool held = false;
    FeatureAction feature = FeatureAction::None;
    int previousLevel = 1;
    int level = 1;
    RoundHits hits;
    bool freeSpinsAwarded = false;
    bool freeSpinSeriesStarted = false;  // the award entered free-spin mode
    LineEvaluation lines;
    std::int64_t totalWin = 0;
    bool scored = false;                 // totalScore grew
    int waitMs = 0;                      // before an automatic next spin
    bool freeSpinsEnded = false;
    bool freeSpinFollows = false;        // the series goes on after waitMs
    ResultDispatch dispatch;
    RoundTerms terms;                    // what it was paid on
};

// The evaluation of state.outcomeGrid, paid on state.terms (a state
// never staked, as the simulator's shortcuts make, pays on its own line
// multiplier and boost). Updates the state's score, free spins and feature;
// the level-up bonus of the dispatch is the caller's to credit.
RoundResult settleRound(const MachineDefinition& def, RoundState& state);

} // namespace machines
