#pragma once
// The face of each slot machine: symbols, paylines, pay table and the names the
// rest of the game finds it by, as read from the machine's catalog file
// (MachineCatalog.h). The asset generator draws the pay-table pictures from
// the very tables the round pays from.
#include <array>
#include <string_view>
#include <vector>

namespace machines {

inline constexpr int ReelCount = 5, RowCount = 4;

// Grid row 0 is the hidden row above the window; rows 1..3 are the visible
// top, middle and bottom rows. A payline's entry (visible row 1..3) is
// therefore directly its grid row index.
inline constexpr int HiddenRow = 0;
inline constexpr int FirstVisibleRow = 1;
inline constexpr int LastVisibleRow = 3;

// [reel 0..4][row 0..3]; a cell holds a symbol number 1..symbolCount (the
// frame number of the machine's symbol sheet).
using Grid = std::array<std::array<int, RowCount>, ReelCount>;

// Pixel size of one frame of every machine's symbol sheet.
inline constexpr int SymbolFrameSize = 171;

struct MachineData {
    std::string_view sceneName;  // "SceneBoardTavik"
    std::string_view theme;      // asset folder: "tavik", "olvex", "rumel", "skorra"
    std::string_view title;      // "Tavik"
    std::string_view symbolSheet;     // "assets/tavik/slotGraphics.png"
    std::string_view bonusSceneName;  // pick-bonus overlay; empty when the machine has none
    std::string_view infoSceneName;   // pay-table overlay, "SceneInfoTavik"
    std::string_view tilePicture;     // the lobby tile; empty when the machine has none
    int symbolCount = 10;
    int regularTotal = 7;  // symbols 1..regularTotal pay by line
    int scatterIndex = 0;  // 0 = none
    int bonusIndex = 0;    // 0 = none
    int wildIndex = 0;     // 0 = none
    int fireIndex = 0;     // Rumel's fire, 0 = none
    // Reels (0-based, as in Grid) on which each special symbol must show to
    // count as a hit; empty when the machine has no such hit.
    std::vector<int> scatterLineIndex;
    std::vector<int> bonusLineIndex;
    std::vector<int> wildLineIndex;
    std::vector<std::array<int, 5>> paylines;  // visible row 1..3 per reel, line 1 first
    // [symbol - 1] -> entries paying runs of 5, 4, 3, 2 reels, in that order;
    // a row of k entries pays runs of 6 - k .. 5 reels. Specials have {0}.
    std::vector<std::vector<int>> payoffTable;
    int totalLineBet = 0;  // number of paylines; total bet = totalLineBet * lineMultiplier
};

// The shipped machines of the catalog (see MachineCatalog.h).
const MachineData& tavikData();
const MachineData& olvexData();
const MachineData& rumelData();
const MachineData& skorraData();

// Tavik, Olvex, Rumel, Skorra, in that order.
const std::array<const MachineData*, 4>& allMachineData();

// The machine whose sceneName matches, or nullptr.
const MachineData* findMachineData(std::string_view sceneName);

// Line pay of a run of `run` reels of `symbol` (1-based) by the general rule;
// 0 when the run is too short to pay or the symbol is out of range.
int linePay(const MachineData& data, int symbol, int run);

} // namespace machines
