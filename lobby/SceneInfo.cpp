#include "lobby/SceneInfo.h"

namespace lobby {

namespace {
constexpr double BackdropOpacity = 0.3;
// Button places in design units from the centre.
constexpr ui::Location BackLocation{296, -156};
constexpr ui::Location NextLocation{296, 0};
constexpr ui::Location PrevLocation{-296, 0};
} // namespace

SceneInfo::SceneInfo(app::GameContext& game, std::string folder) : game_(game), image_(game.engine, game.globals) {
    for (int i = 1; i <= PageCount; ++i) files_.push_back(folder + "/paytable" + std::to_string(i) + ".png");
}

void SceneInfo::create(const eng::Params&) {
    const app::GlobalVariable& g = game_.globals;
    eng::Group& root = view();
    image_.createRect(root, {.location = ui::Location{0, 0},
                             .scale = ui::Scale{g.xScale, g.yScale},
                             .width = app::GlobalVariable::boardBackgroundWidth,
                             .height = app::GlobalVariable::boardBackgroundHeight,
                             .color = eng::Color{0, 0, 0, BackdropOpacity}});
    pictures_ = image_.createImageMulti(root, {.file = files_,
                                               .location = ui::Location{0, 0},
                                               .scale = ui::Scale{g.xScale, g.yScale},
                                               .isVisible = false});
    page_ = 1;
    showPage(page_);

    auto& buttons = *root.insert(eng::make<eng::Group>());
    auto handler = [this](const eng::ButtonEvent& e) { onButton(e); };
    image_.newGeneralButtonArray(
        buttons, {.file = ui::ButtonFileList{{"assets/graphics/close.png", "assets/graphics/closeClick.png"},
                                             {"assets/graphics/next.png", "assets/graphics/nextClick.png"},
                                             {"assets/graphics/back.png", "assets/graphics/backClick.png"}},
                  .name = {"Back", "next", "prev"},
                  .location = ui::LocationList{BackLocation, NextLocation, PrevLocation},
                  .scale = ui::Scale{g.mScale, g.mScale},
                  .keepAspect = true,
                  .event = {handler, handler, handler}});
}

void SceneInfo::showPage(int page) {
    for (std::size_t i = 0; i < pictures_.size(); ++i) pictures_[i]->isVisible = static_cast<int>(i) + 1 == page;
}

void SceneInfo::onButton(const eng::ButtonEvent& event) {
    const std::string& name = event.target->name;
    if (event.phase == "began") {
        game_.engine.console.print(name + " pressed");
        return;
    }
    if (event.phase != "ended") return;
    const int count = static_cast<int>(pictures_.size());
    if (name == "Back") {
        engine().scenes.hideOverlay();
    } else if (name == "next") {
        page_ = page_ < count ? page_ + 1 : 1;
        showPage(page_);
    } else if (name == "prev") {
        page_ = page_ > 1 ? page_ - 1 : count;
        showPage(page_);
    }
}

} // namespace lobby
