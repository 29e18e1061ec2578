/*
 * Fills in what the header's defaults cannot hold: layout factors from the display, and promotion
 * links from the settings.
 */
#include "app/GameTables.h"

#include <algorithm>

#include "app/Settings.h"

namespace app {

GameTables GameTables::build(double contentCenterX, double contentCenterY, double visibleWidth, double visibleHeight) {
    GameTables table;
    table.xCenter = contentCenterX;
    table.yCenter = contentCenterY;
    table.xScale = visibleWidth / boardBackgroundWidth;
    table.yScale = visibleHeight / boardBackgroundHeight;
    // A visible 1280 × 1080 gives xScale 2 and yScale 3, so mScale 2 fits both ways.
    table.mScale = std::min(table.xScale, table.yScale);
    return table;
}

std::map<std::string, Advertising> Promotions::advertisingWithLinks(const Settings& settings) const {
    std::map<std::string, Advertising> joined = advertising;
    for (auto& [key, entry] : joined) {
        // On null the copied entry keeps the links it had in the member table, empty by default.
        if (const PromotionLinks* links = promotionLinks(settings, key)) {
            entry.fullPage.link = links->fullPage;
            entry.menuIcon.link = links->menuIcon;
        }
    }
    return joined;
}

} // namespace app
