/*
 * Plays the expanding wild: the listed reels turn to wilds, an overlay turns over in the middle of
 * the window, flowers drop, and a wild flies to each extra cell. create makes the display objects
 * once, and playExpandingWild reuses them for each play. The steps are laid out at the start as
 * timers, tweens and a frame listener under owner_, so nothing here waits. The overlay stays up
 * until hideWildOverlay is called. installExpandingWild supplies the board's geometry and hooks.
 */
#include "machines/ExpandingWild.h"

#include "machines/BoardLayout.h"
#include "machines/SceneBoard.h"
#include "machines/ExpandingWildRules.h"

#include <algorithm>
#include <memory>

namespace machines {

// Row 1 is the first visible one, so the hidden row 0 comes out above the window. With the board's
// measures, reel 2 and row 2 give x = -224.8 + 2 * 90.8 + 44 = 0.8 and y = -153 + 96.75 + 46.125 =
// -10.125, the middle of the window.
ui::Location ExpandingWildGeometry::centre(Cell cell) const {
    return {firstLocation.x + cell.reel * reelPitch + cellWidth / 2,
            firstLocation.y + (cell.row - FirstVisibleRow) * rowPitch + cellHeight / 2};
}

ExpandingWildFeature::ExpandingWildFeature(app::GameContext& game, ui::UtilityImage& image,
                                           ui::UtilitySpecialEffect& effects, eng::OwnerId owner,
                                           const MachineData& data, SymbolSprites symbols, Geometry geometry)
    : game_(game), image_(image), effects_(effects), owner_(owner), data_(data), symbols_(std::move(symbols)),
      geometry_(geometry) {}

void ExpandingWildFeature::create(eng::Group& layer) {
    const app::GameTables& g = game_.tables;
    const ui::Location middle = geometry_.windowMiddle();

    flowers_ = effects_.createOnetimeDroppingObject(layer, FlowerFile, FlowerCount);

    // The overlay is drawn a little larger than a symbol so that it covers
    // the cell it turns over.
    const double symbolX = geometry_.cellWidth / geometry_.symbolFrameSize * WildFrontScaleFactor;
    const double symbolY = geometry_.cellHeight / geometry_.symbolFrameSize * WildFrontScaleFactor;
    wildFrontImage_ = image_.createImage(layer, {.file = std::string(WildRotateFile),
                                                 .location = middle,
                                                 .scale = ui::Scale{g.xScale * symbolX, g.yScale * symbolY},
                                                 .alpha = 0.0});
    wildFrontImage_->cornerOffset = {};

    wildHeader_ = image_.createImage(layer, {.file = std::string(WildHeaderFile),
                                             .location = HeaderLocation,
                                             .scale = ui::Scale{g.xScale / HeaderScaleDivisor,
                                                                g.yScale / HeaderScaleDivisor},
                                             .alpha = 0.0});

    // There is one burst per cell, the hidden row included, so that fly can use a cell's reel and
    // row as indices without an offset.
    ui::LocationMatrix cells(ReelCount);
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) cells[reel].push_back(geometry_.centre({.reel = reel, .row = row}));
    const double burstW = geometry_.cellWidth * WildBurstCellFactor / SheetFrameSize;
    const double burstH = geometry_.cellHeight * WildBurstCellFactor / SheetFrameSize;
    wildSprites_ = image_.createSpriteMatrix(layer, {.file = std::string(WildSpriteFile),
                                                     .location = cells,
                                                     .scale = ui::Scale{g.xScale * burstW, g.yScale * burstH},
                                                     .width = SheetFrameSize,
                                                     .height = SheetFrameSize,
                                                     .numFrames = WildBurstFrames,
                                                     .time = static_cast<double>(WildBurstPlayTimeMs),
                                                     .loop = 1,
                                                     .initialFrame = WildBurstFrames});

