#include "tests/support/GameHarness.h"

#include "engine/Console.h"

namespace morvane::testing {

headless::HarnessOptions GameHarness::harnessOptions(const GameHarnessOptions& o) {
    headless::HarnessOptions h = headless::failingTests();
    h.assetRoot = MORVANE_ASSET_ROOT;
    h.profileDir = o.profileDir;
    h.seed = o.seed;
    h.wallClockStart = o.wallClock;
    h.windowWidth = o.width;
    h.windowHeight = o.height;
    return h;
}

GameHarness::GameHarness(GameHarnessOptions options) : harness_(harnessOptions(options)) {
    harness_.device().country = options.country;
    if (options.measureText) harness_.engine().measureText = options.measureText;
    session_ = std::make_unique<app::GameSession>(
        harness_, app::SessionOptions{.settingsFile = MORVANE_SETTINGS_FILE,
                                      .startScene = options.startScene,
                                      .profile = options.profile});
    // The first scene is shown at the first frame.
    harness_.advanceFrames(1);
}

app::GameSettings GameHarness::profileOnDisk() {
    eng::Console quiet;
    quiet.setSink([](const std::string&) {});
    game().flushSaves();  // the test's step has ended, and its instant with it
    // Read at the game's own "now": whatever it saved lies in the past.
    return app::loadProfile(harness_.profileDir(), game().nowSeconds(), quiet);
}

} // namespace morvane::testing
