#include "lobby/LobbyRules.h"

#include "app/UtilityBasic.h"

#include <algorithm>

namespace lobby::LobbyRules {

namespace {
std::int64_t entryOf(const std::map<std::string, std::int64_t>& table, const std::string& scene) {
    auto it = table.find(scene);
    return it == table.end() ? 0 : it->second;
}
} // namespace

std::vector<MachineTile> machineTiles(const std::optional<std::string>& selectedPromotion,
                                      const std::map<std::string, app::Advertising>& advertising) {
    std::vector<MachineTile> tiles = {
        {std::string(app::GlobalVariable::SceneBoardRumel), "assets/menupage/rumel.png", "assets/menupage/rumel.png"},
        {std::string(app::GlobalVariable::SceneBoardTavik), "assets/menupage/tavik.png", "assets/menupage/tavik.png"},
        {std::string(app::GlobalVariable::SceneBoardSkorra), "assets/menupage/skorra.png",
         "assets/menupage/skorra.png"},
        {std::string(app::GlobalVariable::SceneBoardOlvex), "assets/menupage/slipper.png",
         "assets/menupage/slipper.png"},
        {ComingSoon, ComingSoonPicture, ComingSoonPicture},
        {ComingSoon, ComingSoonPicture, ComingSoonPicture},
    };
    if (selectedPromotion) {
        auto it = advertising.find(*selectedPromotion);
        if (it != advertising.end()) {
            tiles[4] = {*selectedPromotion, it->second.menuIcon.picture, it->second.menuIcon.picture};
        }
    }
    return tiles;
}

std::string paidPromotionPicture(const std::string& menuIconPicture) {
    constexpr std::string_view png = ".png";
    if (!menuIconPicture.ends_with(png)) return menuIconPicture;
    return menuIconPicture.substr(0, menuIconPicture.size() - png.size()) + "Paid.png";
}

std::int64_t lobbyBonusAmount(std::int64_t level) {
    using G = app::GlobalVariable;
    const std::int64_t above = std::max<std::int64_t>(level, 1) - 1;
    // Compared before multiplying, so a very high level cannot overflow.
    if (above >= (G::menuBonusMax - G::menuBonusBase) / G::menuBonusMultiplier) return G::menuBonusMax;
    return std::min(G::menuBonusMax, G::menuBonusBase + above * G::menuBonusMultiplier);
}

std::int64_t bonusRemaining(std::int64_t nowSeconds, std::int64_t menuBonusStartTime) {
    return app::GlobalVariable::menuBonusInterval - (nowSeconds - menuBonusStartTime);
}

std::string countdownText(std::int64_t remaining) {
    return remaining <= 0 ? std::string(BonusDueText) : app::UtilityBasic::printTime(remaining);
}

std::int64_t unlockLevel(const app::GlobalVariable& globals, const std::string& scene) {
    return entryOf(globals.stageUnlock, scene);
}

std::int64_t unlockPrice(const app::GlobalVariable& globals, const std::string& scene) {
    return entryOf(globals.gemNumberToUnlock, scene);
}

UnlockRule openMachineRule(const std::string& scene, std::int64_t level, std::int64_t totalGem,
                           const app::GlobalVariable& globals, const std::map<std::string, bool>& unlockStage) {
    auto unlocked = unlockStage.find(scene);
    if (level >= unlockLevel(globals, scene) || (unlocked != unlockStage.end() && unlocked->second))
        return UnlockRule::Open;
    if (totalGem >= unlockPrice(globals, scene)) return UnlockRule::OfferGems;
    return UnlockRule::OfferShop;
}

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
