// What the player earns is on disk whole the moment it is decided, credits
// stop at the 64-bit maximum, a loaded value cannot overflow later, and a
// save that fails is told to the player once.
#include "tests/app/TempFolder.h"
#include "tests/board/BoardFixture.h"

#include "app/UtilityBasic.h"
#include "engine/Display.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace boardtest {
namespace {

constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();

std::string shownText(GameHarness& h, const std::string& name) {
    auto* text = dynamic_cast<eng::Text*>(h.find(name));
    return text ? text->text() : "<no " + name + ">";
}

class WholeCredits : public BoardFixture {};

// The count-up of a win is only on screen: 50 ms after the first Tavik win
// the file holds all of it, and the counter still climbs to it.
TEST_F(WholeCredits, theFirstTavikWinIsOnDiskWhole50msAfterItIsDecided) {
    start(std::nullopt);  // a new player: the first spin is the expanding wild, a win
    ASSERT_TRUE(h->tap("Spin"));
    const eng::Ticks released = now();
    h->engine().advanceTo(released + eng::msExact(10150));
    ASSERT_NE(board()->phase(), BoardPhase::Spinning);
    const std::int64_t win = board()->lastWin();
    ASSERT_GT(win, 0);
    h->engine().advanceTo(released + eng::msExact(10200));
    EXPECT_EQ(h->profileOnDisk().totalAmount, 300000 - 3500 + win);
    EXPECT_LT(h->game().displayedCoins(), gs().totalAmount) << "the counter counts up";
    h->advanceMs(450);
    EXPECT_EQ(h->game().displayedCoins(), gs().totalAmount);
    EXPECT_EQ(shownText(*h, "coins"), app::UtilityBasic::comma(gs().totalAmount));
}

// The promotion tile's flag and its payout go to disk together, in the same
// handler that opens the page: nothing waits for a timer.
TEST(WholeCreditsLobby, thePromotionFlagAndPayoutAreOnDiskTheMomentTheTileIsFollowed) {
    app::GameSettings s = app::firstRunSettings(Now - 100'000);
    s.firstStartTime = Now;
    s.menuBonusStartTime = Now;
    s.showAd = {{"vellora", true}, {"quillon", false}};
    GameHarness h({.profile = s, .seed = 7, .wallClock = Now});
    h.advanceMs(100);
    ASSERT_TRUE(h.press("vellora"));
    h.harness().advanceFrames(1);
    ASSERT_TRUE(h.release("vellora"));
    ASSERT_EQ(h.urls().size(), 1u);
    const app::GameSettings disk = h.profileOnDisk();
    EXPECT_EQ(disk.totalAmount, s.totalAmount + 50000);
    EXPECT_FALSE(disk.showAd.at("vellora"));
}

// ---- credits near the 64-bit maximum -----------------------------------------------

TEST_F(WholeCredits, creditsNearTheMaximumStopThereInsteadOfTurningNegative) {
    const struct {
        const char* name;
        std::function<void(GameHarness&)> credit;
        std::string scene;
    } cases[] = {
        {"board free coins", [](GameHarness& g) { g.tap("FreeCoins"); }, Tavik},
        {"lobby bonus", [](GameHarness& g) { g.tap("CollectFreeCoins"); }, "SceneMenu"},
        {"video reward", [](GameHarness& g) { g.tap("FreeCoins"); g.advanceMs(1100); }, "SceneMenu"},
        {"stepped credit", [](GameHarness& g) { g.game().creditCoinsInSteps(Max); }, "SceneMenu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::GameSettings s = player();
        s.totalAmount = Max - 10;
        s.startTime = Now - 100'000;          // free coins due
        s.menuBonusStartTime = Now - 100'000; // lobby bonus due
        s.firstStartTime = Now;
        h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
            .profile = s, .seed = 7, .wallClock = Now, .startScene = c.scene});
        // No file the loader reads holds so many (it bounds coins far lower);
        // the arithmetic is held to the range all the same.
        gs().totalAmount = Max - 10;
        h->advanceMs(200);
        c.credit(*h);
        h->advanceMs(500);
        EXPECT_EQ(gs().totalAmount, Max);
        std::ifstream file(h->game().profileFolder / "gamesettings.json");
        EXPECT_EQ(nlohmann::json::parse(file).at("totalAmount"), Max);
        EXPECT_EQ(h->game().displayedCoins(), Max);
    }
}

// ---- values a damaged file may hold ---------------------------------------------------

// A profile file written by hand, with one key set to `value`; the lobby
// bonus is due.
void writeProfile(const std::filesystem::path& folder, const char* key, const nlohmann::json& value) {
    app::GameSettings s = player();
    s.menuBonusStartTime = Now - 100'000;
    s.firstStartTime = Now;
    nlohmann::json j = app::toJson(s);
    j[key] = value;
    std::ofstream(folder / "gamesettings.json") << j.dump();
}

// Whatever score the file holds, the lobby and the board show the same level,
// never one past what a lifetime of play gives, and COLLECT pays a bonus of
// the lobby's rule, never a negative one.
TEST(LoadedValues, aScoreOfAnySizeGivesOneLevelEverywhereAndAPositiveBonus) {
    const struct { double score; const char* level; } cases[] = {
        {1e300, "20000000"}, {2.2e11, "20000000"}, {-1e300, "1"}, {1e11, "20000000"}, {1.9e9, "19000000"},
        {250, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        apptest::TempFolder folder;
        writeProfile(folder.path(), "totalScore", c.score);
        {
            GameHarness h({.profileDir = folder.path().string(), .seed = 7, .wallClock = Now});
            h.advanceMs(100);
            EXPECT_EQ(shownText(h, "level"), c.level);
            const std::int64_t before = h.game().gameSettings.totalAmount;
            ASSERT_TRUE(h.tap("CollectFreeCoins"));
            const std::int64_t paid = h.game().gameSettings.totalAmount - before;
            EXPECT_GE(paid, 2000);
            EXPECT_LE(paid, 30000);
        }
        GameHarness h({.profileDir = folder.path().string(), .seed = 7, .wallClock = Now,
                       .startScene = Tavik});
        h.advanceMs(200);
        EXPECT_EQ(shownText(h, "level"), c.level);
    }
}

// A big-win frequency past 32 bits is read as its first-run value, not cut
// to whatever its low bits say.
TEST(LoadedValues, aFrequencyPastThirtyTwoBitsResetsThatKeyOnly) {
    apptest::TempFolder folder;
    writeProfile(folder.path(), "tavikBigWinFrequency", 4294967297LL);
    GameHarness h({.profileDir = folder.path().string(), .seed = 7, .wallClock = Now, .startScene = Tavik});
    h.advanceMs(200);
    EXPECT_EQ(h.game().gameSettings.tavikBigWinFrequency, 6);
    EXPECT_EQ(h.game().gameSettings.totalSpinTimes.at(Tavik), 20) << "the rest of the record is kept";
    EXPECT_EQ(h.profileOnDisk().tavikBigWinFrequency, 6);
}

// ---- a save that fails -----------------------------------------------------------------

TEST_F(WholeCredits, aFailedSaveTellsThePlayerOnceAndTheGameGoesOn) {
    start(player());
    // A folder in the file's place: every later save fails at its rename.
    const std::filesystem::path file = h->game().profileFolder / "gamesettings.json";
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "inside");

    ASSERT_TRUE(h->tap("Spin"));
    h->harness().advanceFrames(1);  // the stake's save is written as its instant ends
    ASSERT_NE(h->alert(), nullptr);
    EXPECT_EQ(h->alert()->title, "Progress Not Saved");
    EXPECT_EQ(h->alert()->message, app::GameContext::SaveFailedMessage);
    EXPECT_EQ(h->alert()->buttons, std::vector<std::string>{"OK"});
    const int failed = consoleCount("Profile not saved (rename): Is a directory");
    EXPECT_GE(failed, 1) << "each failed save keeps its console line";
    ASSERT_TRUE(h->pressAlert("OK"));

    spinOnce();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(h->tap("Spin"));
    h->harness().advanceFrames(1);
    EXPECT_EQ(h->alert(), nullptr) << "told once per run";
    EXPECT_GT(consoleCount("Profile not saved (rename): Is a directory"), failed);
    EXPECT_EQ(h->engine().alerts.history().size(), 1u);
}

// A file-size limit below the profile's size (as `ulimit -f 1` is for a
// played record; the first-run one writes just under 1 KiB): the
// game starts, plays and tells the player once, where it used to die at its
// first save with a temporary file left. Run in a child that the limit binds.
TEST(FileSizeLimit, aGameUnderTheLimitStartsPlaysAndTellsThePlayerOnce) {
    apptest::TempFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit small{.rlim_cur = 512, .rlim_max = RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &small);
        GameHarness h({.profileDir = folder.path().string(), .seed = 7, .wallClock = Now, .startScene = Tavik});
        h.advanceMs(200);
        const auto told = [&] {
            const auto& alerts = h.engine().alerts.history();
            return std::count_if(alerts.begin(), alerts.end(),
                                 [](const auto& a) { return a.title == "Progress Not Saved"; });
        };
        const bool toldAtStart = told() == 1;
        const auto& c = h.console();
        const bool lined = std::any_of(c.begin(), c.end(), [](const std::string& l) {
            return l.rfind("Profile not saved (write): File too large", 0) == 0;
        });
        h.pressAlert("OK");
        h.tap("Spin");
        h.advanceMs(12'000);
        const bool played = h.game().gameSettings.totalSpinTimes.at(Tavik) == 1;
        ::_exit(toldAtStart && lined && played && told() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not told once, or the spin did not play";
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("gamesettings.json.tmp-")) << e.path();
}

} // namespace
} // namespace boardtest
