#pragma once
// The pure rules of the pick-bonus game: the prize of one pick, the game's
// counters, and the split of a credit into the ten parts the coin display
// counts up with. The overlay sequences and shows them.
#include <cstdint>
#include <vector>

#include "engine/Random.h"

namespace bonus {

// Two outcomes beyond the highest multiple pay the flat prize, whatever the bet.
inline constexpr int PickFlatOutcomes = 2;
inline constexpr std::int64_t PickFlatPrize = 100;
inline constexpr int CreditParts = 10;

// r uniform over 1..miniGameMaxMultiplier + 2: r ≤ miniGameMaxMultiplier pays
// miniGameMinBonus × r, otherwise the flat 100 coins. Needs a multiplier ≥ 0.
std::int64_t drawPickPrize(int miniGameMaxMultiplier, std::int64_t miniGameMinBonus,
                           eng::Random& rng);

// The game's counters, fresh at every opening from the overlay's parameters.
struct PickGameState {
    int miniGameMaxMultiplier = 5;
    std::int64_t miniGameMinBonus = 0;
    int miniGameClick = 3;  // picks left
    std::int64_t totalBonusAmount = 0;
};

struct PickResult {
    PickGameState state;
    std::int64_t prize = 0;  // 0 when no pick was left
    bool finished = false;   // no picks left after this one
};

// One pick: draws the prize, adds it to the total and counts the pick off.
// With no picks left nothing is drawn and the state is returned unchanged.
PickResult pickItem(const PickGameState& state, eng::Random& rng);

// The parts of a stepped credit, in the order they are added: nine of
// floor(amount / 10), then the remainder, so they sum to the amount exactly.
// Empty for an amount of 0 or less (nothing is credited).
std::vector<std::int64_t> splitIntoTenParts(std::int64_t amount);

} // namespace bonus
