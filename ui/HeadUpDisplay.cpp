/*
 * Builds the bar's pictures and texts under a caller's group, then keeps their places, widths and
 * figures current. The two create methods fill the pointers and fitted numbers that fit, relayout
 * and showLevel use without null checks, so both must have run first. After a resize the order is
 * relayout, fit, showLevel: fit measures from the text places relayout sets, and showLevel applies
 * the fill scale it recomputes.
 */
#include "ui/HeadUpDisplay.h"

#include "app/UtilityBasic.h"
#include "machines/BoardLayout.h"

#include <string>
#include <string_view>

namespace ui {

namespace {

namespace L = machines::BoardLayout;
using app::GameTables;
using app::Palette;
using app::ScreenLayout;

// The bar's pictures are 110 pixels wide; the board stretches them to LevelBarWidth.
constexpr double LevelBarPixels = 110;
constexpr const char* LevelFillPicture = "assets/graphics/levelBar.png";

} // namespace

// Icons and numbers are placed as offsets inside their frame through inFrame, with the same
// offsets that relayout uses later; a changed offset therefore moves both the first layout and the
// one after a resize.
void HeadUpDisplay::createBalances(eng::Group& root) {
    const GameTables& g = tables_;
    // Frames and icons keep their shape; the icon and the number sit inside the frame.
    auto keepShape = [&](const char* file, const char* name, Location at, double scale) {
        // One factor serves both axes, so the picture is not distorted when the board's xScale and
        // yScale differ.
        eng::Picture* p = image_.createImage(root, {.file = std::string(file), .location = at,
                                                    .scale = Scale{scale, scale}, .keepAspect = true});
        p->name = name;
        return p;
    };
    // The text starts empty and gets its figure from showBalances. Left alignment pins its
    // starting edge, which is the x that fit measures the free room from.
    auto number = [&](const char* name, Location at) {
        eng::Text* t = image_.createText(root, {.location = at,
                                                .align = "left",
                                                .color = Palette::RouletteGold,
                                                .string = std::string(),
                                                .font = std::string(ScreenLayout::font),
                                                .fontSize = L::StatusFontSize});
        t->name = name;
        return TextFit::FittedNumber(t, measure_);
    };
    coinFrame_ = keepShape("assets/graphics/coinsBorder.png", "coinFrame", L::CoinFrameAt, g.mScale);
    coinIcon_ = keepShape("assets/graphics/coin.png", "coinIcon", L::inFrame(L::CoinFrameAt, L::CoinIconOffset, g),
                          g.mScale / 2);
    coinFit_ = number("coins", L::inFrame(L::CoinFrameAt, L::CoinTextOffset, g));
    gemFrame_ = keepShape("assets/graphics/gemsBorder.png", "gemFrame", L::GemFrameAt, g.mScale);
    gemIcon_ = keepShape("assets/graphics/gem.png", "gemIcon", L::inFrame(L::GemFrameAt, L::GemIconOffset, g),
                         g.mScale / 2);
    gemFit_ = number("gems", L::inFrame(L::GemFrameAt, L::GemTextOffset, g));
}

void HeadUpDisplay::createLevel(eng::Group& root) {
    const GameTables& g = tables_;
    levelStar_ = image_.createImage(root, {.file = std::string("assets/graphics/star.png"), .location = L::LevelStarAt,
                                           .scale = Scale{g.mScale / 2, g.mScale / 2}, .keepAspect = true});
    levelStar_->name = "levelStar";
    // Three layers at one place, stretched from their pixels to the bar's
    // design width; showLevel stretches the fill further.
    fillScale_ = g.xScale * L::LevelBarWidth / LevelBarPixels;
    // The order of the list is the drawing order: background, fill, frame on top. Left alignment
    // keeps the fill's left edge in place, so a changed xScale moves only its right end.
    for (const char* file : {"assets/graphics/levelBarBackground.png", LevelFillPicture,
                             "assets/graphics/levelBarFrame.png"}) {
        eng::Picture* layer = image_.createImage(root, {.file = std::string(file), .location = L::LevelBarAt,
                                                        .scale = Scale{fillScale_, g.yScale}, .align = "left"});
        // The fill is recognised by comparing file names, so the list and this test must share
        // LevelFillPicture. levelFrame_ is overwritten on every pass and ends as the last layer,
        // the frame; reordering the list would change which picture it names.
        if (std::string_view(file) == LevelFillPicture) levelFill_ = layer;
        levelFrame_ = layer;
    }
    levelFrame_->name = "levelBar";
    eng::Text* level = image_.createText(root, {.location = L::LevelTextAt,
                                                .color = Palette::RouletteWhite,
                                                .string = std::string(),
                                                .font = std::string(ScreenLayout::font),
                                                .fontSize = L::LevelFontSize});
    level->name = "level";
    // Levels are written plainly, without thousands separators.
    levelFit_ = TextFit::FittedNumber(level, measure_, false);
}

void HeadUpDisplay::fit(const eng::DisplayObject& buyCoins, const eng::DisplayObject& buyGems) {
    // The padding grows with the board's scale, so the gap keeps its proportion to the frames
    // after a resize.
    const double pad = L::TextPadding * tables_.mScale;
    coinFit_.setMaxWidth(TextFit::roomRightOf(coinFit_.text()->x, {coinFrame_, &buyCoins}, pad));
    gemFit_.setMaxWidth(TextFit::roomRightOf(gemFit_.text()->x, {gemFrame_, &buyGems}, pad));
    levelFit_.setMaxWidth(TextFit::roomInside(*levelFrame_, pad));
}

void HeadUpDisplay::relayout() {
    const GameTables& g = tables_;
    // place turns a design location into a point on the current board, so each object has to be
    // placed again when the scales change.
    auto put = [&](eng::DisplayObject* obj, Location at) {
        const eng::Point p = image_.place(at);
        obj->setPosition(p.x, p.y);
    };
    put(coinIcon_, L::inFrame(L::CoinFrameAt, L::CoinIconOffset, g));
    put(coinFit_.text(), L::inFrame(L::CoinFrameAt, L::CoinTextOffset, g));
    put(gemIcon_, L::inFrame(L::GemFrameAt, L::GemIconOffset, g));
    put(gemFit_.text(), L::inFrame(L::GemFrameAt, L::GemTextOffset, g));
    // This only stores the new full-bar stretch; the fill picture keeps its old xScale until
    // showLevel next runs.
    fillScale_ = g.xScale * L::LevelBarWidth / LevelBarPixels;
}

void HeadUpDisplay::showLevel(std::int64_t level, double totalScore) {
    levelFit_.show(level);
    // The stretch is worked out from the full-bar scale and not from the current xScale, so
    // repeated calls do not compound. A ratio of 0.5 gives half of fillScale_.
    levelFill_->xScale = fillScale_ * app::UtilityBasic::setFillRatio(totalScore, level);
}

TextFit::FittedNumber* HeadUpDisplay::framedNumber(std::string_view textName) {
    // Numbers not yet built have no text and are passed over, so a call before the create methods
    // returns null. The pointer leads to a member of this object and must not outlive it.
    for (TextFit::FittedNumber* fit : {&coinFit_, &gemFit_, &levelFit_})
        if (fit->text() && fit->text()->name == textName) return fit;
    return nullptr;
}

} // namespace ui
