/*
 * Builds the config that makes the generic board play Olvex.
 */
#include "machines/OlvexBoard.h"

#include "machines/BoostPanel.h"
#include "machines/OlvexRules.h"

namespace machines {

BoardConfig olvexBoard() {
    // Only the address is kept, so the definition must outlive the config.
    return BoardConfig{.definition = &olvex::definition(),
                       .background = OlvexBackground,
                       .installFeatures = [](SceneBoard& board) { installBoostPanel(board); }};
}

} // namespace machines
