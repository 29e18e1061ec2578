#pragma once
// The Skorra machine's pick game with stops, opened modal over the board.
//
// Three items in a row; after a 1000 ms title the player picks (a touch that
// ends over an item). The first pick always wins; each further pick may hit
// a stop (1 in 3), which ends the game without a prize. A winning pick draws
// 1..miniGameMaxMultiplier times miniGameMinBonus, shows it over the item with
// a sparkle and credits it in ten parts within 450 ms (one save with the last
// part, on the game's own timers, so it completes even after the close). An
// item stays pickable: every touch is a new pick. A new pick freezes the
// previous prize text and sparkle where they are (their fade and hiding are
// dropped). After the last prize or a stop the items stop responding; the
// total shows 1000 ms later, and 3000 ms after that pick the machine's paused
// timers are resumed and the overlay closes. It changes nothing in the
// profile but `totalAmount`.
//
// Opened with the board's machines::PickBonusParams (read once at build):
// `miniGameMaxMultiplier` (at least 1), `miniGameMinBonus`, `miniGameClick`
// (at least 1, so the game can always end).
//
// Object names, for scripts and tests: items "Item1".."Item3" (left to
// right; a picked one shows the open chest), prize texts "Prize1".."Prize3"
// over their shadows "PrizeShadow1".."PrizeShadow3", sparkles "Sparkle1".."Sparkle3",
// stop pictures "Stop1".."Stop3", captions "Caption1".."Caption5", counters
// "PicksLeft" and "BonusTotal", the title "Title", the result picture
// "Result" and its amount "ResultAmount".
#include "app/GameContext.h"
#include "bonus/BonusOverlay.h"
#include "bonus/PickGameFurniture.h"
#include "bonus/SkorraPickRules.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Tween.h"
#include "ui/UtilityImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bonus {

class SceneMiniSkorra : public eng::Scene {
public:
    static constexpr int ItemCount = 3;

    explicit SceneMiniSkorra(app::GameContext& game);

    void create(const eng::Params& params) override;
    void enter(const eng::Params& params) override;

    const skorra::PickWithStopsState& state() const { return state_; }
    bool isPickable(int itemNumber) const { return items_.at(itemNumber - 1).pickable; }
    bool stopped() const { return stopped_; }

private:
    struct Item : PickItem {
        eng::Picture* stop = nullptr;
        eng::Text* prizeShadow = nullptr;
    };

    void pick(Item& item);
    void showResult();

    app::GameContext& game_;
    ui::UtilityImage image_;
    skorra::PickWithStopsState state_;
    bool stopped_ = false;
    std::array<Item, ItemCount> items_{};
    PickCounters counters_;
    eng::Picture* title_ = nullptr;
    ResultPanel result_;
    // The most recent pick's pending prize fade and sparkle hiding.
    eng::TweenId lastPrizeFade_{};
    eng::TweenId lastShadowFade_{};
    eng::TimerId lastSparkleHide_{};
};

} // namespace bonus
