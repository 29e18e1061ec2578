#pragma once
// The lobby's decisions as plain functions: the tile table, the lobby bonus
// and its countdown, and which way opening a machine goes. The scenes only
// show what these decide.
#include "app/GameTables.h"
#include "machines/MachineCatalog.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lobby::LobbyRules {

// Gems that collect the lobby bonus before it is due.
inline constexpr std::int64_t useBoostNumber = 4;
// Name of a carousel tile that pays a rewarded video instead of opening a machine.
inline constexpr const char* ComingSoon = "ComingSoon";
inline constexpr const char* ComingSoonPicture = "assets/menupage/comingSoon.png";
// The lobby shows this instead of a countdown once the bonus is due.
inline constexpr const char* BonusDueText = "now!";

// One tile of the carousel: the name it activates and its two pictures.
struct MachineTile {
    std::string name;
    std::string file;
    std::string over;
};

// The picture a promotion's tile shows once its coins were paid: the menu
// icon's "…MenuIconPaid.png" twin, which promises no coins.
std::string paidPromotionPicture(const std::string& menuIconPicture);

// The tiles from left to right: Rumel, Tavik, Skorra and Olvex, each further
// catalog machine that has tile art (a `tile` in its file) in catalog order,
// then two more. The first of those is the promotion's menu icon when one was
// selected, a "ComingSoon" tile otherwise; the last is "ComingSoon".
std::vector<MachineTile> machineTiles(const std::optional<std::string>& selectedPromotion,
                                      const std::map<std::string, app::Advertising>& advertising,
                                      const machines::MachineCatalog& catalog = machines::catalog());

// The lobby bonus at a level: 2,000 at level 1, 500 more per level, at most 30,000.
std::int64_t lobbyBonusAmount(std::int64_t level);

// Whole seconds until the next lobby bonus; 0 or less when it is due. A clock
// set back gives more than a whole interval.
std::int64_t bonusRemaining(std::int64_t nowSeconds, std::int64_t menuBonusStartTime);

// "hh:mm:ss" of the remaining time, or "now!" when it is 0 or less.
std::string countdownText(std::int64_t remaining);

// How a tap on a machine tile goes.
enum class UnlockRule {
    Open,       // level reached or already unlocked: go to the machine
    OfferGems,  // enough gems: offer to unlock it with them
    OfferShop,  // too few gems: offer the gem shop
};
UnlockRule openMachineRule(const std::string& scene, std::int64_t level, std::int64_t totalGem,
                           const app::GameTables& tables, const std::map<std::string, bool>& unlockStage);

// The level and the gem price that open a machine (0 for an unknown name).
std::int64_t unlockLevel(const app::GameTables& tables, const std::string& scene);
std::int64_t unlockPrice(const app::GameTables& tables, const std::string& scene);

// The message of the "Unlock New World" alert for a rule other than Open.
std::string unlockMessage(UnlockRule rule, std::int64_t level, std::int64_t gemPrice);

// The message of the "Free Coins Awarded!" alert.
std::string awardMessage(std::int64_t amount);

} // namespace lobby::LobbyRules
