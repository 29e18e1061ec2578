// The machine catalog's loader: the shipped files load, and a bad file is
// refused whole with one line naming the file, the key and the reason.
#include "machines/MachineCatalog.h"

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace machines;
using nlohmann::json;

namespace {

// Each call reads the shipped file again, so a caller may spoil its copy without touching
// another's. json::parse throws when the stream did not open or the text is malformed, so a
// damaged shipped file stops the test here instead of passing on an empty object.
json shipped(std::string_view name) {
    std::ifstream in(catalogDirectory() + "/" + std::string(name) + ".json");
    return json::parse(in);
}

// The edited object goes back to text, so a case runs the whole path from JSON text to machine.
// The expected errors start with "tavik.json:", which holds only if the directory part of this
// path is cut off.
MachineLoad parse(const json& j) { return parseMachine(j.dump(), "/somewhere/tavik.json"); }

} // namespace

// Order is checked by position against ShippedMachines. The scene lookup is compared by address,
// so it must return the catalog's own entry and not an equal copy; an unknown name gives null.
TEST(MachineCatalog, theShippedFilesLoadUnderTheirOwnNamesInLobbyOrder) {
    const MachineCatalog& c = catalog();
    ASSERT_EQ(c.size(), ShippedMachines.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c.at(i).name, ShippedMachines[i]);
        EXPECT_EQ(c.findByScene(c.at(i).data->sceneName), &c.at(i));
        EXPECT_EQ(c.at(i).data, &*c.at(i).data);
    }
    EXPECT_EQ(c.find("nowhere"), nullptr);
}

