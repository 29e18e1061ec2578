// One game plays on a profile folder at a time: a second one started on it
// says that the game is already open and changes nothing there, not even the
// first one's save under way.
#include "tests/app/TempFolder.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using morvane::testing::GameHarness;

constexpr std::int64_t Now = 1'800'000'000;
constexpr const char* Tavik = "SceneBoardTavik";

// Every file of the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files[e.path().filename().string()] = text.str();
    }
    return files;
}

void playOneSpin(GameHarness& h) {
    ASSERT_TRUE(h.tap("Spin"));
    h.advanceMs(12'000);
    while (h.alert()) h.engine().alerts.press(1);
}

bool saw(const GameHarness& h, const std::string& part) {
    const auto& c = h.console();
    return std::any_of(c.begin(), c.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(OneGamePerProfile, aSecondGameOnTheFolderSaysSoAndChangesNothingThere) {
    apptest::TempFolder folder;
    GameHarness first({.profileDir = folder.path().string(), .seed = 7, .wallClock = Now, .startScene = Tavik});
    first.advanceMs(200);
    playOneSpin(first);
    // The first game's save under way: its temporary file, not yet renamed.
    std::ofstream(folder.path() / "gamesettings.json.tmp-inflight") << "{\"totalAm";
    const auto before = snapshot(folder.path());
    {
        GameHarness second({.profileDir = folder.path().string(), .seed = 8, .wallClock = Now + 60,
                            .startScene = Tavik});
        second.advanceMs(200);
        ASSERT_NE(second.alert(), nullptr);
        EXPECT_EQ(second.alert()->title, app::GameContext::AlreadyOpenTitle);
        EXPECT_EQ(second.alert()->message, app::GameContext::AlreadyOpenMessage);
        EXPECT_TRUE(second.game().profileHeldElsewhere());
        EXPECT_TRUE(saw(second, "is held by another game"));
        EXPECT_EQ(second.game().gameSettings.totalSpinTimes.at(Tavik), 1) << "it shows the player's own record";
        // Even played on, it writes nothing.
        ASSERT_TRUE(second.pressAlert("Close"));
        playOneSpin(second);
        EXPECT_EQ(second.game().gameSettings.totalSpinTimes.at(Tavik), 2);
        EXPECT_EQ(snapshot(folder.path()), before);
    }
    EXPECT_EQ(snapshot(folder.path()), before) << "nor as it ends";
    playOneSpin(first);
    EXPECT_EQ(first.profileOnDisk().totalSpinTimes.at(Tavik), 2) << "the first game saves on";
}

TEST(OneGamePerProfile, theFolderIsFreeAgainOnceTheGameHoldingItEnds) {
    apptest::TempFolder folder;
    {
        GameHarness first({.profileDir = folder.path().string(), .seed = 7, .wallClock = Now, .startScene = Tavik});
        first.advanceMs(200);
        playOneSpin(first);
    }
    GameHarness next({.profileDir = folder.path().string(), .seed = 7, .wallClock = Now + 60, .startScene = Tavik});
    next.advanceMs(200);
    EXPECT_FALSE(next.game().profileHeldElsewhere());
    EXPECT_EQ(next.alert(), nullptr);
    playOneSpin(next);
    EXPECT_EQ(next.profileOnDisk().totalSpinTimes.at(Tavik), 2);
}

} // namespace
