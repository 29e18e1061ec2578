#pragma once
// The simulator: paid spins played through the game's round core and the
// bonus games' prize rules, in fixed blocks of spins, each block with a
// random stream of its own derived from the seed, so a run gives the same
// figures whatever the number of threads (blocks are merged in order).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/sim/ExactRtp.h"

namespace sim {

enum class Start { Fresh, Steady };

struct SimOptions {
    MachineId machine = MachineId::Tavik;
    std::int64_t spins = 1'000'000;
    std::uint64_t seed = 1;
    int threads = 1;
    std::int64_t lineMultiplier = 100;
    int boost = 1;
    Start start = Start::Steady;
    OlvexStrategy olvex = OlvexStrategy::TakeFirst;
    bool fast = false;  // plain paid spins through the fast evaluator (steady start only)
    // Players of the fresh-profile figures (each plays FreshPlayerSpins spins); 0: none.
    int freshPlayers = 0;
    // Every spin one by one through all the round's steps, without the
    // shortcuts that give the same figures faster (for tests that they do).
    // On the round core's path each round's stake and settlement then go
    // through the round ledger into a player's record held in memory, and
    // the figures are read from that record, as the board's would be.
    bool wholeRounds = false;
};

inline constexpr std::int64_t BlockSpins = 1 << 16;
inline constexpr std::int64_t FreshPlayerSpins = 10'000;
inline constexpr std::array<std::int64_t, 3> FreshCheckpoints{100, 1'000, 10'000};

// Where a paid spin's return comes from.
enum Source { PlainLines, BigWinLines, FeatureLines, FreeSpinLines, BonusPrizes, SourceCount };
const char* sourceName(Source s);

// Round returns in bets: [0], then (0, 0.5), [0.5, 1), [1, 2), ... [100, inf).
inline constexpr std::array<double, 10> BucketFloors{0, 0, 0.5, 1, 2, 5, 10, 20, 50, 100};
std::string bucketName(std::size_t i);

struct Tally {
    std::int64_t spins = 0;
    std::int64_t staked = 0;                        // coins
    std::array<std::int64_t, SourceCount> returned{};  // coins
    std::array<double, SourceCount> sumSq{};        // of each source's return per spin, in bets
    double totalSumSq = 0;                          // of the whole return per spin, in bets
    std::int64_t hits = 0;                          // paid spins returning anything
    std::int64_t bigWins = 0, freeSpinAwards = 0, bonusGames = 0, megaWins = 0;
    std::int64_t expandingWilds = 0, superSpinsPaid = 0, superSpinsFree = 0, freeSpinsPlayed = 0;
    std::int64_t gemsSpent = 0;
    double largestWin = 0;  // bets
    std::array<std::int64_t, BucketFloors.size()> buckets{};

    void merge(const Tally& o);
    std::int64_t totalReturned() const;
    bool operator==(const Tally&) const = default;
};

struct FreshFigures {
    int players = 0;
    std::array<double, FreshCheckpoints.size()> meanRtp{};
    std::array<double, FreshCheckpoints.size()> sdRtp{};  // across players
};

struct SimResult {
    SimOptions options;
    Tally tally;
    std::vector<double> convergence;         // RTP after each point
    std::vector<std::int64_t> convergenceAt;  // spins at each point
    FreshFigures fresh;
    ExactFigures exact;                      // steady state
    Rational plainDrawRtp, freeDrawRtp;
    OlvexStopRule olvexRule;                 // Olvex only
    double levelUpBonus = 0;                 // coins over the run's spins for a fresh player
    double seconds = 0;
};

// progress(doneSpins, totalSpins) is called from the calling thread now and then.
SimResult simulate(const SimOptions& options,
                   const std::function<void(std::int64_t, std::int64_t)>& progress = {});

// The level-up bonuses a first-run profile collects over `spins` scoring paid
// spins at this total bet (the score rule is deterministic).
double levelUpBonusOver(std::int64_t spins, std::int64_t totalBet);

// ---- what a block plays, for tests and benchmarks ------------------------
struct SpinPlayer;
// Where a block leaves the player: from the ledger's record in whole rounds
// on the round core's path, from the round state otherwise. The fast path's
// plain spins move none of these.
struct PlayerFigures {
    std::int64_t spinCount = 0, bigWinFrequency = 0, totalBoostTimes = 0;
    double totalScore = 0;
    int level = 0;
    bool operator==(const PlayerFigures&) const = default;
};
// One block of `spins` paid spins from `start`, its stream from `streamSeed`.
Tally playBlock(const SimOptions& options, std::int64_t spins, std::uint64_t streamSeed,
                PlayerFigures* end = nullptr);
// The stream of block `index` of a run.
std::uint64_t blockSeed(std::uint64_t seed, MachineId machine, std::uint64_t domain, std::uint64_t index);

} // namespace sim
