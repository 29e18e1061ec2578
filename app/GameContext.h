#pragma once
// The game context: everything a screen needs, passed in (no globals). It
// owns the player profile and saves it, the constants, the settings, the
// random source and the three machine timer handles that a board shares with
// the overlays it opens.
#include "app/GameSettings.h"
#include "app/GlobalVariable.h"
#include "app/Settings.h"
#include "engine/Engine.h"
#include "engine/Random.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

// The board's pending automatic timers. A board pauses them before it opens
// a result overlay or a bonus game; the overlay resumes them as it closes.
// Resuming a handle whose timer already fired or was cancelled does nothing.
struct MachineTimers {
    eng::TimerId autospinTimerId;
    eng::TimerId freespinTimerId;
    eng::TimerId showReviewPageTimerId;

    void pauseAll(eng::Scheduler& scheduler) const;
    // In this order: the rating prompt, auto-spin, free spins.
    void resumeAll(eng::Scheduler& scheduler) const;
};

class GameContext {
public:
    GameContext(eng::Engine& engine, Settings settings, std::filesystem::path profileFolder, std::uint64_t seed);

    eng::Engine& engine;
    GlobalVariable globals;
    GameSettings gameSettings;
    Settings settings;
    // The outcome stream: every draw that decides money (outcomes, feature
    // grid changes, bonus prizes), and nothing else, so a seed replays rounds.
    eng::Random random;
    // Everything else: effects, symbols in passing, win-line colours, the
    // rating prompt's chance.
    eng::Random cosmeticRandom;
    MachineTimers timers;
    std::filesystem::path profileFolder;

    // Writes the whole profile; false (and one console line) when it failed.
    bool saveProfile();
    void loadProfile();

    // Adds `amount` coins in ten parts: nine every 50 ms, the rest at 450 ms,
    // with a save after each. Owned by the game, so it completes even when
    // the screen that started it is gone. Amounts of 0 or less do nothing.
    void creditCoinsInSteps(std::int64_t amount);

    // Plays a sound only while sound is on, stopping the channel first.
    void playSound(int channel, const std::string& file, int loops = 0);

    std::int64_t nowSeconds() const;
    std::int64_t level() const;

    // Rebuilds the layout factors from the engine's content area.
    void rebuildGlobals();
};

} // namespace app
