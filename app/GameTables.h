#pragma once
// The game-wide tables, by what they are: the machine lineup, the screen
// layout, the economy, the promotions, the pop-up times and the palette. Everything that does
// not depend on the display is a `static constexpr` member, so tools (the
// asset generator) can include this header alone, without linking the app
// library. The layout factors are read from the display by `build` and can
// be rebuilt on resize.
//
// Account values of outside services (store pages, affiliate links, advert
// credentials) are not here: they are settings (app/Settings.h). The
// advertising table below carries pictures and amounts; `advertisingWithLinks`
// joins in the links from the settings.
#include "engine/Color.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Settings;

// One page of a cross-promotion: a picture and the link it opens.
struct AdvertPage {
    std::string picture;
    std::string link;
};

// The lobby-carousel tile of a cross-promotion; following it pays `bonusAmount`.
struct AdvertIcon {
    std::string picture;
    std::string link;
    std::int64_t bonusAmount = 0;
};

// One cross-promotion. `country` is carried but consulted by no step.
struct Advertising {
    AdvertPage fullPage;
    AdvertIcon menuIcon;
    std::vector<std::string> country;
};

// A country-bound advert of the second family (none are configured).
struct RegionalAdvertising {
    std::string picture;
    std::string link;
    std::vector<std::string> country;
};

// The four machines by scene name, and when the lobby opens each.
struct MachineLineup {
    static constexpr std::string_view SceneBoardTavik = "SceneBoardTavik";
    static constexpr std::string_view SceneBoardOlvex = "SceneBoardOlvex";
    static constexpr std::string_view SceneBoardSkorra = "SceneBoardSkorra";
    static constexpr std::string_view SceneBoardRumel = "SceneBoardRumel";
    // The four machine scenes in the order the profile lists them.
    static constexpr std::array<std::string_view, 4> machineScenes = {
        SceneBoardTavik, SceneBoardOlvex, SceneBoardSkorra, SceneBoardRumel};

    // Level at which the lobby opens a machine, and the gem price of opening
    // it earlier; keyed by machine scene name.
    std::map<std::string, std::int64_t> stageUnlock = {
        {"SceneBoardTavik", 0}, {"SceneBoardOlvex", 0},
        {"SceneBoardSkorra", 0}, {"SceneBoardRumel", 0}};
    std::map<std::string, std::int64_t> gemNumberToUnlock = {
        {"SceneBoardTavik", 0}, {"SceneBoardOlvex", 0},
        {"SceneBoardSkorra", 0}, {"SceneBoardRumel", 0}};
};

// Where the 640 × 360 design stands on the screen: every screen places its
// objects with these factors, rebuilt on a resize.
struct ScreenLayout {
    static constexpr double boardBackgroundWidth = 640.0;
    static constexpr double boardBackgroundHeight = 360.0;
    static constexpr std::string_view font = "Caribbean";

    // Screen position of the design origin and the design-to-screen factors.
    double xCenter = 0.0;
    double yCenter = 0.0;
    double xScale = 1.0;
    double yScale = 1.0;
    double mScale = 1.0;
};

// The coins of play: the bet ladder, the timed bonuses, the shop's packs.
struct Economy {
    static constexpr std::int64_t MinLineMultiplier = 100;
    static constexpr std::int64_t MaxLineMultiplier = 10000000;
    static constexpr std::array<std::int64_t, 3> LineMultiplierGrid = {1, 2, 5};

    // Timed bonuses (levels and prompts are the round's: machines/RoundRules.h).
    static constexpr std::int64_t bonusInterval = 1800;         // seconds
    static constexpr std::int64_t freeBonusMultiplier = 1000;   // coins per level
    static constexpr std::int64_t freeBonusMaxMultiplier = 10;  // levels
    static constexpr std::int64_t menuBonusInterval = 3600;     // seconds
    static constexpr std::int64_t menuBonusBase = 2000;
    static constexpr std::int64_t menuBonusMultiplier = 500;
    static constexpr std::int64_t menuBonusMax = 30000;

