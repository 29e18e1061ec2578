// The background profile writer: what it leaves on disk after a burst of
// saves, and how it reports a failure.
#include "app/Profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempFolder.h"
#include "engine/Console.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t now = 1700000000;

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

} // namespace

TEST(ProfileWriter, aBurstOfSavesLeavesTheNewestRecordAndNoTemporary) {
    apptest::TempFolder folder;
    eng::Console console;
    console.setSink([](const std::string&) {});
    app::GameSettings s = app::firstRunSettings(now);
    {
        app::ProfileWriter writer(folder.path());
        // A win saves ten times in a row; each one is the whole record.
        for (int i = 1; i <= 10; ++i) {
            s.totalAmount = 1000 + i;
            writer.save(s);
        }
        writer.flush();
        EXPECT_EQ(app::loadProfile(folder.path(), now, console).totalAmount, 1010);
        s.totalAmount = 77;
        writer.save(s);
    } // the destructor writes what is still pending
    EXPECT_EQ(app::loadProfile(folder.path(), now, console).totalAmount, 77);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"gamesettings.json"});
    EXPECT_TRUE(console.lines().empty());
}

TEST(ProfileWriter, aFailedWriteIsReportedOnceForTheCallerToPrint) {
    apptest::TempFolder folder;
    app::ProfileWriter writer(folder.path() / "absent");
    writer.save(app::firstRunSettings(now));
    writer.flush();
    const auto errors = writer.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Profile not saved (create)", 0), 0u) << errors[0];
    EXPECT_TRUE(writer.takeErrors().empty());
}
