// The start-up sequence of the whole game, as a player's first and second run.
#include "tests/support/GameHarness.h"

#include "app/UtilityBasic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using morvane::testing::GameHarness;

namespace {

// Counts lines equal to the whole text; a line that merely contains it does not count.
int count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The directory name joins the process id and the object's own address, so test processes running
// side by side, and two of these alive in one process, do not share a folder. Declare it before
// any harness that uses it: locals are destroyed in reverse order, so the folder is then removed
// last.
struct TempDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("morvane-startup-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(Startup, firstRunCreatesTheProfileAndOpensTheLobby) {
    GameHarness h({.wallClock = 2'000'000'000});
    const app::GameSettings& s = h.game().gameSettings;
    EXPECT_EQ(s.totalAmount, 300000);
    EXPECT_EQ(s.totalGem, 10);
    EXPECT_EQ(s.totalScore, 1.0);
    EXPECT_EQ(h.game().level(), 1);
    // The multiplier itself starts at 100, since 100 * 35 = 3500.
    EXPECT_EQ(s.lineMultiplier * 35, 3500);
    // Both timed bonuses are due at once.
    EXPECT_LE(s.startTime, 2'000'000'000 - app::Economy::bonusInterval);
    EXPECT_LE(s.menuBonusStartTime, 2'000'000'000 - app::Economy::menuBonusInterval);
    EXPECT_EQ(s.firstStartTime, 2'000'000'000);
    // The test never asks for a save, so this holds only if start-up itself has written the new
    // profile.
    EXPECT_EQ(h.profileOnDisk(), s);
    EXPECT_EQ(count(h.console(), "Default settings created"), 1);
    EXPECT_EQ(count(h.console(), "my country is US"), 1);
    EXPECT_EQ(h.currentScene(), "SceneMenu");
}

TEST(Startup, advertsAreSetUpOnceAndNoCountryAdvertIsJudged) {
    GameHarness h;
    EXPECT_EQ(h.harness().videoAds().inits, std::vector<std::string>{"video"});
    EXPECT_EQ(h.harness().interstitials().inits, 1);
    EXPECT_EQ(h.harness().interstitials().cacheCalls, std::vector<std::string>{"myCachedInterstitial"});
    EXPECT_TRUE(h.game().gameSettings.showRegionalAd.empty());
    for (const auto& line : h.console()) {
        EXPECT_FALSE(line.starts_with("show ad ")) << line;
        EXPECT_FALSE(line.starts_with("do not show ad ")) << line;
    }
}

TEST(Startup, everyResumeStartsANewInterstitialSession) {
    GameHarness h;
    h.engine().applicationResumed();
    h.engine().applicationResumed();
    // Two resumes give exactly two sessions, so the start of the game must not count as one.
    EXPECT_EQ(h.harness().interstitials().sessions, 2);
}

TEST(Startup, secondRunReadsTheStoredRecordUnchanged) {
    TempDir dir;
    app::GameSettings stored;
    {
        // The inner block ends the first game before the second opens the same folder.
        GameHarness first({.profileDir = dir.path.string(), .wallClock = 1'900'000'000});
        auto& s = first.game().gameSettings;
        // Larger than 32 bits can hold, so a narrowing anywhere in the stored form would show; the
        // score below likewise checks that a fraction survives.
        s.totalAmount = 4'000'123'456;
        s.totalScore = 107.08985;
        s.totalSpinTimes["SceneBoardTavik"] = 13;
        s.unlockStage["SceneBoardRumel"] = true;
        first.game().saveProfile();
        // A copy, because `s` refers into a game that ends with this block.
        stored = s;
    }
    // Within the advert grace period, so the lobby's entry step changes nothing.
    GameHarness second({.profileDir = dir.path.string(), .wallClock = 1'900'000'500});
    EXPECT_EQ(second.game().gameSettings, stored);
    EXPECT_EQ(count(second.console(), "Default settings created"), 0);
}

TEST(Startup, aStartSceneReplacesTheLobby) {
    GameHarness h({.startScene = "SceneBoardTavik"});
    EXPECT_EQ(h.currentScene(), "SceneBoardTavik");
}
