// A game that plays and saves in a loop, killed with SIGKILL at random
// moments: after each kill the profile loads as the last record a save began
// or the one before it, and no temporary file piles up; and no decided win
// is lost: the coins on disk plus the pending round's win are what the
// undisturbed game pays (the game itself checks, at every settlement, that
// it pays what was decided at the stake), and the next start pays exactly
// that, once.
//
// MORVANE_KILLS sets the number of kills (a few dozen by default; the soak
// run asks for 1,000). The run ends with one summary line.
#include "tests/app/TempFolder.h"
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "app/Profile.h"
#include "engine/Console.h"
#include "engine/Random.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::int64_t Now = 1'800'000'000;

std::uint64_t fingerprint(const json& record) { return std::hash<std::string>{}(record.dump()); }

int killsWanted() {
    const char* text = std::getenv("MORVANE_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 30;
}

std::size_t temporaries(const fs::path& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("gamesettings.json.tmp-")) ++n;
    return n;
}

// Each kill plays one of the machines in turn, so kills land in super
// spins, risk games and pick games as well as in plain rounds.
constexpr const char* Machines[] = {"SceneBoardTavik", "SceneBoardOlvex", "SceneBoardRumel", "SceneBoardSkorra"};

// The child: the real game on a machine's board, spinning, answering every
// alert and playing every bonus game, for as long as it lives. Before each
// save it tells the parent which record it is about to write.
[[noreturn]] void playUntilKilled(const fs::path& folder, int reportFd, std::uint64_t seed, const char* machine) {
    morvane::testing::GameHarness h({.profileDir = folder.string(), .seed = seed, .wallClock = Now,
                                     .startScene = machine});
    h.game().onSave = [reportFd](const app::GameSettings& record) {
        const std::uint64_t id = fingerprint(app::toJson(record));
        if (::write(reportFd, &id, sizeof id) != sizeof id) ::_exit(4);
    };
    std::size_t linesSeen = 0;
    for (int round = 0;; ++round) {
        // A settlement other than the one decided at the stake ends the child.
        for (; linesSeen < h.console().size(); ++linesSeen)
            if (h.console()[linesSeen].find("settled otherwise") != std::string::npos) ::_exit(5);
        h.tap("Spin");
        h.advanceMs(700);
        while (h.alert()) h.engine().alerts.press(static_cast<int>(h.alert()->buttons.size()));
        if (h.overlay() == "SceneMiniTavik" || h.overlay() == "SceneMiniSkorra")
            for (const char* item : {"Item1", "Item2", "Item3"}) {
                h.tap(item);
                h.advanceMs(300);
            }
        if (h.overlay() == "SceneMiniOlvex") h.tap(round % 3 == 0 ? "Take" : "Risk");
        if (round % 7 == 0) h.tap("PlusBet");
        if (round % 11 == 0) h.tap("MinusBet");
    }
}

// Reads what the child reported; stops at `until` (or at end of file when
// `until` is empty), keeps the last two fingerprints and counts them all.
void drain(int fd, std::vector<std::uint64_t>& seen, int& count,
           std::optional<std::chrono::steady_clock::time_point> until) {
    for (;;) {
        int timeout = -1;
        if (until) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*until -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            timeout = static_cast<int>(left.count());
        }
        pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        std::uint64_t buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof(std::uint64_t)); ++i, ++count)
            seen.push_back(buffer[i]);
        if (seen.size() > 2) seen.erase(seen.begin(), seen.end() - 2);
    }
}

