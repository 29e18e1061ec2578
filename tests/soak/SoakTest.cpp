// The soak on every machine. MORVANE_SOAK_ROUNDS sets the rounds per machine
// (`make soak`); without it a quick run of MORVANE_SOAK_QUICK_ROUNDS.
// MORVANE_SOAK_SHARD picks another player's seed, so a long run can be split
// over processes that each play different rounds (tests/soak/run_shards.sh).
#include "tests/soak/Soak.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::int64_t roundsPerMachine() {
    if (const char* env = std::getenv("MORVANE_SOAK_ROUNDS")) return std::max(1L, std::strtol(env, nullptr, 10));
    return MORVANE_SOAK_QUICK_ROUNDS;
}

std::uint64_t playerSeed() {
    const char* env = std::getenv("MORVANE_SOAK_SHARD");
    const long shard = env ? std::max(0L, std::strtol(env, nullptr, 10)) : 0;
    return 11 + 1000 * static_cast<std::uint64_t>(shard);
}

class Soak : public ::testing::TestWithParam<const char*> {};

TEST_P(Soak, theLedgerIsExactNoSpinRunsUnderAnOverlayAndNoBonusGameIsLostUnpaid) {
    const morvane::soak::SoakReport r =
        morvane::soak::runSoak({.machine = GetParam(), .rounds = roundsPerMachine(), .seed = playerSeed()});
    std::cout << "soak seed " << playerSeed() << " " << r.summary() << std::endl;
    for (const std::string& f : r.failures) ADD_FAILURE() << f;
    EXPECT_GE(r.rounds, roundsPerMachine());
    EXPECT_EQ(r.coinsEnd, r.coinsExpected);
    EXPECT_EQ(r.gemsEnd, r.gemsExpected);
    EXPECT_EQ(r.ledgerMismatches, 0);
    EXPECT_GT(r.ledgerChecks, 1);
    EXPECT_EQ(r.negativeBalances, 0);
    EXPECT_EQ(r.settledOtherwise, 0);
    EXPECT_EQ(r.spinsUnderOverlay, 0);
    EXPECT_EQ(r.prizeOverlaysLostUnpaid, 0);
}

INSTANTIATE_TEST_SUITE_P(AllMachines, Soak,
                         ::testing::Values("SceneBoardTavik", "SceneBoardOlvex", "SceneBoardSkorra", "SceneBoardRumel"),
                         [](const auto& info) { return std::string(info.param).substr(10); });

} // namespace
