#pragma once
// The game, headless, for scenario tests: the real start-up and every scene
// on a harness whose missing assets fail the running test.
#include "app/GameSession.h"
#include "app/Profile.h"
#include "engine/headless/TestHarness.h"

#include <optional>
#include <string>

namespace morvane::testing {

struct GameHarnessOptions {
    std::string profileDir;            // empty: a fresh temporary folder
    std::optional<app::GameSettings> profile; // written before start-up
    std::uint64_t seed = 1;
    std::int64_t wallClock = 1'800'000'000;
    int width = 1280, height = 720;
    std::string startScene = "SceneMenu";
    std::string country = "US";
    // Text metrics in place of the headless stand-in (the real font's, say).
    eng::Text::Measure measureText;
};

class GameHarness {
public:
    explicit GameHarness(GameHarnessOptions options = {});

    headless::Harness& harness() { return harness_; }
    eng::Engine& engine() { return harness_.engine(); }
    app::GameContext& game() { return session_->game(); }
    app::GameSession& session() { return *session_; }

    void advanceMs(double ms) { harness_.advanceMs(ms); }
    bool tap(const std::string& name, int finger = 0) { return harness_.tap(name, finger); }
    bool press(const std::string& name, int finger = 0) { return harness_.press(name, finger); }
    bool release(const std::string& name, int finger = 0) { return harness_.release(name, finger); }
    bool drag(const std::string& name, double dx, double dy) { return harness_.drag(name, dx, dy); }
    bool pressAlert(const std::string& label) { return harness_.pressAlert(label); }
    const eng::Alert* alert() { return engine().alerts.top(); }
    eng::DisplayObject* find(const std::string& name) { return harness_.find(name); }

    std::string currentScene() { return engine().scenes.currentName(); }
    std::string overlay() { return engine().scenes.overlayName(); }
    // The profile as it is on disk now.
    app::GameSettings profileOnDisk();

    const std::vector<std::string>& console() const { return harness_.console(); }
    const std::vector<headless::SoundEvent>& sounds() const { return harness_.sounds(); }
    const std::vector<std::string>& urls() const { return harness_.urls(); }
    std::vector<headless::VisibleText> texts() { return harness_.visibleTexts(); }

private:
    static headless::HarnessOptions harnessOptions(const GameHarnessOptions& o);
    headless::Harness harness_;
    std::unique_ptr<app::GameSession> session_;
};

} // namespace morvane::testing
