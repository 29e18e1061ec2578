#pragma once
// Registers the coin shop `SceneBuyCoins` and the gem shop `SceneBuyGems`.
// The scenes keep a reference to `game`, which must outlive the engine's scenes.
#include "app/GameContext.h"

namespace shop {

void registerShopScenes(app::GameContext& game);

} // namespace shop
