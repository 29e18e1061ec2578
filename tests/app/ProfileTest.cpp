/*
 * Checks how the player's record is loaded from and saved to gamesettings.json. Most tests write a
 * file into a temporary folder, load it, and compare the whole record as well as the console
 * lines, since a repair has to be reported and a good file has to load silently. A file that
 * cannot be read as a record is moved aside and replaced by a first-run one, while a single bad
 * key is repaired on its own. Failing or interrupted saves are tried in forked children, which
 * report back through their exit status, and the parent then inspects what is left on disk.
 */
#include "app/Profile.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "app/GameTables.h"
#include "app/UtilityBasic.h"
#include "engine/Console.h"
#include "engine/Random.h"
#include "machines/RoundRules.h"

namespace fs = std::filesystem;
using app::GameSettings;
using app::GameTables;
using app::Economy;
using app::MachineLineup;
using nlohmann::json;

namespace {

constexpr std::int64_t now = 1700000000;

// Reads in binary so that contents can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream is a temporary, so the file is flushed and closed
// before the next statement reads it.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Sorted because a directory is listed in no fixed order. Comparing the full list is how the tests
// notice a leftover temporary file.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A record in which every key differs from its first-run value.
GameSettings playedRecord() {
    // Made for a moment one day before the load, so that firstStartTime differs from the one a
    // fresh record would get.
    GameSettings s = app::firstRunSettings(now - 86400);
    // 12,000,000,007, which does not fit 32 bits and so catches a narrowing on the way to the file
    // or back.
    s.totalAmount = 4000000000LL * 3 + 7;
    s.totalGem = 12345;
    // Seventeen significant digits, so a save that rounds the score fails the comparison.
    s.totalScore = 1234.5678901234567;
    s.soundOn = false;
    s.startTime = now - 60;
    s.menuBonusStartTime = now - 120;
    s.firstTimeUser = s.firstTimePlay = s.showNewGameAd = s.showReview = s.showBuyAd = false;
    s.reviewFrequency = 15;
    s.buyAdFrequency = 11;
    // Has to be a rung of the bet ladder, since the loader would otherwise repair it to 100 and
    // every comparison with this record would fail.
    s.lineMultiplier = 5000000;
    s.tavikBigWinFrequency = 9;
    s.olvexBigWinFrequency = 10;
    s.rumelBigWinFrequency = 8;
    s.skorraBigWinFrequency = 40;
    s.totalBoostTimes = 1;
    s.totalSpinTimes = {{"SceneBoardTavik", 31}, {"SceneBoardOlvex", 2}, {"SceneBoardSkorra", 0},
                        {"SceneBoardRumel", 99}};
    s.unlockStage["SceneBoardRumel"] = true;
    s.showAd["quillon"] = false;
    s.showAdTotal["vellora"] = 6;
    s.showRegionalAd = {{"partner", true}};
    s.newGameBonus = false;
    return s;
}

class ProfileFolder : public ::testing::Test {
protected:
    // The empty sink keeps the test output quiet; lines() still records what was printed, and the
    // tests count on that.
    ProfileFolder() { console.setSink([](const std::string&) {}); }
    fs::path file() const { return folder.path() / "gamesettings.json"; }
    // The clock is fixed at now, so repaired times and the names of files moved aside can be
    // predicted exactly.
    GameSettings load() { return app::loadProfile(folder.path(), now, console); }
    bool consoleHas(std::string_view part) const {
        return std::any_of(console.lines().begin(), console.lines().end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    // The test framework builds a new fixture for each test, so no test sees another's files or
    // console lines.
    apptest::TempFolder folder;
    eng::Console console;
};

} // namespace

TEST_F(ProfileFolder, firstRunCreatesTheFileWithFirstRunValues) {
    const GameSettings s = load();
    EXPECT_TRUE(fs::exists(file()));
    // A first run prints exactly this line; a missing file is not reported as damage.
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Default settings created"});

    EXPECT_EQ(s.totalAmount, 300000);
    EXPECT_EQ(s.totalGem, 10);
    EXPECT_EQ(s.totalScore, 1.0);
    EXPECT_EQ(machines::levelFromScore(s.totalScore), 1);
    // The first bet is 100 a line, and 100 * 35 = 3500.
    EXPECT_EQ(s.lineMultiplier * 35, 3500);
    EXPECT_GE(now - s.startTime, Economy::bonusInterval);          // board free coins due
    EXPECT_GE(now - s.menuBonusStartTime, Economy::menuBonusInterval);  // lobby bonus due
    EXPECT_EQ(s.firstStartTime, now);
    EXPECT_EQ(s.reviewFrequency, 5);
    EXPECT_EQ(s.buyAdFrequency, 10);
    EXPECT_EQ(s.tavikBigWinFrequency, 6);
    EXPECT_EQ(s.olvexBigWinFrequency, 5);
    EXPECT_EQ(s.rumelBigWinFrequency, 4);
    EXPECT_EQ(s.skorraBigWinFrequency, 5);
    EXPECT_TRUE(s.soundOn && s.showReview && s.showBuyAd && s.firstTimeUser && s.newGameBonus);
    EXPECT_EQ(s.totalSpinTimes.size(), 4u);
    EXPECT_EQ(s.unlockStage.size(), 4u);
    // Both maps have four entries by the checks above, so finding each machine by name also shows
    // that there are no others.
    for (const auto scene : MachineLineup::machineScenes) {
        EXPECT_EQ(s.totalSpinTimes.at(std::string(scene)), 0);
        EXPECT_FALSE(s.unlockStage.at(std::string(scene)));
    }
    EXPECT_EQ(s.showAd, (std::map<std::string, bool>{{"vellora", true}, {"quillon", true}}));
    EXPECT_EQ(s.showAdTotal, (std::map<std::string, std::int64_t>{{"vellora", 0}, {"quillon", 0}}));
    EXPECT_TRUE(s.showRegionalAd.empty());

    // The file holds that record; an empty map is still an object.
    const json stored = json::parse(readText(file()));
    EXPECT_TRUE(stored.at("showRegionalAd").is_object());
    EXPECT_EQ(stored.at("totalAmount"), 300000);
}

TEST_F(ProfileFolder, secondRunGivesTheStoredRecordBackUnchanged) {
    // Three records: an ordinary one, one at the upper bounds, and one with a tiny score and an
    // empty map.
    const std::vector<GameSettings> records = [] {
        GameSettings extremes = playedRecord();
        // A value exactly at the bound is still valid: it must come back as it is and without a
        // repair line.
        extremes.totalAmount = app::MaxCoins;
        extremes.totalGem = app::MaxGems;
        extremes.totalScore = 0.1 + 0.2;  // no short decimal spelling
        // A time before 1970 is accepted; only times ahead of the clock or absurdly far back are
        // repaired.
        extremes.startTime = -5;
        GameSettings tiny = playedRecord();
        // The smallest positive double, which a text form with too few digits or a flush to zero
        // would lose.
        tiny.totalScore = 5e-324;
        tiny.showRegionalAd.clear();
        return std::vector{playedRecord(), extremes, tiny};
    }();
    for (const auto& record : records) {
        ASSERT_TRUE(app::saveProfile(folder.path(), record, console));
        // Clears what the save may have printed, so the check below sees the lines of the load
        // alone.
        console.clear();
        EXPECT_EQ(load(), record);
        EXPECT_TRUE(console.lines().empty()) << console.lines().front();
    }
}

// A key the game does not know must survive a load and a save, so a file that holds more than this
// code understands loses nothing.
TEST_F(ProfileFolder, unknownKeysAreKeptAndWrittenBack) {
    json stored = app::toJson(playedRecord());
    stored["futureFeature"] = {{"level", 3}, {"names", {"a", "b"}}};
    stored["otherFlag"] = false;
    writeText(file(), stored.dump());

    GameSettings s = load();
    EXPECT_TRUE(console.lines().empty());
    // Each unknown value is held as its JSON text, so the flag false becomes the five letters of
    // the word and the object becomes its compact dump.
    EXPECT_EQ(s.extra, (std::map<std::string, std::string>{{"futureFeature", stored["futureFeature"].dump()},
                                                            {"otherFlag", "false"}}));
    s.totalAmount += 1;
    ASSERT_TRUE(app::saveProfile(folder.path(), s, console));
    stored["totalAmount"] = s.totalAmount;
    // Compared as parsed JSON and not as text, so spacing in the saved file does not matter.
    EXPECT_EQ(json::parse(readText(file())), stored);
}

// Files that are not one JSON object are moved aside byte for byte and the
// game starts as on a first run.
TEST_F(ProfileFolder, unreadableFilesAreMovedAsideNeverOverwritten) {
    const std::string valid = app::toJson(playedRecord()).dump(2);
    // The binary case states its length because its first byte is zero, which would otherwise end
    // the string at once. Some of these are valid JSON, such as null or 300000, but are still
    // refused because the top level is not an object.
    const struct { const char* name; std::string content; } cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"not JSON", "totalAmount = 300000"},
        {"array", "[1, 2, 3]"},
        {"null", "null"},
        {"number", "300000"},
        {"binary junk", std::string("\x00\xff\xfe{\x01\x80\"", 8)},
        {"empty", ""},
        {"two objects", "{} {}"},
    };
    // Goes up by one second for each case, so every file moved aside gets its own name and none
    // meets the suffix tested further down.
    std::int64_t clock = now;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console.clear();
        writeText(file(), c.content);
        const GameSettings s = app::loadProfile(folder.path(), ++clock, console);
        const fs::path aside = folder.path() / ("gamesettings.json.unreadable-" + std::to_string(clock));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readText(aside), c.content);
        EXPECT_EQ(s, app::firstRunSettings(clock));
        // After the old file is moved away, a first-run record for the same second is written in
        // its place.
        EXPECT_EQ(json::parse(readText(file())), app::toJson(app::firstRunSettings(clock)));
        // Two lines in a fixed order: where the old file went, then the creation of the new one.
        ASSERT_EQ(console.lines().size(), 2u);
        EXPECT_NE(console.lines()[0].find(aside.string()), std::string::npos);
        EXPECT_EQ(console.lines()[1], "Default settings created");
    }
}

