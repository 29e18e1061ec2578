// The pack table and the product identifiers built from it.
#include "shop/ShopPacks.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using shop::Currency;
namespace Packs = shop::Packs;

// Rows count from 1 and run from the dearest pack to the cheapest, with the same price in the same
// row for either currency where both are sampled.
TEST(ShopPacks, RowsHoldTheirNamesAmountsAndPrices) {
    struct Case {
        Currency currency;
        int row;
        const char* name;
        // 64 bits are needed: the largest coin pack holds 4,000,000,000, above the signed 32-bit
        // limit of 2,147,483,647.
        std::int64_t amount;
        const char* price;
    };
    for (const Case c : {Case{Currency::Coins, 1, "Super Mega Coins Package", 4'000'000'000, "189.99"},
                         Case{Currency::Coins, 4, "Deluxe Coins Package", 12'500'000, "19.99"},
                         Case{Currency::Coins, 5, "Advanced Coins Package", 4'000'000, "9.99"},
                         Case{Currency::Coins, 7, "Mini Coins Package", 220'000, "1.99"},
                         Case{Currency::Gems, 1, "Super Mega Gems Package", 7'500, "189.99"},
                         Case{Currency::Gems, 4, "Deluxe Gems Package", 130, "19.99"},
                         Case{Currency::Gems, 7, "Mini Gems Package", 10, "1.99"}}) {
        SCOPED_TRACE(c.name);
        const shop::Pack p = Packs::pack(c.currency, c.row);
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.amount, c.amount);
        EXPECT_EQ(Packs::priceText(p.price), c.price);
    }
}

TEST(ShopPacks, IdentifiersArePrefixWordAndPriceInRowOrder) {
    EXPECT_EQ(Packs::productIds("com.x.", Currency::Coins),
              (std::vector<std::string>{"com.x.coins189.99", "com.x.coins99.99", "com.x.coins49.99", "com.x.coins19.99",
                                        "com.x.coins9.99", "com.x.coins4.99", "com.x.coins1.99"}));
    EXPECT_EQ(Packs::productIds("com.x.", Currency::Gems).back(), "com.x.gems1.99");
    // The price text keeps two decimals even for a whole amount. Identifiers end in this text, so
    // a change of format would change them too.
    EXPECT_EQ(Packs::priceText(5), "5.00");
}

TEST(ShopPacks, IdentifierLeadsBackToItsPackUnderTheSamePrefixOnly) {
    auto found = Packs::byProductId("com.x.", "com.x.gems49.99");
    // An assertion that stops the test, because the next lines dereference the result.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->currency, Currency::Gems);
    EXPECT_EQ(found->pack.amount, 350);
    // Each identifier fails in its own way: another prefix, a price cut short, a price no pack
    // has, no prefix, and no text. The lookup must match the whole identifier, not just its
    // beginning.
    for (const char* id : {"com.y.gems49.99", "com.x.gems49.9", "com.x.gems2.99", "gems49.99", ""})
        EXPECT_FALSE(Packs::byProductId("com.x.", id)) << id;
}

TEST(ShopPacks, CreditStopsAtTheLargestCount) {
    EXPECT_EQ(Packs::credited(300'000, 4'000'000'000), 4'000'300'000);
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // Only 10 below the limit, so a plain addition would overflow, which is undefined for signed
    // integers; the credit has to be capped instead of wrapping to a negative balance.
    EXPECT_EQ(Packs::credited(Max - 10, 4'000'000'000), Max);
}

} // namespace
