/*
 * Builds the win display once and then switches it on and off for each round. The creation methods
 * come first; lightBorders then records the winning cells in borderVisibleIndex_, and presentWin
 * reads them from there, so it has to follow. presentWin and markTriggers each run one frame
 * listener, and both draw on the symbol copies in litSymbols_, where a marked cell is left to
 * animateMarks. showWinningLines works beside them on a timer of its own. clear() ends all of it
 * and puts borders and copies back to rest.
 */
#include "machines/WinPresentation.h"

#include "machines/BoardLayout.h"

#include "app/UtilityBasic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace machines {

namespace L = BoardLayout;

namespace {
constexpr eng::Color CountOutlineColour{0.23, 0.08, 0.0, 1.0};
constexpr double CountOutline = 2;  // content units

eng::Color withAlpha(eng::Color c, double a) {
    c.a = a;
    return c;
}
}  // namespace

WinPresentation::WinPresentation(app::GameContext& game, ui::UtilityImage& image,
                                 ui::UtilitySpecialEffect& effects, const MachineData& data,
                                 eng::Random& random)
    : game_(game), image_(image), effects_(effects), data_(data), random_(random) {}

// Builds three layers, each inserted above the one before: glows, symbol copies, borders. The
// matrices are indexed [reel][row] from 0 and the lighting methods use them unchecked, so this has
// to run before a cell is lit.
void WinPresentation::createBorders(eng::Group& group, const Reels& reels) {
    const app::GameTables& g = game_.tables;
    reels_ = &reels;
    // A soft glow beneath each cell, lit under a symbol that starts a feature.
    glows_.assign(ReelCount, {});
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) {
            const double side = MarkGlowCellShare * std::max(L::CellWidth, L::CellHeight);
            eng::Picture* glow = image_.createImage(group, {.file = std::string(GlowPicture),
                                                            .location = L::cellCentre(reel, row),
                                                            .scale = ui::Scale{g.xScale, g.yScale},
                                                            .isVisible = false});
            // Scales by the picture's own size, so the glow fills the square whatever the picture
            // measures: a picture 100 wide in a square of 145 gets 1.45 times xScale. The floor of
            // 1 prevents a division by zero.
            glow->setScale(g.xScale * side / std::max(1.0, glow->width()), g.yScale * side / std::max(1.0, glow->height()));
            glows_[reel].push_back(glow);
        }
    // Each lit cell shows a copy of its symbol here, centred so that it
    // pulses about the cell's middle, with the border drawn over it.
    ui::LocationMatrix centres(ReelCount);
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) centres[reel].push_back(L::cellCentre(reel, row));
    litSymbols_ = image_.createSpriteMatrix(
        group, {.file = std::string(data_.symbolSheet),
                .location = std::move(centres),
                .scale = ui::Scale{g.xScale * L::CellWidth / SymbolFrameSize,
                                   g.yScale * L::CellHeight / SymbolFrameSize},
                .width = SymbolFrameSize,
                .height = SymbolFrameSize,
                .numFrames = data_.symbolCount});
    for (auto& reel : litSymbols_)
        for (eng::Sprite* copy : reel) copy->isVisible = false;
    ui::LocationMatrix at(ReelCount);
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) at[reel].push_back(L::cellTopLeft(reel, row));
    borders_ = image_.createSpriteMatrix(
        group, {.file = std::string(BorderSheet),
                .location = std::move(at),
                .scale = ui::Scale{g.xScale * L::CellWidth / BorderFrameSize,
                                   g.yScale * L::CellHeight / BorderFrameSize},
                .align = "lefttop",
                .width = BorderFrameSize,
                .height = BorderFrameSize,
                .numFrames = BorderFrames,
                .time = BorderPassMs,
                .loop = 0,
                .initialFrame = BorderIdleFrame});
}

void WinPresentation::createStars(eng::Group& group) {
    const app::GameTables& g = game_.tables;
    stars_ = image_.createImageArray(group, {.file = std::string(StarPicture),
                                             .location = ui::LocationList(StarCount, ui::Location{0, 0}),
                                             .scale = ui::Scale{g.xScale, g.yScale},
                                             .alpha = 0.0});
}

