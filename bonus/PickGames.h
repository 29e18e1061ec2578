#pragma once
// The pick games by the names the machine catalog gives them, played out to
// their end without a player: the simulator's bonus rounds. Each is the
// overlay's own rule (PickBonusRules.h, SkorraPickRules.h, OlvexRiskRules.h)
// applied pick after pick, in the order of draws the overlay takes.
#include <cstdint>
#include <span>

#include "engine/Random.h"
#include "machines/MachineDefinition.h"

namespace bonus {

// Pick prizes: every pick wins a prize.
std::int64_t playOutPickPrizes(const machines::PickBonusParams& params, eng::Random& rng);
// Pick with stops: picks until the prizes run out or a stop turns up.
std::int64_t playOutPickWithStops(const machines::PickBonusParams& params, eng::Random& rng);
// Risk or take: the first offer is taken unless `takeAt` says otherwise:
// with k risks left an offer below takeAt[k] is risked.
std::int64_t playOutRiskOrTake(const machines::PickBonusParams& params, eng::Random& rng,
                               std::span<const double> takeAt = {});

// The machine's pick game; 0 for a machine without one.
std::int64_t playOut(machines::PickGameKind kind, const machines::PickBonusParams& params, eng::Random& rng,
                     std::span<const double> riskTakeAt = {});

} // namespace bonus
