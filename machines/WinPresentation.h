#pragma once
// What the board shows after a round: an animated border on every cell of a
// winning run, the winning paylines drawn one after another in random colours
// with a chime, and at the start of every spin the stars that fly from the
// Spin button to the level star.
//
// Contracts:
// - lightBorders appends each cell's reel and grid row (1-based, flat) to
//   borderVisibleIndex in the order given; a cell on two lines is listed twice.
// - showWinningLines draws the first line; with more than one it cycles every
//   1000 ms in ascending payline order, without end, until clear(). The
//   chime sounds for each line once, on the first pass of the cycle.
// - clear() cancels the cycling, removes the line and sets every listed
//   border back to its idle frame (30), paused; the list itself is emptied by
//   clearBorderList() at the next evaluation. It also hides the win count and
//   stops the pulse.
// - A line is drawn thick, in a colour drawn at random from WinLinePalette,
//   over two wider, fainter strokes of the same colour (its glow).
// - presentWin(amount) counts the round's win up from 0 in large digits over
//   the middle of the reels (display only: the credit itself is the round's
//   business), then moves the amount onto a banner at the bottom of the reel
//   window, so the symbols that won stay in sight while the lines cycle; it
//   makes the symbols of the lit cells pulse. A win already counted by a
//   pop-up goes straight to the banner. The lit cells (a copy of each symbol
//   with its border) and the lines sit above the machine's feature layer.
// - markTriggers(cells) makes the symbols that start a feature (scatters,
//   bonus symbols) pulse over a glow, from then until clear(); the board
//   shows the feature's title MarkTriggersMs later.
#include "app/GameContext.h"
#include "machines/MachineData.h"
#include "machines/Reels.h"
#include "machines/RoundRules.h"
#include "ui/UtilityImage.h"
#include "ui/UtilitySpecialEffect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace machines {

class WinPresentation {
public:
    static constexpr int BorderFrames = 30;
    static constexpr int BorderIdleFrame = 30;
    static constexpr int BorderFrameSize = 96;
    static constexpr double BorderPassMs = 2000;
    static constexpr double LineWidth = 5;
    static constexpr double LineGlowWidth = 15, LineGlowAlpha = 0.25;
    static constexpr double LineHaloWidth = 9, LineHaloAlpha = 0.45;
    // Bright, saturated colours that read on every theme's reels.
    static constexpr std::array<eng::Color, 8> WinLinePalette{{
        {1.00, 0.84, 0.16, 1}, {1.00, 0.27, 0.62, 1}, {0.20, 0.95, 1.00, 1}, {0.50, 1.00, 0.25, 1},
        {1.00, 0.55, 0.10, 1}, {0.78, 0.45, 1.00, 1}, {1.00, 0.30, 0.25, 1}, {0.25, 1.00, 0.70, 1},
    }};
    static constexpr double CountUpMs = 1200;
    static constexpr double CountFontSize = 52;
    static constexpr double CountShadowOffset = 3;  // design units
    static constexpr double CountMaxWidthShare = 0.9;  // of the reel window's width
    // The count lands, gives its beat, rests a moment in the middle, then
    // glides down to the banner.
    static constexpr double CountBeatMs = 200;
    static constexpr double BannerMoveStartMs = CountUpMs + CountBeatMs + 500;
    static constexpr double BannerMoveMs = 350;
    static constexpr double BannerDoneMs = BannerMoveStartMs + BannerMoveMs;
    static constexpr ui::Location BannerAt{0.8, 114.3};  // the bottom of the reel window
    static constexpr double BannerDigitShare = 0.42;     // of the digits' size in the middle
    static constexpr double BannerMaxWidthShare = 0.5;   // of the reel window's width
    static constexpr double PulsePeriodMs = 700;
    static constexpr double MarkTriggersMs = 1200;
    static constexpr double MarkPeriodMs = 400;
    static constexpr double MarkPulseAmount = 0.16;
    static constexpr double MarkGlowCellShare = 1.45;  // a glow spreads past its cell
    static constexpr double PulseAmount = 0.09;  // the symbol grows by up to 9 %
    static constexpr int EachLineTimeMs = 1000;
    static constexpr int StarCount = 10;
    static constexpr double StarFlightMs = 500;
    static constexpr int SoundChannel = 2;
    static constexpr const char* BorderSheet = "assets/graphics/border.png";
    static constexpr const char* StarPicture = "assets/graphics/flyingStar.png";
    static constexpr const char* GlowPicture = "assets/graphics/symbolGlow.png";
    static constexpr const char* BannerPicture = "assets/graphics/winBanner.png";
    static constexpr const char* WinLineSound = "assets/sound/winLineSound.wav";
    // Coins run while the count climbs, on a channel of their own.
    static constexpr int CoinChannel = 6;
    static constexpr const char* CoinRollSound = "assets/sound/coinRollSound.wav";
    static constexpr const char* FlyingTag = "flyingObject";

