#pragma once
// The start-up sequence of the game, run once when the program starts.
#include "app/GameContext.h"

#include <string>

namespace app {

// The interstitial cache location the game asks for once at start-up.
inline constexpr const char* CachedInterstitial = "myCachedInterstitial";

// Hides the status bar, sets up the advert services, loads (or creates) the
// profile, filters country-bound adverts, saves, listens for the app coming
// back to the foreground, and goes to `firstScene` (the lobby) at once.
void runStartup(GameContext& game, const std::string& firstScene = "SceneMenu");

} // namespace app