// Both loads use the same clock, so the plain name is already taken the second time and the new
// file gets the suffix -2 instead of overwriting the first.
TEST_F(ProfileFolder, aSecondUnreadableFileInTheSameSecondGetsItsOwnAsideName) {
    writeText(file(), "first");
    load();
    writeText(file(), "second");
    load();
    EXPECT_EQ(readText(folder.path() / ("gamesettings.json.unreadable-" + std::to_string(now))), "first");
    EXPECT_EQ(readText(folder.path() / ("gamesettings.json.unreadable-" + std::to_string(now) + "-2")), "second");
}

// One unusable key: that key takes its repair value with one line naming it,
// every other key of the stored record is kept.
TEST_F(ProfileFolder, anUnusableKeyIsRepairedAndTheRestOfTheRecordIsKept) {
    const GameSettings played = playedRecord();
    // Made for the time of the load and not for the time the played record was started, because
    // that is the clock the loader repairs with.
    const GameSettings firstRun = app::firstRunSettings(now);
    // One damaged key: edit spoils the stored JSON, expect makes the same repair by hand on the
    // played record, and key is the dotted path the console has to name.
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::function<void(GameSettings&)> expect;  // applied to the played record
        const char* key;                            // named by the one console line
    };
    // The repair depends on the damage. A missing key or a wrong type takes the first-run value,
    // so coins stored as text become 300000. Amounts out of range go to the nearest bound: -500
    // coins become 0 and 2^63 - 1 becomes MaxCoins. Times ahead of the clock become now.
    // Frequencies and counts that make no sense fall back to their first-run values; 4294967297 is
    // 2^32 + 1 and would turn into 1 if cut to 32 bits. An unknown map entry with a bad value is
    // simply dropped.
    const Case cases[] = {
        {"missing gems", [](json& j) { j.erase("totalGem"); }, [&](GameSettings& s) { s.totalGem = 10; }, "totalGem"},
        {"coins as text", [](json& j) { j["totalAmount"] = "lots"; },
         [&](GameSettings& s) { s.totalAmount = 300000; }, "totalAmount"},
        {"coins of 2^70", [](json& j) { j["totalAmount"] = json::parse("1180591620717411303424"); },
         [&](GameSettings& s) { s.totalAmount = 300000; }, "totalAmount"},
        {"coins of 2^64-1", [](json& j) { j["totalAmount"] = json::parse("18446744073709551615"); },
         [&](GameSettings& s) { s.totalAmount = 300000; }, "totalAmount"},
        {"coins of 2^63", [](json& j) { j["totalAmount"] = json::parse("9223372036854775808"); },
         [&](GameSettings& s) { s.totalAmount = 300000; }, "totalAmount"},
        {"negative coins", [](json& j) { j["totalAmount"] = -500; }, [&](GameSettings& s) { s.totalAmount = 0; },
         "totalAmount"},
        {"negative gems", [](json& j) { j["totalGem"] = -1; }, [&](GameSettings& s) { s.totalGem = 0; }, "totalGem"},
        {"fractional gems", [](json& j) { j["totalGem"] = 2.5; }, [&](GameSettings& s) { s.totalGem = 10; },
         "totalGem"},
        {"score as text", [](json& j) { j["totalScore"] = "1"; }, [&](GameSettings& s) { s.totalScore = 1.0; },
         "totalScore"},
        {"flag as number", [](json& j) { j["soundOn"] = 0; }, [&](GameSettings& s) { s.soundOn = true; }, "soundOn"},
        {"null time", [](json& j) { j["startTime"] = nullptr; },
         [&](GameSettings& s) { s.startTime = firstRun.startTime; }, "startTime"},
        {"bet off the ladder", [](json& j) { j["lineMultiplier"] = 300; },
         [&](GameSettings& s) { s.lineMultiplier = 100; }, "lineMultiplier"},
        {"zero bet", [](json& j) { j["lineMultiplier"] = 0; }, [&](GameSettings& s) { s.lineMultiplier = 100; },
         "lineMultiplier"},
        {"zero frequency", [](json& j) { j["tavikBigWinFrequency"] = 0; },
         [&](GameSettings& s) { s.tavikBigWinFrequency = 6; }, "tavikBigWinFrequency"},
        {"negative review frequency", [](json& j) { j["reviewFrequency"] = -3; },
         [&](GameSettings& s) { s.reviewFrequency = 5; }, "reviewFrequency"},
        {"negative boost count", [](json& j) { j["totalBoostTimes"] = -1; },
         [&](GameSettings& s) { s.totalBoostTimes = 0; }, "totalBoostTimes"},
        {"map as array", [](json& j) { j["totalSpinTimes"] = {1, 2, 3}; },
         [&](GameSettings& s) { s.totalSpinTimes = firstRun.totalSpinTimes; }, "totalSpinTimes"},
        {"negative spin count", [](json& j) { j["totalSpinTimes"]["SceneBoardRumel"] = -4; },
         [&](GameSettings& s) { s.totalSpinTimes["SceneBoardRumel"] = 0; }, "totalSpinTimes.SceneBoardRumel"},
        {"missing map entry", [](json& j) { j["unlockStage"].erase("SceneBoardRumel"); },
         [&](GameSettings& s) { s.unlockStage["SceneBoardRumel"] = false; }, "unlockStage.SceneBoardRumel"},
        {"bad unknown entry", [](json& j) { j["showRegionalAd"]["other"] = "yes"; }, [&](GameSettings&) {},
         "showRegionalAd.other"},
        // Numbers that fit 64 bits but would overflow what the game later does with them.
        // Values no play reaches are held to the bound play cannot pass.
        {"score of 1e300", [](json& j) { j["totalScore"] = 1e300; },
         [&](GameSettings& s) { s.totalScore = app::MaxTotalScore; }, "totalScore"},
        {"score of level 1,000,000,000", [](json& j) { j["totalScore"] = 1e11; },
         [&](GameSettings& s) { s.totalScore = app::MaxTotalScore; }, "totalScore"},
        {"coins at 2^63-1", [](json& j) { j["totalAmount"] = INT64_MAX; },
         [&](GameSettings& s) { s.totalAmount = app::MaxCoins; }, "totalAmount"},
        {"gems at 2^63-1", [](json& j) { j["totalGem"] = INT64_MAX; },
         [&](GameSettings& s) { s.totalGem = app::MaxGems; }, "totalGem"},
        {"free coins 3,000 years ahead", [](json& j) { j["startTime"] = 100'000'000'000LL; },
         [&](GameSettings& s) { s.startTime = now; }, "startTime"},
        {"lobby bonus a second ahead", [](json& j) { j["menuBonusStartTime"] = now + 1; },
         [&](GameSettings& s) { s.menuBonusStartTime = now; }, "menuBonusStartTime"},
        {"first start ahead", [](json& j) { j["firstStartTime"] = now + 86400; },
         [&](GameSettings& s) { s.firstStartTime = now; }, "firstStartTime"},
        {"negative score", [](json& j) { j["totalScore"] = -5.0; }, [&](GameSettings& s) { s.totalScore = 1.0; },
         "totalScore"},
        {"frequency past 32 bits", [](json& j) { j["tavikBigWinFrequency"] = 4294967297LL; },
         [&](GameSettings& s) { s.tavikBigWinFrequency = 6; }, "tavikBigWinFrequency"},
        {"review frequency past 32 bits", [](json& j) { j["reviewFrequency"] = 4294967297LL; },
         [&](GameSettings& s) { s.reviewFrequency = 5; }, "reviewFrequency"},
        {"time near 2^63", [](json& j) { j["menuBonusStartTime"] = -9200000000000000000LL; },
         [&](GameSettings& s) { s.menuBonusStartTime = firstRun.menuBonusStartTime; }, "menuBonusStartTime"},
        {"spin count near 2^63", [](json& j) { j["totalSpinTimes"]["SceneBoardTavik"] = INT64_MAX; },
         [&](GameSettings& s) { s.totalSpinTimes["SceneBoardTavik"] = 0; }, "totalSpinTimes.SceneBoardTavik"},
        {"display count near 2^63", [](json& j) { j["showAdTotal"]["vellora"] = INT64_MAX; },
         [&](GameSettings& s) { s.showAdTotal["vellora"] = 0; }, "showAdTotal.vellora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an undamaged copy, so no damage carries over into the next.
        json stored = app::toJson(played);
        c.edit(stored);
        writeText(file(), stored.dump());
        console.clear();
        GameSettings expected = played;
        c.expect(expected);
        EXPECT_EQ(load(), expected);
        ASSERT_EQ(console.lines().size(), 1u);
        // The space after the key matters: without it, a line about totalSpinTimes.SceneBoardRumel
        // would also pass for the key totalSpinTimes.
        EXPECT_NE(console.lines()[0].find(std::string("Profile key ") + c.key + " "), std::string::npos)
            << console.lines()[0];
    }
}

// The parser keeps the last of a key written twice; the loader says so, once
// for all of them, naming the keys, and reads the rest as usual.
TEST_F(ProfileFolder, aKeyWrittenTwiceKeepsItsLastValueWithOneLine) {
    std::string text = app::toJson(playedRecord()).dump();
    text.pop_back();  // the closing brace
    // Built as text because a JSON object in memory cannot hold a key twice. totalGem now appears
    // three times, as 12345, 77 and 78, and the last one counts.
    text += R"(,"totalGem":77,"unlockStage":{"SceneBoardTavik":false,"SceneBoardOlvex":false,)"
            R"("SceneBoardSkorra":false,"SceneBoardRumel":false,"SceneBoardRumel":true},"totalGem":78})";
    writeText(file(), text);
    GameSettings expected = playedRecord();
    expected.totalGem = 78;
    // The second unlockStage replaces the first as a whole, and within it the second
    // SceneBoardRumel wins over the first.
    expected.unlockStage = {{"SceneBoardTavik", false}, {"SceneBoardOlvex", false}, {"SceneBoardSkorra", false},
                            {"SceneBoardRumel", true}};
    EXPECT_EQ(load(), expected);
    ASSERT_EQ(console.lines().size(), 1u) << console.lines().back();
    EXPECT_EQ(console.lines()[0],
              "Profile keys written more than once, the last of each kept: totalGem, unlockStage, "
              "unlockStage.SceneBoardRumel");
}

// Two harmless spellings of good values, which must load without a repair line.
TEST_F(ProfileFolder, wholeNumbersWrittenAsRealsAndEmptyMapsAsArraysAreRead) {
    json stored = app::toJson(playedRecord());
    // Written as 300000.0. A real without a fraction counts as a whole number, unlike the 2.5 gems
    // that are repaired above.
    stored["totalAmount"] = 300000.0;
    // Only an empty array passes for a map; one with elements is repaired, as the case of the map
    // as array shows.
    stored["showRegionalAd"] = json::array();
    writeText(file(), stored.dump());
    GameSettings expected = playedRecord();
    expected.totalAmount = 300000;
    expected.showRegionalAd.clear();
    EXPECT_EQ(load(), expected);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(ProfileFolder, aSaveThatCannotCreateItsFileFailsWithOneLine) {
    const fs::path notAFolder = folder.path() / "plain-file";
    writeText(notAFolder, "x");
    // One target is a plain file and the other does not exist; saving does not create the folder
    // it is given.
    for (const auto& target : {notAFolder, folder.path() / "absent"}) {
        console.clear();
        EXPECT_FALSE(app::saveProfile(target, playedRecord(), console));
        EXPECT_EQ(console.lines().size(), 1u);
    }
}

TEST_F(ProfileFolder, aSaveThatCannotReplaceTheFileFailsAndLeavesNoTemporary) {
    // A folder in the profile's place cannot be renamed over.
    fs::create_directories(file() / "inside");
    // The failure comes only at the last step, when the finished temporary is renamed onto the
    // profile, so this is the case in which a temporary could be left behind.
    EXPECT_FALSE(app::saveProfile(folder.path(), playedRecord(), console));
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_TRUE(fs::exists(file() / "inside"));
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"gamesettings.json"});
}