TEST(KillTest, aGameKilledAtRandomMomentsAlwaysLoadsItsLastOrPreviousSave) {
    apptest::TempFolder folder;
    app::GameSettings start = app::firstRunSettings(Now - 100'000);
    start.totalAmount = 1'000'000'000'000;  // never short of a stake
    start.showReview = false;
    for (const char* m : Machines) {
        start.totalSpinTimes[m] = 20;
        start.unlockStage[m] = true;
    }
    eng::Console quiet;
    quiet.setSink([](const std::string&) {});
    ASSERT_TRUE(app::saveProfile(folder.path(), start, quiet));

    const int kills = killsWanted();
    eng::Random random(20261223);
    std::vector<std::uint64_t> seen{fingerprint(app::toJson(start))};
    int torn = 0, lost = 0, piledUp = 0, saves = 0, pendingAtKill = 0, resumedUnderWay = 0, misPaid = 0;
    int riskOffersKept = 0;
    std::int64_t winsRecovered = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            playUntilKilled(folder.path(), fds[1], static_cast<std::uint64_t>(k) + 1, Machines[k % 4]);
        }
        ::close(fds[1]);
        // Start-up takes a few milliseconds; the kill lands anywhere from
        // inside it to a few rounds later.
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(random.uniform(1000, 400000));
        drain(fds[0], seen, saves, killAt);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        drain(fds[0], seen, saves, std::nullopt);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        if (temporaries(folder.path()) > 1) ++piledUp;
        std::ifstream in(folder.path() / "gamesettings.json");
        std::stringstream text;
        text << in.rdbuf();
        const json onDisk = json::parse(text.str(), nullptr, false);
        if (!onDisk.is_object()) {
            ++torn;
            ADD_FAILURE() << "torn file after kill " << k;
            break;
        }
        const std::uint64_t id = fingerprint(onDisk);
        const bool lastOrBefore = std::find(seen.begin(), seen.end(), id) != seen.end();
        if (!lastOrBefore) {
            ++lost;
            ADD_FAILURE() << "after kill " << k << " the file is neither the last save nor the one before";
        }
        quiet.clear();
        const app::GameSettings killed = app::loadProfile(folder.path(), Now, quiet);
        EXPECT_TRUE(quiet.lines().empty()) << "kill " << k << ": " << quiet.lines().front();
        EXPECT_EQ(temporaries(folder.path()), 0u) << "kill " << k;

        // The next start pays the round the kill cut short, exactly once.
        std::int64_t owed = 0;
        if (killed.pendingRound && !killed.pendingRound->settled) {
            ++pendingAtKill;
            owed = killed.pendingRound->win + killed.pendingRound->levelUpBonus;
        }
        if (killed.pendingRound && (killed.pendingRound->freeSpinSeries || !killed.pendingRound->bonusGame.empty()))
            ++resumedUnderWay;
        if (killed.pendingRound && killed.pendingRound->bonusOffered) ++riskOffersKept;
        {
            morvane::testing::GameHarness next({.profileDir = folder.path().string(), .seed = 1000u + k,
                                                .wallClock = Now, .startScene = "SceneBoardTavik"});
            next.advanceMs(50);
            const app::GameSettings settled = next.profileOnDisk();
            const bool paidOnce = settled.totalAmount == killed.totalAmount + owed &&
                                  settled.totalSpinTimes == killed.totalSpinTimes &&
                                  (!settled.pendingRound || settled.pendingRound->settled);
            if (!paidOnce) {
                ++misPaid;
                ADD_FAILURE() << "kill " << k << ": " << killed.totalAmount << " + " << owed << " owed, "
                              << settled.totalAmount << " after the next start";
            }
            winsRecovered += owed;
        }
        // The file on disk is where the next child starts from.
        std::ifstream again(folder.path() / "gamesettings.json");
        std::stringstream settledText;
        settledText << again.rdbuf();
        seen = {fingerprint(json::parse(settledText.str(), nullptr, false))};
    }
    std::cout << "kill test: " << kills << " kills, " << saves << " saves reported, " << torn << " torn, " << lost
              << " lost, " << piledUp << " with temporaries piling up; " << pendingAtKill
              << " kills with a round staked and unsettled, " << winsRecovered << " coins of decided wins paid at "
              << "the next start, " << resumedUnderWay << " with a free-spin series or bonus game to resume (" << riskOffersKept
              << " a risk game at its offer), "
              << misPaid << " paid otherwise\n";
    EXPECT_EQ(piledUp, 0);
    EXPECT_EQ(misPaid, 0);
}

} // namespace
