#pragma once
// The pure rules of the Olvex machine's risk-or-take bonus game: the offer
// drawn from a coin range, the count of risks, and the twenty-part credit of
// the offer taken. No timers and no display objects.
#include "engine/Random.h"

#include <cstdint>
#include <vector>

namespace bonus {

inline constexpr int RiskTumbleDraws = 20;  // draws shown while a risk tumbles
inline constexpr int RiskCreditParts = 20;  // parts of the final credit

// The game's record (`bonusAmountTextProperty`): the range of offers, the
// risks left and the current offer.
struct RiskGameState {
    std::int64_t miniGameMinBonus = 0;
    std::int64_t miniGameMaxBonus = 0;
    int miniGameClick = 3;  // risks left
    std::int64_t totalBonusAmount = 0;  // the current offer
};

// A whole number uniform over miniGameMinBonus..miniGameMaxBonus. A range
// given upside down (maximum below minimum) offers the minimum.
std::int64_t drawOffer(const RiskGameState& state, eng::Random& rng);

// The game at its opening, with its first offer already drawn. Risks are
// kept at 1 or more so the game can always end.
RiskGameState openRiskGame(std::int64_t miniGameMinBonus, std::int64_t miniGameMaxBonus, int miniGameClick,
                           eng::Random& rng);

struct RiskStep {
    RiskGameState state;
    std::vector<std::int64_t> tumble;  // the RiskTumbleDraws offers shown in turn; the last one stands
    bool lastRisk = false;             // no risks left: the result follows
};

// One risk: one risk counted off, then RiskTumbleDraws fresh draws, the last
// of which is the new offer (independent of the old one). Only called while
// risks are left.
RiskStep takeRisk(const RiskGameState& state, eng::Random& rng);

// The parts of the final credit, in the order they are added: nineteen of
// floor(offer / 20), then the remainder, so they sum to the offer exactly.
// Empty for an offer of 0 or less.
std::vector<std::int64_t> splitIntoTwentyParts(std::int64_t offer);

} // namespace bonus
