/*
 * Registers one scene per machine in the catalog and joins the round features a machine uses to
 * the code that shows them. The machines share SceneBoard; what differs comes from the definition
 * through boardOf. A board is built only when its registered factory is called.
 */
#include "machines/BoardScenes.h"

#include "machines/BoostPanel.h"
#include "machines/ExpandingWild.h"
#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"
#include "machines/RumelBoard.h"
#include "machines/SceneBoard.h"
#include "machines/SuperSpinRules.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>

namespace machines {

namespace {

// The board's presentation of each round feature, by the feature's name.
struct BoardFeature {
    std::string_view name;
    void (*install)(SceneBoard&);
};
constexpr std::array<BoardFeature, 2> BoardFeatures{{
    {expanding::Name, &installExpandingWild},
    {superspin::Name, &installSuperSpin},
}};

// Any machine's board: its theme's background, the presentations of the
// features it uses, then the boost panel every machine has.
BoardConfig boardOf(const MachineDefinition& def) {
    // def is kept by pointer and by reference, so it must outlive the config and the board made
    // from it; a temporary would leave both dangling.
    return BoardConfig{.definition = &def,
                       .background = "assets/" + std::string(def.data->theme) + "/background.png",
                       .installFeatures = [&def](SceneBoard& board) {
                           // Installation follows the order of roundFeatures, not that of the
                           // table. A used feature with no row in BoardFeatures gets no
                           // presentation here.
                           for (const RoundFeature* f : roundFeatures()) {
                               if (!f->usedBy(def)) continue;
                               for (const BoardFeature& shown : BoardFeatures)
                                   if (shown.name == f->name()) shown.install(board);
                           }
                           installBoostPanel(board);
                       }};
}

} // namespace

void registerBoardScenes(app::GameContext& game) {
    const MachineCatalog& machines = catalog();
    for (std::size_t i = 0; i < machines.size(); ++i) {
        const MachineDefinition* def = &machines.at(i);
        game.engine.scenes.registerScene(std::string(def->data->sceneName),
                                         [&game, def] { return std::make_unique<SceneBoard>(game, boardOf(*def)); });
    }
}

nlohmann::json dumpMachine(eng::Engine& engine) {
    // dynamic_cast gives null both for another kind of scene and for no current scene, and both
    // end as JSON null.
    const auto* board = dynamic_cast<const SceneBoard*>(engine.scenes.current());
    return board ? board->dump() : nlohmann::json(nullptr);
}

} // namespace machines
