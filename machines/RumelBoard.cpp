/*
 * Shows the super spin on a slot board with a tint, covers over held cells, a fire stack, an
 * animation and music. The pictures are built once, hidden, and later only switched on and off.
 * The board drives them through its hooks: a spin that starts a super spin sets a timer for reel
 * 1's landing, and each evaluation then repeats the show, takes it down or forgets it. Lists of
 * lit cells link one evaluation to the next. The round's own state is read, never changed, and the
 * pictures must exist before the hooks fire.
 */
#include "machines/RumelBoard.h"

#include "machines/BoardLayout.h"
#include "machines/BoostPanel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace machines {

namespace L = BoardLayout;
using app::GameTables;
using app::Palette;

namespace {

constexpr int BackgroundChannel = SceneBoard::BackgroundChannel;
constexpr int SoundChannel = SceneBoard::SoundChannel;
constexpr int LoopForever = -1;

// Where a group must go to lie just above `object` in `root`'s draw order.
std::size_t indexAbove(const eng::Group& root, const eng::DisplayObject* object) {
    const auto& children = root.children();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == object) return i + 1;
    // An object that is not a direct child of `root` gives the end of the list, so the group would
    // be drawn on top of everything.
    return children.size();
}

nlohmann::json cellList(const std::vector<Cell>& cells) {
    // Flat, as the board keeps it: reel, then grid row, for each shown cover.
    nlohmann::json flat = nlohmann::json::array();
    for (const Cell& c : cells) {
        flat.push_back(c.reel);
        flat.push_back(c.row);
    }
    return flat;
}

} // namespace

SuperSpinFeature::SuperSpinFeature(SceneBoard& board) : board_(board) {}

void SuperSpinFeature::create() {
    const GameTables& g = board_.game().tables;
    ui::UtilityImage& image = board_.image();
    eng::Group& root = board_.view();

    // The tint lies just above the background picture.
    auto tintLayer = eng::make<eng::Group>();
    tintLayer->name = "superSpinTintLayer";
    // Taken before the move empties `tintLayer`; the root owns the group from then on.
    eng::Group* tintGroup = tintLayer.get();
    root.insertAt(indexAbove(root, &board_.backgroundPicture()), std::move(tintLayer));
    tint_ = image.createRect(*tintGroup, {.location = ui::Location{0, 0},
                                          .width = 2 * g.xCenter,
                                          .height = 2 * g.yCenter,
                                          .color = Palette::RoulettePurple});
    tint_->name = "superSpinTint";
    // Alpha is set once here and the tint is switched by isVisible alone. The covers, the stack
    // and the animation are switched by alpha instead.
    tint_->alpha = TintAlpha;
    tint_->isVisible = false;

    // Covers and the fire stack lie above the symbols, below the frame, so a
    // held cell shows its cover while its symbol spins beneath.
    std::size_t aboveGrid = 0;
    // Computed only now because inserting the tint layer moved the symbols up one place; an index
    // taken earlier would put the covers one child too low.
    for (const auto& reel : board_.reels().sprites())
        for (const eng::Sprite* s : reel) aboveGrid = std::max(aboveGrid, indexAbove(root, s));
    auto coverLayer = eng::make<eng::Group>();
    coverLayer->name = "superSpinCoverLayer";
    eng::Group* covers = coverLayer.get();
    root.insertAt(aboveGrid, std::move(coverLayer));
    const ui::Scale cellScale{g.xScale * L::CellWidth / SymbolFrameSize, g.yScale * L::CellHeight / SymbolFrameSize};
    // Makes one hidden picture per grid cell, hidden row included. All of them share one name, so
    // a cell's cover is found through `into[reel][row]`.
    auto coverMatrix = [&](const char* file, const char* name, auto& into) {
        for (int reel = 0; reel < ReelCount; ++reel) {
            for (int row = 0; row < RowCount; ++row) {
                eng::Picture* p = image.createImage(*covers, {.file = std::string(file),
                                                              .location = L::cellTopLeft(reel, row),
                                                              .scale = cellScale,
                                                              .align = "lefttop",
                                                              .alpha = 0.0});
                p->name = name;
                into[reel][row] = p;
            }
        }
    };
    coverMatrix(FireCoverFile, "fireCover", fire_);
    coverMatrix(WildCoverFile, "wildCover", wild_);

    // The stack spans reel 1's three visible rows, hung from their top edge.
    constexpr double StackPixelsWide = 177, StackPixelsHigh = 577;
    const double visibleHeight = 3 * L::CellHeight + 2 * L::RowGap;
    const ui::Location stackTop = {L::FirstCellX + L::CellWidth / 2, L::FirstCellY};
    stackImage_ = image.createImage(*covers, {.file = std::string(FireStackFile),
                                              .location = stackTop,
                                              .scale = ui::Scale{g.xScale * L::CellWidth / StackPixelsWide,
                                                                 g.yScale * visibleHeight / StackPixelsHigh},
                                              .align = "centertop",
                                              .alpha = 0.0});
    stackImage_->name = "StackImage";

    // The animation is drawn over the whole reel window, frame included.
    const double windowWidth = ReelCount * L::CellWidth + (ReelCount - 1) * L::ReelGap;
    // One loop lasts showMs, the same delay after which showSuperSpin() hides the sprite. With a
    // showMs of 1200, each of the 30 frames gets 40 ms.
    superSpinSprite_ = image.createSprite(
        board_.expandingWildLayer(),
        {.file = std::string(SpriteFile),
         .location = L::ReelWindowCentre,
         .scale = ui::Scale{g.xScale * SpriteWidthFactor * windowWidth / SpriteFrameSize,
                            g.yScale * SpriteHeightFactor * visibleHeight / SpriteFrameSize},
         .alpha = 0.0,
         .width = SpriteFrameSize,
         .height = SpriteFrameSize,
         .numFrames = SpriteFrames,
         .time = static_cast<double>(board_.definition().superSpin.showMs),
         .loop = 1});
    superSpinSprite_->name = "SuperSpinSprite";
}

