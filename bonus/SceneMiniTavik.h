#pragma once
// The Tavik machine's pick bonus game, opened modal over the board.
//
// Six closed items; after a 1000 ms title the player picks `miniGameClick`
// of them (a touch that ends over a pickable item). Each pick draws a coin
// prize at that moment (which item does not matter), shows it over the item
// with a sparkle and credits it in ten parts within 450 ms, saving the
// profile once with the last part. The credit runs on the game's own timers,
// so it completes even if the overlay has closed. 1000 ms after the last
// pick the game's total is shown; 3000 ms after it the machine's paused
// timers are resumed (rating prompt, auto-spin, free spins) and the overlay
// closes. It changes nothing in the profile but `totalAmount`.
//
// Opened with the board's machines::PickBonusParams (read once at build):
// `miniGameMaxMultiplier` (at least 0), `miniGameMinBonus`, `miniGameClick`
// (kept within 1..6 so the game can always end).
//
// Object names, for scripts and tests: items "Item1".."Item6" (their `id`
// "1".."6", numbered column by column), prize texts "Prize1".."Prize6",
// sparkles "Sparkle1".."Sparkle6", counters "PicksLeft" and "BonusTotal",
// the title "Title", the result picture "Result" and its amount "ResultAmount".
#include "app/GameContext.h"
#include "bonus/BonusOverlay.h"
#include "bonus/PickGameFurniture.h"
#include "bonus/PickBonusRules.h"
#include "engine/Scene.h"
#include "ui/UtilityImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bonus {

class SceneMiniTavik : public eng::Scene {
public:
    static constexpr int Columns = 3;
    static constexpr int Rows = 2;
    static constexpr int ItemCount = Columns * Rows;

    explicit SceneMiniTavik(app::GameContext& game);

    void create(const eng::Params& params) override;
    void enter(const eng::Params& params) override;
    void relayout() override;

    const PickGameState& state() const { return state_; }
    bool isPickable(int itemNumber) const { return items_.at(itemNumber - 1).pickable; }

private:
    using Item = PickItem;

    void pick(Item& item);
    void showResult();

    app::GameContext& game_;
    ui::UtilityImage image_;
    PickGameState state_;
    std::array<Item, ItemCount> items_{};
    PickCounters counters_;
    eng::Picture* title_ = nullptr;
    ResultPanel result_;
};

} // namespace bonus
