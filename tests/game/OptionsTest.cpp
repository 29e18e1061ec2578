// The game's command line: every option, and each malformed one refused with
// the error that says what is wrong.
#include <gtest/gtest.h>

#include "app/GameScenes.h"
#include "app/Options.h"

namespace {

// Takes the list by value so the program name can go in front of it, as in an argv; the cases
// below then hold only what is typed after it. An empty optional means the line was refused, and
// the reason comes back in `error`.
std::optional<app::Options> parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "morvane");
    return app::parseOptions(args, error);
}

TEST(Options, everyOptionIsRead) {
    std::string error;
    // The seed is 2^64 - 1, the largest unsigned 64-bit number, so reading it through a signed
    // type would lose it. The lone "-" is a value of --script although it starts like an option.
    const auto o = parse({"--headless", "--script", "-", "--profile-dir", "/tmp/p", "--seed", "18446744073709551615",
                          "--size", "2340x1080", "--scene", "SceneBoardRumel", "--fullscreen", "--assets", "/a"},
                         error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->script, "-");
    EXPECT_EQ(o->profileDir, "/tmp/p");
    EXPECT_EQ(o->seed, 18446744073709551615ull);
    EXPECT_EQ(o->width, 2340);
    EXPECT_EQ(o->height, 1080);
    EXPECT_EQ(o->scene, "SceneBoardRumel");
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->assetRoot, "/a");
    EXPECT_FALSE(o->help);

    const auto plain = parse({}, error);
    ASSERT_TRUE(plain);
    // The seed is optional in the result, so "none given" stays distinct from a seed of 0.
    EXPECT_FALSE(plain->seed);
    EXPECT_EQ(plain->width, 1280);
    EXPECT_EQ(plain->height, 720);
    EXPECT_TRUE(parse({"--help"}, error)->help);
    EXPECT_TRUE(parse({"-h"}, error)->help);
    EXPECT_EQ(parse({"--seed", "1", "--seed", "2"}, error)->seed, 2u) << "the last of a repeated option counts";
}

// Plain "--option value" lines are read without the command-line library;
// the same line spelt "--option=value" goes through it. Both must agree.
TEST(Options, plainAndLibraryReadingsAgree) {
    const std::vector<std::vector<std::string>> lines = {
        {"--headless", "--script", "-", "--seed", "7", "--size", "2340x1080", "--background-saves"},
        {"--profile-dir", "/p", "--scene", "SceneOption", "--assets", "/a", "--machine-file", "m.json", "--fullscreen"},
        {"--seed", "1", "--seed", "2", "--size", "640x360", "--size", "800x600"},
    };
    // Compares field by field: an option added to app::Options has to be added here too, or a
    // disagreement about it goes unnoticed.
    const auto same = [](const app::Options& a, const app::Options& b) {
        return a.headless == b.headless && a.script == b.script && a.profileDir == b.profileDir && a.seed == b.seed &&
               a.width == b.width && a.height == b.height && a.fullscreen == b.fullscreen && a.scene == b.scene &&
               a.assetRoot == b.assetRoot && a.machineFile == b.machineFile && a.backgroundSaves == b.backgroundSaves &&
               a.help == b.help;
    };
    for (const auto& line : lines) {
        std::vector<std::string> joined;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A word is taken as the value of the option before it unless it begins with "--". So
            // {"--headless", "--script", "-"} becomes {"--headless", "--script=-"}: the single
            // dash does not match the two-dash test. The extra ++i below steps over a value
            // already joined.
            const bool takesValue = i + 1 < line.size() && line[i + 1].rfind("--", 0) != 0;
            joined.push_back(takesValue ? line[i] + "=" + line[i + 1] : line[i]);
            if (takesValue) ++i;
        }
        std::string error1, error2;
        const auto plain = parse(line, error1), library = parse(joined, error2);
        ASSERT_TRUE(plain) << error1;
        ASSERT_TRUE(library) << error2;
        EXPECT_TRUE(same(*plain, *library)) << line[0];
    }
}

TEST(Options, malformedOptionsAreRefusedSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each `says` is only a fragment to be found in the message, so the rest of the wording may
    // change. The sizes cover separate mistakes: "12x" lacks a height, while "0x720" and
    // "99999x720" have the right form but a width out of range.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--seed", "abc"}, "--seed needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--size", "12x"}, "--size needs WxH"},
        {{"--size", "0x720"}, "--size needs WxH"},
        {{"--size", "99999x720"}, "--size needs WxH"},
        {{"--headless"}, "--headless needs --script"},
        {{"--script"}, "--script"},
        {{"--profile-dir"}, "--profile-dir"},
        {{"--scene", "SceneMenu", "stray"}, "stray"},
        {{"--seed", ""}, "--seed needs a whole number"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_NE(std::string(app::usage()).find("--profile-dir"), std::string::npos);
}

// `--scene` may name any screen of the game, and nothing else.
TEST(Options, theFirstSceneMustBeAScreenOfTheGame) {
    for (const char* name : {"SceneMenu", "SceneBoardTavik", "SceneBoardRumel", "SceneOption", "SceneBuyCoins"})
        EXPECT_TRUE(app::isGameScene(name)) << name;
    // Near misses: no name at all, the wrong case, and "SceneBoard", which is only the beginning
    // of real names. The match has to be exact and whole.
    for (const char* name : {"Bogus", "", "scenemenu", "SceneBoard"}) EXPECT_FALSE(app::isGameScene(name)) << name;
}

} // namespace