void WinPresentation::setLineLayer(eng::Group& group) {
    lineLayer_ = &group;
    // The lines' group goes in before the count's, so a line drawn later by the cycle still lands
    // beneath the amount.
    linesGroup_ = group.insert(eng::make<eng::Group>());
    countGroup_ = group.insert(eng::make<eng::Group>());
}

// Stores each cell as two numbers, so reel 2, row 1 (from 0) becomes 3, 2. Readers step through
// the list in pairs and subtract 1 again.
void WinPresentation::lightBorders(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
        eng::Sprite& s = *borders_[c.reel][c.row];
        // The idle frame is the last of the sheet, so the run is started from frame 1. A cell
        // listed twice is merely restarted within the same call.
        s.setFrame(1);
        s.play();
        borderVisibleIndex_.push_back(c.reel + 1);
        borderVisibleIndex_.push_back(c.row + 1);
    }
}

// A grid value doubles as the frame number in the symbol sheet, so the copy shows the symbol that
// settled in that cell.
void WinPresentation::showLitCopy(const Cell& c, int symbol) {
    eng::Sprite& copy = *litSymbols_[c.reel][c.row];
    copy.setFrame(symbol);
    copy.isVisible = true;
}

// Does nothing for an amount of zero or less, or before setLineLayer has made the count's group.
// Cells that should pulse must have been passed to lightBorders beforehand.
void WinPresentation::presentWin(std::int64_t amount, const Grid& grid, eng::OwnerId owner, bool counted) {
    if (amount <= 0 || !countGroup_) return;
    const app::GameTables& g = game_.tables;
    countTarget_ = amount;
    for (std::size_t i = 0; i + 1 < borderVisibleIndex_.size(); i += 2) {
        const Cell c{.reel = borderVisibleIndex_[i] - 1, .row = borderVisibleIndex_[i + 1] - 1};
        // A cell shared by two lines occurs twice in the list. litCells_ takes it once, and also
        // keeps cells from an earlier call that clear() has not ended.
        if (std::find(litCells_.begin(), litCells_.end(), c) != litCells_.end()) continue;
        showLitCopy(c, grid[c.reel][c.row]);
        litCells_.push_back(c);
    }
    // Plate and digits are made at the first win and reused afterwards; later wins change just
    // text, scale and visibility. They are inserted from back to front: plate, shadow, outline,
    // gold digits.
    if (!count_) {
        const ui::Location at{L::ReelWindowCentre.x, L::ReelWindowCentre.y};
        const std::string font(app::ScreenLayout::font);
        // The banner's plate, beneath the digits and scaled with them; it
        // fades in as the amount leaves the middle.
        bannerPlate_ = image_.createImage(*countGroup_, {.file = std::string(BannerPicture), .location = at});
        bannerPlate_->name = "winBanner";
        auto digits = [&](eng::Color colour, double dx, double dy) {
            eng::Text* t = image_.createText(*countGroup_, {.location = ui::Location{at.x + dx, at.y + dy},
                                                            .color = colour,
                                                            .string = std::string("0"),
                                                            .font = font,
                                                            .fontSize = CountFontSize});
            return t;
        };
        // A dark outline (four offset copies) and a drop shadow keep the gold
        // digits readable over any symbol and line.
        const double o = CountOutline / std::min(g.xScale, g.yScale);
        countBack_.push_back(digits(app::Palette::RouletteBlack, CountShadowOffset, CountShadowOffset));
        countBack_.back()->color.a = 0.6;
        // These offsets are multiplied by the screen scale when placed, which is why o was divided
        // by the smaller one. With scales of 0.5 across and 0.8 down, o is 4, and the outline
        // comes out 2 wide across and 3.2 down.
        for (auto [dx, dy] : {std::pair{-o, 0.0}, std::pair{o, 0.0}, std::pair{0.0, -o}, std::pair{0.0, o}})
            countBack_.push_back(digits(CountOutlineColour, dx, dy));
        count_ = digits(app::Palette::RouletteGold, 0, 0);
        count_->name = "winCount";
    }
    // The largest amounts would run past the reel window at full size:
    // the digits shrink to fit it, sized by the amount they count up to.
    count_->setText(app::UtilityBasic::comma(amount));
    const double windowWidth = (ReelCount * L::CellWidth + (ReelCount - 1) * L::ReelGap) * g.xScale;
    const double width = std::max(1.0, count_->width());
    // Both scales come from the full amount, so the size does not jump as digits are added. With a
    // window 500 wide and an amount 600 wide, countFit_ is 450 / 600 = 0.75 and bannerScale_ is
    // 250 / 600, about 0.417, just under its cap of 0.42.
    countFit_ = std::min(1.0, CountMaxWidthShare * windowWidth / width);
    bannerScale_ = std::min(BannerDigitShare, BannerMaxWidthShare * windowWidth / width);
    // The plate hugs the widest amount, with room either side.
    bannerPlate_->setScale((width + 1.2 * count_->height()) / std::max(1.0, bannerPlate_->width()),
                           1.05 * count_->height() / std::max(1.0, bannerPlate_->height()));
    countGroup_->isVisible = true;
    // A counted win is given a start 2250 ms in the past (1200 + 200 + 500 + 350), so the first
    // animateWin already finds the count finished and the glide complete.
    presentStart_ = game_.engine.now() - (counted ? eng::ms(BannerDoneMs) : 0);
    // The coins roll with the count; a win a pop-up has counted goes straight to its banner.
    if (!counted) {
        game_.playSound(CoinChannel, CoinRollSound, -1);
        coinsRolling_ = true;
    }
    // Drops the listener of an earlier win first; otherwise two would animate the same digits.
    game_.engine.scheduler.removeFrameListener(presentListener_);
    presentListener_ = game_.engine.scheduler.onFrame(owner, [this] { animateWin(); });
    // Runs one step at once, because the text still holds the full amount set for measuring and
    // would otherwise show before the count starts.
    animateWin();
}

