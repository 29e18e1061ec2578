#include "machines/MachineData.h"

namespace machines {

namespace {

// The 35 paylines of the first machine; the others take a prefix of them or
// add lines after them, always in this order.
const std::vector<std::array<int, 5>>& baseLines() {
    static const std::vector<std::array<int, 5>> lines{
        {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3}, {1, 2, 3, 2, 1}, {3, 2, 1, 2, 3},
        {2, 1, 1, 1, 2}, {2, 3, 3, 3, 2}, {1, 1, 2, 3, 3}, {3, 3, 2, 1, 1}, {2, 3, 2, 1, 2},
        {2, 1, 2, 3, 2}, {1, 2, 2, 2, 1}, {3, 2, 2, 2, 3}, {1, 2, 1, 2, 1}, {3, 2, 3, 2, 3},
        {2, 2, 1, 2, 2}, {2, 2, 3, 2, 2}, {1, 1, 3, 1, 1}, {3, 3, 1, 3, 3}, {1, 3, 3, 3, 1},
        {3, 1, 1, 1, 3}, {2, 3, 1, 3, 2}, {2, 1, 3, 1, 2}, {1, 3, 1, 3, 1}, {3, 1, 3, 1, 3},
        {3, 1, 2, 1, 3}, {1, 3, 2, 3, 1}, {2, 1, 2, 1, 2}, {2, 3, 2, 3, 2}, {3, 3, 3, 2, 1},
        {3, 1, 2, 3, 1}, {1, 3, 2, 1, 3}, {3, 2, 1, 1, 2}, {1, 2, 3, 3, 2}, {1, 1, 3, 3, 3},
    };
    return lines;
}

std::vector<std::array<int, 5>> fortyLines() {
    auto lines = baseLines();
    lines.insert(lines.end(), {
        {3, 3, 1, 1, 1}, {2, 1, 3, 2, 3}, {2, 3, 1, 2, 1}, {1, 2, 1, 2, 3}, {3, 2, 3, 2, 1},
    });
    return lines;
}

// A function, not a namespace-scope vector, so the tables can be built from
// another file's static initialiser without an order problem.
std::vector<int> firstThreeReels() { return {0, 1, 2}; }

MachineData makeTavik() {
    return MachineData{
        .sceneName = "SceneBoardTavik",
        .theme = "tavik",
        .title = "Tavik",
        .symbolSheet = "assets/tavik/slotGraphics.png",
        .bonusSceneName = "SceneMiniTavik",
        .infoSceneName = "SceneInfoTavik",
        .symbolCount = 10,
        .regularTotal = 7,
        .scatterIndex = 8,
        .bonusIndex = 9,
        .wildIndex = 10,
        .fireIndex = 0,
        .scatterLineIndex = firstThreeReels(),
        .bonusLineIndex = firstThreeReels(),
        .wildLineIndex = {2},
        .paylines = baseLines(),
        .payoffTable = {
            {45, 35, 25, 7}, {35, 25, 20, 5}, {25, 15, 10, 3}, {15, 12, 7, 2},
            {15, 12, 7, 2}, {12, 7, 5, 2}, {12, 7, 5, 2}, {0}, {0}, {0},
        },
        .totalLineBet = 35,
    };
}

// Olvex and Skorra share everything but their names and pictures.
MachineData makeOlvexLike(std::string_view scene, std::string_view theme, std::string_view title,
                          std::string_view sheet, std::string_view bonusScene,
                          std::string_view infoScene) {
    return MachineData{
        .sceneName = scene,
        .theme = theme,
        .title = title,
        .symbolSheet = sheet,
        .bonusSceneName = bonusScene,
        .infoSceneName = infoScene,
        .symbolCount = 10,
        // These machines keep no regularTotal of their own (their free spins use
        // the plain draw); 1..7 are still the symbols that pay by line.
        .regularTotal = 7,
        .scatterIndex = 8,
        .bonusIndex = 9,
        .wildIndex = 10,
        .fireIndex = 0,
        .scatterLineIndex = firstThreeReels(),
        .bonusLineIndex = firstThreeReels(),
        .wildLineIndex = {},
        .paylines = fortyLines(),
        .payoffTable = {
            {40, 25, 15, 5}, {30, 20, 8, 3}, {30, 20, 8, 3}, {20, 10, 6},
            {20, 10, 6}, {15, 8, 5}, {15, 8, 5}, {0}, {0}, {0},
        },
        .totalLineBet = 40,
    };
}

MachineData makeRumel() {
    return MachineData{
        .sceneName = "SceneBoardRumel",
        .theme = "rumel",
        .title = "Rumel",
        .symbolSheet = "assets/rumel/slotGraphics.png",
        .bonusSceneName = "",
        .infoSceneName = "SceneInfoRumel",
        .symbolCount = 10,
        .regularTotal = 8,
        .scatterIndex = 9,
        .bonusIndex = 0,
        .wildIndex = 10,
        .fireIndex = 1,
        .scatterLineIndex = firstThreeReels(),
        .bonusLineIndex = {},
        .wildLineIndex = {},
        .paylines = std::vector<std::array<int, 5>>(baseLines().begin(), baseLines().begin() + 30),
        .payoffTable = {
            {23, 18, 13, 5}, {18, 13, 10, 4}, {13, 10, 5}, {13, 10, 5},
            {10, 7, 3}, {10, 7, 3}, {8, 6, 3}, {8, 6, 3}, {0}, {0},
        },
        .totalLineBet = 30,
    };
}

} // namespace

const MachineData& tavikData() {
    static const MachineData data = makeTavik();
    return data;
}

const MachineData& olvexData() {
    static const MachineData data =
        makeOlvexLike("SceneBoardOlvex", "olvex", "Olvex", "assets/olvex/slotGraphics.png",
                      "SceneMiniOlvex", "SceneInfoOlvex");
    return data;
}

const MachineData& rumelData() {
    static const MachineData data = makeRumel();
    return data;
}

const MachineData& skorraData() {
    static const MachineData data =
        makeOlvexLike("SceneBoardSkorra", "skorra", "Skorra", "assets/skorra/slotGraphics.png",
                      "SceneMiniSkorra", "SceneInfoSkorra");
    return data;
}

const std::array<const MachineData*, 4>& allMachineData() {
    static const std::array<const MachineData*, 4> all{&tavikData(), &olvexData(), &rumelData(),
                                                       &skorraData()};
    return all;
}

const MachineData* findMachineData(std::string_view sceneName) {
    for (const MachineData* data : allMachineData())
        if (data->sceneName == sceneName) return data;
    return nullptr;
}

int linePay(const MachineData& data, int symbol, int run) {
    if (symbol < 1 || symbol > static_cast<int>(data.payoffTable.size())) return 0;
    const std::vector<int>& row = data.payoffTable[symbol - 1];
    const int entries = static_cast<int>(row.size());
    if (run > ReelCount || run <= ReelCount - entries) return 0;
    // Entry j (1-based) pays a run of 6 - j reels.
    return row[ReelCount - run];
}

} // namespace machines
