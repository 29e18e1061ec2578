#pragma once
// The pure rules of one spin round, shared by every machine: outcome choice,
// payline evaluation, win, score and level, free-spin counting, the wait
// before an automatic spin, the rating-prompt decision and the result
// dispatch. No timers and no display objects: the board sequences these
// decisions and shows them. Every draw takes the game's random source.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Random.h"
#include "machines/FixedList.h"
#include "machines/MachineDefinition.h"

namespace machines {

// ---- Constants of the round ------------------------------------------------
inline constexpr int EachLineTimeMs = 1000;   // per shown winning line, unit of the wait
inline constexpr int MinLineTimeMs = 500;     // shortest wait before an automatic spin
inline constexpr int MaxLineTimeMs = 10000;   // longest wait
inline constexpr double ScoreToLevelRatio = 100.0;
inline constexpr std::int64_t LevelUpBonusMultiplier = 10000;
inline constexpr std::int64_t LevelUpMaxBonus = 300000;
inline constexpr int ReviewFrequencyIncrease = 5;
inline constexpr int MaxReviewFrequency = 20;
inline constexpr std::int64_t ReviewMinSpinTimes = 10;  // prompt only once this many are exceeded
inline constexpr int ReviewPromptDelayMs = 10;
inline constexpr std::int64_t MegaWinBetMultiple = 3;  // mega win at 3 × total bet

inline constexpr std::string_view SceneBonusFreeSpin = "SceneBonusFreeSpin";
inline constexpr std::string_view SceneBonusFreeSpinTotalWin = "SceneBonusFreeSpinTotalWin";
inline constexpr std::string_view SceneBonusLevelClear = "SceneBonusLevelClear";
inline constexpr std::string_view SceneBonusMegaWin = "SceneBonusMegaWin";

// A cell of the grid by its Grid indices: reel 0..4, row 0..3 (1..3 visible).
struct Cell {
    int reel = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// ---- Draws ---------------------------------------------------------------
// One cell of a reel: uniform over the table's faces.
inline int drawCell(const ReelTable& table, eng::Random& rng) {
    return table.faces[static_cast<std::size_t>(rng.uniform(1, static_cast<std::int64_t>(table.faces.size())) - 1)];
}
// Every cell, hidden row included, reel by reel and top to bottom.
Grid drawGrid(const ReelTables& tables, eng::Random& rng);

// The machine's plain and free-spin draws (its catalog's reel tables).
Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng);
Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng);

// A forced outcome of the catalog: the choice among its alternatives (when
// there are several), the plain draw, then the placement's own draws.
Grid drawForcedOutcome(const MachineDefinition& def, const ForcedOutcome& outcome, eng::Random& rng);

// The plain draw, then on each listed reel (0-based) one visible row, uniform
// over rows 1..3, is overwritten with `symbol`.
Grid drawForcedOutcome(const MachineDefinition& def, int symbol, std::span<const int> reels,
                       eng::Random& rng);

// The same with the wild, the scatter or the bonus on their hit reels.
Grid drawForcedWild(const MachineDefinition& def, eng::Random& rng);
Grid drawForcedScatter(const MachineDefinition& def, eng::Random& rng);
Grid drawForcedBonus(const MachineDefinition& def, eng::Random& rng);

// True when every listed reel (0-based) shows `symbol` in a visible row;
// false for an empty list. Stops at the first reel without it.
bool symbolOnReels(const Grid& grid, int symbol, std::span<const int> reels);

// ---- Outcome choice (startSpin step 6) --------------------------------------
struct SpinInput {
    bool isFreespin = false;
    std::int64_t spinCount = 0;  // this machine's totalSpinTimes before this spin is counted
    int bigWinFrequency = 0;     // the profile's N for this machine
    int useBoostNumber = 1;
    std::int64_t totalBoostTimes = 0;
};

enum class OutcomeSource { FreeSpin, Scripted, BigWin, FirstBoostGift, Plain, ReSpin };

struct SpinOutcome {
    Grid grid{};
    OutcomeSource source = OutcomeSource::Plain;
    int bigWinFrequency = 0;        // N after this spin (grown on a big-win hit)
    bool bigWinFrequencyChanged = false;
    bool boostGiftTaken = false;    // totalBoostTimes becomes 1
};

// The first rule that applies: free-spin draw; scripted spin by count; the
// 1-in-N big win (N grows by the increase, capped, never shrinks); the
// first-boost gift; the plain draw.
SpinOutcome chooseOutcome(const MachineDefinition& def, const SpinInput& input, eng::Random& rng);

// ---- Evaluation ------------------------------------------------------------
struct RoundHits {
    bool bonusHit = false;
    bool scatterHit = false;
    bool wildHit = false;
};
RoundHits takeHits(const MachineData& data, const Grid& grid);

// The round awards free spins on the scatter hit unless the bonus hit takes
// precedence.
bool awardsFreeSpins(const RoundHits& hits);

