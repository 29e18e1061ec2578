#pragma once
// The machine boards as scenes: registers `SceneBoardTavik` (one generic
// board given the Tavik definition) with the scene manager, and gives the
// script driver the board's state. The context must outlive the scenes.
#include "app/GameContext.h"

#include <nlohmann/json_fwd.hpp>

namespace machines {

void registerBoardScenes(app::GameContext& game);

// The current board's state for "dump machine", or null when the current
// scene is no board. Fields: endingFrameIndex (5 reels × 4 rows, row 1
// hidden), winningLineIndex, lastWin, freespinLeft, isFreespin, isAutospin,
// useBoostNumber, freeSpinTotalWin, phase ("Ready", "Spinning",
// "Evaluating", "Waiting", "Overlay") and buttonsEnabled (name → bool).
nlohmann::json dumpMachine(eng::Engine& engine);

} // namespace machines
