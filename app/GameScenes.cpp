#include "app/GameScenes.h"

#include "app/GameTables.h"

#include "bonus/BonusScenes.h"
#include "lobby/LobbyScenes.h"
#include "machines/BoardScenes.h"
#include "shop/ShopScenes.h"

namespace app {

namespace {
// Alerts as one of the game's own panels: the game font, a gold frame on the
// dark purple of the pop-ups, the glossy green buttons, a dimmed backdrop.
eng::AlertStyle gameAlertStyle() {
    return {.font = std::string(ScreenLayout::font),
            .titleSize = 19,
            .messageSize = 13,
            .buttonSize = 15,
            .panelWidth = 310,
            .maxButtonWidth = 120,
            .backdrop = {0.02, 0.0, 0.06, 0.6},
            .panelFill = {0.17, 0.06, 0.31, 0.98},
            .frame = {0.93, 0.71, 0.22, 1},
            .frameWidth = 3,
            .panelShadow = {0, 0, 0, 0.45},
            .titleBand = {0.30, 0.11, 0.50, 1},
            .titleColor = {1.0, 0.84, 0.30, 1},
            .messageColor = {1.0, 0.96, 0.90, 1},
            .textShadow = {0.05, 0.0, 0.1, 0.85},
            .labelColor = {1, 1, 1, 1},
            .buttonPicture = "assets/graphics/alertButton.png",
            .buttonPressedPicture = "assets/graphics/alertButtonClick.png",
            .cancelPicture = "assets/graphics/alertButtonCancel.png",
            .cancelPressedPicture = "assets/graphics/alertButtonCancelClick.png",
            .appearMs = 180,
            .disappearMs = 140};
}
} // namespace

bool isGameScene(const std::string& name) {
    // The screens this build registers, asked of a game that is never run.
    eng::Engine engine({});
    GameContext game(engine, defaultSettings(), {}, 0);
    registerGameScenes(game);
    return engine.scenes.isRegistered(name);
}

void registerGameScenes(GameContext& game) {
    game.engine.alerts.setStyle(gameAlertStyle());
    lobby::registerLobbyScenes(game);
    machines::registerBoardScenes(game);
    bonus::registerBonusScenes(game);
    shop::registerShopScenes(game);
}

} // namespace app
