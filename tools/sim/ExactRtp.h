#pragma once
// Exact figures of a machine, summed over symbols and run lengths rather than
// sampled. Every payline visits one cell of each reel, and the cells of a
// line are independent, so the expected pay of a line is a sum over its
// first symbol and its run length of the product of the reels' chances; the
// expected line pay of a spin is that times the number of lines. Features
// enter as changed cell chances (a forced row, the expanding wild, the
// super spin's held cells) or as hit chances over a reel's three visible
// rows.
#include <cstdint>
#include <vector>

#include "tools/sim/Machines.h"

namespace sim {

enum class OlvexStrategy { TakeFirst, Optimal };

// The expected pay of one payline in line credits, boost 1.
Rational lineExpectation(const machines::MachineData& data, const ReelDists& cells);

// The line RTP of a draw (line pays per line bet), boost 1.
Rational plainLineRtp(MachineId id);
Rational freeSpinLineRtp(MachineId id);

// Chance that a spin's draw starts a super spin (three fires down reel 1).
Rational superSpinChancePaid(MachineId id);
Rational superSpinChanceFree(MachineId id);

// The pick game with stops: chance of ending with 1, 2, .. picks prizes.
std::vector<Rational> pickWithStopsPrizeCountChances(int picks);
// The pick-prizes game: chance of each multiple 1..maxMultiplier (index
// 0..maxMultiplier-1) and of the flat prize (last).
std::vector<Rational> pickPrizeChances(int maxMultiplier);

// The Olvex risk game's optimal stop rule: with k risks left, take an offer
// of at least takeAt[k] (takeAt[0] is unused: the last offer is always taken).
struct OlvexStopRule {
    std::vector<double> takeAt;  // index = risks left
    double takeFirstValue = 0;   // expected coins when the first offer is taken
    double optimalValue = 0;     // expected coins under the rule
};
OlvexStopRule olvexStopRule(std::int64_t minBonus, std::int64_t maxBonus, int risks);

// Expected coins of one bonus game at this line multiplier.
double bonusGameValue(MachineId id, std::int64_t lineMultiplier, OlvexStrategy strategy);

// The steady state of a paid spin (scripted spins past, N at its cap, the
// first-boost gift taken): return per coin staked by feature, and how often
// things happen per paid spin.
struct ExactFigures {
    double plainLines = 0;    // line pays of plain draws without a feature
    double bigWin = 0;        // line pays of big-win draws without a feature
    double feature = 0;       // line pays of rounds with the expanding wild or a super spin
    double freeSpins = 0;     // line pays of the free spins
    double bonus = 0;         // bonus-game prizes
    double total = 0;
    double bigWinRate = 0;
    double freeSpinRate = 0;  // awards per paid spin
    double bonusRate = 0;
    double featureRate = 0;   // paid spins with the expanding wild or a super spin
    double freeSuperSpinRate = 0;  // super spins within free spins, per paid spin
};
ExactFigures steadyFigures(MachineId id, std::int64_t lineMultiplier, int boost, OlvexStrategy strategy);

} // namespace sim
