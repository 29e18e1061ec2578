/*
 * Turns a currency and row into a pack, and a pack into its store identifier and back. pack() is
 * the one reader of the game's amount and price tables, and identifiers are built from its price,
 * so a changed price changes the identifier too. credited() does the capped addition once a
 * purchase is known.
 */
#include "shop/ShopPacks.h"

#include "app/GameTables.h"

#include <cassert>
#include <cstdio>
#include <limits>

namespace shop::Packs {

namespace {
using G = app::GameTables;

// Indexed by row − 1 alongside the amounts and prices, so the order of all three must agree.
constexpr std::array<std::string_view, PackCount> CoinPackNames = {
    "Super Mega Coins Package", "Mega Coins Package",  "Pro Coins Package",  "Deluxe Coins Package",
    "Advanced Coins Package",   "Large Coins Package", "Mini Coins Package"};
constexpr std::array<std::string_view, PackCount> GemPackNames = {
    "Super Mega Gems Package", "Mega Gems Package",  "Pro Gems Package",  "Deluxe Gems Package",
    "Advanced Gems Package",   "Large Gems Package", "Mini Gems Package"};
} // namespace

Pack pack(Currency currency, int row) {
    assert(row >= 1 && row <= PackCount);
    const auto i = static_cast<std::size_t>(row - 1);
    if (currency == Currency::Coins)
        return {.row = row, .name = CoinPackNames[i], .amount = G::coinsBuyAmount[i], .price = G::coinsBuyPrice[i]};
    return {.row = row, .name = GemPackNames[i], .amount = G::gemsBuyAmount[i], .price = G::gemsBuyPrice[i]};
}

std::string_view word(Currency currency) { return currency == Currency::Coins ? "coins" : "gems"; }

std::string priceText(double price) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", price);
    return buf;
}

std::string productId(const std::string& prefix, Currency currency, int row) {
    return prefix + std::string(word(currency)) + priceText(pack(currency, row).price);
}

std::vector<std::string> productIds(const std::string& prefix, Currency currency) {
    std::vector<std::string> ids;
    for (int row = 1; row <= PackCount; ++row) ids.push_back(productId(prefix, currency, row));
    return ids;
}

// Rebuilds each identifier with productId() and compares, so both directions share one format. Two
// packs of one currency at equal prices would both resolve to the lower row.
std::optional<Found> byProductId(const std::string& prefix, std::string_view id) {
    for (Currency c : {Currency::Coins, Currency::Gems})
        for (int row = 1; row <= PackCount; ++row)
            if (id == productId(prefix, c, row)) return Found{.currency = c, .pack = pack(c, row)};
    return std::nullopt;
}

std::int64_t credited(std::int64_t balance, std::int64_t amount) {
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // Compares against Max − amount because the sum itself could overflow: a balance of Max − 5
    // plus 10 gives Max. Testing amount > 0 first keeps the subtraction in range.
    if (amount > 0 && balance > Max - amount) return Max;
    return balance + amount;
}

} // namespace shop::Packs
