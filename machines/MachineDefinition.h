#pragma once
// One machine as the round plays it: its data plus the few rules in which the
// machines differ (draws, scripted spins, big-win feature, first-boost gift,
// pick-bonus parameters, reel timing). The generic round in RoundRules.h plays
// any definition; a machine adds a definition, never a copy of the round.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Random.h"
#include "machines/MachineData.h"

namespace machines {

struct MachineDefinition;

// A draw of a whole outcome grid (plain, free-spin or a forced feature).
using OutcomeDraw = Grid (*)(const MachineDefinition&, eng::Random&);

// A paid spin whose outcome is fixed by the machine's schedule: the spin played
// when `totalSpinTimes` of the machine equals spinCount before it is counted.
struct ScriptedSpin {
    std::int64_t spinCount = 0;
    OutcomeDraw draw = nullptr;
};

// What the pick-bonus overlay receives; a machine sets either a multiplier
// limit or a coin range (miniGameMaxBonus), the other stays 0.
struct PickBonusParams {
    int miniGameMaxMultiplier = 0;
    std::int64_t miniGameMinBonus = 0;
    std::int64_t miniGameMaxBonus = 0;
    int miniGameClick = 0;
};

// Reel motion counted in frames of the 30 fps frame event.
struct ReelTiming {
    int framePerSecond = 30;
    int oneCircleTravelFrame = 12;
    std::array<int, ReelCount> spinStartDelay{0, 1, 2, 3, 4};
    std::array<int, ReelCount> totalCircleNumber{2, 4, 6, 8, 10};
};

// Frames from the start of the motion to the rest of the last reel:
// oneCircleTravelFrame × largest turns + largest delay + 2 (126 on Tavik).
int totalSpinFrames(const ReelTiming& timing);
// The same in milliseconds (4200 on Tavik; 3533⅓ with 10-frame turns).
double totalSpinTimeMs(const ReelTiming& timing);

struct MachineDefinition {
    const MachineData* data = nullptr;
    ReelTiming reels;
    OutcomeDraw plainDraw = nullptr;
    OutcomeDraw freeSpinDraw = nullptr;
    std::vector<ScriptedSpin> scriptedSpins;
    // The forced feature of a big-win hit and the grow rule of its 1-in-N draw.
    OutcomeDraw bigWinDraw = nullptr;
    std::string_view bigWinFrequencyKey;  // profile key, "tavikBigWinFrequency"
    int bigWinFirstFrequency = 0;          // first-run N
    int bigWinIncrease = 0;                // "tavikBigWinIncrease"
    int bigWinMaxFrequency = 0;            // "tavikBigWinMaxFrequency"
    // The one-time gift of the first paid spin with a boost (all machines share
    // the profile's totalBoostTimes).
    OutcomeDraw firstBoostDraw = nullptr;
    int freeSpinNumber = 8;  // free spins per award
    // Machines without a pick bonus leave this null.
    PickBonusParams (*pickBonusParams)(std::int64_t lineMultiplier) = nullptr;
    bool hasExpandingWild = false;  // a wild on wildLineIndex starts the expanding wild
    int expandingWildTimeMs = 0;    // how long it holds back the evaluation
    bool hasSuperSpin = false;      // three fires down reel 1 start two held re-spins
};

} // namespace machines