// Each bad file is the shipped Tavik file with one fault.
TEST(MachineCatalog, aBadFileIsRefusedWithTheFileTheKeyAndTheReason) {
    // The change edits the parsed shipped file in place, and error is the complete expected line,
    // compared exactly. Rewording a message in the loader, or changing a key path in it, therefore
    // needs the same change here.
    const struct Case {
        const char* fault;
        std::function<void(json&)> change;
        const char* error;
    } cases[] = {
        {"missing key", [](json& j) { j.erase("payTable"); }, "tavik.json: payTable: missing"},
        {"missing nested key", [](json& j) { j["bigWin"].erase("maxFrequency"); }, "tavik.json: bigWin.maxFrequency: missing"},
        {"wrong type", [](json& j) { j["freeSpinsPerAward"] = "eight"; }, "tavik.json: freeSpinsPerAward: not a whole number"},
        {"wrong type of a list", [](json& j) { j["paylines"] = json::object(); }, "tavik.json: paylines: not an array"},
        {"a paying symbol no reel draws",
         [](json& j) {
             // The weight has to go from all the plain reels: the fault is a paying symbol that
             // none of them can draw, and one reel still holding a shell would not match it.
             for (json& reel : j["plainReels"]) reel.erase("shell");
         },
         "tavik.json: payTable.shell: pays, but no reel of plainReels has a weight for it"},
        {"a reel table summing to zero",
         [](json& j) {
             // The weights become zero but their keys stay, so the reel still lists known symbols
             // and the sum is what fails. Index 2 is the third reel, as the error paths count from
             // zero.
             for (auto& [symbol, weight] : j["plainReels"][2].items()) weight = 0;
         },
         "tavik.json: plainReels[2]: the weights sum to zero"},
        {"a payline off the grid", [](json& j) { j["paylines"][4][2] = 4; }, "tavik.json: paylines[4][2]: off the grid: rows are 1 to 3"},
        {"a payline short of a reel", [](json& j) { j["paylines"][0].erase(0); }, "tavik.json: paylines[0]: not a list of 5 rows"},
        {"an unknown symbol", [](json& j) { j["plainReels"][0]["anchor"] = 1; }, "tavik.json: plainReels[0].anchor: \"anchor\" is not one of the symbols"},
        {"a special that pays", [](json& j) { j["payTable"]["wild"] = {{"5", 100}}; }, "tavik.json: payTable.wild: the scatter, the bonus and the wild pay by no line"},
        {"a pay beyond a byte", [](json& j) { j["payTable"]["shell"]["5"] = 1000; }, "tavik.json: payTable.shell.5: must be 0 to 255"},
        {"a run no line has", [](json& j) { j["payTable"]["shell"]["6"] = 10; }, "tavik.json: payTable.shell.6: runs are \"2\" to \"5\" reels"},
        {"an unknown placement", [](json& j) { j["bigWin"]["outcome"]["on"] = "everywhere"; },
         "tavik.json: bigWin.outcome.on: must be oneRowOfEachReel, allRowsOfEachReel or onePayline"},
        {"a reel off the grid", [](json& j) { j["scriptedSpins"][1]["outcome"]["reels"][0] = 6; },
         "tavik.json: scriptedSpins[1].outcome.reels[0]: must be 1 to 5"},
        {"an unknown feature", [](json& j) { j["features"]["mystery"] = json::object(); },
         "tavik.json: features.mystery: unknown feature (expandingWild, superSpin)"},
        {"another machine's N", [](json& j) { j["bigWin"]["frequencyKey"] = "olvexBigWinFrequency"; },
         "tavik.json: bigWin.frequencyKey: must be \"tavikBigWinFrequency\", from the name"},
        {"an N key no machine has", [](json& j) { j["bigWin"]["frequencyKey"] = "bigWinFrequency"; },
         "tavik.json: bigWin.frequencyKey: must be \"tavikBigWinFrequency\", from the name"},
        {"another machine's board", [](json& j) { j["scene"] = "SceneBoardOlvex"; },
         "tavik.json: scene: must be \"SceneBoardTavik\", from the name"},
        {"an unknown pick game", [](json& j) { j["pickGame"]["name"] = "lottery"; },
         "tavik.json: pickGame.name: unknown pick game (pickPrizes, pickWithStops, riskOrTake)"},
        {"a negative weight", [](json& j) { j["freeSpinReels"][0]["shell"] = -1; }, "tavik.json: freeSpinReels[0].shell: must be 0 to 4096"},
        {"a number too big for any field", [](json& j) { j["scriptedSpins"][0]["spin"] = 18446744073709551615ull; },
         "tavik.json: scriptedSpins[0].spin: must be 0 to 9223372036854775807"},
        {"not an object", [](json& j) { j = json::array(); }, "tavik.json: (file): not a JSON object"},
        // The line stays one line whatever the file's names hold.
        {"a name with a line break", [](json& j) { j["plainReels"][0]["sea\nshell"] = 1; },
         "tavik.json: plainReels[0].sea?shell: \"sea?shell\" is not one of the symbols"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Loading inside the loop gives each case an unspoiled file, so the reported error can
        // come only from this case's change.
        json j = shipped("tavik");
        c.change(j);
        const MachineLoad load = parse(j);
        EXPECT_EQ(load.machine, nullptr);
        EXPECT_EQ(load.error, c.error);
    }
    // This text stops after a comma, so it fails as JSON before a key can be looked at, and the
    // error names "(file)" in place of a key. The bare file name also covers a path with no
    // directory to cut.
    const MachineLoad broken = parseMachine("{\"name\": \"tavik\",", "tavik.json");
    EXPECT_EQ(broken.machine, nullptr);
    EXPECT_EQ(broken.error, "tavik.json: (file): not valid JSON");
    EXPECT_EQ(loadMachineFile("/nowhere/tavik.json").error, "tavik.json: (file): cannot be read");
}

// A reel table's keys may come in any order: the faces are laid out in the
// machine's symbol order, a symbol of weight w holding w faces.
TEST(MachineCatalog, reelWeightsBecomeFacesInSymbolOrder) {
    // Only the first reel is replaced. The paying symbols it loses are still on the other plain
    // reels, so the check for undrawable paying symbols lets the file through.
    json j = shipped("tavik");
    j["plainReels"][0] = {{"wild", 1}, {"shell", 2}, {"jack", 1}};
    const MachineLoad load = parse(j);
    ASSERT_NE(load.machine, nullptr) << load.error;
    // nlohmann's json sorts object keys, so the text lists jack, shell, wild. In symbol order that
    // becomes shell (1) twice for its weight of 2, then jack (7) once and wild (10) once.
    EXPECT_EQ(load.machine->def.plainReels[0].faces, (std::vector<int>{1, 1, 7, 10}));
    // The shipped table of weight 1 on 1..9 is the old uniform draw.
    EXPECT_EQ(machineNamed("tavik").plainReels[0].faces, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(MachineCatalog, aMachineFileTakesItsMachinesPlaceOrJoinsUnderANewName) {
    MachineCatalog c;
    std::string error;
    ASSERT_TRUE(c.loadDirectory(catalogDirectory(), error)) << error;
    // This pointer is compared after each later use(), to show that neither replacing a machine
    // nor adding one moves the entry that others hold.
    const MachineDefinition* before = c.find("tavik");
    json j = shipped("tavik");
    // The shipped pay for five shells is 45. A changed figure within the 0 to 255 limit shows
    // below that the new table is the one in use.
    j["payTable"]["shell"]["5"] = 90;
    ASSERT_TRUE(c.use(parse(j), error)) << error;
    EXPECT_EQ(c.find("tavik"), before);  // in place: holders keep their reference
    EXPECT_EQ(linePay(*c.find("tavik")->data, 1, 5), 90);
    EXPECT_EQ(c.find("tavik")->data->sceneName, "SceneBoardTavik");
    j["paylines"][0][0] = 0;
    // The load failed, so use() returns false and hands on the load's own error text. The pay of
    // 90 from the earlier replacement must survive the refusal.
    EXPECT_FALSE(c.use(parse(j), error));
    EXPECT_EQ(error, "tavik.json: paylines[0][0]: off the grid: rows are 1 to 3");
    EXPECT_EQ(linePay(*c.find("tavik")->data, 1, 5), 90);  // a refused file changes nothing

    // A new name brings its own scenes and N key; the file may leave them out.
    j = shipped("tavik");
    // The copied scene and frequencyKey still belong to tavik and would be refused under the new
    // name. Once they are erased the loader builds them from the name: tavikgold gives
    // SceneBoardTavikgold and tavikgoldBigWinFrequency.
    j["name"] = "tavikgold";
    j.erase("scene");
    j.erase("infoScene");
    j["bigWin"].erase("frequencyKey");
    ASSERT_TRUE(c.use(parse(j), error)) << error;
    ASSERT_EQ(c.size(), ShippedMachines.size() + 1);
    // A new machine is appended, so its index equals the number of shipped ones, and the shipped
    // order before it stays as it was.
    const MachineDefinition& gold = c.at(ShippedMachines.size());
    EXPECT_EQ(c.find("tavikgold"), &gold);
    EXPECT_EQ(c.findByScene("SceneBoardTavikgold"), &gold);
    EXPECT_EQ(gold.data->infoSceneName, "SceneInfoTavikgold");
    EXPECT_EQ(gold.bigWinFrequencyKey, "tavikgoldBigWinFrequency");
    EXPECT_EQ(c.find("tavik"), before);
    EXPECT_EQ(c.find("tavik")->bigWinFrequencyKey, "tavikBigWinFrequency");
}

// No file can be read in this directory, yet the error is one line about the first machine, and
// the catalog stays empty rather than partly filled.
TEST(MachineCatalog, aDirectoryWithOneBadFileGivesNoMachines) {
    MachineCatalog c;
    std::string error;
    EXPECT_FALSE(c.loadDirectory("/nowhere", error));
    EXPECT_EQ(error, "tavik.json: (file): cannot be read");
    EXPECT_EQ(c.size(), 0u);
}
