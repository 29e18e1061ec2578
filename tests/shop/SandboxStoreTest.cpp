// The desktop sandbox store: its listing, its confirmation and its answers,
// alone and behind the running shop.
#include "shop/SandboxStore.h"

#include "engine/headless/Harness.h"
#include "shop/ShopPacks.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using shop::Currency;
// Ends in a dot because identifiers are joined with no separator: prefix, currency word, price, as
// in com.example.test.coins189.99.
constexpr const char* Prefix = "com.example.test.";

// Each test gets a new store wired to its own harness, and each transaction the store reports is
// appended to answers. The harness is declared before the store because the store's constructor
// takes its engine.
struct Sandbox : ::testing::Test {
    Sandbox() : store(harness.engine(), Prefix) {
        store.init("google", [this](const eng::StoreTransaction& t) { answers.push_back(t); });
    }
    headless::Harness harness;
    shop::SandboxStore store;
    std::vector<eng::StoreTransaction> answers;
};

TEST_F(Sandbox, OffersGoogleAndAllowsEverything) {
    EXPECT_EQ(store.availableStores(), std::vector<std::string>{"google"});
    EXPECT_TRUE(store.isActive());
    EXPECT_TRUE(store.canMakePurchases());
    EXPECT_TRUE(store.canLoadProducts());
}

TEST_F(Sandbox, ListsItsPacksUnderThePackNamesAndNothingElse) {
    const std::string coins = shop::Packs::productId(Prefix, Currency::Coins, 1);
    const std::string gems = shop::Packs::productId(Prefix, Currency::Gems, 7);
    std::vector<eng::StoreProduct> valid;
    std::vector<std::string> invalid;
    // Two real packs are mixed with two near misses: a price that exists but under a foreign
    // prefix, and the right prefix with a price no pack has. The handler has to run before
    // loadProducts returns, since the checks below follow without advancing the clock.
    store.loadProducts({coins, "other.prefix.coins1.99", gems, std::string(Prefix) + "coins2.50"},
                       [&](const auto& v, const auto& i) { valid = v, invalid = i; });
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0].productIdentifier, coins);
    EXPECT_EQ(valid[0].title, "Super Mega Coins Package");
    EXPECT_EQ(valid[0].localizedPrice, "$189.99");
    EXPECT_EQ(valid[1].title, "Mini Gems Package");
    EXPECT_EQ(invalid, (std::vector<std::string>{"other.prefix.coins1.99", std::string(Prefix) + "coins2.50"}));
}

TEST_F(Sandbox, APurchaseAsksFirstAndAnswersWithTheButtonPressed) {
    struct Case {
        const char* button;
        const char* state;
    };
    for (const Case c : {Case{"Buy", "purchased"}, Case{"Cancel", "cancelled"}}) {
        SCOPED_TRACE(c.button);
        // Both cases share one store, so the answer of the Buy pass must go before the Cancel pass
        // counts its own.
        answers.clear();
        const std::string id = shop::Packs::productId(Prefix, Currency::Gems, 4);
        store.purchase({id});
        // purchase() only raises the alert; the transaction is reported when a button is pressed,
        // and then at once, with no time advanced.
        EXPECT_TRUE(answers.empty());
        const eng::Alert* a = harness.engine().alerts.top();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->title, "Confirm Purchase");
        EXPECT_EQ(a->message, "Buy Deluxe Gems Package for $19.99? (sandbox: no money is charged)");
        EXPECT_EQ(a->buttons, (std::vector<std::string>{"Cancel", "Buy"}));
        ASSERT_TRUE(harness.pressAlert(c.button));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].state, c.state);
        EXPECT_EQ(answers[0].productIdentifier, id);
    }
}

TEST_F(Sandbox, AnUnknownProductFailsWithoutAsking) {
    store.purchase({"com.example.test.coins3.33"});
    EXPECT_FALSE(harness.alertOpen());
    EXPECT_TRUE(answers.empty());
    // The failure is not delivered from inside purchase() but on a later tick, so a caller is not
    // called back while still making the request.
    harness.advanceMs(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].state, "failed");
    EXPECT_FALSE(answers[0].errorString.empty());
}

TEST_F(Sandbox, AnswersGoToTheLatestHandler) {
    int first = 0, second = 0;
    store.init("google", [&](const eng::StoreTransaction&) { ++first; });
    store.purchase({shop::Packs::productId(Prefix, Currency::Coins, 7)});
    // Registered between the request and the button press, so the count shows that the handler is
    // chosen when the answer is given, not when the purchase starts.
    store.init("google", [&](const eng::StoreTransaction&) { ++second; });
    harness.pressAlert("Buy");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(SandboxInTheGame, TheShopBuysThroughTheConfirmation) {
    morvane::testing::GameHarness h;
    shop::SandboxStore store(h.engine(), h.game().settings.googleProductPrefix);
    // The store is put in place before the overlay opens, because the shop initialises its store
    // and requests the products from it.
    h.engine().store = &store;
    h.engine().scenes.showOverlay("SceneBuyCoins");
    h.advanceMs(1300);
    ASSERT_TRUE(h.tap("Row6"));
    ASSERT_TRUE(h.tap("Buy"));
    ASSERT_NE(h.alert(), nullptr);
    EXPECT_EQ(h.alert()->message, "Buy Large Coins Package for $4.99? (sandbox: no money is charged)");
    ASSERT_TRUE(h.pressAlert("Buy"));
    ASSERT_NE(h.alert(), nullptr);
    EXPECT_EQ(h.alert()->message, "Transaction successful!");
    // The starting 300,000 plus row 6's 1,200,000 gives 1,500,000, read from disk to show that the
    // purchase was also saved.
    EXPECT_EQ(h.profileOnDisk().totalAmount, 300'000 + 1'200'000);
    h.pressAlert("OK");

    // Row 6 is still selected, so a cancelled second purchase must leave the total at 1,500,000
    // rather than 2,700,000.
    ASSERT_TRUE(h.tap("Buy"));
    ASSERT_TRUE(h.pressAlert("Cancel"));
    EXPECT_EQ(h.alert()->message, "Transaction cancelled by user.");
    EXPECT_EQ(h.game().gameSettings.totalAmount, 300'000 + 1'200'000);
}

} // namespace
