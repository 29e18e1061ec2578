#pragma once
// Registers the lobby's screens with the scene manager: `SceneMenu`,
// `SceneOption` and the four pay tables `SceneInfoTavik`, `SceneInfoOlvex`,
// `SceneInfoRumel`, `SceneInfoSkorra`. The scenes keep a reference to `game`,
// which must outlive the engine's scenes.
#include "app/GameContext.h"

namespace lobby {

void registerLobbyScenes(app::GameContext& game);

} // namespace lobby
