#include "app/GameScenes.h"

#include "bonus/BonusScenes.h"
#include "lobby/LobbyScenes.h"
#if __has_include("machines/BoardScenes.h")
#include "machines/BoardScenes.h"
#define MORVANE_HAS_BOARD 1
#endif

namespace app {

void registerGameScenes(GameContext& game) {
    lobby::registerLobbyScenes(game);
#ifdef MORVANE_HAS_BOARD
    machines::registerBoardScenes(game);
#endif
    bonus::registerBonusScenes(game);
}

} // namespace app