// Run in a child that, when started as root, becomes an unprivileged user,
// so the folder's permissions bind it.
TEST_F(ProfileFolder, aReadOnlyFolderFailsTheSaveAndKeepsTheOldFile) {
    ASSERT_TRUE(app::saveProfile(folder.path(), app::firstRunSettings(now), console));
    const std::string before = readText(file());
    // Creating or renaming a file needs write permission on its folder, so taking that away stops
    // the save before the old profile is touched.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The child cannot skip the test itself, so it reports this exit status and the parent does
    // the skipping.
    constexpr int skipped = 2;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // The group is changed first, because once the user is no longer root the process may not
        // change its group.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(skipped);
        // If the folder is still writable for this user, the saves would succeed and the test
        // would prove nothing.
        if (::access(folder.path().c_str(), W_OK) == 0) ::_exit(skipped);
        eng::Console quiet;
        quiet.setSink([](const std::string&) {});
        const bool first = app::saveProfile(folder.path(), playedRecord(), quiet);
        // The second save shows that a failed one leaves nothing behind that changes how the next
        // one fails.
        const bool second = app::saveProfile(folder.path(), playedRecord(), quiet);
        ::_exit(!first && !second && quiet.lines().size() == 2 ? 0 : 1);  // one line per failed save
    }
    int status = 0;
    // Waiting ends the child before its results are read and leaves no zombie process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == skipped) GTEST_SKIP() << "no user whom the permissions bind";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the saves did not each fail with one line";
    EXPECT_EQ(readText(file()), before);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"gamesettings.json"});
}

