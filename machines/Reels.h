#pragma once
// The reel animation: a 5 × 4 matrix of symbol sprites that scroll down frame
// by frame on the 30 fps frame event and come to rest, reel after reel, on an
// outcome drawn beforehand. The motion never changes the outcome; the round
// evaluates on its own timer.
//
// Contracts:
// - Counted in frames: reel i waits spinStartDelay[i] frames, then moves
//   oneCircleTravelFrame × totalCircleNumber[i] + 1 frames (the last one
//   overshoots by a third of a row) and rests from the frame after; the
//   last reel rests on totalSpinFrames() of the machine's timing.
// - stop() (at totalSpinTime) detaches the motion, prints "end moving object"
//   and puts every sprite at rest on its outcome symbol, so dropped frames
//   never leave a reel half-way.
// - Nothing is created or destroyed during a spin: sprites switch frames and move.
#include "app/GameTables.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "machines/MachineData.h"
#include "machines/MachineDefinition.h"
#include "ui/UtilityImage.h"

#include <array>
#include <functional>
#include <vector>

namespace machines {

class Reels {
public:
    static constexpr int RandomSymbolMin = 1;

    // `random` draws only the symbols seen in passing; the outcome comes
    // from the round. Everything passed must outlive the reels.
    Reels(eng::Engine& engine, ui::UtilityImage& image, const app::GameTables& layout,
          const MachineData& data, const ReelTiming& timing, eng::Random& random);

    // Makes the 20 sprites in `group`, each showing a random symbol 1..10.
    void create(eng::Group& group);

    // Starts the motion towards `outcome`: moveReels on every frame (owned by
    // `owner`) and stop() after totalSpinTime.
    void start(const Grid& outcome, eng::OwnerId owner);
    // One frame of motion.
    void moveReels();
    // Called with the reel's index (0-based) on the frame it comes to rest,
    // and by stop() for every reel not yet at rest; the board's thud.
    std::function<void(int reel)> onReelRest;
    void stop();

    // After a resize (the sprites already moved with the board): takes the
    // rest places and the travel per frame from the new layout.
    void relayout();

    // Shows a symbol on a resting sprite (the expanding wild uses it).
    void setSymbol(int reel, int row, int symbol);
    // Puts every sprite at rest showing `grid`.
    void showGrid(const Grid& grid);

    bool isMoving() const { return listener_.generation != 0; }
    int spinFrameCount() const { return spinFrameCount_; }
    double totalSpinTimeMs() const { return totalSpinTimeMs(timing_); }
    static double totalSpinTimeMs(const ReelTiming& timing);
    // [reel][row], row 0 the hidden row.
    const std::vector<std::vector<eng::Sprite*>>& sprites() const { return sprites_; }
    eng::Sprite* sprite(int reel, int row) const { return sprites_[reel][row]; }
    // Whether a sprite stands at its rest position.
    bool atRest(int reel, int row) const;
    // Screen position of a cell's top-left corner.
    eng::Point restPosition(int reel, int row) const { return {restX_[reel], restY_[row]}; }

private:
    struct Motion {
        double currentFrameInCircle = 0;
        int currentFrame = 0;
        int currentCircle = 0;
    };
    void resetCounters();
    void announceRest(int reel);
    void measureTravel();

    eng::Engine& engine_;
    ui::UtilityImage& image_;
    const app::GameTables& layout_;
    const MachineData& data_;
    ReelTiming timing_;
    eng::Random& random_;

    std::vector<std::vector<eng::Sprite*>> sprites_;
    std::array<double, ReelCount> restX_{};
    std::array<double, RowCount> restY_{};
    std::array<std::array<Motion, RowCount>, ReelCount> motion_{};
    std::array<bool, ReelCount> rested_{};
    std::array<int, ReelCount> totalFrame_{};
    Grid outcome_{};
    int spinFrameCount_ = 0;
    double yMinLocation_ = 0, yMaxLocation_ = 0, distancePerFrame_ = 0;
    eng::ListenerId listener_;
    eng::TimerId stopTimer_;
};

} // namespace machines
