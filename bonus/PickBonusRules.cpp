/*
 * Works out picks on a value state: pickItem copies it, draws through drawPickPrize and returns
 * the updated copy, which the caller must pass to the next pick.
 */
#include "bonus/PickBonusRules.h"

#include <cassert>

namespace bonus {

std::int64_t drawPickPrize(int miniGameMaxMultiplier, std::int64_t miniGameMinBonus,
                           eng::Random& rng) {
    assert(miniGameMaxMultiplier >= 0);
    const std::int64_t r = rng.uniform(1, miniGameMaxMultiplier + PickFlatOutcomes);
    // With a multiplier of 5, r runs over 1..7: 1 to 5 pay that many minimum bonuses, 6 and 7 the
    // flat prize.
    return r <= miniGameMaxMultiplier ? miniGameMinBonus * r : PickFlatPrize;
}

PickResult pickItem(const PickGameState& state, eng::Random& rng) {
    PickResult out{.state = state};
    if (state.miniGameClick <= 0) {
        out.finished = true;
        return out;
    }
    out.prize = drawPickPrize(state.miniGameMaxMultiplier, state.miniGameMinBonus, rng);
    out.state.totalBonusAmount += out.prize;
    out.state.miniGameClick -= 1;
    out.finished = out.state.miniGameClick == 0;
    return out;
}

std::vector<std::int64_t> splitIntoTenParts(std::int64_t amount) {
    if (amount <= 0) return {};
    const std::int64_t step = amount / CreditParts;
    std::vector<std::int64_t> parts(CreditParts - 1, step);
    // For 1234, nine parts of 123 make 1107 and the last is 127.
    parts.push_back(amount - (CreditParts - 1) * step);
    return parts;
}

} // namespace bonus
