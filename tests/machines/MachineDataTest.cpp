/*
 * Checks the machines' tables as plain data, with no grid drawn. The first tests walk
 * allMachineData() and look for disagreement inside a machine, such as a line count that differs
 * from the bet; the later ones compare machines with each other and look up single pays. Nothing
 * is modified, so the tests can run in any order.
 */
#include "machines/MachineData.h"

#include <gtest/gtest.h>

using namespace machines;

// Addresses are compared, so the list, the accessors and the scene lookup must all lead to one
// object per machine.
TEST(MachineData, everyMachineIsFoundByItsSceneNameInLobbyOrder) {
    const auto& all = allMachineData();
    EXPECT_EQ(all[0], &tavikData());
    EXPECT_EQ(all[1], &olvexData());
    EXPECT_EQ(all[2], &rumelData());
    EXPECT_EQ(all[3], &skorraData());
    for (const MachineData* data : all) EXPECT_EQ(findMachineData(data->sceneName), data);
    EXPECT_EQ(findMachineData("SceneBoardNowhere"), nullptr);
}

TEST(MachineData, tablesAreConsistentWithTheirLineCountsAndSymbols) {
    for (const MachineData* data : allMachineData()) {
        SCOPED_TRACE(std::string(data->title));
        // The total line bet counts one unit per pay line, so adding a line means raising it too.
        EXPECT_EQ(static_cast<int>(data->paylines.size()), data->totalLineBet);
        EXPECT_EQ(static_cast<int>(data->payoffTable.size()), data->symbolCount);
        for (const auto& line : data->paylines)
            for (int row : line) {
                EXPECT_GE(row, FirstVisibleRow);
                EXPECT_LE(row, LastVisibleRow);
            }
        // An index of 0 means the machine lacks that special. Symbols count from 1, so symbol n
        // has its pays at n - 1, and a special holds a single 0 there.
        for (int special : {data->scatterIndex, data->bonusIndex, data->wildIndex})
            if (special != 0) {
                EXPECT_EQ(data->payoffTable[special - 1], std::vector<int>{0});
            }
    }
    EXPECT_EQ(tavikData().totalLineBet, 35);
    EXPECT_EQ(olvexData().totalLineBet, 40);
    EXPECT_EQ(rumelData().totalLineBet, 30);
    EXPECT_EQ(skorraData().totalLineBet, 40);
}

TEST(MachineData, otherMachinesShareTheBaseLinesInOrder) {
    const auto& base = tavikData().paylines;
    for (int i = 0; i < 35; ++i) EXPECT_EQ(olvexData().paylines[i], base[i]) << "line " << i + 1;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(rumelData().paylines[i], base[i]) << "line " << i + 1;
    EXPECT_EQ(olvexData().paylines[35], (std::array<int, 5>{3, 3, 1, 1, 1}));
    EXPECT_EQ(olvexData().paylines[39], (std::array<int, 5>{3, 2, 3, 2, 1}));
    EXPECT_EQ(skorraData().paylines, olvexData().paylines);
    EXPECT_EQ(skorraData().payoffTable, olvexData().payoffTable);
}

struct PayCase {
    const MachineData& (*machine)();
    int symbol, run, pay;
};

TEST(MachineData, linePayFollowsTheGeneralRule) {
    // The last row leaves the tables on purpose: symbols 0 and 11 and a run of 6 must pay 0
    // instead of reading out of range.
    const PayCase cases[] = {
        {tavikData, 1, 5, 45}, {tavikData, 1, 4, 35}, {tavikData, 1, 2, 7}, {tavikData, 1, 1, 0},
        {tavikData, 7, 3, 5},  {tavikData, 8, 5, 0},  {tavikData, 10, 5, 0},
        {olvexData, 1, 2, 5},  {olvexData, 4, 2, 0},  {olvexData, 4, 3, 6},  {olvexData, 4, 5, 20},
        {rumelData, 1, 2, 5},  {rumelData, 3, 2, 0},  {rumelData, 8, 3, 3},  {rumelData, 9, 5, 0},
        {tavikData, 0, 5, 0},  {tavikData, 11, 5, 0}, {tavikData, 1, 6, 0},
    };
    for (const PayCase& c : cases)
        EXPECT_EQ(linePay(c.machine(), c.symbol, c.run), c.pay)
            << c.machine().title << " symbol " << c.symbol << " run " << c.run;
}
