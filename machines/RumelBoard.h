#pragma once
// The board's presentation of the super spin ("superSpin"), in the Rumel
// theme's pictures. The super spin holds every
// fire and wild under a cover for two free re-spins; the board tints, shakes
// its background and plays the super-spin animation at each of its three shows.
//
// Contracts:
// - Reel 1 landing on three fires (firstLineSpinTime after the start) starts
//   the super spin: tint, super-spin music on the background channel, the show.
// - The evaluations of the triggering spin and of the first re-spin are held:
//   covers on every fire and wild cell (hidden row included), the show again,
//   the next re-spin the super spin's showMs later. The evaluation of the second re-spin hides
//   tint and covers and pays the grid as on any other round.
// - Everything runs on the board's round owner: leaving the board stops it.
#include "machines/SuperSpinRules.h"
#include "machines/SceneBoard.h"

#include <array>
#include <memory>
#include <vector>

namespace machines {

inline constexpr const char* RumelBackground = "assets/rumel/background.png";

class SuperSpinFeature : public std::enable_shared_from_this<SuperSpinFeature> {
public:
    static constexpr const char* FireCoverFile = "assets/rumel/fireImage.png";
    static constexpr const char* WildCoverFile = "assets/rumel/wildImage.png";
    static constexpr const char* FireStackFile = "assets/rumel/fireStackImage.png";
    static constexpr const char* SpriteFile = "assets/rumel/superSpinSprite.png";
    static constexpr const char* SuperSpinSound = "assets/sound/rumelFreeSpins.wav";
    static constexpr double TintAlpha = 0.3;
    static constexpr int SpriteFrames = 30;
    static constexpr int SpriteFrameSize = 192;
    static constexpr double SpriteWidthFactor = 1.4;   // of the five reels and their gaps
    static constexpr double SpriteHeightFactor = 1.1;  // of the three rows and their gaps

    explicit SuperSpinFeature(SceneBoard& board);

    // Makes the tint above the background and the covers and the fire stack
    // above the symbols, all idle; the animation goes to the feature layer.
    void create();
    // Sets the board's hooks; they keep the feature alive as long as the board.
    void install();

    // The round core keeps the super spin's state; the feature shows it.
    const FeatureState& state() const { return board_.round().feature; }
    const std::vector<Cell>& fireVisibleIndex() const { return fireVisibleIndex_; }
    const std::vector<Cell>& wildVisibleIndex() const { return wildVisibleIndex_; }
    int shows() const { return shows_; }
    nlohmann::json dump() const;

private:
    void spinStarted(const SpinStart& spin);
    void startSuperSpin();
    void showSuperSpin();
    void roundSettled(const RoundResult& result);
    void hideCovers();

    SceneBoard& board_;
    eng::Rect* tint_ = nullptr;
    std::array<std::array<eng::Picture*, RowCount>, ReelCount> fire_{};
    std::array<std::array<eng::Picture*, RowCount>, ReelCount> wild_{};
    eng::Picture* stackImage_ = nullptr;
    eng::Sprite* superSpinSprite_ = nullptr;
    std::vector<Cell> fireVisibleIndex_;
    std::vector<Cell> wildVisibleIndex_;
    int shows_ = 0;  // super-spin shows on this board
};

// Installs the super spin on a board of the Rumel definition.
void installSuperSpin(SceneBoard& board);


} // namespace machines
