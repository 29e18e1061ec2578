/*
 * Registers one scene class under two names, each factory fixing the currency that its shop keeps
 * for life.
 */
#include "shop/ShopScenes.h"

#include "shop/SceneShop.h"

#include <memory>

namespace shop {

void registerShopScenes(app::GameContext& game) {
    eng::SceneManager& scenes = game.engine.scenes;
    scenes.registerScene(CoinShop, [&game] { return std::make_unique<SceneShop>(game, Currency::Coins); });
    scenes.registerScene(GemShop, [&game] { return std::make_unique<SceneShop>(game, Currency::Gems); });
}

} // namespace shop
