/*
 * Scrolls a matrix of symbol sprites down the screen and brings each reel to rest on a grid fixed
 * before the motion starts. create() has to come first, since the other steps move its sprites and
 * use the rest places it records. start() then hooks up two drivers: a frame listener that
 * advances the motion and a timer that ends it. Progress is counted in frames and places come from
 * the layout, so a resize can replace the places without disturbing the count.
 */
#include "machines/Reels.h"

#include "machines/BoardLayout.h"

#include <cmath>

namespace machines {

namespace L = BoardLayout;

Reels::Reels(eng::Engine& engine, ui::UtilityImage& image, const app::GameTables& layout,
             const MachineData& data, const ReelTiming& timing, eng::Random& random)
    : engine_(engine), image_(image), layout_(layout), data_(data), timing_(timing), random_(random) {
    // The frame count a reel has to pass before it rests: with 12 frames a turn and 3 turns, 36.
    for (int reel = 0; reel < ReelCount; ++reel)
        totalFrame_[reel] = timing_.oneCircleTravelFrame * timing_.totalCircleNumber[reel];
}

double Reels::totalSpinTimeMs(const ReelTiming& timing) { return machines::totalSpinTimeMs(timing); }

void Reels::create(eng::Group& group) {
    ui::LocationMatrix at(ReelCount);
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) at[reel].push_back(L::cellTopLeft(reel, row));
    sprites_ = image_.createSpriteMatrix(
        group, {.file = std::string(data_.symbolSheet),
                .location = std::move(at),
                .scale = ui::Scale{layout_.xScale * L::CellWidth / SymbolFrameSize,
                                   layout_.yScale * L::CellHeight / SymbolFrameSize},
                .align = "lefttop",
                .width = SymbolFrameSize,
                .height = SymbolFrameSize,
                .numFrames = data_.symbolCount});
    for (int reel = 0; reel < ReelCount; ++reel) {
        // Rest places are read back from the placed sprites, while relayout() computes them from
        // the layout, so both ways have to agree.
        restX_[reel] = sprites_[reel][0]->x;
        for (int row = 0; row < RowCount; ++row)
            sprites_[reel][row]->setFrame(static_cast<int>(random_.uniform(RandomSymbolMin, data_.symbolCount)));
    }
    for (int row = 0; row < RowCount; ++row) restY_[row] = sprites_[0][row]->y;
    measureTravel();
    resetCounters();
}

void Reels::measureTravel() {
    // A sprite re-enters at the top of the hidden row and leaves one row pitch
    // below the top of the bottom row: four rows of travel per turn.
    yMinLocation_ = layout_.yCenter + L::cellTopLeft(0, HiddenRow).y * layout_.yScale;
    yMaxLocation_ = layout_.yCenter + (L::cellTopLeft(0, LastVisibleRow).y + L::RowPitch) * layout_.yScale;
    distancePerFrame_ = (yMaxLocation_ - yMinLocation_) / timing_.oneCircleTravelFrame;
}

void Reels::relayout() {
    // The sprites have been moved with the board; rest places and travel
    // follow, and a spinning reel goes on from where it is, frame count intact.
    for (int reel = 0; reel < ReelCount; ++reel) restX_[reel] = layout_.xCenter + L::cellTopLeft(reel, 0).x * layout_.xScale;
    for (int row = 0; row < RowCount; ++row) restY_[row] = layout_.yCenter + L::cellTopLeft(0, row).y * layout_.yScale;
    measureTravel();
}

void Reels::resetCounters() {
    spinFrameCount_ = 0;
    // Rows start a quarter turn apart: with 12 frames a turn, rows 0 to 3 begin at 0, 3, 6 and 9,
    // so the bottom row wraps first. The cast comes before the division because row / RowCount in
    // integers would be 0 for each row.
    for (auto& reel : motion_)
        for (int row = 0; row < RowCount; ++row)
            reel[row] = Motion{.currentFrameInCircle = static_cast<double>(row) / RowCount * timing_.oneCircleTravelFrame};
    rested_.fill(false);
}

void Reels::start(const Grid& outcome, eng::OwnerId owner) {
    // A second start would overwrite both handles, and stop() could no longer detach the first
    // listener and timer.
    if (isMoving()) return;  // one motion at a time
    outcome_ = outcome;
    resetCounters();
    listener_ = engine_.scheduler.onFrame(owner, [this] { moveReels(); });
    stopTimer_ = engine_.scheduler.after(owner, eng::ms(totalSpinTimeMs()), [this] { stop(); });
}

void Reels::moveReels() {
    ++spinFrameCount_;
    const double travel = timing_.oneCircleTravelFrame;
    for (int reel = 0; reel < ReelCount; ++reel) {
        if (spinFrameCount_ <= timing_.spinStartDelay[reel]) continue;
        // Row 0 speaks for the whole reel, since its rows advance currentFrame in step.
        if (!rested_[reel] && motion_[reel][0].currentFrame > totalFrame_[reel]) announceRest(reel);
        for (int row = 0; row < RowCount; ++row) {
            Motion& m = motion_[reel][row];
            eng::Sprite& s = *sprites_[reel][row];
            // The test is > and not >= because row 0 needs the extra move: with 12 frames a turn
            // and 3 turns it completes its third turn only on move 37, and that wrap gives it the
            // outcome symbol. The next frame then corrects the overshoot by setting the rest
            // height.
            if (m.currentFrame > totalFrame_[reel]) {
                s.y = restY_[row];
                continue;
            }
            if (m.currentFrameInCircle >= travel) {
                // A turn is complete: re-enter at the top with the next symbol;
                // from the last turn on that is the outcome's.
                m.currentFrameInCircle -= travel;
                ++m.currentCircle;
                s.setFrame(m.currentCircle < timing_.totalCircleNumber[reel]
                               ? static_cast<int>(random_.uniform(RandomSymbolMin, data_.symbolCount))
                               : outcome_[reel][row]);
                // The remainder left after the subtraction is kept, so rows hold their spacing
                // even when a quarter turn is not a whole number of frames.
                s.y = yMinLocation_ + m.currentFrameInCircle * distancePerFrame_;
            }
            s.y += distancePerFrame_;
            m.currentFrameInCircle += 1;
            m.currentFrame += 1;
        }
    }
}

void Reels::announceRest(int reel) {
    rested_[reel] = true;
    if (onReelRest) onReelRest(reel);
}

void Reels::stop() {
    // Read before the handles are cleared, because isMoving() looks at listener_; a call on idle
    // reels thus announces nothing.
    const bool wasMoving = isMoving();
    engine_.scheduler.removeFrameListener(listener_);
    engine_.scheduler.cancel(stopTimer_);
    listener_ = {};
    stopTimer_ = {};
    engine_.console.print("end moving object");
    if (wasMoving)
        for (int reel = 0; reel < ReelCount; ++reel)
            if (!rested_[reel]) announceRest(reel);
    showGrid(outcome_);
    resetCounters();
}

void Reels::setSymbol(int reel, int row, int symbol) { sprites_[reel][row]->setFrame(symbol); }

void Reels::showGrid(const Grid& grid) {
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) {
            eng::Sprite& s = *sprites_[reel][row];
            s.setFrame(grid[reel][row]);
            s.x = restX_[reel];
            s.y = restY_[row];
        }
}

bool Reels::atRest(int reel, int row) const {
    // Compares the height alone, so a reel still waiting out its start delay also counts as at
    // rest.
    return std::abs(sprites_[reel][row]->y - restY_[row]) < 1e-9;
}

} // namespace machines
