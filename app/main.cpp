// Morvane Casino: in a window, or headless running a script.
#include "app/GameScenes.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "engine/headless/Harness.h"
#include "engine/headless/HeadlessServices.h"
#include "engine/headless/ScriptDriver.h"
#include "lobby/HouseAds.h"
#include "machines/MachineCatalog.h"
#include "shop/SandboxStore.h"

#ifdef MORVANE_HAS_WINDOW
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Screenshot.h"
#include "engine/sdl/SdlBackend.h"
#endif
#ifdef __EMSCRIPTEN__
#include "app/WebInspect.h"
#include "engine/sdl/WebPlatform.h"
#endif


#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>

namespace {

namespace fs = std::filesystem;

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

// The folder holding assets/: --assets, else next to the binary, else the
// build's own tree.
std::string assetRoot(const app::Options& o) {
    if (!o.assetRoot.empty()) return o.assetRoot;
    const fs::path here = executableFolder();
    if (fs::exists(here / "assets")) return here.string();
    return MORVANE_ASSET_ROOT;
}

std::string settingsFile() { return (executableFolder() / "settings" / "morvane-settings.json").string(); }

std::uint64_t seedOf(const app::Options& o) {
    if (o.seed) return *o.seed;
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ static_cast<std::uint64_t>(std::time(nullptr));
}

int runHeadless(const app::Options& o) {
    headless::HarnessOptions ho;
    ho.assetRoot = assetRoot(o);
    ho.profileDir = o.profileDir; // empty: a fresh temporary profile for this run
    ho.seed = seedOf(o);
    // The wall clock starts at the harness's fixed value, so a seed repeats a run exactly.
    ho.windowWidth = o.width;
    ho.windowHeight = o.height;
    ho.failOnMissingAsset = false; // a script reports them as console lines
    headless::Harness harness(ho);
#ifdef MORVANE_HAS_WINDOW
    // Texts are laid out with the real font's metrics, so what a screenshot
    // shows is what the window shows.
    sdl::installTextMeasure(harness.engine(), std::make_shared<sdl::Fonts>(harness.engine().assetPath(sdl::GameFontAsset)));
#endif
    app::GameSession session(harness, {.settingsFile = settingsFile(),
                                       .startScene = o.scene.empty() ? "SceneMenu" : o.scene,
                                       .profile = std::nullopt,
                                       .backgroundSaves = o.backgroundSaves});
    if (session.game().profileHeldElsewhere()) {
        std::fprintf(stderr, "morvane: the game is already open on the profile in %s; this run changes nothing\n",
                     session.game().profileFolder.c_str());
        return 3;
    }
    headless::ScriptHooks hooks{.dumps = session.dumps(), .screenshot = {}};
#ifdef MORVANE_HAS_WINDOW
    hooks.screenshot = [&harness](const std::string& path) {
        return sdl::renderToPng(harness.engine(), path, harness.engine().windowWidth(),
                                harness.engine().windowHeight());
    };
#endif
    harness.advanceFrames(1); // scripts start once the first screen is shown
    headless::ScriptDriver driver(harness, hooks);
    return driver.runFile(o.script, std::cout);
}

#ifdef MORVANE_HAS_WINDOW
// What a windowed run keeps alive, made a piece at a time: the page makes one
// piece an animation frame so that no task of its start-up keeps the browser
// from answering for long; the desktop makes them one after the other.
struct WindowedRun {
    explicit WindowedRun(const app::Options& o)
        : options(o), engine({.assetRoot = assetRoot(o), .windowWidth = o.width, .windowHeight = o.height}),
          backend(engine,
                  {.width = o.width, .height = o.height, .fullscreen = o.fullscreen, .profileDir = o.profileDir}) {}

