#include "machines/BoostPanel.h"

namespace machines {

namespace {
std::string boostFile(int number, bool chosen) {
    return "assets/graphics/boost" + std::to_string(number) + (chosen ? "Click" : "") + ".png";
}
std::string markerFile(int number) { return "assets/graphics/boostCircle" + std::to_string(number) + ".png"; }
} // namespace

BoostPanel::BoostPanel(app::GameContext& game, ui::UtilityImage& image, int& useBoostNumber, Board board)
    : game_(game), image_(image), useBoostNumber_(useBoostNumber), board_(std::move(board)) {}

void BoostPanel::create(eng::Group& layer) {
    const app::GlobalVariable& g = game_.globals;
    const ui::Scale half{g.xScale / ButtonScaleDivisor, g.yScale / ButtonScaleDivisor};

    group_ = layer.insert(eng::make<eng::Group>());
    background_ = image_.createImage(*group_, {.file = std::string(BackgroundFile),
                                               .location = BackgroundLocation,
                                               .scale = ui::Scale{g.xScale, g.yScale},
                                               .align = std::string("bottomcenter")});

    auto at = [](int slot) { return ui::LocationList{{BackgroundLocation.x, FirstButtonY + slot * ButtonPitch}}; };

    buy_ = image_.newGeneralButtonArray(
        *group_, {.file = ui::ButtonFileList{{BuyFile, BuyClickFile}},
                  .name = {BuyName},
                  .location = at(0),
                  .scale = half,
                  .event = {[this](const eng::ButtonEvent& e) {
                      if (e.phase == "ended" && board_.openGemShop) board_.openGemShop();
                  }}})[BuyName];

    // Both states of a boost are one picture each (default and pressed
    // alike), so a button never shows the other state while held.
    for (bool chosen : {false, true}) {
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
    if (!open_) {
        group_->y -= moveDistance_;
        group_->isVisible = true;
        refreshBoostPanel();
        open_ = true;
        if (board_.disableButtons) board_.disableButtons();
        if (boost) boost->setEnabled(true);
    } else {
        group_->y += moveDistance_;
        group_->isVisible = false;
        open_ = false;
        if (board_.enableButtons) board_.enableButtons();
    }
}

void BoostPanel::refreshBoostPanel() {
    for (int i = 0; i < BoostChoices; ++i) {
        if (switchOn_[i]) switchOn_[i]->isVisible = true;
        if (switchOff_[i]) switchOff_[i]->isVisible = false;
        if (markers_[i]) markers_[i]->isVisible = false;
    }
    if (useBoostNumber_ < MinBoost || useBoostNumber_ > MaxBoost) return;
    const int i = useBoostNumber_ - MinBoost;
    if (switchOn_[i]) switchOn_[i]->isVisible = false;
    if (switchOff_[i]) switchOff_[i]->isVisible = true;
    if (markers_[i]) markers_[i]->isVisible = true;
}

void BoostPanel::choose(int number) {
    if (number < MinBoost || number > MaxBoost) return;
    useBoostNumber_ = useBoostNumber_ == number ? NoBoost : number;
    refreshBoostPanel();
}

void BoostPanel::onButton(const eng::ButtonEvent& event, int number, bool chosen) {
    if (event.phase != "ended") return;
    if (chosen)
        useBoostNumber_ = NoBoost;
    else
        useBoostNumber_ = number;
    refreshBoostPanel();
}

} // namespace machines
