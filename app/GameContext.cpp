#include "app/GameContext.h"

#include "app/Profile.h"
#include "app/UtilityBasic.h"

namespace app {

namespace {
constexpr int CreditParts = 10;
constexpr std::int64_t CreditStepMs = 50;
constexpr std::int64_t CreditLastMs = 450;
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
    globals = GlobalVariable::build(c.centerX(), c.centerY(), c.visibleWidth, c.visibleHeight);
}

bool GameContext::saveProfile() { return app::saveProfile(profileFolder, gameSettings, engine.console); }

void GameContext::loadProfile() {
    std::error_code ec;
    std::filesystem::create_directories(profileFolder, ec); // a first start on a new machine
    gameSettings = app::loadProfile(profileFolder, nowSeconds(), engine.console);
}

void GameContext::creditCoinsInSteps(std::int64_t amount) {
    if (amount <= 0) return;
    const std::int64_t step = amount / CreditParts;
    // Each part adds to the live balance, so overlapping credits never lose coins.
    engine.scheduler.every(engine.gameOwner(), eng::msExact(CreditStepMs), CreditParts - 1, [this, step](int) {
        gameSettings.totalAmount += step;
        saveProfile();
    });
    engine.scheduler.after(engine.gameOwner(), eng::msExact(CreditLastMs), [this, amount, step] {
        gameSettings.totalAmount += amount - (CreditParts - 1) * step;
        saveProfile();
    });
}

void GameContext::playSound(int channel, const std::string& file, int loops) {
    if (!gameSettings.soundOn || !engine.sound) return;
    engine.sound->stop(channel);
    engine.sound->play(channel, file, loops);
}

std::int64_t GameContext::nowSeconds() const { return engine.device ? engine.device->wallClockSeconds() : 0; }

std::int64_t GameContext::level() const { return UtilityBasic::levelFromScore(gameSettings.totalScore); }

} // namespace app
