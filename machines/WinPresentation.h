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
//   1000 ms in ascending payline order, without end, until clear().
// - clear() cancels the cycling, removes the line and sets every listed
//   border back to its idle frame (30), paused; the list itself is emptied by
//   clearBorderList() at the next evaluation.
#include "app/GameContext.h"
#include "machines/MachineData.h"
#include "machines/RoundRules.h"
#include "ui/UtilityImage.h"
#include "ui/UtilitySpecialEffect.h"

#include <string>
#include <vector>

namespace machines {

class WinPresentation {
public:
    static constexpr int BorderFrames = 30;
    static constexpr int BorderIdleFrame = 30;
    static constexpr int BorderFrameSize = 96;
    static constexpr double BorderPassMs = 2000;
    static constexpr double LineWidth = 3;
    static constexpr int EachLineTimeMs = 1000;
    static constexpr int StarCount = 10;
    static constexpr double StarFlightMs = 500;
    static constexpr int SoundChannel = 2;
    static constexpr const char* BorderSheet = "assets/graphics/border.png";
    static constexpr const char* StarPicture = "assets/graphics/flyingStar.png";
    static constexpr const char* WinLineSound = "assets/sound/winLineSound.wav";
    static constexpr const char* FlyingTag = "flyingObject";

    // `random` draws the line colours (a source of its own keeps the game's
    // draws independent of how long the lines were shown).
    WinPresentation(app::GameContext& game, ui::UtilityImage& image, ui::UtilitySpecialEffect& effects,
                    const MachineData& data, eng::Random& random);

    // Creation steps of the board, each in its own draw position.
    void createBorders(eng::Group& group);
    void createStars(eng::Group& group);
    void setLineLayer(eng::Group& group) { lineLayer_ = &group; }

    void clearBorderList() { borderVisibleIndex_.clear(); }
    void lightBorders(const std::vector<Cell>& cells);
    // Timers belong to `owner` (the board's round).
    void showWinningLines(const std::vector<int>& winningLineIndex, eng::OwnerId owner);
    void clear();
    void flyStars(const eng::DisplayObject& from, const eng::DisplayObject& to, eng::OwnerId owner);

    const std::vector<int>& borderVisibleIndex() const { return borderVisibleIndex_; }
    eng::Sprite* border(int reel, int row) const { return borders_[reel][row]; }
    eng::Polyline* shownLine() const { return line_; }
    int shownLineNumber() const { return shownLineNumber_; }
    bool isCycling() const { return static_cast<bool>(timer_) && game_.engine.scheduler.isPending(timer_); }
    const std::vector<eng::Picture*>& stars() const { return stars_; }

private:
    void drawLine(int lineNumber);
    void removeLine();

    app::GameContext& game_;
    ui::UtilityImage& image_;
    ui::UtilitySpecialEffect& effects_;
    const MachineData& data_;
    eng::Random& random_;
    std::vector<std::vector<eng::Sprite*>> borders_;
    std::vector<int> borderVisibleIndex_;
    eng::Group* lineLayer_ = nullptr;
    eng::Polyline* line_ = nullptr;
    int shownLineNumber_ = 0;
    std::vector<int> lines_;
    std::size_t currentLineIndex_ = 0;  // position in lines_ of the next line to show
    eng::TimerId timer_;
    std::vector<eng::Picture*> stars_;
    ui::Path starPath_;  // filled by the first flight, reused afterwards
};

} // namespace machines
