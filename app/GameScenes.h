#pragma once
#include "app/GameContext.h"

namespace app {

// Registers every screen of the game with the scene manager.
void registerGameScenes(GameContext& game);

} // namespace app