    // The flights share this one sprite, so each has to leave it back in the middle for the next.
    wildFrontSprite_ = image_.createSprite(
        layer, {.file = std::string(FlyingWildFile),
                .location = middle,
                .scale = ui::Scale{g.xScale * geometry_.cellWidth / SheetFrameSize,
                                   g.yScale * geometry_.cellHeight / SheetFrameSize},
                .alpha = 0.0,
                .width = SheetFrameSize,
                .height = SheetFrameSize,
                .numFrames = FlyingWildFrames,
                .time = static_cast<double>(FlyingWildPlayTimeMs),
                .loop = 1});

    wildBackgroundImage_ = image_.createImage(layer, {.file = std::string(WildBackgroundFile),
                                                      .location = ui::Location{0, 0},
                                                      .scale = ui::Scale{g.xScale, g.yScale}});
}

void ExpandingWildFeature::playExpandingWild(std::span<const Cell> extraWilds, double timeMs) {
    game_.playSound(PopupChannel, WildSound);

    // Whole reels are turned, whatever rows symbols_ holds for them. Reel numbers outside the grid
    // and empty places are passed over.
    for (int reel : data_.wildLineIndex) {
        if (reel < 0 || reel >= static_cast<int>(symbols_.size())) continue;
        for (eng::Sprite* s : symbols_[reel])
            if (s) s->setFrame(data_.wildIndex);
    }

    if (wildFrontImage_) wildFrontImage_->alpha = 1;
    if (wildHeader_) wildHeader_->alpha = 1;

    const double longest = timeMs;
    effects_.moveOnetimeDroppingObject(flowers_, longest / FlowerShortestDivisor, longest, owner_);

    turnOverlay();

    // Flight i starts at FirstFlightMs + i * FlightSpacingMs, so the cells are visited in the
    // order of the span. fly copies the cell into its timers, so the span need only last for this
    // call.
    for (std::size_t i = 0; i < extraWilds.size(); ++i)
        fly(extraWilds[i], FirstFlightMs + static_cast<std::int64_t>(i) * FlightSpacingMs);
}

void ExpandingWildFeature::turnOverlay() {
    if (!wildFrontImage_) return;
    eng::Scheduler& clock = game_.engine.scheduler;
    // The corners are not a transition target, so a frame listener moves
    // them and a timer puts them exactly at the end of the turn.
    auto setTurn = [this](double progress) {
        // The left corners move right and the right corners move left by the same d, which keeps
        // the turn centred. At progress 0.5 the shift is half of WildFrontWidth; the clamp stops
        // it there at the full width when a frame comes late.
        const double d = WildFrontWidth * std::clamp(progress, 0.0, 1.0);
        auto& c = wildFrontImage_->cornerOffset;
        c[0].x = d;   // top-left
        c[1].x = d;   // bottom-left
        c[2].x = -d;  // bottom-right
        c[3].x = -d;  // top-right
    };
    // A listener left from an earlier turn would go on moving the same corners from its own start
    // time.
    clock.removeFrameListener(turnListener_);
    const eng::Ticks start = clock.now();
    constexpr eng::Ticks length = eng::msExact(WildFrontPlayTimeMs);
    turnListener_ = clock.onFrame(owner_, [&clock, start, setTurn] {
        setTurn(static_cast<double>(clock.now() - start) / static_cast<double>(length));
    });
    // The listener is taken off before the last setTurn, and its handle is cleared so that the
    // next turn has nothing stale to remove.
    clock.after(owner_, length, [this, &clock, setTurn] {
        clock.removeFrameListener(turnListener_);
        turnListener_ = {};
        setTurn(1);
    });
}

