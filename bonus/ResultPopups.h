#pragma once
// The four pop-ups a machine opens after a spin: free spins awarded, the
// free-spin total, a level reached and a mega win. Each shows a picture (and
// for three of them a number) over a lightly dimmed machine for a fixed
// time, counted from the moment it has fully appeared, then resumes the
// machine's paused timers and closes itself. They have no buttons and
// handle no touches; opened modal, they keep every touch from the machine.
// They change nothing in the profile.
//
// Each opens with a machines::PopupAmount: SceneBonusFreeSpin the free spins
// awarded, SceneBonusFreeSpinTotalWin the free-spin total, SceneBonusLevelClear
// the level-up bonus (and the profile's totalScore for the level), the mega
// win the round's win. Opened without one, the number is 0. The
// free-spin total and the mega win count their amount up from 0 as soon as
// they have appeared, over CountUpMs, so the count is never hidden beneath
// them.
#include "app/GameContext.h"
#include "bonus/BonusOverlay.h"
#include "engine/Scene.h"
#include "ui/UtilityImage.h"

#include <cstdint>
#include <optional>

namespace bonus {

// The level pop-up offers a cached interstitial at this fraction of its
// display time, under this location.
inline constexpr double LevelClearAdMoment = 0.65;
inline constexpr const char* CachedInterstitialLocation = "myCachedInterstitial";
// Opacity of the layer that darkens the machine beneath a pop-up.
inline constexpr double PopupDimOpacity = 0.3;
inline constexpr double PopupCountUpMs = 1200;

// The common part: dim layer, display timer and hand-back.
class ResultPopup : public eng::Scene {
public:
    void enter(const eng::Params& params) override;

protected:
    ResultPopup(app::GameContext& game, std::int64_t displayMs);
    // Called once the pop-up has fully appeared, after its display timer started.
    virtual void onShown() {}
    void addDimLayer();
    void addPicture(const char* file, ui::Location at);
    // A picture's width on screen as addPicture scales it.
    double pictureWidth(const char* file);
    // Counts `amount` up in `text` from when the pop-up has appeared.
    void countUp(ShadowedText text, std::int64_t amount, double maxWidth);

    app::GameContext& game_;
    ui::UtilityImage image_;

private:
    std::int64_t displayMs_;
    struct Count {
        ShadowedText text;
        std::int64_t amount = 0;
        double maxWidth = 0;
    };
    std::optional<Count> count_;
};

class SceneBonusFreeSpin : public ResultPopup {
public:
    explicit SceneBonusFreeSpin(app::GameContext& game);
    void create(const eng::Params& params) override;
};

class SceneBonusFreeSpinTotalWin : public ResultPopup {
public:
    explicit SceneBonusFreeSpinTotalWin(app::GameContext& game);
    void create(const eng::Params& params) override;
};

class SceneBonusLevelClear : public ResultPopup {
public:
    explicit SceneBonusLevelClear(app::GameContext& game);
    void create(const eng::Params& params) override;

private:
    void onShown() override;
};

class SceneBonusMegaWin : public ResultPopup {
public:
    explicit SceneBonusMegaWin(app::GameContext& game);
    void create(const eng::Params& params) override;
};

} // namespace bonus