// Judged by the clock, not by what was last drawn. It turns false after clear(), which hides the
// group.
bool WinPresentation::countOnBanner() const {
    return countGroup_ && countGroup_->isVisible && eng::toMs(game_.engine.now() - presentStart_) >= BannerDoneMs;
}

void WinPresentation::placeCount(double scale, ui::Location at) {
    // The group scales about its origin: put the digits' middle at `at`.
    const app::GameTables& g = game_.tables;
    // A child at cx appears at position + cx * scale, so the position is the target minus that
    // product. With cx 100, scale 0.5 and target 160 the group goes to 110, and 110 + 50 gives
    // 160.
    const double cx = g.xCenter + L::ReelWindowCentre.x * g.xScale, cy = g.yCenter + L::ReelWindowCentre.y * g.yScale;
    const double tx = g.xCenter + at.x * g.xScale, ty = g.yCenter + at.y * g.yScale;
    countGroup_->setScale(scale, scale);
    countGroup_->setPosition(tx - cx * scale, ty - cy * scale);
}

void WinPresentation::animateWin() {
    const double t = eng::toMs(game_.engine.now() - presentStart_);
    // Ease out: fast at first, slowing as it reaches the amount.
    const double f = std::min(1.0, t / CountUpMs), eased = 1 - (1 - f) * (1 - f) * (1 - f);
    // Half way, at 600 ms, eased is 0.875, so a win of 1000 shows 875. The end uses the integer
    // target itself, since a very large amount could lose units in the conversion to double and
    // back.
    const auto shown = f >= 1 ? countTarget_ : static_cast<std::int64_t>(static_cast<double>(countTarget_) * eased);
    if (f >= 1) stopCoins();
    const std::string text = app::UtilityBasic::comma(shown);
    // The listener keeps running long after the count has landed, so the text is set only when it
    // differs.
    if (count_->text() != text) count_->setText(text);
    for (eng::Text* back : countBack_)
        if (back->text() != text) back->setText(text);
    // The digits grow in as the count starts and give one beat when it lands,
    // then glide from the middle of the reels down onto the banner.
    const double pop = t < 250 ? 0.6 + 0.4 * t / 250
                               : (t >= CountUpMs && t < CountUpMs + CountBeatMs
                                      ? 1 + 0.12 * std::sin((t - CountUpMs) / CountBeatMs * M_PI)
                                      : 1.0);
    // m stays 0 until 1900 ms and reaches 1 at 2250 ms. The curve below starts and ends at rest: m
    // = 0.25 gives about 0.16, m = 0.5 gives 0.5. The same glide drives scale, position and the
    // plate's alpha, which keeps them in step.
    const double m = std::clamp((t - BannerMoveStartMs) / BannerMoveMs, 0.0, 1.0);
    const double glide = m * m * (3 - 2 * m);
    const ui::Location from{L::ReelWindowCentre.x, L::ReelWindowCentre.y};
    const double scale = pop * (countFit_ + (bannerScale_ - countFit_) * glide);
    placeCount(scale, {from.x + (BannerAt.x - from.x) * glide, from.y + (BannerAt.y - from.y) * glide});
    bannerPlate_->alpha = glide;
    const double beat = 1 + PulseAmount * (0.5 - 0.5 * std::cos(2 * M_PI * t / PulsePeriodMs));
    const double sx = game_.tables.xScale * L::CellWidth / SymbolFrameSize;
    const double sy = game_.tables.yScale * L::CellHeight / SymbolFrameSize;
    for (const Cell& c : litCells_) {
        // animateMarks scales the marked cells with its own rhythm. Without this skip both
        // listeners would set the scale of one sprite in the same frame.
        if (std::find(markedCells_.begin(), markedCells_.end(), c) != markedCells_.end()) continue;
        litSymbols_[c.reel][c.row]->setScale(sx * beat, sy * beat);
    }
}