// A file-size limit (as `ulimit -f 1` sets), which binds any user and stands
// for a full disk; run in a child so the limit touches nothing else. The
// signal such a write raises must not end the game: the save fails instead.
TEST_F(ProfileFolder, aFileSizeLimitFailsTheSaveLeavesTheOldFileAndNoTemporary) {
    ASSERT_TRUE(app::saveProfile(folder.path(), app::firstRunSettings(now), console));
    const std::string before = readText(file());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the soft limit is lowered, to 1024 bytes. A write past it raises SIGXFSZ, which
        // ends a process by default; when the signal is ignored, the write fails with the error
        // File too large instead.
        const rlimit small{.rlim_cur = 1024, .rlim_max = RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &small);
        eng::Console quiet;
        quiet.setSink([](const std::string&) {});
        GameSettings large = playedRecord();
        // Extra values are JSON text, so the string is dumped with its quotes. Its 4096 letters
        // alone are four times the limit.
        large.extra["notes"] = json(std::string(4096, 'n')).dump();
        const bool saved = app::saveProfile(folder.path(), large, quiet);
        // rfind with position 0 tests for a prefix, so whatever follows the system's error text
        // may vary.
        const bool told = quiet.lines().size() == 1 &&
                          quiet.lines()[0].rfind("Profile not saved (write): File too large", 0) == 0;
        ::_exit(!saved && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False when a signal ended the child, which is what an unhandled SIGXFSZ would look like
    // here.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with exactly one line";
    EXPECT_EQ(readText(file()), before);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"gamesettings.json"});
}

