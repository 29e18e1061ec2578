/*
 * Plays one pick as a pure step: the caller hands in a state, gets a changed copy back and must
 * pass that copy to the next pick.
 */
#include "bonus/SkorraPickRules.h"

#include <cassert>

namespace bonus::skorra {

PickWithStopsState openGame(int miniGameMaxMultiplier, std::int64_t miniGameMinBonus, int miniGameClick) {
    return PickWithStopsState{.miniGameMaxMultiplier = miniGameMaxMultiplier,
                              .miniGameMinBonus = miniGameMinBonus,
                              .miniGameClick = miniGameClick,
                              .totalClick = miniGameClick,
                              .totalBonusAmount = 0};
}

PickWithStopsResult pickWithStops(const PickWithStopsState& state, eng::Random& rng) {
    assert(state.miniGameMaxMultiplier >= 1);
    PickWithStopsResult out{.state = state};
    if (state.miniGameClick <= 0) {
        out.finished = true;
        return out;
    }
    // The first pick makes no stop draw, so it takes one number from rng where a later winning
    // pick takes two. Reordering the draws changes what a given random sequence pays.
    if (state.miniGameClick < state.totalClick && rng.uniform(1, StopChance) == 1) {
        out.stopped = true;
        out.finished = true;
        return out;
    }
    // A minimum bonus of 500 and a draw of 3 pay 1500.
    out.prize = state.miniGameMinBonus * rng.uniform(1, state.miniGameMaxMultiplier);
    out.state.totalBonusAmount += out.prize;
    out.state.miniGameClick -= 1;
    out.finished = out.state.miniGameClick == 0;
    return out;
}

} // namespace bonus::skorra
