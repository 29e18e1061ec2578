#pragma once
// The expanding wild ("expandingWild") as the board shows it, in the Tavik
// theme's pictures: the wild's reels turn wholly wild at once, a wild overlay
// turns over, and one more wild flies into a cell of each extra reel in turn,
// under a shower of flowers.
//
// The grid change itself is the round's (machines/ExpandingWildRules.h): this
// class only animates it, from the cells that rule chose, so what the player
// sees is what the round pays. Every timer, frame listener and transition it
// starts belongs to the board scene's owner and dies with the scene.
//
// Objects, made by create() into the given layer in this order (bottom to
// top): 90 flowers, the wild overlay `WildFrontImage`, the header
// `WildHeader`, the 5 × 4 cell bursts `WildSprite`, the flying wild
// `WildFrontSprite` and the wild background `WildBackgroundImage`.
#include "app/GameContext.h"
#include "engine/Display.h"
#include "machines/MachineData.h"
#include "machines/RoundRules.h"
#include "ui/UtilityImage.h"
#include "ui/UtilitySpecialEffect.h"

#include <array>
#include <span>
#include <vector>

namespace machines {

class SceneBoard;

// The board's symbol sprites, [reel][row] with row 0 the hidden row; a
// sprite's frame is its symbol number.
using SymbolSprites = std::vector<std::vector<eng::Sprite*>>;

// Where the symbol cells are, in design units: the reel window's layout.
struct ExpandingWildGeometry {
    ui::Location firstLocation{-224.8, -153};  // top-left of reel 1, first visible row
    double cellWidth = 88;
    double cellHeight = 92.25;
    double reelPitch = 90.8;   // cell width + gap between reels
    double rowPitch = 96.75;   // cell height + gap between rows
    double symbolFrameSize = 171;  // pixels of one symbol frame
    // Centre of a cell by its Grid indices (row 0 is the hidden row).
    ui::Location centre(Cell cell) const;
    // The middle of the reel window: the centre of reel 3's middle row.
    ui::Location windowMiddle() const { return centre({.reel = 2, .row = 2}); }
};

class ExpandingWildFeature {
public:
    // The overlay turns over in one pass of `WildFrontEffects`: its corners
    // travel the picture's full width.
    static constexpr std::int64_t WildFrontPlayTimeMs = 400;
    static constexpr double WildFrontWidth = 667;
    static constexpr double WildFrontScaleFactor = 1.035;  // of a symbol's scale
    // The flying wild (`WildFrontSpriteEffects`) and the cell burst (`WildEffects`).
    static constexpr int SheetFrameSize = 96;
    static constexpr int FlyingWildFrames = 20;
    static constexpr std::int64_t FlyingWildPlayTimeMs = 700;
    static constexpr int WildBurstFrames = 25;
    static constexpr std::int64_t WildBurstPlayTimeMs = 900;
    static constexpr double WildBurstCellFactor = 1.3;  // a burst covers 1.3 cells
    // One flight per extra wild: the first leaves when the overlay has turned,
    // each next one 700 + 900 + 200 ms later. In a flight, counted from its
    // start: the move takes 0.9 of the sprite's pass, the sprite goes home
    // just after its pass, the burst follows the pass, and the wild shows in
    // the cell when the burst is over.
    static constexpr std::int64_t FirstFlightMs = WildFrontPlayTimeMs;
    static constexpr std::int64_t FlightSpacingMs = FlyingWildPlayTimeMs + WildBurstPlayTimeMs + 200;
    static constexpr double FlightMoveShare = 0.9;
    static constexpr std::int64_t FlightReturnMs = FlyingWildPlayTimeMs + 10;
    static constexpr std::int64_t BurstStartMs = FlyingWildPlayTimeMs;
    static constexpr std::int64_t WildLandsMs = FlyingWildPlayTimeMs + WildBurstPlayTimeMs;
    // The flower shower runs for the whole feature, each flower taking at
    // least a quarter of it.
    static constexpr int FlowerCount = 90;
    static constexpr double FlowerShortestDivisor = 4;
    // hideWildOverlay acts only on an overlay that shows.
    static constexpr double OverlayShownAlpha = 0.5;
    static constexpr int PopupChannel = 3;
    // Design location of the header, near the bottom of the reel window.
    static constexpr ui::Location HeaderLocation{0.8, 114.3};
    static constexpr double HeaderScaleDivisor = 3;

