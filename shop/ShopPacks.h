#pragma once
// The seven packs of each shop and their product identifiers. Row 1 is the
// top row and the largest pack; amounts and prices come from GameTables,
// whose arrays list the packs in the same order. The pack name is the title
// a store listing must carry for the pack to be bought.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shop {

enum class Currency { Coins, Gems };

inline constexpr int PackCount = 7;

struct Pack {
    int row = 0;               // 1..7
    std::string_view name;     // the store title
    std::int64_t amount = 0;   // coins or gems
    double price = 0;          // dollars
};

namespace Packs {

// Row 1..7; any other row is a programming error (asserted).
Pack pack(Currency currency, int row);

// "coins" or "gems".
std::string_view word(Currency currency);

// The price with two decimals: 189.99 → "189.99", 5 → "5.00".
std::string priceText(double price);

// prefix + "coins"/"gems" + price, e.g. "com.example.morvane.coins19.99".
std::string productId(const std::string& prefix, Currency currency, int row);

// The seven identifiers of one shop, in row order.
std::vector<std::string> productIds(const std::string& prefix, Currency currency);

// The pack an identifier names under this prefix, either currency; nullopt
// for anything else (another prefix, a price that is no pack's).
struct Found {
    Currency currency;
    Pack pack;
};
std::optional<Found> byProductId(const std::string& prefix, std::string_view id);

// Adds a pack to a balance, stopping at the largest 64-bit count rather than
// wrapping round.
std::int64_t credited(std::int64_t balance, std::int64_t amount);

} // namespace Packs
} // namespace shop
