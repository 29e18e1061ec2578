#pragma once
// The soak: the real game through GameSession, one machine's board played
// for a number of rounds by a scripted player that does what players do —
// single spins the moment Spin is back, auto-spin series, bet and boost
// changes, bonus games, purchases in the sandbox store, the timed free coins
// and the lobby bonus, the video reward and the advert card that covers
// the screen, visits to the lobby, two fingers on
// two buttons at once, and window resizes at any moment — while a coin
// and gem ledger of its own follows every stake and every credit the rules
// decided.
//
// What it checks:
// - the ledger: whenever the board has been at rest long enough for every
//   stepped credit to arrive, the balances equal start + credits − stakes,
//   coins and gems alike;
// - no balance below zero, at any frame;
// - every round pays what its stake's write decided;
// - no spin starts while an overlay or an advert is shown or on its way;
// - no bonus game leaves the screen before its result.
// Memory is sampled (resident set) so a run can show it stays flat.
#include <cstdint>
#include <string>
#include <vector>

namespace morvane::soak {

struct SoakOptions {
    std::string machine = "SceneBoardTavik";
    std::int64_t rounds = 100;
    std::uint64_t seed = 1;
};

struct SoakReport {
    std::string machine;
    std::int64_t rounds = 0;          // evaluated rounds (a super-spin re-spin is part of its round)
    std::int64_t paidSpins = 0, unpaidSpins = 0;
    std::int64_t autoSpinSeries = 0, betChanges = 0, boostChanges = 0;
    std::int64_t bonusGames = 0, purchases = 0, timedBonuses = 0, speedUps = 0, videoRewards = 0;
    std::int64_t lobbyVisits = 0, twoFingerTaps = 0, resizes = 0, adverts = 0;
    std::int64_t coinsStart = 0, coinsEnd = 0, coinsExpected = 0;
    std::int64_t gemsStart = 0, gemsEnd = 0, gemsExpected = 0;
    std::int64_t coinsStaked = 0, coinsCredited = 0;
    std::int64_t ledgerChecks = 0, ledgerMismatches = 0;
    std::int64_t negativeBalances = 0;
    std::int64_t settledOtherwise = 0;  // rounds paid other than their stake's write decided
    std::int64_t spinsUnderOverlay = 0;
    std::int64_t prizeOverlaysLostUnpaid = 0;
    std::int64_t frames = 0;
    double virtualHours = 0;
    std::int64_t rssAfterWarmUpKb = 0, rssPeakKb = 0, rssEndKb = 0;
    std::vector<std::string> failures;  // the first few, with their context

    bool clean() const {
        return ledgerMismatches == 0 && negativeBalances == 0 && settledOtherwise == 0 && spinsUnderOverlay == 0 &&
               prizeOverlaysLostUnpaid == 0 && coinsEnd == coinsExpected && gemsEnd == gemsExpected &&
               failures.empty();
    }
    // One line of figures.
    std::string summary() const;
};

SoakReport runSoak(const SoakOptions& options);

} // namespace morvane::soak
