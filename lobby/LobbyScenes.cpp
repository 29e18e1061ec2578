#include "lobby/LobbyScenes.h"

#include "lobby/SceneAd.h"
#include "lobby/SceneInfo.h"
#include "lobby/SceneMenu.h"
#include "lobby/SceneOption.h"

#include <memory>

namespace lobby {

void registerLobbyScenes(app::GameContext& game) {
    eng::SceneManager& scenes = game.engine.scenes;
    scenes.registerScene("SceneMenu", [&game] { return std::make_unique<SceneMenu>(game); });
    scenes.registerScene("SceneOption", [&game] { return std::make_unique<SceneOption>(game); });
    scenes.registerScene("SceneAd", [&game] { return std::make_unique<SceneAd>(game); });
    const std::pair<const char*, const char*> payTables[] = {{"SceneInfoTavik", "assets/tavik"},
                                                             {"SceneInfoOlvex", "assets/olvex"},
                                                             {"SceneInfoRumel", "assets/rumel"},
                                                             {"SceneInfoSkorra", "assets/skorra"}};
    for (auto [name, folder] : payTables) {
        std::string pictures = folder;
        scenes.registerScene(name, [&game, pictures] { return std::make_unique<SceneInfo>(game, pictures); });
    }
}

} // namespace lobby
