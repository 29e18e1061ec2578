#pragma once
// The Olvex machine's board: the generic board with the Olvex definition,
// its background and the boost panel. It has no expanding wild, so nothing
// of that feature is made or loaded.
#include "machines/SceneBoard.h"

namespace machines {

inline constexpr const char* OlvexBackground = "assets/olvex/background.png";

BoardConfig olvexBoard();

} // namespace machines
