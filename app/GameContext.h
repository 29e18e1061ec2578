#pragma once
// The game context: everything a screen needs, passed in (no globals). It
// owns the player profile and saves it, the constants, the settings, the
// random source and the three machine timer handles that a board shares with
// the overlays it opens.
#include "app/GameSettings.h"
#include "app/GameTables.h"
#include "app/Settings.h"
#include "engine/Engine.h"
#include "engine/Random.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

class ProfileWriter;
class ProfileLock;

class GameContext {
public:
    GameContext(eng::Engine& engine, Settings settings, std::filesystem::path profileFolder, std::uint64_t seed);
    ~GameContext(); // writes what the background writer still holds

    eng::Engine& engine;
    GameTables tables;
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

    // Asks for the whole profile to be written at the end of this instant:
    // the saves asked for by everything that runs at one moment of the game
    // clock (an input event, the timers due at one tick) are one write, made
    // once they have all run, atomic and durable as every save. False only
    // when this game may not write the folder (profileHeldElsewhere).
    // A failed write prints one console line; the first failure of a run
    // also tells the player, in an alert, that progress cannot be kept.
    // With background saves (the window's game) the write is handed to the
    // writer thread; a failure is told at the next frame.
    bool saveProfile();
    // Saves on a thread of their own from here on (see ProfileWriter), so a
    // sync on slow storage never holds a frame up.
    void useBackgroundSaves();
    // Writes a save still asked for now, then waits for every save handed
    // over. What drives the game from outside (a script, a test) calls it
    // before it reads the file: its command's instant has ended.
    void flushSaves();
    // A write the platform made durable later failed (the browser's storage):
    // its console line, and the alert once per run, as for any failed save.
    void reportSaveFailure(const std::string& line);
    // Takes the profile folder's lock and loads the profile. When another
    // game holds the folder, this one reads the record without touching the
    // folder and saves nothing from then on (profileHeldElsewhere).
    void loadProfile();
    bool profileHeldElsewhere() const { return heldElsewhere_; }
    // Ends the game, where the front end can (the window closes); set by it.
    std::function<void()> quit;
    // Called with the record just before each write, so a test that kills
    // the game can tell which saves were under way.
    std::function<void(const GameSettings&)> onSave;

    // Takes `price` gems when the balance holds them (false, and nothing taken,
    // when it does not); the caller saves with what the gems bought. Every
    // purchase with gems checks here, at the moment it is paid, because the
    // balance may have changed since its offer was shown.
    bool spendGems(std::int64_t price);

    // Adds `amount` coins to the balance at once (held to the 64-bit range)
    // and saves, so a kill a moment later loses nothing; only the coin
    // counters count up to it, in ten parts: nine every 50 ms, the rest at
    // 450 ms. Owned by the game, so the count-up completes even when the
    // screen that started it is gone. Amounts of 0 or less do nothing.
    void creditCoinsInSteps(std::int64_t amount);

    // The same with the count-up in the given parts: part i shows after
    // 50 ms × (i + 1), the last one together with the one before it.
    void creditCoinsInParts(const std::vector<std::int64_t>& parts);

    // Counts up on the coin counters, in ten steps as creditCoinsInSteps
    // does, coins already added to the balance (by the round ledger).
    void countUpInSteps(std::int64_t amount);

    // The balance the coin counters show: `totalAmount` less what is still
    // counting up (never below 0 or above the balance).
    std::int64_t displayedCoins() const;

    // Plays a sound only while sound is on, stopping the channel first.
    void playSound(int channel, const std::string& file, int loops = 0);

    std::int64_t nowSeconds() const;
    std::int64_t level() const;

    // Rebuilds the layout factors from the engine's content area.
    void rebuildGlobals();

    // The alert a failed save opens, once per run.
    static constexpr const char* SaveFailedTitle = "Progress Not Saved";
    static constexpr const char* SaveFailedMessage =
        "Your progress cannot be saved on this device (its storage may be full or read-only). "
        "You can keep playing, but what you win may be lost when the game closes.";
    // The alert of a second game on a profile another game holds.
    static constexpr const char* AlreadyOpenTitle = "Already Open";
    static constexpr const char* AlreadyOpenMessage =
        "Morvane Casino is already open on this device. Go on playing there: this window keeps nothing "
        "and closes.";

private:
    void saveFailed();
    void countUpInParts(const std::vector<std::int64_t>& parts, std::int64_t amount);
    std::unique_ptr<ProfileLock> lock_;  // before the writer: released after its last write
    bool heldElsewhere_ = false;
    std::unique_ptr<ProfileWriter> writer_;
    void writeProfile();
    bool saveAsked_ = false;       // a save waits for the end of the instant
    std::int64_t countingUp_ = 0;  // coins credited but not yet shown
    bool saveFailureShown_ = false;
};

} // namespace app
