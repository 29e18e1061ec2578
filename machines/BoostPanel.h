#pragma once
// The boost panel of a board: a column of buttons that slides in over the
// left of the board when `Boost` is released, to choose a win multiplier of
// 2 to 5 paid in gems, and a marker on the right that shows the boost in
// force. Choosing costs nothing; the round takes the gems spin by spin and
// refuses a spin the balance cannot pay, leaving the choice as it is.
//
// The chosen boost lives in the board (`useBoostNumber`, 1 for none); only
// this panel changes it. While the panel is open every board button but
// `Boost` is disabled, so only `Boost` and the panel's own buttons respond.
#include "app/GameContext.h"
#include "engine/Display.h"
#include "ui/UtilityImage.h"

#include <array>
#include <functional>
#include <string>

namespace machines {

class SceneBoard;

class BoostPanel {
public:
    static constexpr int NoBoost = 1;
    static constexpr int MinBoost = 2;
    static constexpr int MaxBoost = 5;
    static constexpr int BoostChoices = MaxBoost - MinBoost + 1;

    // Design places: the panel's background stands on its bottom centre just
    // above the `Boost` button; the markers sit on the right of the board.
    static constexpr ui::Location BackgroundLocation{-248, 103.5};
    static constexpr ui::Location MarkerLocation{296, 67.5};
    // The buttons, top to bottom (`Buy`, then `Use2` … `Use5`), from the
    // first centre one pitch apart: inside the background, above its title.
    static constexpr double FirstButtonY = -122.5;
    static constexpr double ButtonPitch = 42;
    static constexpr double ButtonScaleDivisor = 2;

    static constexpr const char* BackgroundFile = "assets/graphics/boostBackground.png";
    static constexpr const char* BuyFile = "assets/graphics/boostBuy.png";
    static constexpr const char* BuyClickFile = "assets/graphics/boostBuyClick.png";
    static constexpr const char* BuyName = "Buy";

    // What the panel needs from its board: the chosen boost, which the board
    // keeps; `enableButtons` and `disableButtons`, which act on all the
    // board's buttons; `openGemShop`, which opens `SceneBuyGems` with the
    // board's overlay options. All are required.
    struct Board {
        std::function<int()> useBoostNumber;
        std::function<void(int)> setUseBoostNumber;
        std::function<void()> enableButtons;
        std::function<void()> disableButtons;
        std::function<void()> openGemShop;
    };

    BoostPanel(app::GameContext& game, ui::UtilityImage& image, Board board);

    // Makes the panel's group (background, `Buy`, the four not-chosen and the
    // four chosen buttons) and then the four markers into `layer`, shows the
    // boost in force and moves the group out of sight below the screen.
    void create(eng::Group& layer);

    // The `Boost` button's release: opens the panel (disabling every board
    // button but `boost`) or closes it (enabling all board buttons).
    void toggle(eng::Button* boost);
    bool isOpen() const { return open_; }

    // Shows every button in the state of `useBoostNumber` and the one marker
    // of the boost in force (none for 1).
    void refreshBoostPanel();

    // How far the group moves between its design place and out of sight:
    // the visible content height, taken at creation and at each toggle.
    double moveDistance() const { return moveDistance_; }

    eng::Group* group() const { return group_; }
    eng::Picture* background() const { return background_; }
    eng::Button* buyButton() const { return buy_; }
    // Index 0 is boost 2.
    const std::array<eng::Button*, BoostChoices>& boostSwitchOnArray() const { return switchOn_; }
    const std::array<eng::Button*, BoostChoices>& boostSwitchOffArray() const { return switchOff_; }
    const std::array<eng::Picture*, BoostChoices>& useBoostImage() const { return markers_; }

    static std::string buttonName(int number) { return "Use" + std::to_string(number); }

private:
    void onButton(const eng::ButtonEvent& event, int number, bool chosen);

    app::GameContext& game_;
    ui::UtilityImage& image_;
    Board board_;

    bool open_ = false;
    double moveDistance_ = 0;
    eng::Group* group_ = nullptr;
    eng::Picture* background_ = nullptr;
    eng::Button* buy_ = nullptr;
    std::array<eng::Button*, BoostChoices> switchOn_{};
    std::array<eng::Button*, BoostChoices> switchOff_{};
    std::array<eng::Picture*, BoostChoices> markers_{};
};

// Makes a board's boost panel in its boost layer and joins it to the
// board: the `Boost` button toggles it, the panel's choice is the board's
// `useBoostNumber`. The panel lives as long as the board.
void installBoostPanel(SceneBoard& board);

} // namespace machines
