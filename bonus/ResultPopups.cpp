/*
 * Fills and times the pop-ups that follow a spin. A subclass's create lays down the dim layer,
 * then the picture and any texts, and may hand one text to countUp. ResultPopup::enter then starts
 * the display timer, runs the count if one was stored and calls onShown last, so create must have
 * run before enter. The timer set in enter is what closes the pop-up.
 */
#include "bonus/ResultPopups.h"

#include "app/UtilityBasic.h"
#include "bonus/BonusOverlay.h"

#include <algorithm>
#include <string>

namespace bonus {

namespace {
using app::GameTables;
using app::Palette;
using app::PopupTimes;
using app::ScreenLayout;
namespace UtilityBasic = app::UtilityBasic;

constexpr ui::Location FreeSpinShadow{2, 2};
constexpr ui::Location LevelShadow{1, 2};

constexpr ui::Location FreeSpinNumberAt{-168, -6.75};
constexpr double FreeSpinNumberSize = 80;
constexpr ui::Location TotalWinAt{0, 22.5};
constexpr double TotalWinSize = 46;
constexpr ui::Location UnlockPictureAt{0, -13.5};
constexpr double LevelNumberSize = 45;
constexpr ui::Location LevelBonusAt{0, 63};
constexpr double LevelBonusSize = 16;
constexpr double StarShare = 0.3;  // of the level-up picture's width
constexpr ui::Location MegaWinPictureAt{0, -27};
constexpr ui::Location MegaWinAmountAt{0, 92};
constexpr double MegaWinAmountSize = 44;

ui::Props textProps(const std::string& value, ui::Location at, double size, eng::Color color) {
    return {.location = at,
            .color = color,
            .string = value,
            .font = std::string(ScreenLayout::font),
            .fontSize = size};
}
} // namespace

ResultPopup::ResultPopup(app::GameContext& game, std::int64_t displayMs)
    : game_(game), image_(game.engine, game.tables), displayMs_(displayMs) {}

void ResultPopup::enter(const eng::Params&) {
    // The display time and the count both run from this point, so counting uses up part of that
    // time and does not extend it.
    engine().scheduler.after(owner(), eng::msExact(displayMs_), [this] { resumeMachineAndClose(game_); });
    if (count_) {
        const eng::Ticks start = engine().now();
        auto show = [this, start] {
            // The share of the count-up time that has passed, capped at 1 so that frames after the
            // end keep showing the full amount.
            const double f = std::min(1.0, eng::toMs(engine().now() - start) / PopupCountUpMs);
            // A cubic ease-out, fast at first and slow towards the end. At 600 of 1200 ms f is 0.5
            // and eased is 0.875, so an amount of 1000 shows 875.
            const double eased = 1 - (1 - f) * (1 - f) * (1 - f);
            // The last value is the amount itself and not a product in double, which could be
            // rounded for very large amounts.
            const auto shown = f >= 1 ? count_->amount
                                      : static_cast<std::int64_t>(static_cast<double>(count_->amount) * eased);
            count_->text.showNumber(shown, count_->maxWidth);
        };
        // Called once directly, so the text is set before the first frame callback.
        show();
        engine().scheduler.onFrame(owner(), show);
    }
    onShown();
}

void ResultPopup::countUp(ShadowedText text, std::int64_t amount, double maxWidth) {
    // Sized for the final amount, so the digits do not change size as they count.
    text.showNumber(amount, maxWidth);
    // Back to 0 once sized, which is what stands there until enter starts the count.
    text.showNumber(0, maxWidth);
    // There is one slot, so a second call would replace the first: a pop-up counts up one number
    // at most.
    count_ = Count{.text = text, .amount = amount, .maxWidth = maxWidth};
}

void ResultPopup::addDimLayer() {
    const GameTables& g = game_.tables;
    // Covers the whole board but is only partly opaque. It has to be added before the pictures and
    // texts that stand over it.
    image_.createRect(view(), {.location = ui::Location{0, 0},
                               .scale = ui::Scale{g.xScale, g.yScale},
                               .width = ScreenLayout::boardBackgroundWidth,
                               .height = ScreenLayout::boardBackgroundHeight,
                               .color = eng::Color{0, 0, 0, PopupDimOpacity}});
}

double ResultPopup::pictureWidth(const char* file) {
    return game_.engine.imageSize(file).width * game_.tables.xScale;
}

void ResultPopup::addPicture(const char* file, ui::Location at) {
    const GameTables& g = game_.tables;
    image_.createImage(view(), {.file = std::string(file), .location = at, .scale = ui::Scale{g.xScale, g.yScale}});
}

// ---- free spins awarded ------------------------------------------------------

SceneBonusFreeSpin::SceneBonusFreeSpin(app::GameContext& game) : ResultPopup(game, PopupTimes::popOutTime) {}

void SceneBonusFreeSpin::create(const eng::Params& params) {
    addDimLayer();
    addPicture("assets/graphics/freeSpins.png", {0, 0});
    const std::int64_t spins = popupAmountOf(params);
    createShadowedText(image_, view(),
                       textProps(UtilityBasic::comma(spins), FreeSpinNumberAt, FreeSpinNumberSize,
                                 Palette::RouletteGold),
                       FreeSpinShadow);
}

// ---- free-spin total ---------------------------------------------------------

SceneBonusFreeSpinTotalWin::SceneBonusFreeSpinTotalWin(app::GameContext& game)
    : ResultPopup(game, PopupTimes::popOutTime) {}

void SceneBonusFreeSpinTotalWin::create(const eng::Params& params) {
    addDimLayer();
    addPicture("assets/graphics/freeSpinsWon.png", {0, 0});
    const std::int64_t total = popupAmountOf(params);
    // The text is created with the full total and set to 0 by countUp. Its width limit is a share
    // of the picture's, so a long total is fitted to the artwork.
    countUp(createShadowedText(image_, view(),
                               textProps(UtilityBasic::comma(total), TotalWinAt, TotalWinSize,
                                         Palette::RouletteGold),
                               FreeSpinShadow),
            total, AmountSlotShare * pictureWidth("assets/graphics/freeSpinsWon.png"));
}

// ---- level reached -----------------------------------------------------------

SceneBonusLevelClear::SceneBonusLevelClear(app::GameContext& game)
    : ResultPopup(game, PopupTimes::levelClearPopOutTime) {}

// The two numbers have different sources: the level comes from the game context, the bonus from
// the opening parameters. Only the level is fitted to a width, as it has to stay inside the star.
void SceneBonusLevelClear::create(const eng::Params& params) {
    addDimLayer();
    addPicture("assets/graphics/unlock.png", UnlockPictureAt);
    // The machine has already raised the score; this is the level it reached.
    const std::int64_t level = game_.level();
    // The level stands inside the star.
    createShadowedText(image_, view(),
                       textProps(UtilityBasic::comma(level), UnlockPictureAt, LevelNumberSize, Palette::RouletteRed),
                       LevelShadow)
        .showNumber(level, StarShare * pictureWidth("assets/graphics/unlock.png"));
    const std::int64_t bonus = popupAmountOf(params);
    createShadowedText(image_, view(),
                       textProps("Bonus: " + UtilityBasic::comma(bonus), LevelBonusAt, LevelBonusSize,
                                 Palette::RouletteRed),
                       LevelShadow);
}

void SceneBonusLevelClear::onShown() {
    // A share of the display time, so the moment moves with it: 4000 ms would give 2600 ms.
    const auto adMoment = eng::ms(LevelClearAdMoment * static_cast<double>(PopupTimes::levelClearPopOutTime));
    engine().scheduler.after(owner(), adMoment, [this] {
        // Looked up when the timer fires, and it may be null. Without a service or a cached ad the
        // pop-up simply runs on.
        eng::InterstitialService* ads = engine().interstitials;
        if (ads && ads->hasCachedInterstitial(CachedInterstitialLocation)) ads->show(CachedInterstitialLocation);
    });
}

// ---- mega win ----------------------------------------------------------------

SceneBonusMegaWin::SceneBonusMegaWin(app::GameContext& game) : ResultPopup(game, PopupTimes::popOutTime) {}

void SceneBonusMegaWin::create(const eng::Params& params) {
    addDimLayer();
    addPicture("assets/graphics/megaWin.png", MegaWinPictureAt);
    const std::int64_t amount = popupAmountOf(params);
    // With no amount the picture stands alone: count_ stays empty, enter skips the counting and
    // its timer still closes the pop-up.
    if (amount <= 0) return;
    ShadowedText count = createShadowedText(
        image_, view(), textProps("0", MegaWinAmountAt, MegaWinAmountSize, Palette::RouletteGold), FreeSpinShadow);
    count.text->name = "megaWinAmount";
    countUp(count, amount, AmountSlotShare * pictureWidth("assets/graphics/megaWin.png"));
}

} // namespace bonus