void SuperSpinFeature::install() {
    BoardHooks& hooks = board_.hooks;
    // Works only if a shared_ptr already owns the feature; otherwise shared_from_this() throws.
    // Each hook keeps a copy, while the feature holds the board by plain reference, so no
    // ownership cycle arises.
    auto self = shared_from_this();
    // The board skips this hook on re-spins, so the fire stack stays up through the whole super
    // spin and goes when the next ordinary spin starts.
    hooks.clearRound = [self] { self->stackImage_->alpha = 0; };
    hooks.spinStarted = [self](const SpinStart& spin) { self->spinStarted(spin); };
    hooks.roundSettled = [self](const RoundResult& result) { self->roundSettled(result); };
    hooks.dumpFeatures = [self](nlohmann::json& out) { out["superSpin"] = self->dump(); };
}

void SuperSpinFeature::spinStarted(const SpinStart& spin) {
    if (!spin.started(superspin::Name)) return;
    // The callback can hold a plain `this`: the board's destructor destroys the round owner before
    // the hooks that keep the feature alive.
    board_.game().engine.scheduler.after(board_.roundOwner(),
                                         eng::ms(superspin::firstLineSpinTimeMs(board_.definition().reels)),
                                         [this] { startSuperSpin(); });
}

void SuperSpinFeature::startSuperSpin() {
    app::GameContext& game = board_.game();
    tint_->isVisible = true;
    if (game.gameSettings.soundOn && game.engine.sound) {
        if (game.engine.sound->isChannelPlaying(BackgroundChannel)) game.engine.sound->stop(BackgroundChannel);
        // The board's own loop waits while the super spin's music plays.
        if (game.engine.sound->isChannelPlaying(SceneBoard::MusicChannel))
            game.engine.sound->stop(SceneBoard::MusicChannel);
        // While this channel plays, controlMusic() does not restart the board's loop and
        // startSpin() adds no spin sound, so the music runs on through the re-spins. Outside a
        // free-spin series, evaluateRound() stops it once the round is no longer held.
        game.playSound(BackgroundChannel, SuperSpinSound, LoopForever);
    }
    showSuperSpin();
}

