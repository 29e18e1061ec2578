#include "app/GameScenes.h"

#include "bonus/BonusScenes.h"
#include "lobby/LobbyScenes.h"
#include "machines/BoardScenes.h"
#include "shop/ShopScenes.h"

namespace app {

void registerGameScenes(GameContext& game) {
    lobby::registerLobbyScenes(game);
    machines::registerBoardScenes(game);
    bonus::registerBonusScenes(game);
    shop::registerShopScenes(game);
}

} // namespace app