// A process killed at random moments while saving in a tight loop always
// leaves a complete profile: the old one or the new one, never a torn file.
TEST_F(ProfileFolder, killedWhileSavingAlwaysLeavesALoadableProfile) {
    GameSettings record = playedRecord();
    // A sizeable record, so a save spans more than a moment.
    for (int i = 0; i < 3000; ++i) record.extra["padding" + std::to_string(i)] = json(std::string(20, 'p')).dump();
    ASSERT_TRUE(app::saveProfile(folder.path(), record, console));

    // A fixed seed repeats the same delays on each run, although where in a save the kill lands
    // still depends on the scheduler.
    eng::Random random(20240611);
    // The coins serve as a save counter: they only go up, so the stored amount tells which save
    // was the last to take effect.
    std::int64_t lastSeen = record.totalAmount;
    constexpr int kills = 40;
    for (int round = 0; round < kills; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            eng::Console quiet;
            quiet.setSink([](const std::string&) {});
            GameSettings s = record;
            // Has no end condition; the child saves until it is killed and so never returns into
            // the test framework.
            for (s.totalAmount = lastSeen + 1;; ++s.totalAmount) app::saveProfile(folder.path(), s, quiet);
        }
        ::usleep(static_cast<useconds_t>(random.uniform(0, 40000)));
        ::kill(child, SIGKILL);
        int status = 0;
        // The child has to be gone before the file is read, or it could still be replacing it.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        // Parsed directly before any load, because the loader would move a torn file aside and
        // write a fresh one, hiding the damage. With exceptions off, bad text gives a discarded
        // value, which is not an object.
        const json stored = json::parse(readText(file()), nullptr, false);
        ASSERT_TRUE(stored.is_object()) << "torn file after kill " << round;
        console.clear();
        const GameSettings loaded = load();
        EXPECT_TRUE(console.lines().empty()) << console.lines().front();
        // Equal when the kill came before the child's first save took effect; less would mean that
        // a finished save was lost.
        EXPECT_GE(loaded.totalAmount, lastSeen);
        EXPECT_EQ(loaded.extra.size(), record.extra.size());
        // The next child counts on from here, so the check stays strict from round to round.
        lastSeen = loaded.totalAmount;
        // The load swept any temporary the kill left behind.
        EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"gamesettings.json"});
    }
}

