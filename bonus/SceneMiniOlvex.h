#pragma once
// The Olvex machine's risk-or-take bonus game, opened modal over the board.
//
// One coin offer, drawn at build from miniGameMinBonus..miniGameMaxBonus.
// After a 1000 ms title the player may `Take` it, or `Risk` it for a fresh
// draw up to `miniGameClick` times. A risk tumbles the amount for 1000 ms
// (twenty draws 50 ms apart; the last one is the new offer, which may be
// lower) with both buttons disabled, then enables them again while risks
// remain. After the last risk the result shows 2000 ms after the press and
// the game closes 4000 ms after it; after Take the result shows at once and
// the game closes 2000 ms later. Only the final offer is paid: at the result
// it is credited in twenty parts within 950 ms (one save with the last part,
// on the game's own timers, so it completes even after the close). At the
// close the machine's paused timers are resumed (rating prompt, auto-spin,
// free spins) and the overlay closes. It changes nothing in the profile but
// `totalAmount`.
//
// Opened with the board's machines::PickBonusParams (read once at build):
// `miniGameMinBonus`, `miniGameMaxBonus` (a range upside down offers the
// minimum), `miniGameClick` (kept within 1..1000, so the game can always end).
//
// Object names, for scripts and tests: buttons "Risk" and "Take", the offer
// "Offer", the risks-left counter "RisksLeft", the maximum text "MaxBonus",
// the side pictures "SideLeft" and "SideRight", captions "Caption1" and
// "Caption2", the line that says what the buttons do "Hint", the title
// "Title", the result picture "Result" and its amount
// "ResultAmount".
#include "app/GameContext.h"
#include "bonus/BonusOverlay.h"
#include "bonus/OlvexRiskRules.h"
#include "engine/Scene.h"
#include "ui/TextFit.h"
#include "ui/UtilityImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bonus {

class SceneMiniOlvex : public eng::Scene {
public:
    explicit SceneMiniOlvex(app::GameContext& game);

    void create(const eng::Params& params) override;
    void enter(const eng::Params& params) override;
    void relayout() override;

    const RiskGameState& state() const { return bonusAmountTextProperty_; }
    bool isResultShown() const { return resultShown_; }

private:
    void start();
    void fitHint();
    void onRisk();
    void onTake();
    void setButtonsEnabled(bool enabled);
    void showOffer(std::int64_t offer);
    void showResult();
    // The round's record of this game: a game left under way takes its
    // offer and risks from it; every new offer is written before it shows.
    app::PendingRound* record();
    void resumeFromRecord();
    void keepInRecord(std::int64_t offer, int risksLeft);

    app::GameContext& game_;
    ui::UtilityImage image_;
    RiskGameState bonusAmountTextProperty_;  // the range, the risks left and the offer
    bool resultShown_ = false;
    ShadowedText hint_;
    std::array<eng::Picture*, 2> sides_{};

    eng::Button* risk_ = nullptr;
    eng::Button* take_ = nullptr;
    eng::Text* offer_ = nullptr;
    eng::Text* risksLeft_ = nullptr;
    eng::Text* maxBonus_ = nullptr;
    ui::TextFit::FittedNumber offerFit_, maxFit_;
    std::vector<eng::DisplayObject*> shownWhilePlaying_;  // all that the start shows and the result hides
    eng::Picture* title_ = nullptr;
    ResultPanel result_;
};

} // namespace bonus
