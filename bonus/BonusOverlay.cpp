/*
 * Builds the shared parts of the bonus overlays and links them to the saved round and the machine
 * beneath. An overlay reads its opening record, creates the dim layer, title, captions and result
 * panel in drawing order, and starts play through openAfterTitle. During play, creditInParts and
 * bonusPlayed keep the pending bonus offer in the game settings in step with the picks left. At
 * the end resumeMachineAndClose gives control back. The helpers keep no state of their own; it
 * lives in the game context and the display objects.
 */
#include "bonus/BonusOverlay.h"

#include "app/UtilityBasic.h"
#include "ui/TextFit.h"

namespace bonus {

namespace {
using app::GameTables;
using app::Palette;
using app::ScreenLayout;

constexpr double DimOpacity = 0.9;
constexpr double DimShiftDown = 25;

// Measured from the same origin as the result picture, so the amount stands 22.5 units below the
// point where the picture is placed.
constexpr ui::Location ResultAmountAt{0, 22.5};
constexpr double ResultAmountSize = 46;
constexpr ui::Location ResultShadow{2, 2};

constexpr std::int64_t TitleMs = 1000;

constexpr const char* TitleFile = "assets/graphics/bonusGame.png";
constexpr const char* ResultFile = "assets/graphics/freeSpinsWon.png";
constexpr const char* OpeningSound = "assets/sound/openSoundMiniGame.wav";
constexpr const char* ResultSound = "assets/sound/megaWinSound.wav";
} // namespace

machines::PickBonusParams pickParamsOf(const eng::Params& params) {
    // get yields null when the scene was opened without this record. The result is a copy, so
    // callers need no null check and do not depend on params staying alive.
    const auto* record = params.get<machines::PickBonusParams>();
    return record ? *record : machines::PickBonusParams{};
}

std::int64_t popupAmountOf(const eng::Params& params) {
    const auto* record = params.get<machines::PopupAmount>();
    return record ? record->amount : 0;
}

// Sets no font size, so it does not undo a size that showNumber has set.
void ShadowedText::setText(const std::string& value) {
    shadow->setText(value);
    text->setText(value);
}

void ShadowedText::showNumber(std::int64_t value, double maxWidth) {
    // Fits from baseSize rather than the current size, so a short number shown after a long one is
    // not held to the shrunken size. The fit is measured once and applied to both texts, which
    // keeps the shadow matching in size and wording.
    const ui::TextFit::Fitted f = ui::TextFit::fitNumber(text->measure(), text->font(), baseSize, maxWidth, value);
    for (eng::Text* t : {shadow, text}) {
        t->setFont(t->font(), f.size);
        t->setText(f.text);
    }
}

void ShadowedText::setVisible(bool visible) {
    shadow->isVisible = visible;
    text->isVisible = visible;
}

ShadowedText createShadowedText(ui::UtilityImage& image, eng::Group& group, const ui::Props& props,
                                ui::Location shadowOffset) {
    // The location can hold something other than a ui::Location. Then there are no coordinates to
    // shift, and the shadow gets the same location as the text. With an offset of {2, 2}, a text
    // at {0, 22.5} has its shadow at {2, 24.5}.
    const auto* at = std::get_if<ui::Location>(&props.location);
    ui::Props shadow = props;
    shadow.color = app::Palette::RouletteBlack;
    if (at) shadow.location = ui::Location{at->x + shadowOffset.x, at->y + shadowOffset.y};
    ShadowedText out;
    out.shadow = image.createText(group, shadow);
    out.text = image.createText(group, props);
    // Read back from the created text, as this is the size showNumber starts from each time.
    out.baseSize = out.text->fontSize();
    return out;
}

void openAfterTitle(eng::Scene& scene, app::GameContext& game, std::function<void()> start) {
    game.playSound(OpeningSoundChannel, OpeningSound);
    // Returns without waiting; start is moved into the scheduler and runs from there.
    scene.engine().scheduler.after(scene.owner(), eng::msExact(TitleMs), std::move(start));
}

void playResultSound(app::GameContext& game) {
    game.playSound(BonusSoundChannel, ResultSound);
}

ui::Props goldText(const std::string& value, ui::Location at, double size) {
    return {.location = at,
            .color = Palette::RouletteGold,
            .string = value,
            .font = std::string(ScreenLayout::font),
            .fontSize = size};
}

// Takes the board background's size and scale so that it covers the same area. At opacity 0.9 the
// machine still shows faintly through.
eng::Rect* createDimLayer(ui::UtilityImage& image, eng::Group& group, const GameTables& g) {
    return image.createRect(group, {.location = ui::Location{0, DimShiftDown},
                                    .scale = ui::Scale{g.xScale, g.yScale},
                                    .width = ScreenLayout::boardBackgroundWidth,
                                    .height = ScreenLayout::boardBackgroundHeight,
                                    .color = eng::Color{0, 0, 0, DimOpacity}});
}

eng::Picture* createTitle(ui::UtilityImage& image, eng::Group& group, const GameTables& g) {
    eng::Picture* title = image.createImage(group, {.file = std::string(TitleFile),
                                                    .location = ui::Location{0, 0},
                                                    .scale = ui::Scale{g.xScale / 2, g.yScale / 2}});
    title->name = "Title";
    return title;
}

eng::Picture* createCaption(ui::UtilityImage& image, eng::Group& group, const GameTables& g,
                            const std::string& file, ui::Location at) {
    return image.createImage(group, {.file = file,
                                     .location = at,
                                     .scale = ui::Scale{g.xScale / 2, g.yScale / 2},
                                     .isVisible = false});
}

void ResultPanel::show(std::int64_t total) {
    picture->isVisible = true;
    // The number may take three quarters of the room in the picture: with 400 units of room it
    // must fit in 300. The width is asked for on each call, so show can be called again with
    // another total.
    amount.showNumber(total, AmountSlotShare * ui::TextFit::roomInside(*picture, 0));
    amount.setVisible(true);
}

ResultPanel createResultPanel(ui::UtilityImage& image, eng::Group& group, const GameTables& g) {
    ResultPanel out;
    out.picture = image.createImage(group, {.file = std::string(ResultFile),
                                            .location = ui::Location{0, 0},
                                            .scale = ui::Scale{g.xScale, g.yScale},
                                            .isVisible = false});
    out.picture->name = "Result";
    // The text starts empty because the total is not known until show. Hiding it in the props
    // covers both layers, since createShadowedText copies them for the shadow.
    ui::Props amount = goldText("", ResultAmountAt, ResultAmountSize);
    amount.isVisible = false;
    out.amount = createShadowedText(image, group, amount, ResultShadow);
    out.amount.text->name = "ResultAmount";
    return out;
}

// clicksLeft defaults to 0, so a caller that leaves it out ends the pending offer. A game with
// picks remaining must pass their number.
void creditInParts(app::GameContext& game, const std::vector<std::int64_t>& parts, int clicksLeft) {
    // A prize and what is left of the offer go in one write: a game that
    // ends meanwhile resumes the bonus game with the picks not yet made.
    bonusPlayed(game, clicksLeft);
    game.creditCoinsInParts(parts);
}

void bonusPlayed(app::GameContext& game, int clicksLeft) {
    auto& pending = game.gameSettings.pendingRound;
    // Without a pending round that holds a bonus game there is no offer to update, so nothing is
    // changed or saved here.
    if (!pending || pending->bonusGame.empty()) return;
    // With 2 picks left the round stores 2; with 0 or fewer the offer is closed. Both ways lead to
    // the save below.
    if (clicksLeft > 0) pending->bonusClicks = clicksLeft;
    else app::closePendingBonus(game.gameSettings);
    game.saveProfile();
}

// An overlay that closes itself needs to come through here: calling hideOverlay alone would leave
// the machine's timers paused.
void resumeMachineAndClose(app::GameContext& game) {
    game.timers.resumeAll(game.engine.scheduler);
    game.engine.scenes.hideOverlay();
}

} // namespace bonus
