#pragma once
// The Skorra machine's board: the generic board with the Skorra definition,
// its background and the boost panel. It has no expanding wild.
#include "machines/SceneBoard.h"

namespace machines {

inline constexpr const char* SkorraBackground = "assets/skorra/background.png";

BoardConfig skorraBoard();

} // namespace machines
