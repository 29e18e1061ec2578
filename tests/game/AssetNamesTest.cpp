// Every picture and sound the game's code names must be one the generator
// makes: a misspelt path fails here, not in front of a player. Paths built
// at run time (a theme folder plus a file name) are covered by the scenario
// tests, whose harness fails on any missing asset.
#include "tools/assetgen/AssetManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace {

std::set<std::string> namedInSources() {
    namespace fs = std::filesystem;
    const std::regex literal(R"re("(assets/[A-Za-z0-9_/]+\.(png|jpg|wav|otf))")re");
    std::set<std::string> names;
    for (const char* folder : {"app", "machines", "bonus", "lobby", "shop", "ui"}) {
        const fs::path root = fs::path(MORVANE_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                // Examples in comments are not paths the game loads.
                const auto comment = line.find("//");
                if (comment != std::string::npos && line.find('"') > comment) continue;
                for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it)
                    names.insert((*it)[1]);
            }
        }
    }
    return names;
}

} // namespace

TEST(AssetNames, everyPathTheCodeNamesIsInTheManifest) {
    const auto names = namedInSources();
    ASSERT_GT(names.size(), 50u) << "the scan found too few paths; is MORVANE_SOURCE_DIR right?";
    for (const auto& name : names) EXPECT_NE(assets::find(name), nullptr) << name;
}
