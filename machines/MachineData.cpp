#include "machines/MachineData.h"

#include "machines/MachineCatalog.h"

namespace machines {

const MachineData& tavikData() { return *machineNamed("tavik").data; }
const MachineData& olvexData() { return *machineNamed("olvex").data; }
const MachineData& rumelData() { return *machineNamed("rumel").data; }
const MachineData& skorraData() { return *machineNamed("skorra").data; }

const std::array<const MachineData*, 4>& allMachineData() {
    // The catalog keeps each machine in place, so the pointers hold even after
    // a machine file takes a shipped machine's place.
    static const std::array<const MachineData*, 4> all{&tavikData(), &olvexData(), &rumelData(),
                                                       &skorraData()};
    return all;
}

const MachineData* findMachineData(std::string_view sceneName) {
    const MachineDefinition* def = catalog().findByScene(sceneName);
    return def ? def->data : nullptr;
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
