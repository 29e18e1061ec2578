#include "machines/BoardScenes.h"

#include "machines/BoostPanel.h"
#include "machines/ExpandingWild.h"
#include "machines/OlvexBoard.h"
#include "machines/RumelBoard.h"
#include "machines/SceneBoard.h"
#include "machines/SkorraBoard.h"
#include "machines/TavikRules.h"

#include <memory>

namespace machines {

namespace {

BoardConfig tavikBoard() {
    return BoardConfig{.definition = &tavik::definition(),
                       .background = "assets/tavik/background.png",
                       .installFeatures = [](SceneBoard& board) {
                           installExpandingWild(board);
                           installBoostPanel(board);
                       }};
}

void add(app::GameContext& game, std::string_view name, BoardConfig (*config)()) {
    game.engine.scenes.registerScene(std::string(name),
                                     [&game, config] { return std::make_unique<SceneBoard>(game, config()); });
}

} // namespace

void registerBoardScenes(app::GameContext& game) {
    add(game, "SceneBoardTavik", &tavikBoard);
    add(game, "SceneBoardSkorra", &skorraBoard);
    add(game, "SceneBoardOlvex", &olvexBoard);
    add(game, "SceneBoardRumel", &rumelBoard);
}

nlohmann::json dumpMachine(eng::Engine& engine) {
    const auto* board = dynamic_cast<const SceneBoard*>(engine.scenes.current());
    return board ? board->dump() : nlohmann::json(nullptr);
}

} // namespace machines
