/*
 * Ties scene names to factories in the engine's scene manager, so that the bonus pop-ups and
 * mini-games can be opened by name.
 */
#include "bonus/BonusScenes.h"

#include "bonus/ResultPopups.h"
#include "bonus/SceneMiniOlvex.h"
#include "bonus/SceneMiniSkorra.h"
#include "bonus/SceneMiniTavik.h"

#include <memory>

namespace bonus {

namespace {
template <class S> void add(app::GameContext& game, const char* name) {
    // The factory holds the context by reference and builds a new S at each call, so no scene
    // object is reused.
    game.engine.scenes.registerScene(name, [&game] { return std::make_unique<S>(game); });
}
} // namespace

void registerBonusScenes(app::GameContext& game) {
    add<SceneBonusFreeSpin>(game, "SceneBonusFreeSpin");
    add<SceneBonusFreeSpinTotalWin>(game, "SceneBonusFreeSpinTotalWin");
    add<SceneBonusLevelClear>(game, "SceneBonusLevelClear");
    add<SceneBonusMegaWin>(game, "SceneBonusMegaWin");
    add<SceneMiniTavik>(game, "SceneMiniTavik");
    add<SceneMiniSkorra>(game, "SceneMiniSkorra");
    add<SceneMiniOlvex>(game, "SceneMiniOlvex");
}

} // namespace bonus
