/*
 * Pays for rewarded videos and shows the cached interstitial, through engine services that may be
 * null. A video's reward is credited by a timer, while the simulator path credits it before
 * returning.
 */
#include "lobby/Adverts.h"

namespace lobby::Adverts {

bool playRewardedVideo(app::GameContext& game, std::int64_t reward) {
    eng::Engine& engine = game.engine;
    if (engine.device && engine.device->environment() == "simulator") {
        game.creditCoinsInSteps(reward);
        return true;
    }
    if (!engine.videoAds || !engine.videoAds->isAdAvailable()) return false;
    engine.videoAds->show("interstitial", true);
    // No advert event is handled, so the reward cannot wait for the advert to end.
    engine.scheduler.after(engine.gameOwner(), eng::msExact(VideoRewardDelayMs),
                           [&game, reward] {
                               game.creditCoinsInSteps(reward);
                               // The service pointer is read again when the timer fires, as the
                               // check above was made a second earlier.
                               if (game.engine.videoAds) game.engine.videoAds->rewardPaid(reward);
                           });
    return true;
}

bool showCachedInterstitial(app::GameContext& game) {
    auto* service = game.engine.interstitials;
    if (!service || !service->hasCachedInterstitial(CachedInterstitial)) return false;
    service->show(CachedInterstitial);
    return true;
}

} // namespace lobby::Adverts
