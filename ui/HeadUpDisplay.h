#pragma once
// The top bar the lobby and every machine share: the coin and gem frames
// with their icons and balances, the level star, the level bar with its fill
// and the level number. Places come from machines/BoardLayout.h; the "+"
// buttons beside the frames belong to the screen (they join its own button
// handling) and are only passed in as the numbers' right-hand neighbours.
//
// Object names are contracts of the script driver and the tests:
// "coinFrame", "coinIcon", "coins", "gemFrame", "gemIcon", "gems",
// "levelStar", "levelBar" (the bar's frame, its top layer) and "level".
//
// The show calls may run on every frame: an unchanged figure does no work
// and allocates nothing.
#include "app/GameTables.h"
#include "engine/Display.h"
#include "ui/TextFit.h"
#include "ui/UtilityImage.h"

#include <cstdint>
#include <string_view>

namespace ui {

class HeadUpDisplay {
public:
    // `measure` is read when the bar is built (the engine's, which its
    // services may set after the screen is made).
    HeadUpDisplay(UtilityImage& image, const app::GameTables& tables, const eng::Text::Measure& measure)
        : image_(image), tables_(tables), measure_(measure) {}

    // Built in two steps, so a screen can put its own layers between them in
    // the drawing order: the balances, then the level.
    void createBalances(eng::Group& root);
    void createLevel(eng::Group& root);

    // Each number keeps clear of its frame's edges and of the "+" button to
    // its right; called once the buttons stand, and again after a resize.
    void fit(const eng::DisplayObject& buyCoins, const eng::DisplayObject& buyGems);
    // After a resize: the icons and balances follow their frames (which keep
    // their shape while the board stretches) and the bar's stretch follows
    // the board. fit() and showLevel() follow once the buttons are placed.
    void relayout();

    void showBalances(std::int64_t coins, std::int64_t gems) {
        coinFit_.show(coins);
        gemFit_.show(gems);
    }
    // The level number, and the fill stretched by the share of the level
    // already scored.
    void showLevel(std::int64_t level, double totalScore);

    // "coins", "gems" or "level"; null for any other name.
    TextFit::FittedNumber* framedNumber(std::string_view textName);
    eng::Picture& levelStar() const { return *levelStar_; }
    eng::Picture* levelFill() const { return levelFill_; }

private:
    UtilityImage& image_;
    const app::GameTables& tables_;
    const eng::Text::Measure& measure_;

    eng::Picture* coinFrame_ = nullptr;
    eng::Picture* coinIcon_ = nullptr;
    eng::Picture* gemFrame_ = nullptr;
    eng::Picture* gemIcon_ = nullptr;
    eng::Picture* levelStar_ = nullptr;
    eng::Picture* levelFill_ = nullptr;
    eng::Picture* levelFrame_ = nullptr;
    TextFit::FittedNumber coinFit_, gemFit_, levelFit_;
    // The fill's stretch at a full bar.
    double fillScale_ = 1;
};

} // namespace ui
