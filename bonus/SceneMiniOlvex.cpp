/*
 * Runs the risk-or-take bonus game as an overlay. create draws the opening state, or restores it
 * from the pending round, and builds the playing objects hidden; enter passes start to
 * openAfterTitle, and start shows them. Each risk is decided at once by takeRisk and saved, and
 * timers then play it out on screen. A take or the last risk leads to showResult, which credits
 * the offer, and then to the close. bonusAmountTextProperty_ carries the offer and the risks left
 * between these steps.
 */
#include "bonus/SceneMiniOlvex.h"

#include "app/UtilityBasic.h"

#include <algorithm>
#include <string>

namespace bonus {

namespace {
using app::GameTables;
namespace UtilityBasic = app::UtilityBasic;

// The side pictures stand on the bottom edge, one at each side.
constexpr double SideScaleDivisor = 1.4;
// This comes to 90, so the pictures are centred at x = -230 and 230 and reach out to -320 and 320.
constexpr double SideHalfWidth = 252 / SideScaleDivisor / 2;
constexpr ui::Location SideLeftAt{-320 + SideHalfWidth, 180};
constexpr ui::Location SideRightAt{320 - SideHalfWidth, 180};

constexpr double OfferSize = 60;
constexpr double CounterSize = 20;
constexpr double FitPadding = 4;  // design units kept free beside the amounts
constexpr ui::Location RisksLeftAt{20, -94.5};
constexpr ui::Location MaxBonusAt{10, -126};  // its left end
// Captions sit just left of the text they name.
constexpr ui::Location CaptionAt[2] = {{MaxBonusAt.x - 58, MaxBonusAt.y}, {RisksLeftAt.x - 75, RisksLeftAt.y}};
// One line between the offer and the buttons says what each button does.
constexpr ui::Location HintAt{0, 88};
constexpr double HintSize = 15;
constexpr const char* HintText = "TAKE keeps this prize, RISK draws a new one: higher or lower";
constexpr eng::Color HintColour{1.0, 0.96, 0.88, 1.0};
constexpr ui::Location RiskAt{110, 135};
constexpr ui::Location TakeAt{-110, 135};

constexpr std::int64_t TumbleStepMs = 50;
// 50 ms times 20 draws is 1000 ms, so a tumble is over before the last risk's result at 2000 ms.
constexpr std::int64_t TumbleMs = TumbleStepMs * RiskTumbleDraws;
constexpr std::int64_t LastRiskResultMs = 2000;
// Counted from the risk, as the result's delay is, so the result stands for 2000 ms, just as after
// a take.
constexpr std::int64_t LastRiskCloseMs = 4000;
constexpr std::int64_t TakeCloseMs = 2000;

constexpr const char* SideLeftFile = "assets/olvex/backgroundImageLeft.png";
constexpr const char* SideRightFile = "assets/olvex/backgroundImageRight.png";
constexpr const char* CaptionFiles[2] = {"assets/olvex/bonus1.png", "assets/olvex/bonus2.png"};
constexpr const char* RiskFile = "assets/olvex/risk.png";
constexpr const char* RiskClickFile = "assets/olvex/riskClick.png";
constexpr const char* TakeFile = "assets/olvex/take.png";
constexpr const char* TakeClickFile = "assets/olvex/takeClick.png";

// The game's texts are hidden until play starts.
ui::Props hiddenGoldText(const std::string& value, ui::Location at, double size) {
    ui::Props props = goldText(value, at, size);
    props.isVisible = false;
    return props;
}
} // namespace

SceneMiniOlvex::SceneMiniOlvex(app::GameContext& game) : game_(game), image_(game.engine, game.tables) {}

void SceneMiniOlvex::create(const eng::Params& params) {
    const machines::PickBonusParams opening = pickParamsOf(params);
    // The risks are brought into 1..1000, so 0 opens with 1. An opening offer is drawn even when a
    // saved one replaces it just below.
    bonusAmountTextProperty_ = openRiskGame(opening.miniGameMinBonus, opening.miniGameMaxBonus,
                                            std::clamp(opening.miniGameClick, 1, 1000), game_.random);
    resultShown_ = false;
    // Must come before the texts are built, as they read the offer and the risks left from the
    // state.
    resumeFromRecord();

    const GameTables& g = game_.tables;
    eng::Group& root = view();

    createDimLayer(image_, root, g);

    const double side = 1 / SideScaleDivisor;
    eng::Picture* left = image_.createImage(root, {.file = std::string(SideLeftFile),
                                                   .location = SideLeftAt,
                                                   .scale = ui::Scale{g.xScale * side, g.yScale * side},
                                                   .align = std::string("bottomcenter"),
                                                   .isVisible = false});
    left->name = "SideLeft";
    // The right picture is the left one's mirror image.
    eng::Picture* right = image_.createImage(root, {.file = std::string(SideRightFile),
                                                    .location = SideRightAt,
                                                    .scale = ui::Scale{-g.xScale * side, g.yScale * side},
                                                    .align = std::string("bottomcenter"),
                                                    .isVisible = false});
    right->name = "SideRight";
    // Whatever joins this list is shown by start and hidden by showResult in one go.
    shownWhilePlaying_ = {left, right};

    for (int i = 0; i < 2; ++i) {
        eng::Picture* caption = createCaption(image_, root, g, CaptionFiles[i], CaptionAt[i]);
        caption->name = "Caption" + std::to_string(i + 1);
        shownWhilePlaying_.push_back(caption);
    }

    offer_ = image_.createText(root, hiddenGoldText(UtilityBasic::comma(bonusAmountTextProperty_.totalBonusAmount), {0, 0}, OfferSize));
    offer_->name = "Offer";
    risksLeft_ = image_.createText(root, hiddenGoldText(std::to_string(bonusAmountTextProperty_.miniGameClick), RisksLeftAt, CounterSize));
    risksLeft_->name = "RisksLeft";
    ui::Props maxText = hiddenGoldText(UtilityBasic::comma(bonusAmountTextProperty_.miniGameMaxBonus), MaxBonusAt, CounterSize);
    maxText.align = "left";
    maxBonus_ = image_.createText(root, maxText);
    maxBonus_->name = "MaxBonus";
    shownWhilePlaying_.insert(shownWhilePlaying_.end(), {offer_, risksLeft_, maxBonus_});

    // The offer stays between the two side pictures, the maximum left of the right one.
    namespace F = ui::TextFit;
    const double pad = FitPadding * g.xScale;
    offerFit_ = F::FittedNumber(offer_, offer_->measure());
    // The room is measured from the side pictures, so they must already be placed.
    offerFit_.setMaxWidth(F::roomBetween(offer_->x, *left, *right, pad));
    offerFit_.show(bonusAmountTextProperty_.totalBonusAmount);
    maxFit_ = F::FittedNumber(maxBonus_, maxBonus_->measure());
    maxFit_.setMaxWidth(F::roomRightOf(maxBonus_->x, {right}, pad));
    maxFit_.show(bonusAmountTextProperty_.miniGameMaxBonus);

    ui::Props hint = goldText(HintText, HintAt, HintSize);
    hint.color = HintColour;
    hint.isVisible = false;
    hint_ = createShadowedText(image_, root, hint, {1, 1.5});
    hint_.text->name = "Hint";
    // fitHint reads both sides_ and hint_, so they are set before the call.
    sides_ = {left, right};
    fitHint();
    shownWhilePlaying_.insert(shownWhilePlaying_.end(), {hint_.shadow, hint_.text});

    title_ = createTitle(image_, root, g);
    result_ = createResultPanel(image_, root, g);

    auto buttons = image_.newGeneralButtonArray(
        root, {.file = ui::ButtonFileList{{RiskFile, RiskClickFile}, {TakeFile, TakeClickFile}},
               .name = {"Risk", "Take"},
               .location = ui::LocationList{RiskAt, TakeAt},
               .scale = ui::Scale{g.xScale / 2, g.yScale / 2},
               .isVisible = false,
               .event = {[this](const eng::ButtonEvent& e) {
                             if (e.phase == "ended") onRisk();
                         },
                         [this](const eng::ButtonEvent& e) {
                             if (e.phase == "ended") onTake();
                         }}});
    risk_ = buttons.at("Risk");
    take_ = buttons.at("Take");
    shownWhilePlaying_.insert(shownWhilePlaying_.end(), {risk_, take_});
    setButtonsEnabled(false);
}

void SceneMiniOlvex::fitHint() {
    // Never wider than the room between the side pictures.
    const double pad = FitPadding * game_.tables.xScale;
    const double room = ui::TextFit::roomBetween(hint_.text->x, *sides_[0], *sides_[1], pad);
    const double width = hint_.text->width();
    // Shrinks but never enlarges: a width of 400 in a room of 300 gives 0.75, and a width that
    // fits gives 1. The test for a width above 0 avoids a division by zero when the room is
    // negative.
    const double fit = width > room && width > 0 ? room / width : 1.0;
    // Text and shadow share one factor, so they keep the same size.
    for (eng::Text* t : {hint_.shadow, hint_.text}) t->setScale(fit, fit);
}

void SceneMiniOlvex::relayout() { fitHint(); }

void SceneMiniOlvex::enter(const eng::Params&) {
    openAfterTitle(*this, game_, [this] { start(); });
}

void SceneMiniOlvex::start() {
    title_->isVisible = false;
    // No risks left can only come from the record here, as create opens a new game with at least
    // 1.
    if (bonusAmountTextProperty_.miniGameClick <= 0) {
        // Resumed after its last risk: the offer it landed on is the prize.
        showResult();
        engine().scheduler.after(owner(), eng::msExact(TakeCloseMs), [this] { resumeMachineAndClose(game_); });
        return;
    }
    for (eng::DisplayObject* obj : shownWhilePlaying_) obj->isVisible = true;
    setButtonsEnabled(true);
}

void SceneMiniOlvex::setButtonsEnabled(bool enabled) {
    risk_->setEnabled(enabled);
    take_->setEnabled(enabled);
}

// Runs at each tumble step, so the state's offer changes along with the screen and equals the
// final draw after the last step.
void SceneMiniOlvex::showOffer(std::int64_t offer) {
    bonusAmountTextProperty_.totalBonusAmount = offer;
    offerFit_.show(offer);
}

void SceneMiniOlvex::onRisk() {
    // Keeps the count above 0, which takeRisk requires, and stops a risk after the result.
    if (resultShown_ || bonusAmountTextProperty_.miniGameClick <= 0) return;
    const RiskStep step = takeRisk(bonusAmountTextProperty_, game_.random);
    // Saved with the final draw before the tumble starts, so a game resumed from the record opens
    // on the offer already decided, not on one that was merely passing by.
    keepInRecord(step.state.totalBonusAmount, step.state.miniGameClick);
    // Only the count is taken over now; the offer follows step by step through showOffer.
    bonusAmountTextProperty_.miniGameClick = step.state.miniGameClick;
    risksLeft_->setText(std::to_string(bonusAmountTextProperty_.miniGameClick));
    setButtonsEnabled(false);

    eng::Scheduler& scheduler = engine().scheduler;
    for (int i = 0; i < RiskTumbleDraws; ++i) {
        const std::int64_t offer = step.tumble[i];
        // The offer is captured by value, as step is gone when the timer fires. Delays run from 50
        // ms for i = 0 to 1000 ms for i = 19, the draw that stands.
        scheduler.after(owner(), eng::msExact(TumbleStepMs * (i + 1)), [this, offer] { showOffer(offer); });
    }
    if (step.lastRisk) {
        scheduler.after(owner(), eng::msExact(LastRiskResultMs), [this] { showResult(); });
        scheduler.after(owner(), eng::msExact(LastRiskCloseMs), [this] { resumeMachineAndClose(game_); });
    } else {
        // Set after the tumble, so at 1000 ms the last draw is shown first.
        scheduler.after(owner(), eng::msExact(TumbleMs), [this] { setButtonsEnabled(true); });
    }
}

// Gives the pending round only if its bonus game carries this scene's name, otherwise null; the
// game then plays on without being saved.
app::PendingRound* SceneMiniOlvex::record() {
    auto& pending = game_.gameSettings.pendingRound;
    return pending && pending->bonusGame == name() ? &*pending : nullptr;
}

// On a first opening the drawn offer is written to the record; on a later one the recorded offer
// and risks replace the fresh ones, so reopening gives no new offer. The range still comes from
// the opening parameters.
void SceneMiniOlvex::resumeFromRecord() {
    app::PendingRound* p = record();
    if (!p) return;
    if (!p->bonusOffered) {
        keepInRecord(bonusAmountTextProperty_.totalBonusAmount, bonusAmountTextProperty_.miniGameClick);
        return;
    }
    bonusAmountTextProperty_.totalBonusAmount = p->bonusOffer;
    bonusAmountTextProperty_.miniGameClick = static_cast<int>(p->bonusClicks);
}

void SceneMiniOlvex::keepInRecord(std::int64_t offer, int risksLeft) {
    app::PendingRound* p = record();
    if (!p) return;
    // This flag is what tells resumeFromRecord a later opening from the first.
    p->bonusOffered = true;
    p->bonusOffer = offer;
    p->bonusClicks = risksLeft;
    game_.saveProfile();
}

void SceneMiniOlvex::onTake() {
    // A second take would credit the prize again.
    if (resultShown_) return;
    setButtonsEnabled(false);
    showResult();
    engine().scheduler.after(owner(), eng::msExact(TakeCloseMs), [this] { resumeMachineAndClose(game_); });
}

// Reached from a take, from the last risk's timer, or from start in a resumed game. The flag goes
// up first so that neither button handler acts again. The panel and the credit both read the offer
// in the state, so a tumble must be over by then.
void SceneMiniOlvex::showResult() {
    resultShown_ = true;
    playResultSound(game_);
    setButtonsEnabled(false);
    for (eng::DisplayObject* obj : shownWhilePlaying_) obj->isVisible = false;
    result_.show(bonusAmountTextProperty_.totalBonusAmount);
    // Only the final offer is paid, in twenty parts.
    creditInParts(game_, splitIntoTwentyParts(bonusAmountTextProperty_.totalBonusAmount));
}

} // namespace bonus
