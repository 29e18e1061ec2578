/*
 * Draws the offers of a risk-or-take game and splits the final one for crediting. openRiskGame
 * builds the state with a first offer, and takeRisk returns a new state without touching the one
 * it was given, so the caller must carry the result forward.
 */
#include "bonus/OlvexRiskRules.h"

#include <algorithm>
#include <cassert>

namespace bonus {

std::int64_t drawOffer(const RiskGameState& state, eng::Random& rng) {
    // A range of 500..200 becomes 500..500, so the generator never gets a maximum below its
    // minimum.
    const std::int64_t top = std::max(state.miniGameMinBonus, state.miniGameMaxBonus);
    return rng.uniform(state.miniGameMinBonus, top);
}

RiskGameState openRiskGame(std::int64_t miniGameMinBonus, std::int64_t miniGameMaxBonus, int miniGameClick,
                           eng::Random& rng) {
    RiskGameState state{.miniGameMinBonus = miniGameMinBonus,
                        .miniGameMaxBonus = miniGameMaxBonus,
                        .miniGameClick = std::max(1, miniGameClick),
                        .totalBonusAmount = 0};
    state.totalBonusAmount = drawOffer(state, rng);
    return state;
}

RiskStep takeRisk(const RiskGameState& state, eng::Random& rng) {
    assert(state.miniGameClick > 0);
    RiskStep out{.state = state};
    out.state.miniGameClick -= 1;
    out.lastRisk = out.state.miniGameClick <= 0;
    out.tumble.reserve(RiskTumbleDraws);
    for (int i = 0; i < RiskTumbleDraws; ++i) out.tumble.push_back(drawOffer(state, rng));
    out.state.totalBonusAmount = out.tumble.back();
    return out;
}

std::vector<std::int64_t> splitIntoTwentyParts(std::int64_t offer) {
    if (offer <= 0) return {};
    const std::int64_t step = offer / RiskCreditParts;
    std::vector<std::int64_t> parts(RiskCreditParts - 1, step);
    // For 1234 the step is 61: nineteen parts make 1159 and the last is 75.
    parts.push_back(offer - (RiskCreditParts - 1) * step);
    return parts;
}

} // namespace bonus