// Can be called again before clear(): new cells join those already marked, and a cell given twice
// is kept once. Returns early if createBorders has not filled glows_.
void WinPresentation::markTriggers(const std::vector<Cell>& cells, const Grid& grid, eng::OwnerId owner) {
    if (cells.empty() || glows_.empty()) return;
    for (const Cell& c : cells) {
        if (std::find(markedCells_.begin(), markedCells_.end(), c) != markedCells_.end()) continue;
        markedCells_.push_back(c);
        showLitCopy(c, grid[c.reel][c.row]);
        glows_[c.reel][c.row]->isVisible = true;
        // The running gold border of a win frames it too.
        eng::Sprite& border = *borders_[c.reel][c.row];
        border.setFrame(1);
        border.play();
    }
    // Restarting the clock puts earlier and new marks on the same beat.
    markStart_ = game_.engine.now();
    game_.engine.scheduler.removeFrameListener(markListener_);
    markListener_ = game_.engine.scheduler.onFrame(owner, [this] { animateMarks(); });
    animateMarks();
}

void WinPresentation::animateMarks() {
    const double t = eng::toMs(game_.engine.now() - markStart_);
    // A quick, strong heartbeat, stronger than a line win's, and a glow that breathes with it.
    const double wave = 0.5 - 0.5 * std::cos(2 * M_PI * t / MarkPeriodMs);
    // At 0 ms the symbol has its plain size and the glow an alpha of 0.55; at 200 ms, half a
    // period, they peak at 1.16 and 1.
    const double beat = 1 + MarkPulseAmount * wave;
    const double sx = game_.tables.xScale * L::CellWidth / SymbolFrameSize;
    const double sy = game_.tables.yScale * L::CellHeight / SymbolFrameSize;
    for (const Cell& c : markedCells_) {
        litSymbols_[c.reel][c.row]->setScale(sx * beat, sy * beat);
        glows_[c.reel][c.row]->alpha = 0.55 + 0.45 * wave;
    }
}

// animateWin calls this on every frame after the count lands; the flag lets the stop through once,
// so a later sound on the channel is not cut off.
void WinPresentation::stopCoins() {
    if (!coinsRolling_) return;
    coinsRolling_ = false;
    if (game_.engine.sound) game_.engine.sound->stop(CoinChannel);
}

// Works at any stage, even before a first win: the cell lists are then empty and the group pointer
// is checked.
void WinPresentation::stopPresentation() {
    stopCoins();
    game_.engine.scheduler.removeFrameListener(presentListener_);
    presentListener_ = {};
    game_.engine.scheduler.removeFrameListener(markListener_);
    markListener_ = {};
    if (countGroup_) countGroup_->isVisible = false;
    const double sx = game_.tables.xScale * L::CellWidth / SymbolFrameSize;
    const double sy = game_.tables.yScale * L::CellHeight / SymbolFrameSize;
    // The scale is reset along with the visibility, because a copy may be hidden in mid-pulse and
    // would keep that size when next shown.
    auto hide = [&](const Cell& c) {
        eng::Sprite& copy = *litSymbols_[c.reel][c.row];
        copy.isVisible = false;
        copy.setScale(sx, sy);
    };
    for (const Cell& c : litCells_) hide(c);
    // Marked borders are reset here because markTriggers does not enter them in
    // borderVisibleIndex_, the list clear() goes by.
    for (const Cell& c : markedCells_) {
        hide(c);
        glows_[c.reel][c.row]->isVisible = false;
        borders_[c.reel][c.row]->setFrame(BorderIdleFrame);
        borders_[c.reel][c.row]->pause();
    }
    litCells_.clear();
    markedCells_.clear();
}

