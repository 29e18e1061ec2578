/*
 * Loads JSON settings from disk and checks both results of a load: the returned values and the
 * lines left on the console. The fixture gives each test its own folder and console, so a test
 * prepares a file, loads it and then reads the recorded lines. The shipped file must load without
 * a line, while a rejected value costs one line and falls back to its default.
 */
#include "app/Settings.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "engine/Console.h"

namespace {

// An empty string passes as well, so callers check the length separately.
bool isLowerHex(const std::string& s) {
    return s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Every value of the settings; none may appear in a console line.
std::vector<std::string> allValues(const app::Settings& s) {
    // The list is kept by hand: a string added to the settings is searched for in the console
    // lines only if it is added here too.
    return {s.rateURL, s.newGameURL, s.vellora.fullPage, s.vellora.menuIcon, s.quillon.fullPage,
            s.quillon.menuIcon, s.supportMail, s.appleProductPrefix, s.googleProductPrefix,
            s.videoAdvertAppId, s.interstitialAppId, s.interstitialAppSignature};
}

class SettingsFile : public ::testing::Test {
protected:
    // The sink discards the output, but the console still records its lines, which the tests read
    // through lines().
    SettingsFile() { console.setSink([](const std::string&) {}); }
    // The file name is fixed, so a later call replaces the text of an earlier one. The temporary
    // stream closes at the end of its statement, which puts the text on disk before the path is
    // returned.
    std::filesystem::path write(const std::string& text) {
        const auto path = folder.path() / "morvane-settings.json";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    apptest::TempFolder folder;
    eng::Console console;
};

} // namespace

TEST_F(SettingsFile, shippedFileIsCompleteWellFormedAndFictitious) {
    const app::Settings s = app::loadSettings(MORVANE_SHIPPED_SETTINGS, console);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
    EXPECT_EQ(s.interstitialAppId.size(), 24u);
    EXPECT_EQ(s.interstitialAppSignature.size(), 40u);
    EXPECT_TRUE(isLowerHex(s.interstitialAppId));
    EXPECT_TRUE(isLowerHex(s.interstitialAppSignature));
    EXPECT_EQ(app::productPrefix(s, "apple").back(), '.');
    EXPECT_EQ(app::productPrefix(s, "google").back(), '.');
    EXPECT_EQ(app::productPrefix(s, "other"), "");
    // The two links of a promotion differ only in the source, the icon's ending "_MoreGames".
    for (const auto* links : {&s.vellora, &s.quillon}) {
        EXPECT_NE(links->fullPage.find("/aff_c?"), std::string::npos);
        EXPECT_TRUE(links->menuIcon.ends_with("_MoreGames"));
        EXPECT_EQ(links->menuIcon, links->fullPage + "_MoreGames");
    }
    for (const auto& value : {s.rateURL, s.newGameURL, s.supportMail, s.vellora.fullPage})
        EXPECT_NE(value.find("example."), std::string::npos) << value;
}

TEST_F(SettingsFile, missingOrBrokenFileGivesDefaultsWithOneLine) {
    const std::filesystem::path paths[] = {
        folder.path() / "absent.json", write("{ \"rateURL\": "), write("[1, 2]"), write(""),
    };
    for (const auto& path : paths) {
        // Without this the lines of the previous path would be counted again.
        console.clear();
        EXPECT_EQ(app::loadSettings(path, console), app::defaultSettings());
        EXPECT_EQ(console.lines().size(), 1u);
    }
}

TEST_F(SettingsFile, aMalformedValueTakesItsDefaultAndIsNamedButNeverPrinted) {
    // Starting from the shipped file, which loads without a line, means that the edits below
    // account for whatever is reported.
    auto shipped = nlohmann::json::parse(std::ifstream(MORVANE_SHIPPED_SETTINGS));
    shipped["rateURL"] = "https://store.example.invalid/apps/somewhere-else";
    // The length is still the 24 characters expected of this value, so only the letter case makes
    // it malformed.
    shipped["interstitialAppId"] = "ABCDEF0123456789ABCDEF01";  // upper case
    shipped["productPrefix"]["google"] = "com.example.nodot";
    shipped["supportMail"] = 17;
    const app::Settings s = app::loadSettings(write(shipped.dump()), console);

    EXPECT_EQ(s.rateURL, "https://store.example.invalid/apps/somewhere-else");
    EXPECT_EQ(s.interstitialAppId, app::defaultSettings().interstitialAppId);
    EXPECT_EQ(s.googleProductPrefix, app::defaultSettings().googleProductPrefix);
    EXPECT_EQ(s.supportMail, app::defaultSettings().supportMail);
    ASSERT_EQ(console.lines().size(), 3u);
    EXPECT_NE(console.lines()[0].find("supportMail"), std::string::npos);
    EXPECT_NE(console.lines()[1].find("productPrefix.google"), std::string::npos);
    EXPECT_NE(console.lines()[2].find("interstitialAppId"), std::string::npos);
    for (const auto& line : console.lines()) {
        // The rejected id is no longer in s, which holds the default instead, so its text needs a
        // search of its own.
        EXPECT_EQ(line.find("ABCDEF"), std::string::npos) << line;
        for (const auto& value : allValues(s)) EXPECT_EQ(line.find(value), std::string::npos) << line;
    }
}
