#include "app/Startup.h"

#include "app/UtilityBasic.h"
#include "ui/Relayout.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {

void setUpAdverts(GameContext& game) {
    eng::Engine& engine = game.engine;
    if (engine.videoAds) engine.videoAds->init("video", game.settings.videoAdvertAppId);
    if (engine.interstitials) {
        engine.interstitials->init(game.settings.interstitialAppId, game.settings.interstitialAppSignature,
                                   [&engine](const std::map<std::string, std::string>& event) {
                                       for (const auto& [key, value] : event) engine.console.print(key + " " + value);
                                   });
        engine.interstitials->cache(CachedInterstitial);
    }
}

// Country-bound adverts stay allowed only where one of their patterns matches.
void filterCountryAdverts(GameContext& game) {
    std::string country = game.engine.device ? game.engine.device->countryCode() : std::string();
    std::transform(country.begin(), country.end(), country.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    game.engine.console.print("my country is " + country);
    for (auto& [key, allowed] : game.gameSettings.showRegionalAd) {
        if (!allowed) continue;
        auto entry = game.tables.regionalAdvertising.find(key);
        const bool matches = entry != game.tables.regionalAdvertising.end() &&
                             UtilityBasic::checkSubString(country, entry->second.country);
        if (!matches) {
            allowed = false;
            game.engine.console.print("do not show ad " + key);
        } else {
            game.engine.console.print("show ad " + key);
        }
    }
}

} // namespace

void runStartup(GameContext& game, const std::string& firstScene) {
    eng::Engine& engine = game.engine;
    if (engine.device) engine.device->hideStatusBar();
    game.rebuildGlobals();
    engine.onResize([&game] {
        // Every screen that exists is laid out again at once, state and all.
        const GameTables before = game.tables;
        game.rebuildGlobals();
        for (eng::Scene* scene : game.engine.scenes.allScenes()) {
            ui::Relayout::apply(scene->view(), before, game.tables);
            scene->relayout();
        }
    });
    setUpAdverts(game);
    game.loadProfile();
    // A round the game's end cut short is settled before anything else, and
    // a free-spin series or a bonus game it left under way goes on at once,
    // on its machine.
    std::string scene = firstScene;
    if (auto& pending = game.gameSettings.pendingRound; pending && !game.profileHeldElsewhere()) {
        const std::string machine = pending->machine;
        if (!pending->settled) {
            const std::int64_t paid = settlePendingRound(game.gameSettings);
            engine.console.print("round left unfinished on " + machine + " settled: " + UtilityBasic::comma(paid) +
                                 " coins paid");
        }
        if (pending) {
            engine.console.print(std::string(pending->freeSpinSeries ? "free-spin series" : "bonus game") +
                                 " left under way on " + machine + " resumes");
            scene = machine;
        }
    }
    filterCountryAdverts(game);
    game.saveProfile();
    if (game.profileHeldElsewhere()) {
        // Nothing here may take a turn on the other game's profile: the alert
        // stays until the game closes.
        engine.alerts.show({.title = GameContext::AlreadyOpenTitle,
                            .message = GameContext::AlreadyOpenMessage,
                            .buttons = {"Close"},
                            .onComplete = [&game](int) {
                                if (game.quit) game.quit();
                            },
                            .owner = eng::NoOwner});
    }
    engine.onApplicationResume([&game] {
        if (game.engine.interstitials)
            game.engine.interstitials->startSession(game.settings.interstitialAppId,
                                                    game.settings.interstitialAppSignature);
    });
    engine.scenes.gotoScene(scene, eng::SceneOptions{.effect = "fade", .time = 0});
}

} // namespace app
