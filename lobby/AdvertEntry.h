#pragma once
// The advert step the lobby runs each time it is entered: after the grace
// period one draw picks the special offer, the cached interstitial or the
// full-page promotion (`SceneAd`), or nothing.
#include "app/GameContext.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lobby::AdvertEntry {

// Draws up to this value prefer the interstitial over the full page.
inline constexpr std::int64_t InterstitialDrawLimit = 6;
inline constexpr const char* FullPageScene = "SceneAd";
inline constexpr const char* AditorType = "aditor";
inline constexpr const char* RegionalType = "regional";

enum class Choice { None, SpecialOffer, Interstitial, FullPage };

// True once strictly more than `showAdTime` seconds have passed since the
// profile was created (a clock set back keeps the lobby quiet).
bool graceOver(std::int64_t nowSeconds, std::int64_t firstStartTime);

// What draw `r` (1..buyAdFrequency) opens. `promotion` is whether the lobby
// picked one, `promotionOffered` whether its `showAd` flag is still true.
Choice choose(std::int64_t r, bool interstitialCached, bool promotion, bool promotionOffered);

// The whole step. `showSpecialOffer` opens the coin shop in its
// special-offer mode. Does nothing within the grace period.
void run(app::GameContext& game, const std::optional<std::string>& selectedPromotion,
         const std::function<void()>& showSpecialOffer);

// Opens the full page of promotion `key` and counts the display: the
// promotion is retired (its `showAd` flag cleared) with the display that
// reaches `maxAditorTotal`, in the same save.
void showFullPage(app::GameContext& game, const std::string& key);

} // namespace lobby::AdvertEntry