    // `random` draws the line colours (a source of its own keeps the game's
    // draws independent of how long the lines were shown).
    WinPresentation(app::GameContext& game, ui::UtilityImage& image, ui::UtilitySpecialEffect& effects,
                    const MachineData& data, eng::Random& random);

    // Creation steps of the board, each in its own draw position. The lit
    // cells (symbol copies beneath the borders) take their symbol pictures
    // from `reels`, which must outlive this.
    void createBorders(eng::Group& group, const Reels& reels);
    void createStars(eng::Group& group);
    void setLineLayer(eng::Group& group);

    void clearBorderList() { borderVisibleIndex_.clear(); }
    void lightBorders(const std::vector<Cell>& cells);
    // Timers belong to `owner` (the board's round).
    void showWinningLines(const std::vector<int>& winningLineIndex, eng::OwnerId owner);
    // Counts `amount` up over the reels and pulses the lit cells, showing the
    // symbols of `grid` (the settled outcome) above the features; the frame
    // work belongs to `owner` and ends at clear().
    // `counted`: a pop-up has already counted it up; it shows on the banner at once.
    void presentWin(std::int64_t amount, const Grid& grid, eng::OwnerId owner, bool counted = false);
    // Pulses the symbols of `cells` (of `grid`) over a glow until clear().
    void markTriggers(const std::vector<Cell>& cells, const Grid& grid, eng::OwnerId owner);
    void clear();
    void flyStars(const eng::DisplayObject& from, const eng::DisplayObject& to, eng::OwnerId owner);

    const std::vector<int>& borderVisibleIndex() const { return borderVisibleIndex_; }
    eng::Sprite* border(int reel, int row) const { return borders_[reel][row]; }
    eng::Polyline* shownLine() const { return line_; }
    // The win count (null before the first win); its text is the shown value.
    eng::Text* winCount() const { return count_; }
    // The copy of a lit cell's symbol that pulses above the feature layer.
    eng::Sprite* litSymbol(int reel, int row) const { return litSymbols_[reel][row]; }
    // The glow beneath a marked trigger symbol.
    eng::Picture* glow(int reel, int row) const { return glows_[reel][row]; }
    const std::vector<Cell>& markedCells() const { return markedCells_; }
    // The banner behind the amount once it has left the middle (null before the first win).
    eng::Picture* banner() const { return bannerPlate_; }
    bool countOnBanner() const;
    int shownLineNumber() const { return shownLineNumber_; }
    bool isCycling() const { return static_cast<bool>(timer_) && game_.engine.scheduler.isPending(timer_); }
    const std::vector<eng::Picture*>& stars() const { return stars_; }

private:
    void drawLine(int lineNumber);
    void removeLine();
    void stopPresentation();
    void stopCoins();
    void animateWin();
    void animateMarks();
    void placeCount(double scale, ui::Location at);
    void showLitCopy(const Cell& c, int symbol);

    app::GameContext& game_;
    ui::UtilityImage& image_;
    ui::UtilitySpecialEffect& effects_;
    const MachineData& data_;
    eng::Random& random_;
    std::vector<std::vector<eng::Sprite*>> borders_;
    std::vector<int> borderVisibleIndex_;
    eng::Group* lineLayer_ = nullptr;
    eng::Group* linesGroup_ = nullptr;  // the shown line and its glow
    eng::Group* countGroup_ = nullptr;  // above the lines
    eng::Polyline* line_ = nullptr;
    std::vector<eng::Polyline*> lineGlow_;
    const Reels* reels_ = nullptr;
    std::vector<std::vector<eng::Sprite*>> litSymbols_;
    std::vector<Cell> litCells_;  // each lit cell once
    std::vector<std::vector<eng::Picture*>> glows_;
    std::vector<Cell> markedCells_;
    eng::Ticks markStart_ = 0;
    eng::ListenerId markListener_;
    eng::Picture* bannerPlate_ = nullptr;
    double bannerScale_ = 1;
    eng::Text* count_ = nullptr;
    std::vector<eng::Text*> countBack_;  // shadow and outline, beneath count_
    std::int64_t countTarget_ = 0;
    double countFit_ = 1;
    bool cycledOnce_ = false;           // every line has been shown (and chimed) once
    bool coinsRolling_ = false;
    eng::Ticks presentStart_ = 0;
    eng::ListenerId presentListener_;
    int shownLineNumber_ = 0;
    std::vector<int> lines_;
    std::size_t currentLineIndex_ = 0;  // position in lines_ of the next line to show
    eng::TimerId timer_;
    std::vector<eng::Picture*> stars_;
    ui::Path starPath_;  // filled by the first flight, reused afterwards
};

} // namespace machines