void SuperSpinFeature::showSuperSpin() {
    app::GameContext& game = board_.game();
    ++shows_;
    board_.effects().shakeObject(board_.backgroundPicture(), board_.definition().superSpin.shakeMs, board_.roundOwner());
    if (game.gameSettings.soundOn && game.engine.sound && game.engine.sound->isChannelPlaying(SoundChannel))
        game.engine.sound->stop(SoundChannel);
    superSpinSprite_->alpha = 1;
    // The last show left the sprite paused, so it is rewound before it plays again.
    superSpinSprite_->setFrame(1);
    superSpinSprite_->play();
    stackImage_->alpha = 1;
    // Hides the animation but not the stack. Shows must start more than showMs apart, or the timer
    // of one would cut the next short. After a held evaluation the board waits the same showMs
    // before it re-spins.
    game.engine.scheduler.after(board_.roundOwner(), eng::msExact(board_.definition().superSpin.showMs), [this] {
        superSpinSprite_->alpha = 0;
        superSpinSprite_->pause();
    });
}

// Called by evaluateRound() before it lights or pays anything, so the covers are already gone when
// the winning cells light up.
void SuperSpinFeature::roundSettled(const RoundResult& result) {
    switch (result.feature) {
    case FeatureAction::None:
        // A new round: the covers of the last super spin are forgotten.
        fireVisibleIndex_.clear();
        wildVisibleIndex_.clear();
        return;
    case FeatureAction::Ended:
        tint_->isVisible = false;
        // The lists stay filled after the covers are hidden, so dump() still reports them until a
        // round settles without a super spin.
        hideCovers();
        return;
    case FeatureAction::ReSpin: break;
    }
    const MachineData& data = *board_.definition().data;
    const Grid& grid = board_.outcomeGrid();
    // The old lists are replaced without hiding their covers. That relies on re-spins keeping
    // every fire and wild: the new lists then include the old cells, and hideCovers() still
    // reaches each lit cover.
    fireVisibleIndex_ = superspin::cellsHolding(grid, board_.definition().superSpin.symbol);
    wildVisibleIndex_ = superspin::cellsHolding(grid, data.wildIndex);
    for (const Cell& c : fireVisibleIndex_) fire_[c.reel][c.row]->alpha = 1;
    for (const Cell& c : wildVisibleIndex_) wild_[c.reel][c.row]->alpha = 1;
    showSuperSpin();
}

void SuperSpinFeature::hideCovers() {
    for (const Cell& c : fireVisibleIndex_) fire_[c.reel][c.row]->alpha = 0;
    for (const Cell& c : wildVisibleIndex_) wild_[c.reel][c.row]->alpha = 0;
}

nlohmann::json SuperSpinFeature::dump() const {
    const FeatureState& s = state();
    return {{"SuperSpinNumber", board_.definition().superSpin.spins},
            {"SuperSpinLeft", s.left},
            {"isSuperSpin", s.running},
            {"isFirstSuperSpin", s.triggered},
            {"fireVisibleIndex", cellList(fireVisibleIndex_)},
            {"wildVisibleIndex", cellList(wildVisibleIndex_)},
            {"tintShown", tint_ && tint_->isVisible},
            {"shows", shows_}};
}

// The hooks' copies keep the feature alive after the local pointer goes. create() comes first
// because the hooks use its pictures unchecked.
void installSuperSpin(SceneBoard& board) {
    auto feature = std::make_shared<SuperSpinFeature>(board);
    feature->create();
    feature->install();
}

} // namespace machines
