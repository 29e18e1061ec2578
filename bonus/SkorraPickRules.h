#pragma once
// The pure rules of the Skorra pick game with stops: a pick either wins a
// prize of 1..miniGameMaxMultiplier times miniGameMinBonus or, once a prize
// has been won, may hit a stop that ends the game. The overlay sequences
// and shows them; prizes are credited with splitIntoTenParts.
#include <cstdint>

#include "bonus/PickBonusRules.h"
#include "engine/Random.h"

namespace bonus::skorra {

// A further pick stops the game when a draw over 1..StopChance gives 1.
inline constexpr int StopChance = 3;

struct PickWithStopsState {
    int miniGameMaxMultiplier = 8;
    std::int64_t miniGameMinBonus = 0;
    int miniGameClick = 3;  // prizes still to win
    int totalClick = 3;     // prizes granted at the opening
    std::int64_t totalBonusAmount = 0;
};

struct PickWithStopsResult {
    PickWithStopsState state;
    std::int64_t prize = 0;  // 0 on a stop or when nothing was left
    bool stopped = false;
    bool finished = false;   // a stop, or no prizes left after this pick
};

// The state at the opening: totalClick is a copy of the picks granted.
PickWithStopsState openGame(int miniGameMaxMultiplier, std::int64_t miniGameMinBonus, int miniGameClick);

// One pick. The stop is decided first, and only once a prize has been won
// (miniGameClick < totalClick), so the first pick always wins; without a stop
// r uniform over 1..miniGameMaxMultiplier pays miniGameMinBonus × r, joins the
// total and counts one pick off. With no picks left nothing is drawn and the
// state comes back unchanged, finished. Needs miniGameMaxMultiplier ≥ 1.
PickWithStopsResult pickWithStops(const PickWithStopsState& state, eng::Random& rng);

} // namespace bonus::skorra
