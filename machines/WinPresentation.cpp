#include "machines/WinPresentation.h"

#include "machines/BoardLayout.h"

namespace machines {

namespace L = BoardLayout;

namespace {
constexpr int ColourSteps = 100;  // each of red, green, blue from 1/100 to 100/100
}

WinPresentation::WinPresentation(app::GameContext& game, ui::UtilityImage& image,
                                 ui::UtilitySpecialEffect& effects, const MachineData& data,
                                 eng::Random& random)
    : game_(game), image_(image), effects_(effects), data_(data), random_(random) {}

void WinPresentation::createBorders(eng::Group& group) {
    const app::GlobalVariable& g = game_.globals;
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
    const app::GlobalVariable& g = game_.globals;
    stars_ = image_.createImageArray(group, {.file = std::string(StarPicture),
                                             .location = ui::LocationList(StarCount, ui::Location{0, 0}),
                                             .scale = ui::Scale{g.xScale, g.yScale},
                                             .alpha = 0.0});
}

void WinPresentation::lightBorders(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
        eng::Sprite& s = *borders_[c.reel][c.row];
        s.setFrame(1);
        s.play();
        borderVisibleIndex_.push_back(c.reel + 1);
        borderVisibleIndex_.push_back(c.row + 1);
    }
}

void WinPresentation::showWinningLines(const std::vector<int>& winningLineIndex, eng::OwnerId owner) {
    if (winningLineIndex.empty()) return;
    lines_ = winningLineIndex;
    game_.playSound(SoundChannel, WinLineSound);
    drawLine(lines_.front());
    if (lines_.size() == 1) return;
    currentLineIndex_ = 1;
    timer_ = game_.engine.scheduler.every(owner, eng::msExact(EachLineTimeMs), 0, [this](int) {
        game_.playSound(SoundChannel, WinLineSound);
        removeLine();
        drawLine(lines_[currentLineIndex_]);
        currentLineIndex_ = (currentLineIndex_ + 1) % lines_.size();
    });
}

void WinPresentation::drawLine(int lineNumber) {
    if (!lineLayer_) return;
    const auto& rows = data_.paylines.at(static_cast<std::size_t>(lineNumber - 1));
    ui::LocationList points;
    for (int reel = 0; reel < ReelCount; ++reel) points.push_back(L::cellCentre(reel, rows[reel]));
    auto channel = [this] { return static_cast<double>(random_.uniform(1, ColourSteps)) / ColourSteps; };
    const double r = channel(), gr = channel(), b = channel();
    line_ = image_.createLine(*lineLayer_, {.location = std::move(points),
                                            .width = LineWidth,
                                            .color = eng::Color{r, gr, b, 1.0}});
    shownLineNumber_ = lineNumber;
}

void WinPresentation::removeLine() {
    if (line_) line_->removeSelf();
    line_ = nullptr;
    shownLineNumber_ = 0;
}

void WinPresentation::clear() {
    game_.engine.scheduler.cancel(timer_);
    timer_ = {};
    removeLine();
    for (std::size_t i = 0; i + 1 < borderVisibleIndex_.size(); i += 2) {
        eng::Sprite& s = *borders_[borderVisibleIndex_[i] - 1][borderVisibleIndex_[i + 1] - 1];
        s.setFrame(BorderIdleFrame);
        s.pause();
    }
}

void WinPresentation::flyStars(const eng::DisplayObject& from, const eng::DisplayObject& to, eng::OwnerId owner) {
    std::vector<eng::DisplayObject*> objects(stars_.begin(), stars_.end());
    effects_.createFlyingObjects(objects, from, to, StarFlightMs, starPath_, FlyingTag, owner);
}

} // namespace machines
