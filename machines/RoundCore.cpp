/*
 * Turns a round state and a random stream into a drawn grid, then turns that grid into wins,
 * score, free spins and a result case. The two halves meet only in RoundState: the start leaves
 * the grid and the terms there, and the settlement reads them back, so a start or afterDrawnGrid()
 * has to come before each settlement. Features are called in one fixed order at both points and
 * may alter the grid or hold the payout. Coins and gems are only reported, for the caller to book.
 */
#include "machines/RoundCore.h"

namespace machines {

namespace {

// The features the machine uses, called in the registry's order.
template <class Fn>
void eachFeature(const MachineDefinition& def, Fn&& fn) {
    // The callable is a template parameter, so no std::function is built, which could allocate.
    for (const RoundFeature* f : roundFeatures())
        if (f->usedBy(def)) fn(*f);
}

RoundTerms termsOf(const MachineData& data, const RoundState& state) {
    return RoundTerms{.fixed = true,
                      .lineMultiplier = state.lineMultiplier,
                      .useBoostNumber = state.useBoostNumber,
                      .totalBet = totalBet(data, state.lineMultiplier),
                      .machine = data.sceneName};
}

void featuresAfterDraw(const MachineDefinition& def, RoundState& state, SpinStart& out, eng::Random& rng) {
    // Fills in terms only for a state that was never staked; a staked round, its free spins and
    // its re-spins keep theirs.
    if (!state.terms.fixed) state.terms = termsOf(*def.data, state);
    out.terms = state.terms;
    // The grid and the delay are set before the features run, because a feature may change both.
    // out.drawn stays as the reels will show it.
    state.outcomeGrid = out.drawn;
    out.evaluationDelayMs = def.spinTimeMs;
    eachFeature(def, [&](const RoundFeature& f) { f.afterDraw(def, state, out, rng); });
}

} // namespace

bool isPaidSpin(const RoundState& state) { return !state.freeSpins.isFreespin && !state.feature.running; }

StakeCheck checkStake(const MachineDefinition& def, const RoundState& state, std::int64_t totalAmount,
                      std::int64_t totalGem) {
    if (!isPaidSpin(state)) return {};
    // Measured on the state's current multiplier and boost, which the next stake will take, and
    // not on the terms of the last round. A balance equal to the price is enough: a bet of 4000
    // passes with 4000 coins, and a boost of 3 is short with 2 gems.
    return StakeCheck{.coinsShort = totalBet(*def.data, state.lineMultiplier) > totalAmount,
                      .gemsShort = state.useBoostNumber > 1 && state.useBoostNumber > totalGem};
}

SpinStart startRound(const MachineDefinition& def, RoundState& state, eng::Random& rng) {
    const MachineData& data = *def.data;
    SpinStart out;
    const RoundFeature* reSpinning = nullptr;
    eachFeature(def, [&](const RoundFeature& f) {
        // The first feature to claim the spin gets it; the guard is needed because the pass cannot
        // stop early.
        if (!reSpinning && f.reSpins(state)) reSpinning = &f;
    });
    // This branch never touches rng, which is why the ledger can play out held re-spins with a
    // dummy stream.
    if (reSpinning) {
        out.reSpin = true;
        out.source = OutcomeSource::ReSpin;
        // Its draws were taken when its run was triggered: it replays them.
        out.drawn = reSpinning->reSpin(def, state.outcomeGrid, state.feature.reSpinDraws);
        featuresAfterDraw(def, state, out, state.feature.reSpinDraws);
        return out;
    } else {
        out.paid = !state.freeSpins.isFreespin;
        // A free spin keeps the terms of the round that started its series, even if the bet has
        // changed since.
        if (out.paid || !state.terms.fixed) state.terms = termsOf(data, state);
        if (out.paid) {
            out.stake = state.terms.totalBet;
            out.gems = state.terms.useBoostNumber > 1 ? state.terms.useBoostNumber : 0;
        }
        // N is an int in the draw; a profile cannot hold one beyond it.
        const SpinOutcome outcome = chooseOutcome(def,
                                                  {.isFreespin = state.freeSpins.isFreespin,
                                                   .spinCount = state.spinCount,
                                                   .bigWinFrequency = static_cast<int>(state.bigWinFrequency),
                                                   .useBoostNumber = state.terms.useBoostNumber,
                                                   .totalBoostTimes = state.totalBoostTimes},
                                                  rng);
        out.drawn = outcome.grid;
        out.source = outcome.source;
        out.bigWinFrequencyChanged = outcome.bigWinFrequencyChanged;
        out.boostGiftTaken = outcome.boostGiftTaken;
        if (outcome.bigWinFrequencyChanged) state.bigWinFrequency = outcome.bigWinFrequency;
        if (outcome.boostGiftTaken) state.totalBoostTimes = 1;
        // Counted after the outcome is chosen, so the first paid spin is drawn with a count of 0
        // and a script entry for count 1 meets the second.
        if (out.paid) state.spinCount += 1;
    }
    // The features' draws are taken now, with the outcome, though they show later.
    featuresAfterDraw(def, state, out, rng);
    return out;
}

// Stakes and counts nothing. Terms already fixed on the state are kept, so reusing a state after
// changing its bet still pays on the old one.
SpinStart afterDrawnGrid(const MachineDefinition& def, RoundState& state, const Grid& drawn, eng::Random& rng) {
    SpinStart out;
    out.drawn = drawn;
    featuresAfterDraw(def, state, out, rng);
    return out;
}

RoundResult settleRound(const MachineDefinition& def, RoundState& state) {
    const MachineData& data = *def.data;
    RoundResult out;
    const RoundTerms terms = state.terms.fixed ? state.terms : termsOf(data, state);
    out.terms = terms;
    out.previousLevel = levelFromScore(state.totalScore);
    out.level = out.previousLevel;
    // Each feature in use is asked, even after one has answered; if several act, the last answer
    // stands.
    eachFeature(def, [&](const RoundFeature& f) {
        const FeatureAction action = f.atSettle(def, state);
        if (action != FeatureAction::None) out.feature = action;
    });
    // Leaves before hits, score and free spins are touched, so a held round changes none of them
    // here.
    if (out.feature == FeatureAction::ReSpin) {
        out.held = true;
        return out;
    }
    const Grid& grid = state.outcomeGrid;
    out.hits = takeHits(data, grid);
    out.freeSpinsAwarded = awardsFreeSpins(out.hits);
    // The award comes before the score and free-spin steps, so the awarding round already counts
    // as part of the series in both.
    if (out.freeSpinsAwarded) {
        const FreeSpinStart start = startFreeSpins(state.freeSpins, def.freeSpinNumber);
        state.freeSpins = start.state;
        out.freeSpinSeriesStarted = start.started;
    }
    out.lines = evaluateLines(data, grid);
    out.totalWin = totalWin(out.lines.linePaySum, terms.lineMultiplier, terms.useBoostNumber);
    // A round that awards free spins is already in free-spin mode: no score.
    if (!state.freeSpins.isFreespin) {
        // Uses the level held before this round, so a level gained here does not affect its own
        // increment.
        state.totalScore += scoreIncrement(terms.totalBet, out.previousLevel);
        out.scored = true;
        out.level = levelFromScore(state.totalScore);
    }
    out.waitMs = nextSpinWaitMs(static_cast<int>(out.lines.wins.size()));
    if (state.freeSpins.isFreespin) {
        const FreeSpinStep step = advanceFreeSpins(state.freeSpins, out.totalWin);
        state.freeSpins = step.state;
        out.freeSpinsEnded = step.ended;
        out.freeSpinFollows = !step.ended;
    }
    // Comes last because it weighs the results of the steps above; the series total is read after
    // this round's win was passed to the free-spin step.
    out.dispatch = dispatchResult(def, {.bonusHit = out.hits.bonusHit,
                                        .freeSpinsAwarded = out.freeSpinsAwarded,
                                        .freeSpinsEnded = out.freeSpinsEnded,
                                        .previousLevel = out.previousLevel,
                                        .level = out.level,
                                        .totalWin = out.totalWin,
                                        .lineMultiplier = terms.lineMultiplier,
                                        .freeSpinTotalWin = state.freeSpins.freeSpinTotalWin});
    return out;
}

} // namespace machines