// ---- damaged and hostile files --------------------------------------------------

namespace {

// Runs `load` in a child with a time and memory limit, so a load that hangs or
// runs out of memory fails this test instead of the whole run.
testing::AssertionResult loadsInAChild(const fs::path& folder) {
    // The load runs in the child, but the files it moves and writes stay on disk for the caller to
    // inspect. The child ends with _exit, so it does not run the parent's fixture destructors or
    // test reporting.
    const pid_t child = ::fork();
    if (child < 0) return testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        ::alarm(10);
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer reserves far more than this, and has its own limit
        // 1ull << 30 is 1 GiB of address space, so reading an endless source fails soon instead of
        // using up the machine's memory.
        const rlimit memory{.rlim_cur = 1ull << 30, .rlim_max = 1ull << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        eng::Console quiet;
        quiet.setSink([](const std::string&) {});
        const GameSettings s = app::loadProfile(folder, now, quiet);
        ::_exit(s == app::firstRunSettings(now) ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A load that hangs ends up here too, since the alarm after 10 seconds kills the child with
    // SIGALRM.
    if (WIFSIGNALED(status)) return testing::AssertionFailure() << "the load died of signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) != 0) return testing::AssertionFailure() << "the load gave no first-run record";
    return testing::AssertionSuccess();
}

// "p12" and the like; built by appending, which GCC 12 does not misreport.
std::string numbered(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

// `depth` arrays inside each other, as a damaged or hostile file may hold.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

} // namespace

// Only a regular file of sane size is read; anything else in the profile's
// place is moved aside (the thing itself, not what a link points to) and the
// game starts afresh.
TEST_F(ProfileFolder, whatIsNotASmallRegularFileIsMovedAsideWithoutBeingRead) {
    const std::string big = [] {
        json j = app::toJson(playedRecord());
        // The padding alone is as long as the limit, so with the rest of the record around it the
        // file is surely over.
        j["padding"] = std::string(app::MaxProfileBytes, 'p');
        return j.dump();
    }();
    // Opening a FIFO for reading blocks until someone writes to it, and /dev/zero never ends, so a
    // loader that opened either without checking its kind would hang or run out of memory.
    const struct { const char* name; std::function<void(const fs::path&)> make; } cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"file over the size limit", [&](const fs::path& p) { writeText(p, big); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, as all of them use the same clock and so the same name for what
        // is moved aside.
        apptest::TempFolder place;
        const fs::path path = place.path() / "gamesettings.json";
        c.make(path);
        ASSERT_TRUE(loadsInAChild(place.path()));
        const fs::path aside = place.path() / ("gamesettings.json.unreadable-" + std::to_string(now));
        // symlink_status looks at the link itself. Following it would find /dev/zero and say
        // nothing about whether the link was moved.
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
        // The profile's place now holds a real file, not a link or a folder.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    }
}

// Unknown keys stay only while small and shallow: a deep or large one is
// dropped with one line for all of them, and the rest of the record is kept,
// so the start-up save neither crashes nor writes megabytes.
TEST_F(ProfileFolder, deepOrLargeUnknownKeysAreDroppedWithOneLineAndTheRecordIsKept) {
    json stored = app::toJson(playedRecord());
    // One level past the depth limit; the next two keys are each one past the limit on bytes and
    // on values, and shallowEnough stays within the depth limit to show that nesting as such is
    // allowed.
    stored["alsoDeep"] = json::parse(nested(app::MaxExtraDepth + 1));
    stored["long"] = std::string(app::MaxExtraBytes + 1, 'x');
    stored["many"] = json(std::vector<int>(app::MaxExtraValues + 1, 0));
    stored["small"] = {{"level", 3}, {"names", {"a", "b"}}};
    stored["shallowEnough"] = json::parse(nested(app::MaxExtraDepth - 1));
    // 400 KB of nesting, spliced in as text: writing it with the JSON library
    // would itself overflow the stack.
    std::string text = stored.dump();
    // Position 1 is just after the opening brace, so the spliced key becomes the first member and
    // needs the comma behind it.
    text.insert(1, "\"deep\":" + nested(200'000) + ",");
    writeText(file(), text);

    GameSettings s = load();
    GameSettings expected = playedRecord();
    expected.extra = {{"small", stored["small"].dump()}, {"shallowEnough", stored["shallowEnough"].dump()}};
    EXPECT_EQ(s, expected);
    ASSERT_EQ(console.lines().size(), 1u);
    // Four keys are dropped: alsoDeep, deep, long and many. The line names three and counts the
    // last as 1 more.
    EXPECT_EQ(console.lines()[0], "Profile keys too large or too deeply nested, dropped: alsoDeep, deep, long and 1 more");

    ASSERT_TRUE(app::saveProfile(folder.path(), s, console));
    EXPECT_LT(fs::file_size(file()), 16'384u);
    console.clear();
    // What was dropped is gone from the saved file, so the next load has nothing left to report.
    EXPECT_EQ(load(), expected);
    EXPECT_TRUE(console.lines().empty());
}

// However many unknown keys and map entries a file holds, what the game keeps
// writes well below the size the loader reads, so a saved file always loads.
TEST_F(ProfileFolder, whateverIsKeptWritesAFileTheLoaderReadsAgain) {
    json stored = app::toJson(playedRecord());
    // Each key is small enough to be kept on its own; it is their number that has to be limited.
    for (int i = 0; i < 40'000; ++i) stored[numbered("k", i)] = {{"v", i}};
    for (int i = 0; i < 5'000; ++i) stored["showRegionalAd"][numbered("p", i)] = true;
    // A name one byte too long, which must be left out even though its value is a proper flag.
    stored["showRegionalAd"][std::string(app::MaxExtraNameBytes + 1, 'n')] = true;
    const std::string text = stored.dump();
    // Guards the test itself: a larger file would be moved aside unread, and the limits on keys
    // and entries would never be tried.
    ASSERT_LE(text.size(), app::MaxProfileBytes);
    writeText(file(), text);

    const GameSettings s = load();
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(s.showRegionalAd.size(), app::MaxExtraMapEntries);
    // The limit trims the unknown keys to a part of them and does not throw them all away.
    EXPECT_GT(s.extra.size(), 1000u);
    ASSERT_TRUE(app::saveProfile(folder.path(), s, console));
    EXPECT_LT(fs::file_size(file()), app::MaxProfileBytes / 2);
    console.clear();
    // Saving and loading again changes nothing more, so trimming happens once and does not eat
    // further into the record at every start.
    EXPECT_EQ(load(), s);
    EXPECT_TRUE(console.lines().empty());
}

// A badly damaged file is reported in a bounded number of lines.
TEST_F(ProfileFolder, aFileWithThousandsOfBadEntriesPrintsAFewLinesNotThousands) {
    json stored = app::toJson(playedRecord());
    for (int i = 0; i < 5'000; ++i) stored["showAdTotal"][numbered("p", i)] = "bad";
    writeText(file(), stored.dump());
    load();
    EXPECT_LE(console.lines().size(), 25u);
    // 5000 - 4980 = 20 bad entries are reported apart from this closing line, which sums up the
    // rest.
    EXPECT_EQ(console.lines().back(), "Profile: 4980 more keys repaired");
}

// Sums that leave the range stop at its end instead of wrapping, so a credit on a huge balance
// cannot turn it negative. For example, max - 10 plus 3000 gives max, and min + 1 plus -5 gives
// min. Operands of opposite sign cannot overflow, so max plus min is exactly -1.
TEST(SaturatingAdd, holdsCreditsToTheSixtyFourBitRange) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const struct { std::int64_t a, b, sum; } cases[] = {
        {300000, 3000, 303000}, {max - 10, 3000, max}, {max, max, max}, {max, 0, max},
        {5, -7, -2},           {min + 1, -5, min},    {min, -1, min},   {max, min, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(app::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}