// Takes payline numbers counted from 1. Call clear() between two wins: drawLine does not remove a
// line already shown, and timer_ holds a single timer.
void WinPresentation::showWinningLines(const std::vector<int>& winningLineIndex, eng::OwnerId owner) {
    if (winningLineIndex.empty()) return;
    lines_ = winningLineIndex;
    cycledOnce_ = false;
    game_.playSound(SoundChannel, WinLineSound);
    drawLine(lines_.front());
    if (lines_.size() == 1) return;
    // The first line is already up, so the timer starts with the second. With three lines the
    // ticks show 1, 2, 0, 1 and so on; the return to 0 sets cycledOnce_ and silences the chime
    // from then on.
    currentLineIndex_ = 1;
    timer_ = game_.engine.scheduler.every(owner, eng::msExact(EachLineTimeMs), 0, [this](int) {
        // Each line chimes as it is first shown; the cycle then goes on quietly.
        if (currentLineIndex_ != 0 && !cycledOnce_) game_.playSound(SoundChannel, WinLineSound);
        else cycledOnce_ = true;
        removeLine();
        drawLine(lines_[currentLineIndex_]);
        currentLineIndex_ = (currentLineIndex_ + 1) % lines_.size();
    });
}

// Payline 1 is entry 0 of the table, and at() throws for a number outside it. Without a line layer
// nothing is drawn.
void WinPresentation::drawLine(int lineNumber) {
    if (!lineLayer_) return;
    const auto& rows = data_.paylines.at(static_cast<std::size_t>(lineNumber - 1));
    ui::LocationList points;
    for (int reel = 0; reel < ReelCount; ++reel) points.push_back(L::cellCentre(reel, rows[reel]));
    const auto pick = static_cast<std::size_t>(random_.uniform(1, static_cast<int>(WinLinePalette.size())) - 1);
    const eng::Color colour = WinLinePalette[pick];
    // This drops pointers only; the strokes themselves are taken off the display by removeLine,
    // which must have run before. The widest stroke is then drawn first and the solid line last,
    // on top.
    lineGlow_.clear();
    for (auto [width, alpha] : {std::pair{LineGlowWidth, LineGlowAlpha}, std::pair{LineHaloWidth, LineHaloAlpha}})
        lineGlow_.push_back(image_.createLine(*linesGroup_, {.location = points,
                                                             .width = width,
                                                             .color = withAlpha(colour, alpha)}));
    line_ = image_.createLine(*linesGroup_, {.location = std::move(points), .width = LineWidth, .color = colour});
    shownLineNumber_ = lineNumber;
}

// Takes the objects off the display before forgetting them, and does nothing when no line is
// shown.
void WinPresentation::removeLine() {
    if (line_) line_->removeSelf();
    for (eng::Polyline* glow : lineGlow_) glow->removeSelf();
    lineGlow_.clear();
    line_ = nullptr;
    shownLineNumber_ = 0;
}

// Can be repeated without further effect. The timer is cancelled first, so no later tick draws a
// line again.
void WinPresentation::clear() {
    game_.engine.scheduler.cancel(timer_);
    timer_ = {};
    removeLine();
    stopPresentation();
    for (std::size_t i = 0; i + 1 < borderVisibleIndex_.size(); i += 2) {
        eng::Sprite& s = *borders_[borderVisibleIndex_[i] - 1][borderVisibleIndex_[i + 1] - 1];
        s.setFrame(BorderIdleFrame);
        s.pause();
    }
}

void WinPresentation::flyStars(const eng::DisplayObject& from, const eng::DisplayObject& to, eng::OwnerId owner) {
    // Copied because a vector of Picture pointers does not convert to a vector of DisplayObject
    // pointers, though each element does.
    std::vector<eng::DisplayObject*> objects(stars_.begin(), stars_.end());
    effects_.createFlyingObjects(objects, from, to, StarFlightMs, starPath_, FlyingTag, owner);
}

} // namespace machines
