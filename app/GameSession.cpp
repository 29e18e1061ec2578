/*
 * Builds one game on a harness: settings, context, an optional profile written to disk, then
 * screens and start-up. The engine comes from the harness, which must outlive the session. The
 * dumps capture the session and read it when called, so they must not outlive it.
 */
#include "app/GameSession.h"

#include "app/GameScenes.h"
#include "app/Profile.h"
#include "app/Startup.h"
#include "shop/ShopPacks.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include "machines/BoardScenes.h"

namespace app {

GameSession::GameSession(headless::Harness& harness, SessionOptions options) : harness_(harness) {
    eng::Engine& engine = harness.engine();
    Settings settings = options.settingsFile.empty() ? defaultSettings()
                                                     : loadSettings(options.settingsFile, engine.console);
    game_ = std::make_unique<GameContext>(engine, std::move(settings), harness.profileDir(), harness.options().seed);
    if (options.profile) app::saveProfile(harness.profileDir(), *options.profile, engine.console);
    if (options.backgroundSaves) game_->useBackgroundSaves();
    // The recording store lists the game's packs under their names, as a real store listing does.
    harness.store().titleOf = [this](const std::string& id) -> std::string {
        // The apple prefix is tried first; an id matching no pack comes back unchanged.
        for (const char* store : {"apple", "google"}) {
            if (auto found = shop::Packs::byProductId(productPrefix(game_->settings, store), id))
                return std::string(found->pack.name);
        }
        return id;
    };
    registerGameScenes(*game_);
    runStartup(*game_, options.startScene);
}

GameSession::~GameSession() {
    harness_.engine().scenes.shutdown();
    // The deferred save and coin count-up timers capture the context, so they go before it does. A
    // save dropped with them is still written by the context's destructor.
    harness_.engine().scheduler.destroyOwner(harness_.engine().gameOwner());
}

std::map<std::string, std::function<nlohmann::json()>> GameSession::dumps() {
    std::map<std::string, std::function<nlohmann::json()>> d;
    d["profile"] = [this] { return toJson(game_->gameSettings); };
    d["file"] = [this]() -> nlohmann::json {
        game_->flushSaves();  // the script's last command has ended, and its instant with it
        std::ifstream in(game_->profileFolder / std::string(profileFileName));
        if (!in) return nullptr;
        // Exceptions are off: unparsable text yields a discarded value, dumped as null like a
        // missing file.
        auto j = nlohmann::json::parse(in, nullptr, false);
        return j.is_discarded() ? nlohmann::json(nullptr) : j;
    };
    d["machine"] = [this] { return machines::dumpMachine(game_->engine); };
    return d;
}

} // namespace app
