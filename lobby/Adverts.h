#pragma once
// The advert rules the lobby's controls call: the rewarded video and the
// cached interstitial. Both do nothing when the service is absent.
#include "app/GameContext.h"

#include <cstdint>

namespace lobby::Adverts {

// Where start-up asked the interstitial service to cache its advert.
inline constexpr const char* CachedInterstitial = "myCachedInterstitial";
// The delay between showing a rewarded video and paying for it.
inline constexpr std::int64_t VideoRewardDelayMs = 1000;

// In the simulator pays `reward` at once without an advert. Otherwise, when a
// video is available, shows it (back button disabled) and starts paying
// `reward` in steps 1000 ms later on a game-owned timer, whatever becomes of
// the advert or the screen; with no video nothing happens. True when a
// reward is on its way.
bool playRewardedVideo(app::GameContext& game, std::int64_t reward);

// Shows the interstitial cached under "myCachedInterstitial" when there is
// one. True when it was shown.
bool showCachedInterstitial(app::GameContext& game);

} // namespace lobby::Adverts