struct LineWin {
    int line = 0;    // payline number, 1-based
    int symbol = 0;  // the line's symbol on reel 1
    int run = 0;     // reels 1..run match
    int pay = 0;     // line credits
    friend bool operator==(const LineWin&, const LineWin&) = default;
};

// No machine has more paylines than this; a result holds them in place.
inline constexpr std::size_t MaxPaylines = 40;

struct LineEvaluation {
    FixedList<LineWin, MaxPaylines> wins;  // ascending by line
    std::int64_t linePaySum = 0;           // in line credits

    // What the presentation reads, made when it asks (these allocate):
    // the winning line numbers, ascending.
    std::vector<int> winningLineIndex() const;
    // Lit cells, reels 1..run of each winning line in line order; a cell on
    // several winning lines appears once per line.
    std::vector<Cell> borderVisibleIndex(const MachineData& data) const;
};

// Pays every payline by the general pay-table rule. A line whose reel-1 symbol
// is the scatter, the bonus or the wild never wins; the wild substitutes after
// reel 1. Allocates nothing.
LineEvaluation evaluateLines(const MachineData& data, const Grid& grid);
// The same evaluation line after line, which evaluateLines takes where the
// processor has no one-pass form (and tests check that form against).
LineEvaluation evaluateLinesOneByOne(const MachineData& data, const Grid& grid);

std::int64_t totalBet(const MachineData& data, std::int64_t lineMultiplier);
// (sum of line pays) × lineMultiplier × boost.
std::int64_t totalWin(std::int64_t linePaySum, std::int64_t lineMultiplier, int useBoostNumber);

// ---- Score and level -------------------------------------------------------
// ln(total bet) / (1 + 4 ln(previous level)), natural logarithms.
double scoreIncrement(std::int64_t totalBet, int previousLevel);
// The larger of 1 and score / 100 rounded up.
int levelFromScore(double totalScore);
// The smaller of 300,000 and 10,000 × (level − 1).
std::int64_t levelUpBonus(int level);

// Winning lines × 1000 ms, kept within 500..10000 ms.
int nextSpinWaitMs(int winningLines);

// ---- Free spins ------------------------------------------------------------
struct FreeSpinState {
    bool isFreespin = false;
    int freespinLeft = 0;
    std::int64_t freeSpinTotalWin = 0;
};

// startFreeSpins: a new series clears the total; every award adds freeSpinNumber.
// `started` tells whether the mode was newly entered (its music starts then).
struct FreeSpinStart {
    FreeSpinState state;
    bool started = false;
};
FreeSpinStart startFreeSpins(const FreeSpinState& state, int freeSpinNumber);

// Evaluation step 8, only meaningful in free-spin mode (otherwise unchanged):
// the counter drops by one and the win joins the total; below 0 the series
// ends (mode off, counter 0, total kept for the total-win overlay).
struct FreeSpinStep {
    FreeSpinState state;
    bool ended = false;
};
FreeSpinStep advanceFreeSpins(const FreeSpinState& state, std::int64_t totalWin);

// ---- Rating prompt ---------------------------------------------------------
struct ReviewInput {
    bool isFreespin = false;  // after evaluation step 8
    bool isAutospin = false;
    bool showReview = true;
    std::int64_t totalWin = 0;
    std::int64_t spinCount = 0;  // this machine's totalSpinTimes
    int reviewFrequency = 5;
};
struct ReviewDecision {
    bool schedule = false;
    int reviewFrequency = 5;  // raised by 5 up to 20 when scheduled
};
// The 1-in-reviewFrequency draw is taken only when every other condition holds.
ReviewDecision decideReviewPrompt(const ReviewInput& input, eng::Random& rng);

// ---- Result dispatch -------------------------------------------------------
enum class ResultCase { None, PickBonus, FreeSpinsAwarded, FreeSpinsEnded, LevelUp, MegaWin };

struct DispatchInput {
    bool bonusHit = false;
    bool freeSpinsAwarded = false;
    bool freeSpinsEnded = false;
    int previousLevel = 1;
    int level = 1;
    std::int64_t totalWin = 0;
    std::int64_t lineMultiplier = 100;
    std::int64_t freeSpinTotalWin = 0;
};

struct ResultDispatch {
    ResultCase kind = ResultCase::None;
    std::string_view overlay;      // scene to open; empty for None
    bool playMegaWinSound = false;
    PickBonusParams pickBonus;     // PickBonus
    int freeSpinNumber = 0;        // FreeSpinsAwarded
    std::int64_t freeSpinTotalWin = 0;  // FreeSpinsEnded
    std::int64_t levelUpBonus = 0;      // LevelUp: credited at once by the board
};

// The first case that applies, in order: pick bonus, free spins awarded, free
// spins ended, level up, mega win (total win ≥ 3 × total bet, boost not
// counted in the threshold). A machine without a pick bonus skips case 1.
ResultDispatch dispatchResult(const MachineDefinition& def, const DispatchInput& input);

} // namespace machines
