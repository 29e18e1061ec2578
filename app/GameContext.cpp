#include "app/GameContext.h"

#include "app/Profile.h"
#include "app/UtilityBasic.h"
#include "machines/RoundRules.h"

#include <algorithm>

namespace app {

namespace {
constexpr int CreditParts = 10;
constexpr std::int64_t CreditStepMs = 50;
// The cosmetic stream takes a seed of its own, derived from the game's.
constexpr std::uint64_t CosmeticSeedSalt = 0x636f736d65746963ULL;
} // namespace

void MachineTimers::pauseAll(eng::Scheduler& scheduler) const {
    scheduler.pause(showReviewPageTimerId);
    scheduler.pause(autospinTimerId);
    scheduler.pause(freespinTimerId);
}

void MachineTimers::resumeAll(eng::Scheduler& scheduler) const {
    scheduler.resume(showReviewPageTimerId);
    scheduler.resume(autospinTimerId);
    scheduler.resume(freespinTimerId);
}

GameContext::GameContext(eng::Engine& engine_, Settings settings_, std::filesystem::path profileFolder_,
                         std::uint64_t seed)
    : engine(engine_), settings(std::move(settings_)), random(seed), cosmeticRandom(seed ^ CosmeticSeedSalt),
      profileFolder(std::move(profileFolder_)) {
    rebuildGlobals();
}

void GameContext::rebuildGlobals() {
    const eng::ContentArea& c = engine.content();
    tables = GameTables::build(c.centerX(), c.centerY(), c.visibleWidth, c.visibleHeight);
}

GameContext::~GameContext() {
    if (saveAsked_) writeProfile();
    if (!writer_) return;  // (the lock goes after the writer, with the members)
    writer_->flush();
    for (const std::string& line : writer_->takeErrors()) engine.console.print(line);
}

bool GameContext::spendGems(std::int64_t price) {
    if (price < 0 || gameSettings.totalGem < price) return false;
    gameSettings.totalGem -= price;
    return true;
}

bool GameContext::saveProfile() {
    if (heldElsewhere_) return false;  // the other game's folder: nothing is written
    if (saveAsked_) return true;
    saveAsked_ = true;
    // A timer due now runs after everything already due at this tick, and at
    // once when the game clock next moves after an input event: the end of
    // this instant. Should the game's timers be gone (the game ending), the
    // destructor writes it.
    engine.scheduler.after(engine.gameOwner(), 0, [this] {
        if (saveAsked_) writeProfile();
    });
    return true;
}

void GameContext::writeProfile() {
    saveAsked_ = false;
    if (onSave) onSave(gameSettings);
    if (writer_) {
        writer_->save(gameSettings);
        return;
    }
    if (!app::saveProfile(profileFolder, gameSettings, engine.console)) saveFailed();
}

void GameContext::reportSaveFailure(const std::string& line) {
    engine.console.print(line);
    saveFailed();
}

void GameContext::saveFailed() {
    if (saveFailureShown_) return;
    saveFailureShown_ = true;
    // The game's own alert, not a screen's: it stays up whatever screen follows.
    engine.alerts.show({.title = SaveFailedTitle,
                        .message = SaveFailedMessage,
                        .buttons = {"OK"},
                        .onComplete = nullptr,
                        .owner = eng::NoOwner});
}

void GameContext::useBackgroundSaves() {
    if (writer_) return;
    writer_ = std::make_unique<ProfileWriter>(profileFolder);
    // Failures are told on the game's thread, where the console and alerts live.
    engine.scheduler.onFrame(engine.gameOwner(), [this] {
        const auto errors = writer_->takeErrors();
        for (const std::string& line : errors) engine.console.print(line);
        if (!errors.empty()) saveFailed();
    });
}

void GameContext::flushSaves() {
    if (saveAsked_) writeProfile();
    if (writer_) writer_->flush();
}

void GameContext::loadProfile() {
    std::error_code ec;
    std::filesystem::create_directories(profileFolder, ec); // a first start on a new machine
    lock_ = std::make_unique<ProfileLock>(profileFolder);
    heldElsewhere_ = lock_->state() == ProfileLock::State::heldElsewhere;
    if (heldElsewhere_) {
        engine.console.print("Profile in " + profileFolder.string() +
                             " is held by another game: this one changes nothing there");
        eng::Console quiet;
        quiet.setSink([](const std::string&) {});
        gameSettings = app::peekProfile(profileFolder, nowSeconds(), quiet);
        return;
    }
    gameSettings = app::loadProfile(profileFolder, nowSeconds(), engine.console);
}

namespace {
std::vector<std::int64_t> tenParts(std::int64_t amount) {
    const std::int64_t step = amount / CreditParts;
    std::vector<std::int64_t> parts(CreditParts - 1, step);
    parts.push_back(amount - (CreditParts - 1) * step);
    return parts;
}
} // namespace

void GameContext::creditCoinsInSteps(std::int64_t amount) {
    if (amount <= 0) return;
    creditCoinsInParts(tenParts(amount));
}

void GameContext::countUpInSteps(std::int64_t amount) {
    if (amount <= 0) return;
    countUpInParts(tenParts(amount), std::min(amount, gameSettings.totalAmount));
}

void GameContext::creditCoinsInParts(const std::vector<std::int64_t>& parts) {
    std::int64_t amount = 0;
    for (const std::int64_t part : parts) amount = saturatingAdd(amount, std::max<std::int64_t>(part, 0));
    if (amount <= 0) return;
    const std::int64_t before = gameSettings.totalAmount;
    gameSettings.totalAmount = saturatingAdd(before, amount);
    saveProfile();
    // Only what the balance really gained is counted up (less at the 64-bit maximum).
    countUpInParts(parts, gameSettings.totalAmount - before);
}

void GameContext::countUpInParts(const std::vector<std::int64_t>& parts, std::int64_t amount) {
    std::int64_t toShow = amount;
    countingUp_ = saturatingAdd(countingUp_, toShow);
    for (std::size_t i = 0; i < parts.size() && toShow > 0; ++i) {
        const bool last = i + 1 == parts.size();
        const std::int64_t shown = last ? toShow : std::clamp<std::int64_t>(parts[i], 0, toShow);
        toShow -= shown;
        const std::int64_t at = CreditStepMs * static_cast<std::int64_t>(last ? i : i + 1);
        engine.scheduler.after(engine.gameOwner(), eng::msExact(at),
                               [this, shown] { countingUp_ = std::max<std::int64_t>(countingUp_ - shown, 0); });
    }
}

std::int64_t GameContext::displayedCoins() const {
    return std::clamp<std::int64_t>(gameSettings.totalAmount - countingUp_, 0, gameSettings.totalAmount);
}

void GameContext::playSound(int channel, const std::string& file, int loops) {
    if (!gameSettings.soundOn || !engine.sound) return;
    engine.sound->stop(channel);
    engine.sound->play(channel, file, loops);
}

std::int64_t GameContext::nowSeconds() const { return engine.device ? engine.device->wallClockSeconds() : 0; }

std::int64_t GameContext::level() const { return machines::levelFromScore(gameSettings.totalScore); }

} // namespace app
