#pragma once
// One running game on a headless harness: the context, every scene and the
// start-up. The binary's script mode and the scenario tests both use it, so
// a test plays exactly what a script plays.
#include "app/GameContext.h"
#include "engine/headless/Harness.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

namespace app {

struct SessionOptions {
    std::string settingsFile;           // empty: built-in defaults
    std::string startScene = "SceneMenu";
    std::optional<GameSettings> profile; // written to the folder before start-up
    bool backgroundSaves = false;        // saves on the window's writer thread
};

class GameSession {
public:
    GameSession(headless::Harness& harness, SessionOptions options);
    // Tears the screens down while the context they use still exists.
    ~GameSession();

    headless::Harness& harness() { return harness_; }
    GameContext& game() { return *game_; }

    // The dumps the script driver offers: "profile" (the record in memory),
    // "file" (the profile as saved), "machine" (a board's round state).
    std::map<std::string, std::function<nlohmann::json()>> dumps();

private:
    headless::Harness& harness_;
    std::unique_ptr<GameContext> game_;
};

} // namespace app
