#pragma once
// Registers the result pop-ups and the Tavik pick bonus game with the scene
// manager: SceneBonusFreeSpin, SceneBonusFreeSpinTotalWin,
// SceneBonusLevelClear, SceneBonusMegaWin and SceneMiniTavik. The context
// must outlive the engine's scenes.
#include "app/GameContext.h"

namespace bonus {

void registerBonusScenes(app::GameContext& game);

} // namespace bonus
