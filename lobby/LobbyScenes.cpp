#include "lobby/LobbyScenes.h"

#include "lobby/SceneAd.h"
#include "lobby/SceneInfo.h"
#include "lobby/SceneMenu.h"
#include "lobby/SceneOption.h"
#include "machines/MachineCatalog.h"
#include "machines/MachineDefinition.h"

#include <memory>

namespace lobby {

void registerLobbyScenes(app::GameContext& game) {
    eng::SceneManager& scenes = game.engine.scenes;
    scenes.registerScene("SceneMenu", [&game] { return std::make_unique<SceneMenu>(game); });
    scenes.registerScene("SceneOption", [&game] { return std::make_unique<SceneOption>(game); });
    scenes.registerScene("SceneAd", [&game] { return std::make_unique<SceneAd>(game); });
    // Each machine's pay table is drawn from its own catalog entry, features
    // and counts included, so a changed machine file shows its own figures.
    const machines::MachineCatalog& machines = machines::catalog();
    for (std::size_t i = 0; i < machines.size(); ++i) {
        const machines::MachineDefinition* def = &machines.at(i);
        scenes.registerScene(std::string(def->data->infoSceneName),
                             [&game, def] { return std::make_unique<SceneInfo>(game, *def); });
    }
}

} // namespace lobby