    // Each false when the game cannot start (having said why).
    std::vector<std::function<bool()>> pieces() {
        return {
            // The machines are read before anything plays them.
            [] {
                machines::catalog();
                return true;
            },
#ifdef __EMSCRIPTEN__
            [this] { return backend.openWindow(); },
            [] {
                sdl::web::makeContext();
                return true;
            },
            [this] { return backend.openRenderer(); },
#else
            [this] { return backend.open(); },
#endif
            [this] {
                // Adverts are our own "More Games" card, drawn in the window.
                houseAd.emplace(engine);
                videoAds.emplace(*houseAd);
                interstitials.emplace(*houseAd);
                engine.videoAds = &*videoAds;
                engine.interstitials = &*interstitials;
                const std::string folder =
                    options.profileDir.empty() ? backend.device().storageFolder() : options.profileDir;
                game.emplace(engine, app::loadSettings(settingsFile(), engine.console), folder, seedOf(options));
                return true;
            },
            [this] { return startGame(); },
        };
    }

    bool startGame() {
#ifndef __EMSCRIPTEN__
        // A sync on slow storage must never hold a frame up. (The browser has no
        // threads here: its saves go to memory and reach IndexedDB asynchronously.)
        game->useBackgroundSaves();
#endif
        // Purchases go through the sandbox store: a confirmation, and no money charged.
        store.emplace(engine, app::productPrefix(game->settings, shop::SandboxStore::StoreName));
        engine.store = &*store;
        app::registerGameScenes(*game);
        game->quit = [this] { backend.quit(); };
        app::runStartup(*game, options.scene.empty() ? "SceneMenu" : options.scene);
#ifdef __EMSCRIPTEN__
        // The page writes the profile back to the browser's storage after each
        // save; a write-back that failed is told like any failed save.
        engine.scheduler.onFrame(engine.gameOwner(), [this] {
            for (const std::string& line : sdl::web::takeStorageFailures()) game->reportSaveFailure(line);
        });
#endif
        return true;
    }

    const app::Options options;
    eng::Engine engine;
    sdl::SdlBackend backend;
    std::optional<lobby::HouseAdCard> houseAd;
    std::optional<lobby::HouseVideoAds> videoAds;
    std::optional<lobby::HouseInterstitials> interstitials;
    std::optional<app::GameContext> game;
    std::optional<shop::SandboxStore> store;
};

int runWindowed(const app::Options& o) {
#ifdef __EMSCRIPTEN__
    // Lives as long as the page: the browser runs its frames after main returns.
    auto* run = new WindowedRun(o);
    // The page's tests see the game once it shows, as a player does.
    sdl::web::runFrameLoop(run->pieces(), run->backend, run->engine,
                           [run] { app::web::inspectFrom(run->engine); }); // never returns
#else
    WindowedRun run(o);
    for (const auto& piece : run.pieces())
        if (!piece()) return 1;
    run.backend.run();
    run.engine.scenes.shutdown();
    return 0;
#endif
}
#endif

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "morvane: %s\n%s", error.c_str(), app::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    // The machines are read before anything plays them (the page reads them
    // in a start-up piece of its own); a refused file says why in one line and
    // the game does not start.
    machines::setCatalogDirectory(assetRoot(*options) + "/assets/machines");
#ifndef __EMSCRIPTEN__
    machines::catalog();
#endif
    if (!options->machineFile.empty() && !machines::useMachineFile(options->machineFile, error)) {
        std::fprintf(stderr, "morvane: %s\n", error.c_str());
        return 2;
    }
    // Refused before a window opens or a profile is touched: an unknown first
    // screen would leave nothing but a black window.
    if (!options->scene.empty() && !app::isGameScene(options->scene)) {
        std::fprintf(stderr, "morvane: unknown scene: %s\n%s", options->scene.c_str(), app::usage());
        return 2;
    }
    if (options->headless) return runHeadless(*options);
#ifdef MORVANE_HAS_WINDOW
    return runWindowed(*options);
#else
    std::fprintf(stderr, "morvane: this build has no window; use --headless --script FILE\n");
    return 2;
#endif
}