// Sets up one flight as separate timers counted from this call: take-off at startMs, then the
// return, the burst and the change of symbol, each at its own offset from startMs. A cell outside
// the grid still gets the flight, but no burst or symbol.
void ExpandingWildFeature::fly(Cell cell, std::int64_t startMs) {
    eng::Scheduler& clock = game_.engine.scheduler;
    const eng::Point home = screen(geometry_.windowMiddle());
    const eng::Point target = screen(geometry_.centre(cell));

    clock.after(owner_, eng::msExact(startMs), [this, target] {
        game_.playSound(PopupChannel, WildSpriteSound);
        if (!wildFrontSprite_) return;
        wildFrontSprite_->alpha = 1;
        // The sprite has been played by the flight before, so it goes back to frame 1 first.
        wildFrontSprite_->setFrame(1);
        wildFrontSprite_->play();
        game_.engine.tweens.to(wildFrontSprite_,
                               {.to = {.x = target.x, .y = target.y},
                                .time = eng::ms(FlightMoveShare * static_cast<double>(FlyingWildPlayTimeMs)),
                                .owner = owner_});
    });
    // The tween leaves the sprite on the target cell; without the step home, the next flight would
    // set out from there.
    clock.after(owner_, eng::msExact(startMs + FlightReturnMs), [this, home] {
        if (!wildFrontSprite_) return;
        wildFrontSprite_->setPosition(home.x, home.y);
        wildFrontSprite_->alpha = 0;
    });

    // The order of the tests matters: the row test reads wildSprites_[cell.reel], which is valid
    // only once the reel has passed.
    const bool inGrid = cell.reel >= 0 && cell.reel < static_cast<int>(wildSprites_.size()) && cell.row >= 0 &&
                        cell.row < static_cast<int>(wildSprites_[cell.reel].size());
    if (inGrid) {
        clock.after(owner_, eng::msExact(startMs + BurstStartMs), [this, cell] {
            eng::Sprite* burst = wildSprites_[cell.reel][cell.row];
            // Idle on its last frame: play the whole burst from the start.
            burst->setFrame(1);
            burst->play();
        });
    }
    const bool hasSymbol = cell.reel >= 0 && cell.reel < static_cast<int>(symbols_.size()) && cell.row >= 0 &&
                           cell.row < static_cast<int>(symbols_[cell.reel].size());
    if (hasSymbol) {
        // Until WildLandsMs after take-off the cell keeps the symbol it had. An empty place is
        // noticed when the timer fires and left alone.
        clock.after(owner_, eng::msExact(startMs + WildLandsMs), [this, cell] {
            if (eng::Sprite* s = symbols_[cell.reel][cell.row]) s->setFrame(data_.wildIndex);
        });
    }
}

bool ExpandingWildFeature::overlayShowing() const {
    return wildFrontImage_ && wildFrontImage_->alpha > OverlayShownAlpha;
}

void ExpandingWildFeature::hideWildOverlay() {
    if (!overlayShowing()) return;
    wildFrontImage_->alpha = 0;
    if (wildHeader_) wildHeader_->alpha = 0;
    // The corners go back to flat because the next play raises alpha before its turn has had a
    // frame, and would otherwise begin with the picture already turned.
    wildFrontImage_->cornerOffset = {};
}

namespace {
// The cells where the board put its symbol grid.
ExpandingWildGeometry boardGeometry() {
    namespace L = BoardLayout;
    return {.firstLocation = {L::FirstCellX, L::FirstCellY},
            .cellWidth = L::CellWidth,
            .cellHeight = L::CellHeight,
            .reelPitch = L::ReelPitch,
            .rowPitch = L::RowPitch,
            .symbolFrameSize = SymbolFrameSize};
}
} // namespace

void installExpandingWild(SceneBoard& board) {
    auto wild = std::make_shared<ExpandingWildFeature>(board.game(), board.image(), board.effects(),
                                                       board.roundOwner(), *board.definition().data,
                                                       board.reels().sprites(), boardGeometry());
    wild->create(board.expandingWildLayer());
    // The time is read once, at installation, and copied into the hook. Both hooks share ownership
    // of the feature, so it lives as long as either of them does.
    const double timeMs = board.definition().expandingWild.timeMs;
    board.hooks.playFeature = [wild, timeMs](const SpinStart& spin) {
        wild->playExpandingWild(std::span<const Cell>(spin.featureCells.begin(), spin.featureCells.size()), timeMs);
    };
    board.hooks.hideWildOverlay = [wild] { wild->hideWildOverlay(); };
}

} // namespace machines