    // Shop packs, largest first; a price belongs to the pack at its index.
    static constexpr std::array<std::int64_t, 7> coinsBuyAmount = {
        4000000000, 200000000, 64000000, 12500000, 4000000, 1200000, 220000};
    static constexpr std::array<double, 7> coinsBuyPrice = {
        189.99, 99.99, 49.99, 19.99, 9.99, 4.99, 1.99};
    static constexpr std::array<std::int64_t, 7> gemsBuyAmount = {
        7500, 750, 350, 130, 60, 28, 10};
    static constexpr std::array<double, 7> gemsBuyPrice = {
        189.99, 99.99, 49.99, 19.99, 9.99, 4.99, 1.99};
};

// The adverts: our sister games' promotions, the country-bound family and
// what watching or following one pays.
struct Promotions {
    static constexpr std::int64_t showAdTime = 900;  // seconds after the first start
    static constexpr std::int64_t videoAdBonusAmount = 3000;
    static constexpr std::int64_t videoAdMenupageBonusAmount = 3000;
    static constexpr std::int64_t maxAditorTotal = 6;
    static constexpr std::int64_t advertBonusAmount = 50000;  // menuIcon.bonusAmount

    static constexpr std::string_view vellora = "vellora";
    static constexpr std::string_view quillon = "quillon";
    static constexpr std::string_view velloraFullPage = "assets/advertising/velloraFullPage.jpg";
    static constexpr std::string_view velloraMenuIcon = "assets/advertising/velloraMenuIcon.png";
    static constexpr std::string_view quillonFullPage = "assets/advertising/quillonFullPage.jpg";
    static constexpr std::string_view quillonMenuIcon = "assets/advertising/quillonMenuIcon.png";

    // The cross-promotions with empty links; see `advertisingWithLinks`.
    std::map<std::string, Advertising> advertising = {
        {std::string(vellora),
         Advertising{.fullPage = {.picture = std::string(velloraFullPage), .link = {}},
                     .menuIcon = {.picture = std::string(velloraMenuIcon), .link = {},
                                  .bonusAmount = advertBonusAmount},
                     .country = {""}}},
        {std::string(quillon),
         Advertising{.fullPage = {.picture = std::string(quillonFullPage), .link = {}},
                     .menuIcon = {.picture = std::string(quillonMenuIcon), .link = {},
                                  .bonusAmount = advertBonusAmount},
                     .country = {"US", "UNITED STATES", "CA", "CANADA"}}},
    };
    // Country-bound adverts, keyed like the profile's `showRegionalAd`: none.
    std::map<std::string, RegionalAdvertising> regionalAdvertising;

    // The advertising table with the links of `settings` filled in
    // (fullPage.link and menuIcon.link of each promotion).
    std::map<std::string, Advertising> advertisingWithLinks(const Settings& settings) const;
};

// How long a round's pop-up stays up once it has appeared.
struct PopupTimes {
    static constexpr std::int64_t popOutTime = 2000;            // ms
    static constexpr std::int64_t levelClearPopOutTime = 4000;  // ms
};

// The colours the texts and pop-ups are drawn in.
struct Palette {
    static constexpr eng::Color RouletteGold = {218.0 / 255.0, 166.0 / 255.0, 0.0, 1.0};
    static constexpr eng::Color RouletteWhite = {1.0, 1.0, 1.0, 1.0};
    static constexpr eng::Color RouletteRed = {217.0 / 255.0, 17.0 / 255.0, 27.0 / 255.0, 1.0};
    static constexpr eng::Color RoulettePurple = {80.0 / 255.0, 0.0, 80.0 / 255.0, 1.0};
    static constexpr eng::Color RouletteBlack = {0.0, 0.0, 0.0, 1.0};
    static constexpr eng::Color RouletteTransparent = {0.0, 0.0, 0.0, 0.01};
};

// All of the above, as a screen is handed them (GameContext::tables).
struct GameTables : MachineLineup, ScreenLayout, Economy, Promotions, PopupTimes, Palette {
    // Builds the table from the display: the content centre and the visible
    // content size. xScale = width / 640, yScale = height / 360, mScale the
    // smaller. Call again after a resize; nothing else changes.
    static GameTables build(double contentCenterX, double contentCenterY, double visibleWidth, double visibleHeight);
};

} // namespace app
