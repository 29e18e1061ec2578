#pragma once
// The game's music as scores: loops of whole bars, 30 to 60 seconds each.
#include "tools/assetgen/Score.h"

namespace sound {

Score lobbyTheme();
Score tavikBoard();
Score tavikFreeSpins();
Score rumelBoard();
Score rumelFreeSpins();
Score olvexBoard();
Score olvexFreeSpins();
Score skorraBoard();
Score skorraFreeSpins();

} // namespace sound
