/*
 * Builds the boost panel, opens and closes it, and passes the player's choice to the board. The
 * panel keeps no copy of the choice: a release writes it through the Board callbacks, and
 * refreshBoostPanel reads it back to pick what is visible. toggle does nothing until create has
 * made the group. installBoostPanel ties the callbacks and the board's hooks together, and the
 * hooks own the panel.
 */
#include "machines/BoostPanel.h"

#include "machines/SceneBoard.h"

#include <memory>

namespace machines {

namespace {
std::string boostFile(int number, bool chosen) {
    return "assets/graphics/boost" + std::to_string(number) + (chosen ? "Click" : "") + ".png";
}
std::string markerFile(int number) { return "assets/graphics/boostCircle" + std::to_string(number) + ".png"; }
} // namespace

BoostPanel::BoostPanel(app::GameContext& game, ui::UtilityImage& image, Board board)
    : game_(game), image_(image), board_(std::move(board)) {}

void BoostPanel::create(eng::Group& layer) {
    const app::GameTables& g = game_.tables;
    const ui::Scale half{g.xScale / ButtonScaleDivisor, g.yScale / ButtonScaleDivisor};

    // Only the background and the buttons go into the group. The markers go straight into layer,
    // so the one in force stays on screen when the group is moved away and hidden.
    group_ = layer.insert(eng::make<eng::Group>());
    background_ = image_.createImage(*group_, {.file = std::string(BackgroundFile),
                                               .location = BackgroundLocation,
                                               .scale = ui::Scale{g.xScale, g.yScale},
                                               .align = std::string("bottomcenter")});

    // Slot 0 is Buy and boost n takes slot n - 1, so Buy lies at y -122.5 and boost 5 at -122.5 +
    // 4 * 42 = 45.5.
    auto at = [](int slot) { return ui::LocationList{{BackgroundLocation.x, FirstButtonY + slot * ButtonPitch}}; };

    buy_ = image_.newGeneralButtonArray(
        *group_, {.file = ui::ButtonFileList{{BuyFile, BuyClickFile}},
                  .name = {BuyName},
                  .location = at(0),
                  .scale = half,
                  .event = {[this](const eng::ButtonEvent& e) {
                      if (e.phase == "ended") board_.openGemShop();
                  }}})[BuyName];

    // Both states of a boost are one picture each (default and pressed
    // alike), so a button never shows the other state while held.
    for (bool chosen : {false, true}) {
        // switchOn_ holds the buttons that turn a boost on, switchOff_ those that turn it off. The
        // two buttons of a boost have the same name and place, so refreshBoostPanel must leave
        // just one of them visible.
        auto& row = chosen ? switchOff_ : switchOn_;
        for (int n = MinBoost; n <= MaxBoost; ++n) {
            const std::string file = boostFile(n, chosen);
            const std::string name = buttonName(n);
            row[n - MinBoost] = image_.newGeneralButtonArray(
                *group_, {.file = ui::ButtonFileList{{file, file}},
                          .name = {name},
                          .location = at(n - MinBoost + 1),
                          .scale = half,
                          .event = {[this, n, chosen](const eng::ButtonEvent& e) { onButton(e, n, chosen); }}})[name];
        }
    }

    for (int n = MinBoost; n <= MaxBoost; ++n)
        markers_[n - MinBoost] = image_.createImage(
            layer, {.file = markerFile(n), .location = MarkerLocation, .scale = half, .isVisible = false});

    refreshBoostPanel();
    moveDistance_ = game_.engine.content().visibleHeight;
    group_->y += moveDistance_;
    // Out of sight it is also out of reach (no stray touch, no lookup by name).
    group_->isVisible = false;
    open_ = false;
}

void BoostPanel::toggle(eng::Button* boost) {
    if (!group_) return;
    // Placed outright rather than moved by a distance, so a resize in
    // between (which re-places the group) cannot leave it astray.
    moveDistance_ = game_.engine.content().visibleHeight;
    if (!open_) {
        group_->y = 0;
        group_->isVisible = true;
        refreshBoostPanel();
        open_ = true;
        // This disables Boost too, so it has to be enabled again afterwards; in the other order
        // the panel could not be closed by its own button.
        board_.disableButtons();
        if (boost) boost->setEnabled(true);
    } else {
        group_->y = moveDistance_;
        group_->isVisible = false;
        open_ = false;
        board_.enableButtons();
    }
}

void BoostPanel::refreshBoostPanel() {
    // Everything is first put back to the not-chosen state, so the boost that was in force before
    // needs no undoing of its own.
    for (int i = 0; i < BoostChoices; ++i) {
        if (switchOn_[i]) switchOn_[i]->isVisible = true;
        if (switchOff_[i]) switchOff_[i]->isVisible = false;
        if (markers_[i]) markers_[i]->isVisible = false;
    }
    const int boost = board_.useBoostNumber();
    // NoBoost (1) leaves here with no marker shown. The check also keeps i within 0 to 3 for the
    // arrays.
    if (boost < MinBoost || boost > MaxBoost) return;
    const int i = boost - MinBoost;
    if (switchOn_[i]) switchOn_[i]->isVisible = false;
    if (switchOff_[i]) switchOff_[i]->isVisible = true;
    if (markers_[i]) markers_[i]->isVisible = true;
}

void BoostPanel::onButton(const eng::ButtonEvent& event, int number, bool chosen) {
    if (event.phase != "ended") return;
    // Releasing a chosen button goes back to NoBoost. Another number replaces the boost outright:
    // with 2 in force, a release of 4 sets 4, and the refresh then clears the button and marker of
    // 2.
    board_.setUseBoostNumber(chosen ? NoBoost : number);
    refreshBoostPanel();
}

void installBoostPanel(SceneBoard& board) {
    // The callbacks hold the board by reference while the hooks share ownership of the panel, so
    // no copy of the pointer may be used after the board is gone.
    auto panel = std::make_shared<BoostPanel>(
        board.game(), board.image(),
        BoostPanel::Board{
            .useBoostNumber = [&board] { return board.useBoostNumber(); },
            .setUseBoostNumber = [&board](int boost) { board.setUseBoostNumber(boost); },
            .enableButtons = [&board] { board.enableButtons(); },
            .disableButtons = [&board] { board.disableButtons(); },
            .openGemShop = [&board] {
                // The board's overlay options: the same effect and time.
                board.game().engine.scenes.showOverlay(
                    SceneBoard::GemShop, eng::OverlayOptions{.effect = "zoomOutIn",
                                                             .time = eng::msExact(SceneBoard::OverlayZoomMs),
                                                             .isModal = true});
            }});
    panel->create(board.boostLayer());
    // The board's hook keeps the panel alive for the board's lifetime.
    board.hooks.boostPressed = [panel, &board] { panel->toggle(board.button("Boost")); };
    board.hooks.boostPanelOpen = [panel] { return panel->isOpen(); };
}

} // namespace machines
