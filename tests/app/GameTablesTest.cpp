/*
 * Checks the scales and centre worked out from a board's position and size, the two ends of the
 * bet ladder, and the joining of advert links from the settings with the built-in advert table.
 * The tests call plain functions on fixed values and share no state.
 */
#include "app/GameTables.h"

#include <gtest/gtest.h>

#include "app/Settings.h"
#include "app/UtilityBasic.h"

using app::GameTables;
using app::Economy;

TEST(GameTables, scalesAreOneOnTheDesignBoardAndMScaleIsTheSmaller) {
    const auto exact = GameTables::build(320, 180, 640, 360);
    EXPECT_EQ(exact.xScale, 1.0);
    EXPECT_EQ(exact.yScale, 1.0);
    EXPECT_EQ(exact.mScale, 1.0);
    EXPECT_EQ(exact.xCenter, 320.0);
    EXPECT_EQ(exact.yCenter, 180.0);

    // 480 / 360 is about 1.33 upwards against 640 / 640 = 1 across, so the smaller scale is the
    // horizontal one.
    const auto taller = GameTables::build(0, 0, 640, 480);
    EXPECT_GT(taller.yScale, taller.xScale);
    EXPECT_EQ(taller.mScale, taller.xScale);

    // 1280 / 640 = 2 and 540 / 360 = 1.5; here the vertical scale is the smaller.
    const auto wider = GameTables::build(0, 0, 1280, 540);
    EXPECT_EQ(wider.xScale, 2.0);
    EXPECT_EQ(wider.yScale, 1.5);
    EXPECT_EQ(wider.mScale, 1.5);
}

TEST(GameTables, ladderBoundsAreRungs) {
    EXPECT_TRUE(app::UtilityBasic::isLineMultiplier(Economy::MinLineMultiplier));
    EXPECT_TRUE(app::UtilityBasic::isLineMultiplier(Economy::MaxLineMultiplier));
}

TEST(GameTables, advertisingJoinsTheLinksOfTheSettings) {
    const auto table = GameTables::build(0, 0, 640, 360);
    EXPECT_TRUE(table.advertising.at("vellora").fullPage.link.empty());

    app::Settings settings = app::defaultSettings();
    // Changing one link from its default proves that the join reads the settings it is given.
    settings.quillon.menuIcon = "https://links.example.invalid/aff_c?source=x_MoreGames";
    const auto joined = table.advertisingWithLinks(settings);
    ASSERT_EQ(joined.size(), 2u);
    const auto& slot = joined.at("quillon");
    EXPECT_EQ(slot.menuIcon.link, settings.quillon.menuIcon);
    EXPECT_EQ(slot.fullPage.link, settings.quillon.fullPage);
    EXPECT_EQ(slot.menuIcon.picture, "assets/advertising/quillonMenuIcon.png");
    EXPECT_EQ(slot.menuIcon.bonusAmount, 50000);
    EXPECT_EQ(slot.country, (std::vector<std::string>{"US", "UNITED STATES", "CA", "CANADA"}));
    EXPECT_EQ(joined.at("vellora").fullPage.link, settings.vellora.fullPage);
    // A list holding one empty string, which is not the same as an empty list.
    EXPECT_EQ(joined.at("vellora").country, std::vector<std::string>{""});
}
