#pragma once
// One machine as the round plays it: its face (MachineData) plus the data of
// the rules in which machines differ: the per-reel draw tables, the forced
// outcomes of scripted spins, big wins and the first-boost gift, the reel
// timing, the features it uses and its pick game. All of it comes from the
// machine's catalog file (machines/catalog/*.json, MachineCatalog.h); the
// generic round in RoundRules.h and RoundCore.h plays any definition.
//
// Pure data, like MachineData: the asset generator and the loader's fuzz
// target include it without the engine.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machines/FixedList.h"
#include "machines/MachineData.h"

namespace machines {

// One reel's draw of a cell: uniform over `faces`, a symbol of weight w
// holding w faces, laid out in the machine's symbol order. (A table with all
// weights 1 is the old "uniform over these symbols" draw, draw for draw.)
struct ReelTable {
    std::vector<int> faces;
};
using ReelTables = std::array<ReelTable, ReelCount>;

// Where a forced outcome puts its symbol on the plain draw.
enum class Placement {
    OneRowOfEachReel,   // one visible row of each listed reel, uniform over rows 1..3
    AllRowsOfEachReel,  // the three visible rows of each listed reel, no draw
    OnePayline,         // a payline uniform over all, on its cells of the listed reels
};

struct ForcedPlacement {
    int symbol = 0;
    Placement place = Placement::OneRowOfEachReel;
    FixedList<int, ReelCount> reels;  // 0-based, in the order the file lists them
};

// A forced outcome: the plain draw with one placement; with several, one of
// them is chosen first, uniformly (a draw over 1..n).
struct ForcedOutcome {
    std::vector<ForcedPlacement> oneOf;
    bool empty() const { return oneOf.empty(); }
};

// A paid spin whose outcome is fixed by the machine's schedule: the spin played
// when `totalSpinTimes` of the machine equals spinCount before it is counted.
struct ScriptedSpin {
    std::int64_t spinCount = 0;
    ForcedOutcome outcome;
};

// What a pick game opens with, the board's record for its overlay and the
// simulator's for its play-out; a machine sets either a multiplier limit or a
// coin range (miniGameMaxBonus), the other stays 0.
struct PickBonusParams {
    int miniGameMaxMultiplier = 0;
    std::int64_t miniGameMinBonus = 0;
    std::int64_t miniGameMaxBonus = 0;
    int miniGameClick = 0;
};

// What a round's pop-up opens with: the one number it shows (free spins
// awarded, the free-spin total, the level-up bonus, the mega win).
struct PopupAmount {
    std::int64_t amount = 0;
};

// The pick games, by the names the catalog gives them.
enum class PickGameKind { None, PickPrizes, PickWithStops, RiskOrTake };

// How a machine's pick game is opened: a prize unit of `minBonusPerLineMultiplier`
// × lineMultiplier (pick prizes, pick with stops), or a coin range from a
// `minBonusBetDivisor`-th of the total bet to `maxBonusBets` total bets (risk
// or take).
struct PickGameSpec {
    PickGameKind kind = PickGameKind::None;
    int maxMultiplier = 0;
    std::int64_t minBonusPerLineMultiplier = 0;
    std::int64_t minBonusBetDivisor = 0;
    std::int64_t maxBonusBets = 0;
    int picks = 0;
};

// Reel motion counted in frames of the frame event (the catalog's reelTiming).
struct ReelTiming {
    int framePerSecond = 30;
    int oneCircleTravelFrame = 0;
    std::array<int, ReelCount> spinStartDelay{};
    std::array<int, ReelCount> totalCircleNumber{};
};

// Frames from the start of the motion to the rest of the last reel:
// oneCircleTravelFrame × largest turns + largest delay + 2.
int totalSpinFrames(const ReelTiming& timing);
// The same in milliseconds at the timing's frames per second.
double totalSpinTimeMs(const ReelTiming& timing);

// The expanding wild: a wild landing on the wild's hit reels fills them, then
// one wild lands on a visible row, uniform, of each extra reel in turn; the
// round evaluates timeMs after the reels stop.
struct ExpandingWildSpec {
    bool enabled = false;
    int timeMs = 0;
    FixedList<int, ReelCount> extraWildReels;  // 0-based, in landing order
};

// The super spin: all visible rows of reel 1 holding `symbol` start `spins`
// spins (the trigger included) in which that symbol and the wild stay put;
// only the last grid pays. showMs between a held evaluation and its re-spin.
struct SuperSpinSpec {
    bool enabled = false;
    int symbol = 0;
    int spins = 0;
    int showMs = 0;
    int shakeMs = 0;
};

struct MachineDefinition {
    const MachineData* data = nullptr;
    std::string name;  // the catalog's name, "tavik"
    ReelTiming reels;
    double spinTimeMs = 0;  // totalSpinTimeMs(reels), taken once by the loader
    ReelTables plainReels;
    ReelTables freeSpinReels;
    std::vector<ScriptedSpin> scriptedSpins;
    // The forced feature of a big-win hit and the grow rule of its 1-in-N draw.
    ForcedOutcome bigWinOutcome;
    std::string bigWinFrequencyKey;  // profile key, bigWinFrequencyKeyOf(name)
    int bigWinFirstFrequency = 0;    // first-run N
    int bigWinIncrease = 0;          // added to N on each hit
    int bigWinMaxFrequency = 0;      // N grows up to this
    // The one-time gift of the first paid spin with a boost (all machines share
    // the profile's totalBoostTimes); empty when the machine gives none.
    ForcedOutcome firstBoostGift;
    int freeSpinNumber = 0;  // free spins per award
    PickGameSpec pickGame;   // kind None: no pick bonus
    ExpandingWildSpec expandingWild;
    SuperSpinSpec superSpin;

    bool hasPickBonus() const { return pickGame.kind != PickGameKind::None; }
};

// The parameters a pick game opens with at this line multiplier.
PickBonusParams pickBonusParams(const MachineDefinition& def, std::int64_t lineMultiplier);

} // namespace machines
