/*
 * Checks the lobby's rules as plain functions, with no game running: the bonus amount and its
 * countdown, the row of machine tiles, and whether a tapped machine opens. Times, levels, gems and
 * tables are passed in as arguments, so each case sets its own. The tile tests go from the shipped
 * row to one with a promotion, and then to a catalog extended at run time. The open rule's answers
 * lead on to the offer texts checked at the end.
 */
#include "lobby/LobbyRules.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace lobby::LobbyRules;

TEST(LobbyBonus, amountGrowsByLevelAndCapsAtLevel57) {
    // The amount is 2000 plus 500 for each level above 1: level 10 gives 2000 + 9 × 500 = 6500,
    // and level 57 reaches the cap of 30000. Level 0 is paid as level 1.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1, 2000}, {2, 2500}, {10, 6500}, {56, 29500}, {57, 30000}, {200, 30000}, {0, 2000}};
    for (auto [level, amount] : cases) EXPECT_EQ(lobbyBonusAmount(level), amount) << "level " << level;
}

TEST(LobbyBonus, countdownShowsNowWhenDueAndExceedsAnHourWhenTheClockGoesBack) {
    const std::int64_t start = 1'000'000;
    // The wait is 3600 seconds less the time elapsed, and the text turns to "now!" once nothing is
    // left.
    EXPECT_EQ(countdownText(bonusRemaining(start + 3600, start)), "now!");
    EXPECT_EQ(countdownText(bonusRemaining(start + 7200, start)), "now!");
    EXPECT_EQ(countdownText(bonusRemaining(start, start)), "01:00:00");
    EXPECT_EQ(countdownText(bonusRemaining(start + 3599, start)), "00:00:01");
    // A phone clock set back two hours: the wait grows, nothing breaks.
    EXPECT_EQ(countdownText(bonusRemaining(start - 7200, start)), "03:00:00");
}

TEST(LobbyTiles, promotionTakesTileFiveOtherwiseTwoComingSoonTiles) {
    app::GameTables g;
    auto plain = machineTiles(std::nullopt, g.advertising);
    ASSERT_EQ(plain.size(), 6u);
    const char* names[] = {"SceneBoardRumel", "SceneBoardTavik", "SceneBoardSkorra", "SceneBoardOlvex",
                           "ComingSoon", "ComingSoon"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(plain[i].name, names[i]);
    EXPECT_EQ(plain[3].file, "assets/menupage/slipper.png");

    auto promoted = machineTiles(std::string("quillon"), g.advertising);
    EXPECT_EQ(promoted[4].name, "quillon");
    EXPECT_EQ(promoted[4].file, "assets/advertising/quillonMenuIcon.png");
    EXPECT_EQ(promoted[4].over, promoted[4].file);
    EXPECT_EQ(promoted[5].name, "ComingSoon");
}

// A machine a file adds shows after the shipped four when it has tile art,
// and pushes the promotion along; one without a tile shows none.
TEST(LobbyTiles, aCatalogMachineWithTileArtComesAfterTheShippedFour) {
    app::GameTables g;
    machines::MachineCatalog c;
    std::string error;
    ASSERT_TRUE(c.loadDirectory(machines::catalogDirectory(), error)) << error;
    std::ifstream in(machines::catalogDirectory() + "/tavik.json");
    nlohmann::json file = nlohmann::json::parse(in);
    // Without these keys the scene name is made from the machine's name, so tavikgold becomes
    // SceneBoardTavikgold and does not share the shipped board's scene.
    for (const char* key : {"scene", "infoScene"}) file.erase(key);
    file["bigWin"].erase("frequencyKey");
    file["name"] = "tavikgold";
    ASSERT_TRUE(c.use(machines::parseMachine(file.dump(), "tavikgold.json"), error)) << error;
    file["name"] = "tavikbare";
    file.erase("tile");
    ASSERT_TRUE(c.use(machines::parseMachine(file.dump(), "tavikbare.json"), error)) << error;

    const auto tiles = machineTiles(std::string("quillon"), g.advertising, c);
    // Four shipped machines, tavikgold, the promotion and one ComingSoon tile make seven;
    // tavikbare adds none.
    ASSERT_EQ(tiles.size(), 7u);
    EXPECT_EQ(tiles[1].name, "SceneBoardTavik");
    EXPECT_EQ(tiles[4].name, "SceneBoardTavikgold");
    EXPECT_EQ(tiles[4].file, "assets/menupage/tavik.png");
    EXPECT_EQ(tiles[5].name, "quillon");
    EXPECT_EQ(tiles[6].name, "ComingSoon");
}

TEST(OpenMachine, levelOrUnlockFlagOpensElseGemsDecideTheOffer) {
    app::GameTables g;
    g.stageUnlock["SceneBoardOlvex"] = 10;
    g.gemNumberToUnlock["SceneBoardOlvex"] = 4;
    const std::string olvex = "SceneBoardOlvex";
    std::map<std::string, bool> locked{{olvex, false}}, unlocked{{olvex, true}};
    // Reaching the level is enough, and the flag opens the machine below it. At level 9 without
    // the flag, exactly 4 gems still cover the price and 3 do not.
    EXPECT_EQ(openMachineRule(olvex, 10, 0, g, locked), UnlockRule::Open);
    EXPECT_EQ(openMachineRule(olvex, 9, 0, g, unlocked), UnlockRule::Open);
    EXPECT_EQ(openMachineRule(olvex, 9, 4, g, locked), UnlockRule::OfferGems);
    EXPECT_EQ(openMachineRule(olvex, 9, 3, g, locked), UnlockRule::OfferShop);
    // The shipped constants open every machine at once.
    app::GameTables shipped;
    for (auto scene : app::MachineLineup::machineScenes)
        EXPECT_EQ(openMachineRule(std::string(scene), 1, 0, shipped, {}), UnlockRule::Open);
}

TEST(OpenMachine, alertMessagesKeepTheirSpacingAndUngroupedNumbers) {
    // The price stays 1500 here, while the award below groups its coins as 30,000.
    EXPECT_EQ(unlockMessage(UnlockRule::OfferGems, 12, 1500), "Unlock at Level 12  OR  Access now for 1500 gems!");
    EXPECT_EQ(unlockMessage(UnlockRule::OfferShop, 12, 1500),
              "Unlock at Level 12  OR  Access now for 1500 gems! Get more gems right now!");
    EXPECT_EQ(awardMessage(30000), "Congratulations! You just received 30,000 free coins! Continue playing, and get "
                                   "higher free coin amounts as you reach higher levels!");
}

} // namespace