    static constexpr const char* WildSpriteFile = "assets/tavik/wildSprite.png";
    static constexpr const char* FlyingWildFile = "assets/tavik/sprite.png";
    static constexpr const char* WildRotateFile = "assets/tavik/wildRotate.png";
    static constexpr const char* WildHeaderFile = "assets/tavik/wildHeader.png";
    static constexpr const char* WildBackgroundFile = "assets/tavik/backgroundWild.png";
    static constexpr const char* FlowerFile = "assets/tavik/flower.png";
    static constexpr const char* WildSound = "assets/sound/wildSound.wav";
    static constexpr const char* WildSpriteSound = "assets/sound/wildSpriteSound.wav";

    using Geometry = ExpandingWildGeometry;

    // `symbols` are the board's symbol sprites; `data` gives the wild symbol
    // and the reel that turns wholly wild. All must outlive this object
    // (they are the board's, which owns this one).
    ExpandingWildFeature(app::GameContext& game, ui::UtilityImage& image, ui::UtilitySpecialEffect& effects,
                         eng::OwnerId owner, const MachineData& data, SymbolSprites symbols, Geometry geometry = {});

    // Makes every object in its idle state, into `layer` (the board's group
    // for the feature at its place in the draw order).
    void create(eng::Group& layer);

    // Plays the feature from now on; it lasts timeMs (the catalog's).
    // `extraWilds` are the rule's cells in landing order: the first lands at
    // 2000 ms, the second at 3800 ms, the third at 5600 ms. Reel 3's symbols
    // turn wild at once. The grid itself is not touched here.
    void playExpandingWild(std::span<const Cell> extraWilds, double timeMs);

    // Hides the overlay and the header and puts the overlay's corners back,
    // but only while the overlay shows; otherwise does nothing.
    void hideWildOverlay();
    bool overlayShowing() const;

    // The objects, for the board and for tests.
    const std::vector<std::vector<eng::Sprite*>>& wildSprites() const { return wildSprites_; }
    eng::Sprite* wildFrontSprite() const { return wildFrontSprite_; }
    eng::Picture* wildFrontImage() const { return wildFrontImage_; }
    eng::Picture* wildHeader() const { return wildHeader_; }
    eng::Picture* wildBackgroundImage() const { return wildBackgroundImage_; }
    const std::vector<eng::Picture*>& flowers() const { return flowers_; }

private:
    void turnOverlay();
    void fly(Cell cell, std::int64_t startMs);
    eng::Point screen(ui::Location location) const { return image_.place(location); }

    app::GameContext& game_;
    ui::UtilityImage& image_;
    ui::UtilitySpecialEffect& effects_;
    eng::OwnerId owner_;
    const MachineData& data_;
    SymbolSprites symbols_;
    Geometry geometry_;

    std::vector<eng::Picture*> flowers_;
    eng::Picture* wildFrontImage_ = nullptr;
    eng::Picture* wildHeader_ = nullptr;
    std::vector<std::vector<eng::Sprite*>> wildSprites_;
    eng::Sprite* wildFrontSprite_ = nullptr;
    eng::Picture* wildBackgroundImage_ = nullptr;
    eng::ListenerId turnListener_;
};

// Makes the feature's objects in a board's expanding-wild layer and joins
// it to the round: the board's hooks play it on the rule's cells and hide
// its overlay. The feature lives as long as the board.
void installExpandingWild(SceneBoard& board);

} // namespace machines
