/*
 * Shows one promotion as a full-page picture and reacts to a tap on it. create() takes the card
 * from the scene parameters, keeps its link and key in members, and builds a black backdrop with
 * two buttons over it. Both buttons report to onButton, which either follows the link or hides the
 * overlay.
 */
#include "lobby/SceneAd.h"

#include "lobby/AdvertEntry.h"

namespace lobby {

namespace {

using G = app::GameTables;

} // namespace

SceneAd::SceneAd(app::GameContext& game) : game_(game), image_(game.engine, game.tables) {}

void SceneAd::create(const eng::Params& params) {
    const G& g = game_.tables;
    eng::Group& root = view();
    // Opened without a card, the page falls back to empty strings and can still be closed.
    const auto* opened = params.get<AdvertCard>();
    const AdvertCard card = opened ? *opened : AdvertCard{};
    const std::string& picture = card.picture;
    link_ = card.link;
    adId_ = card.adId;
    adType_ = card.adType;

    eng::Rect* backdrop = image_.createRect(root, {.location = ui::Location{0, 0},
                                                   .scale = ui::Scale{g.xScale, g.yScale},
                                                   .width = G::boardBackgroundWidth,
                                                   .height = G::boardBackgroundHeight,
                                                   .color = eng::Color{0, 0, 0, 1}});
    // Nothing of the screen beneath shows through or takes a touch.
    backdrop->onTouch = [](const eng::TouchEvent&) { return true; };
    backdrop->name = "adBackdrop";

    auto handler = [this](const eng::ButtonEvent& e) { onButton(e); };
    // Files, names, locations and handlers are matched by position, and onButton tells the buttons
    // apart by these names.
    buttons_ = image_.newGeneralButtonArray(
        root, {.file = ui::ButtonFileList{{picture, picture},
                                          {"assets/graphics/close.png", "assets/graphics/closeClick.png"}},
               .name = {"Click", "Back"},
               .location = ui::LocationList{ui::Location{0, 0}, ui::Location{BackX, BackY}},
               .scale = ui::Scale{ButtonScale * g.mScale, ButtonScale * g.mScale},
               .keepAspect = true,
               .event = {handler, handler}});
}

void SceneAd::onButton(const eng::ButtonEvent& event) {
    if (event.phase != "ended") return;
    if (event.target->name == "Click") {
        follow();
    } else if (event.target->name == "Back") {
        engine().scenes.hideOverlay();
    }
}

void SceneAd::follow() {
    // Without a device no link opens, but the flag is still cleared and the profile saved.
    if (game_.engine.device) game_.engine.device->openURL(link_);
    app::GameSettings& gs = game_.gameSettings;
    if (adId_.empty()) {
        // A page without a key has no flag to clear.
    } else if (adType_ == AdvertEntry::AditorType) {
        gs.showAd[adId_] = false;
    } else if (adType_ == AdvertEntry::RegionalType) {
        gs.showRegionalAd[adId_] = false;
    }
    game_.saveProfile();
}

} // namespace lobby
