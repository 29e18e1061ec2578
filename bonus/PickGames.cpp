/*
 * Plays a whole bonus game at once and returns its total, with no scene and no delays. playOut
 * chooses the game by kind; each game copies the parameters into its own state and feeds every
 * returned state into the next step until the game ends.
 */
#include "bonus/PickGames.h"

#include "bonus/OlvexRiskRules.h"
#include "bonus/PickBonusRules.h"
#include "bonus/SkorraPickRules.h"

namespace bonus {

std::int64_t playOutPickPrizes(const machines::PickBonusParams& p, eng::Random& rng) {
    PickGameState g{.miniGameMaxMultiplier = p.miniGameMaxMultiplier,
                    .miniGameMinBonus = p.miniGameMinBonus,
                    .miniGameClick = p.miniGameClick};
    while (g.miniGameClick > 0) g = pickItem(g, rng).state;
    return g.totalBonusAmount;
}

std::int64_t playOutPickWithStops(const machines::PickBonusParams& p, eng::Random& rng) {
    skorra::PickWithStopsState g = skorra::openGame(p.miniGameMaxMultiplier, p.miniGameMinBonus, p.miniGameClick);
    for (;;) {
        // The state is taken over before the finished check, so whatever the closing pick changed
        // still counts.
        const skorra::PickWithStopsResult r = skorra::pickWithStops(g, rng);
        g = r.state;
        if (r.finished) break;
    }
    return g.totalBonusAmount;
}

std::int64_t playOutRiskOrTake(const machines::PickBonusParams& p, eng::Random& rng, std::span<const double> takeAt) {
    RiskGameState g = openRiskGame(p.miniGameMinBonus, p.miniGameMaxBonus, p.miniGameClick, rng);
    // A count beyond the table means take, so an empty table keeps the first offer. With {0, 50,
    // 80, 120} and 3 risks left, an offer of 100 is risked; a following 90 with 2 left is taken.
    while (g.miniGameClick > 0 && static_cast<std::size_t>(g.miniGameClick) < takeAt.size() &&
           static_cast<double>(g.totalBonusAmount) < takeAt[static_cast<std::size_t>(g.miniGameClick)]) {
        const RiskStep step = takeRisk(g, rng);
        g = step.state;
        if (step.lastRisk) break;
    }
    return g.totalBonusAmount;
}

std::int64_t playOut(machines::PickGameKind kind, const machines::PickBonusParams& params, eng::Random& rng,
                     std::span<const double> riskTakeAt) {
    switch (kind) {
    case machines::PickGameKind::PickPrizes: return playOutPickPrizes(params, rng);
    case machines::PickGameKind::PickWithStops: return playOutPickWithStops(params, rng);
    case machines::PickGameKind::RiskOrTake: return playOutRiskOrTake(params, rng, riskTakeAt);
    case machines::PickGameKind::None: break;
    }
    return 0;
}

} // namespace bonus
