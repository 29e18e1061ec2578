#pragma once
#include "app/GameContext.h"

namespace app {

// Registers every screen of the game with the scene manager.
void registerGameScenes(GameContext& game);

// Whether `name` is a screen of the game (what `--scene` may start in).
bool isGameScene(const std::string& name);

} // namespace app
