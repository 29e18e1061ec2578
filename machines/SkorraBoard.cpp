/*
 * Bundles the Skorra definition, held by pointer to a static object, with its background and the
 * boost panel's installer.
 */
#include "machines/SkorraBoard.h"

#include "machines/BoostPanel.h"
#include "machines/SkorraRules.h"

namespace machines {

BoardConfig skorraBoard() {
    return BoardConfig{.definition = &skorra::definition(),
                       .background = SkorraBackground,
                       .installFeatures = [](SceneBoard& board) { installBoostPanel(board); }};
}

} // namespace machines
