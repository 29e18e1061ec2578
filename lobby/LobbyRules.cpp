/*
 * Turns player state and configuration tables into lobby decisions: which tiles the carousel
 * holds, how large the lobby bonus is and when it is due, and whether a tap opens a machine or
 * offers gems. The functions keep no state and read no clock, so the caller passes in the time,
 * level and tables. An unlock goes from the table lookups through openMachineRule to
 * unlockMessage, which words the rule that came out.
 */
#include "lobby/LobbyRules.h"

#include "app/UtilityBasic.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lobby::LobbyRules {

namespace {
// A name without an entry reads as 0, which the unlock rule below treats as a requirement already
// met.
std::int64_t entryOf(const std::map<std::string, std::int64_t>& table, const std::string& scene) {
    auto it = table.find(scene);
    return it == table.end() ? 0 : it->second;
}
} // namespace

std::vector<MachineTile> machineTiles(const std::optional<std::string>& selectedPromotion,
                                      const std::map<std::string, app::Advertising>& advertising,
                                      const machines::MachineCatalog& catalog) {
    // The first four machines keep their places on the carousel; any other
    // comes after them, in catalog order.
    constexpr std::array<std::string_view, 4> LobbyOrder{"rumel", "tavik", "skorra", "olvex"};
    std::vector<MachineTile> tiles;
    // A machine without tile art is left out here, so it gets no tile on either pass below. Both
    // pictures of a machine tile are the same file.
    const auto add = [&tiles](const machines::MachineDefinition& def) {
        if (def.data->tilePicture.empty()) return;
        const std::string picture(def.data->tilePicture);
        tiles.push_back({std::string(def.data->sceneName), picture, picture});
    };
    for (std::string_view name : LobbyOrder)
        if (const machines::MachineDefinition* def = catalog.find(name)) add(*def);
    // Skips the names placed by the first pass, so no machine appears twice.
    for (std::size_t i = 0; i < catalog.size(); ++i)
        if (std::find(LobbyOrder.begin(), LobbyOrder.end(), catalog.at(i).name) == LobbyOrder.end()) add(catalog.at(i));
    MachineTile last{ComingSoon, ComingSoonPicture, ComingSoonPicture};
    // Copied from the ComingSoon tile before that one is moved away below. The copy stays when
    // nothing was selected or the selected key is not in the advertising table, so the tile count
    // does not depend on the promotion.
    MachineTile promotion = last;
    if (selectedPromotion) {
        auto it = advertising.find(*selectedPromotion);
        if (it != advertising.end()) promotion = {*selectedPromotion, it->second.menuIcon.picture, it->second.menuIcon.picture};
    }
    tiles.push_back(std::move(promotion));
    tiles.push_back(std::move(last));
    return tiles;
}

// "xMenuIcon.png" becomes "xMenuIconPaid.png". A name that does not end in lower-case ".png", an
// empty one included, comes back unchanged.
std::string paidPromotionPicture(const std::string& menuIconPicture) {
    constexpr std::string_view png = ".png";
    if (!menuIconPicture.ends_with(png)) return menuIconPicture;
    return menuIconPicture.substr(0, menuIconPicture.size() - png.size()) + "Paid.png";
}

std::int64_t lobbyBonusAmount(std::int64_t level) {
    using G = app::GameTables;
    // Levels below 1 count as level 1. With a base of 2,000, a step of 500 and a cap of 30,000,
    // level 10 gives 2,000 + 9 × 500 = 6,500, and the quotient below is 56, so level 57 and up
    // take the cap.
    const std::int64_t above = std::max<std::int64_t>(level, 1) - 1;
    // Compared before multiplying, so a very high level cannot overflow.
    if (above >= (G::menuBonusMax - G::menuBonusBase) / G::menuBonusMultiplier) return G::menuBonusMax;
    return std::min(G::menuBonusMax, G::menuBonusBase + above * G::menuBonusMultiplier);
}

std::int64_t bonusRemaining(std::int64_t nowSeconds, std::int64_t menuBonusStartTime) {
    return app::Economy::menuBonusInterval - (nowSeconds - menuBonusStartTime);
}

std::string countdownText(std::int64_t remaining) {
    return remaining <= 0 ? std::string(BonusDueText) : app::UtilityBasic::printTime(remaining);
}

std::int64_t unlockLevel(const app::GameTables& tables, const std::string& scene) {
    return entryOf(tables.stageUnlock, scene);
}

std::int64_t unlockPrice(const app::GameTables& tables, const std::string& scene) {
    return entryOf(tables.gemNumberToUnlock, scene);
}

UnlockRule openMachineRule(const std::string& scene, std::int64_t level, std::int64_t totalGem,
                           const app::GameTables& tables, const std::map<std::string, bool>& unlockStage) {
    auto unlocked = unlockStage.find(scene);
    // Level or stored unlock is enough by itself, and a stored false counts the same as no entry.
    // Gems are looked at after both fail, and holding exactly the price is enough.
    if (level >= unlockLevel(tables, scene) || (unlocked != unlockStage.end() && unlocked->second))
        return UnlockRule::Open;
    if (totalGem >= unlockPrice(tables, scene)) return UnlockRule::OfferGems;
    return UnlockRule::OfferShop;
}

// `level` is the one the machine opens at, not the player's own.
std::string unlockMessage(UnlockRule rule, std::int64_t level, std::int64_t gemPrice) {
    std::string text = "Unlock at Level " + std::to_string(level) + "  OR  Access now for " +
                       std::to_string(gemPrice) + " gems!";
    if (rule == UnlockRule::OfferShop) text += " Get more gems right now!";
    return text;
}

std::string awardMessage(std::int64_t amount) {
    return "Congratulations! You just received " + app::UtilityBasic::comma(amount) +
           " free coins! Continue playing, and get higher free coin amounts as you reach higher levels!";
}

} // namespace lobby::LobbyRules
