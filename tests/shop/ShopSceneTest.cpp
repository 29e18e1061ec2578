// The coin and gem shops in the running game: opening, rows, buying, the
// store's answers, switching, closing and the special offer.
#include "tests/support/GameHarness.h"

#include "shop/SceneShop.h"
#include "shop/ShopPacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using morvane::testing::GameHarness;
using shop::Currency;

constexpr const char* CoinShop = "SceneBuyCoins";
constexpr const char* GemShop = "SceneBuyGems";
// Enter runs after the lobby's 150 ms zoom; products load 1000 ms later.
constexpr double Loaded = 150 + 1000 + 50;
// Scene changes apply at the start of the next frame.
constexpr double Frame = 1000.0 / 30;

// The harness's recording store, listed the way a real store lists the
// packs: under their pack names. Everything else goes to the recording
// store, so its records and answers are the test's to read and drive.
class ListedStore : public eng::StoreService {
public:
    // Keeps a reference to the inner store, which belongs to the harness and must outlive this
    // wrapper.
    ListedStore(headless::HeadlessStore& inner, std::string prefix) : inner(inner), prefix(std::move(prefix)) {}

    std::vector<std::string> availableStores() override { return inner.availableStores(); }
    void init(const std::string& name, TransactionHandler h) override { inner.init(name, std::move(h)); }
    // Unset, active passes on the inner store's answer; a test sets it to force either result,
    // even in the middle of a scene.
    bool isActive() override { return active.value_or(inner.isActive()); }
    bool canMakePurchases() override { return inner.canMakePurchases(); }
    bool canLoadProducts() override { return canLoad && inner.canLoadProducts(); }
    void loadProducts(const std::vector<std::string>& ids, ProductsHandler handler) override {
        // The lambda holds its own copy of the handler and a pointer to this wrapper, so it works
        // if the inner store answers after loadProducts has returned, provided the wrapper still
        // exists. The valid list is taken by value so that its titles can be rewritten; a product
        // that matches no pack keeps the title it came with.
        inner.loadProducts(ids, [this, handler](std::vector<eng::StoreProduct> valid, const std::vector<std::string>& invalid) {
            for (auto& p : valid)
                if (auto found = shop::Packs::byProductId(prefix, p.productIdentifier)) p.title = found->pack.name;
            handler(valid, invalid);
        });
    }
    void purchase(const std::vector<std::string>& ids) override { inner.purchase(ids); }
    void finishTransaction(const eng::StoreTransaction& t) override { inner.finishTransaction(t); }

    headless::HeadlessStore& inner;
    std::string prefix;
    std::optional<bool> active;
    bool canLoad = true;
};

// A fresh game in the lobby with the listed store, and the shop's handles.
struct ShopGame {
    // Replaces the engine's store before any shop is opened, so the shop talks to the wrapper from
    // its first call.
    ShopGame() : listed(h.harness().store(), h.game().settings.googleProductPrefix) { h.engine().store = &listed; }

    headless::HeadlessStore& store() { return h.harness().store(); }
    app::GameSettings& profile() { return h.game().gameSettings; }
    std::string id(Currency c, int row) { return shop::Packs::productId(listed.prefix, c, row); }

    // Opened as the lobby opens it.
    void open(const char* name, eng::Params params = eng::Params{}, double time = 150) {
        h.engine().scenes.showOverlay(name, {.effect = "zoomOutIn", .time = eng::ms(time), .isModal = true,
                                             .params = std::move(params)});
        h.harness().advanceFrames(1); // the change applies at the next frame
    }
    void openOffer() { open(CoinShop, shop::ShopOpening{.showBuyAd = true}, 0); }

    // Needs an open overlay, as the pointer is dereferenced unchecked. If the overlay is not a
    // shop, the cast to a reference throws std::bad_cast.
    shop::SceneShop& shown() { return dynamic_cast<shop::SceneShop&>(*h.engine().scenes.overlay()); }

    // Taps the button and lets the store answer.
    void buyWith(const char* button = "Buy") {
        // A failed ASSERT returns from this helper only; the calling test carries on to its next
        // line.
        ASSERT_TRUE(h.tap(button));
        h.advanceMs(1);
    }
    std::string notice() {
        const eng::Alert* a = h.alert();
        // The placeholder text turns a missing alert into a readable mismatch in the caller's
        // comparison instead of a null dereference.
        if (!a) return "<no alert>";
        EXPECT_EQ(a->title, "Notice");
        EXPECT_EQ(a->buttons, std::vector<std::string>{"OK"});
        return a->message;
    }
    // Returns the row whose marker is shown, or 0 when none is. It goes through all the rows
    // instead of stopping at the first hit, so that a second visible marker is reported as well.
    int visibleMarker() {
        int shownRow = 0;
        for (int row = 1; row <= shop::PackCount; ++row) {
            eng::DisplayObject* m = h.engine().scenes.overlay()->view().findByName("Marker" + std::to_string(row));
            if (m && m->isVisible) {
                EXPECT_EQ(shownRow, 0) << "two markers shown";
                shownRow = row;
            }
        }
        return shownRow;
    }

    // Must stay above listed: members are built in declaration order, and the wrapper is
    // constructed from this harness's store and the game's product prefix.
    GameHarness h;
    ListedStore listed;
};

// Inheriting ShopGame gives the tests its helpers without a prefix and a new game each.
// ShopRefusals uses ShopGame directly because it needs several games within one test.
class Shop : public ::testing::Test, public ShopGame {};

TEST_F(Shop, BuyingBeforeTheProductsLoadIsUnavailable) {
    open(CoinShop);
    // Counting the opening frame, about 933 ms have passed, short of the 1150 ms at which the
    // products load. The later wait of 300 ms takes the clock past that point.
    h.advanceMs(900);
    buyWith();
    EXPECT_EQ(notice(), "This product is currently unavailable.");
    EXPECT_TRUE(store().purchases.empty());
    ASSERT_TRUE(h.pressAlert("OK"));
    h.advanceMs(Loaded - 900);
    EXPECT_EQ(store().productRequests.back(), shop::Packs::productIds(listed.prefix, Currency::Coins));
    buyWith();
    // Exactly one entry, for the preselected row 4: the refused first tap was neither sent to the
    // store nor kept for later.
    EXPECT_EQ(store().purchases, std::vector<std::string>{id(Currency::Coins, 4)});
}

TEST_F(Shop, OpeningSelectsItsDefaultRowAndBuyingCreditsIt) {
    struct Case {
        const char* shop;
        bool offer;
        int row;
        std::int64_t coins, gems;
    };
    for (const Case c : {Case{CoinShop, false, 4, 12'500'000, 0}, Case{GemShop, false, 4, 0, 130},
                         Case{CoinShop, true, 5, 4'000'000, 0}}) {
        SCOPED_TRACE(std::string(c.shop) + (c.offer ? " offer" : ""));
        // The cases share one profile, so gains are measured against the balance before each.
        // Coins go from 300,000 to 12,800,000 in the first case and to 16,800,000 in the third.
        const std::int64_t coins = profile().totalAmount, gems = profile().totalGem;
        if (c.offer) openOffer(); else open(c.shop);
        h.advanceMs(Loaded);
        EXPECT_EQ(shown().selectedRow(), c.row);
        EXPECT_EQ(visibleMarker(), c.row);
        buyWith(c.offer ? "buyAd" : "Buy");
        EXPECT_EQ(notice(), "Transaction successful!");
        EXPECT_EQ(profile().totalAmount - coins, c.coins);
        EXPECT_EQ(profile().totalGem - gems, c.gems);
        // Each purchase handed to the store must also be finished, or a real store would keep
        // reporting the transaction.
        EXPECT_EQ(store().finished.size(), store().purchases.size());
        h.pressAlert("OK");
        h.engine().scenes.hideOverlay();
        // Hiding takes effect on the next frame, so one passes before the next case opens its
        // shop.
        h.advanceMs(Frame);
    }
    // One initialisation for each of the three openings, the offer included.
    EXPECT_EQ(store().initCalls, (std::vector<std::string>{"google", "google", "google"}));
}

TEST_F(Shop, TheNewlySelectedRowIsBoughtAndTheLargestPackFitsInTheCount) {
    open(CoinShop);
    h.advanceMs(Loaded);
    ASSERT_TRUE(h.tap("Row7"));
    EXPECT_EQ(visibleMarker(), 7);
    buyWith();
    EXPECT_EQ(profile().totalAmount, 300'000 + 220'000);
    h.pressAlert("OK");

    ASSERT_TRUE(h.tap("Row1"));
    buyWith();
    EXPECT_EQ(store().purchases.back(), id(Currency::Coins, 1));
    // 520,000 plus 4,000,000,000 passes the signed 32-bit range. The same figure is read back from
    // disk, so the saved form must hold 64 bits as well.
    EXPECT_EQ(profile().totalAmount, 4'000'520'000);
    EXPECT_EQ(h.profileOnDisk().totalAmount, 4'000'520'000);
}

TEST_F(Shop, ARowsPricePillBuysThatRowAndItsHighlightFollowsTheSelection) {
    // Works like visibleMarker, but on the highlights: 0 when none is lit, and an error when two
    // are.
    auto highlighted = [&] {
        int lit = 0;
        for (int row = 1; row <= shop::PackCount; ++row) {
            eng::DisplayObject* o = h.engine().scenes.overlay()->view().findByName("RowHighlight" + std::to_string(row));
            if (o && o->isVisible) {
                EXPECT_EQ(lit, 0) << "two rows lit";
                lit = row;
            }
        }
        return lit;
    };
    struct Case {
        const char* shop;
        int row;
        std::int64_t coins, gems;
    };
    for (const Case c : {Case{CoinShop, 2, 200'000'000, 0}, Case{GemShop, 7, 0, 10}}) {
        SCOPED_TRACE(c.shop);
        const std::int64_t coins = profile().totalAmount, gems = profile().totalGem;
        open(c.shop);
        h.advanceMs(Loaded);
        EXPECT_EQ(highlighted(), 4);
        // The pill lies on its row, at its right end.
        const std::string pill = "Pill" + std::to_string(c.row), row = "Row" + std::to_string(c.row);
        // Vertically the pill may overhang its row by one unit. Horizontally it must start right
        // of the row's middle and end within the row.
        const auto p = h.find(pill)->contentBounds(), r = h.find(row)->contentBounds();
        EXPECT_GE(p.yMin, r.yMin - 1);
        EXPECT_LE(p.yMax, r.yMax + 1);
        EXPECT_GT(p.xMin, (r.xMin + r.xMax) / 2);
        EXPECT_LE(p.xMax, r.xMax);
        // One tap both selects the row and buys it; the row was not selected beforehand, as row 4
        // was lit until now.
        buyWith(pill.c_str());
        EXPECT_EQ(shown().selectedRow(), c.row);
        EXPECT_EQ(highlighted(), c.row);
        EXPECT_EQ(visibleMarker(), c.row);
        // This compares pointers, not text. It works because the cases store the CoinShop constant
        // itself; a case with its name spelled out as a literal might not compare equal.
        EXPECT_EQ(store().purchases.back(), id(c.shop == CoinShop ? Currency::Coins : Currency::Gems, c.row));
        EXPECT_EQ(notice(), "Transaction successful!");
        EXPECT_EQ(profile().totalAmount - coins, c.coins);
        EXPECT_EQ(profile().totalGem - gems, c.gems);
        h.pressAlert("OK");
        // The rest of the row only selects it.
        const std::size_t bought = store().purchases.size();
        // Row 1 was not selected, so the highlight has to move while the purchase count stays the
        // same and no notice opens.
        ASSERT_TRUE(h.tap("Row1"));
        h.advanceMs(1);
        EXPECT_EQ(highlighted(), 1);
        EXPECT_EQ(store().purchases.size(), bought);
        EXPECT_EQ(h.alert(), nullptr);
        h.engine().scenes.hideOverlay();
        h.advanceMs(Frame);
    }
}

TEST_F(Shop, APurchaseTurnsOffTheRatingPromptAndTheOfferInTheSavedProfile) {
    // Both flags must start out true, or finding them false after the purchase would prove
    // nothing.
    ASSERT_TRUE(profile().showReview);
    ASSERT_TRUE(profile().showBuyAd);
    open(GemShop);
    h.advanceMs(Loaded);
    h.tap("Row2");
    buyWith();
    const app::GameSettings disk = h.profileOnDisk();
    // 10 gems at the start plus row 2's 750 makes 760.
    EXPECT_EQ(disk.totalGem, 10 + 750);
    EXPECT_FALSE(disk.showReview);
    EXPECT_FALSE(disk.showBuyAd);
    EXPECT_FALSE(profile().showReview);
}

TEST_F(Shop, StoreAnswersOtherThanPurchasedCreditNothingAndAreFinished) {
    struct Case {
        const char* state;
        const char* message;
    };
    // A state the shop has no message for, here restored, ends in the unknown event notice and
    // must not be mistaken for a purchase. The failure notice carries the error's type and text.
    for (const Case c : {Case{"cancelled", "Transaction cancelled by user."},
                         Case{"failed", "Transaction failed, type: headless The purchase failed."},
                         Case{"restored", "Unknown event"}}) {
        SCOPED_TRACE(c.state);
        store().purchaseResult = c.state;
        // The store's records grow over the whole loop, so each case compares with the count
        // before its own purchase.
        const std::size_t finished = store().finished.size();
        open(CoinShop);
        h.advanceMs(Loaded);
        buyWith();
        EXPECT_EQ(notice(), c.message);
        // The fixed 300,000 holds in each pass because no earlier case may have credited anything.
        EXPECT_EQ(profile().totalAmount, 300'000);
        EXPECT_TRUE(profile().showBuyAd);
        // Transactions that credit nothing are finished too, and exactly once.
        ASSERT_EQ(store().finished.size(), finished + 1);
        EXPECT_EQ(store().finished.back().state, c.state);
        h.pressAlert("OK");
        h.engine().scenes.hideOverlay();
        h.advanceMs(Frame);
    }
}

TEST(ShopRefusals, RefusalsOfTheStoreAreNoticesAndChargeNothing) {
    struct Case {
        const char* what;
        // Runs before the shop opens, so the store is already in its altered state when the shop
        // picks and initialises it.
        std::function<void(ShopGame&)> arrange;
        const char* message;
        // The stores the shop is expected to initialise. Cases that leave this out expect google;
        // the empty list means that no store was initialised at all.
        std::vector<std::string> inits = {"google"};
    };
    // The shop finds a product by its title, so foreign titles make a pack unavailable even when
    // its identifier is valid. An invalid identifier blocks its own pack only: with row 3 invalid
    // the preselected row 4 still sells, with row 4 invalid it does not.
    const Case cases[] = {
        {"purchases not allowed", [](ShopGame& t) { t.store().purchasesAllowed = false; },
         "Store purchases are not available, please try again later"},
        {"neither store offered", [](ShopGame& t) { t.store().stores = {"amazon"}; },
         "This product is currently unavailable.", {}},
        {"apple before google", [](ShopGame& t) { t.store().stores = {"google", "apple"}; }, "Transaction successful!",
         {"apple"}},
        {"titles that are not the pack names",
         [](ShopGame& t) {
             // The engine is then pointed at the inner store, because the wrapper would replace
             // these titles with the pack names.
             t.store().titleOf = [](const std::string& id) { return "Listing " + id; };
             t.h.engine().store = &t.store();
         },
         "This product is currently unavailable."},
        {"some other pack invalid", [](ShopGame& t) { t.store().invalidIds = {t.id(Currency::Coins, 3)}; },
         "Transaction successful!"},
        {"this pack invalid", [](ShopGame& t) { t.store().invalidIds = {t.id(Currency::Coins, 4)}; },
         "This product is currently unavailable."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopGame t; // each case on a game of its own
        c.arrange(t);
        t.open(CoinShop);
        t.h.advanceMs(Loaded);
        t.buyWith();
        EXPECT_EQ(t.notice(), c.message);
        EXPECT_EQ(t.store().initCalls, c.inits);
        // The expected message decides the rest: success means one purchase and 12,800,000 coins,
        // any other notice no purchase and the untouched 300,000.
        const bool bought = std::string(c.message) == "Transaction successful!";
        EXPECT_EQ(t.store().purchases.size(), bought ? 1u : 0u);
        EXPECT_EQ(t.profile().totalAmount, bought ? 300'000 + 12'500'000 : 300'000);
    }
}

TEST_F(Shop, AnInactiveStoreAtTheMomentOfBuyingIsNotSupported) {
    open(CoinShop);
    h.advanceMs(Loaded);
    // Switched off only after the products have loaded, which shows that the shop asks the store
    // again at the tap and does not rely on what it learned when opening.
    listed.active = false;
    buyWith();
    EXPECT_EQ(notice(), "In-app purchases is not supported on this device.");
    EXPECT_TRUE(store().purchases.empty());
}

TEST_F(Shop, AStoreThatCannotListProductsIsListedByTheShop) {
    // With listing refused, the shop must send no product request and fill the list from the pack
    // table itself: all seven rows in order, with the usual titles and identifiers, so that buying
    // works as before.
    listed.canLoad = false;
    open(GemShop);
    h.advanceMs(Loaded);
    EXPECT_TRUE(store().productRequests.empty());
    ASSERT_EQ(shown().products().size(), 7u);
    EXPECT_EQ(shown().products()[0].title, "Super Mega Gems Package");
    EXPECT_EQ(shown().products()[0].productIdentifier, id(Currency::Gems, 1));
    buyWith();
    EXPECT_EQ(store().purchases, std::vector<std::string>{id(Currency::Gems, 4)});
    EXPECT_EQ(profile().totalGem, 10 + 130);
}

TEST_F(Shop, TheTabSwitchesShopsAndTheCoinShopComesBackInNormalMode) {
    // The offer is shown and closed first so that any offer state left behind would surface when
    // the tab brings the coin shop back.
    openOffer();
    h.engine().scenes.hideOverlay();
    open(GemShop);
    h.advanceMs(200); // the rows and the tab respond once the shop has appeared
    ASSERT_TRUE(h.tap("Tab"));
    h.advanceMs(Frame);
    ASSERT_EQ(h.overlay(), CoinShop);
    EXPECT_FALSE(shown().specialOffer());
    EXPECT_FALSE(h.find("buyAd")->effectivelyVisible());
    // Row 4 is the normal default; row 5 here would mean that the offer's selection had survived.
    EXPECT_EQ(shown().selectedRow(), 4);
    h.tap("Row6");
    EXPECT_EQ(shown().selectedRow(), 6);

    ASSERT_TRUE(h.tap("Tab"));
    h.advanceMs(Frame);
    EXPECT_EQ(h.overlay(), GemShop);
    // The selection is not carried between shops: row 6 was chosen in the coin shop, yet the gem
    // shop starts at row 4.
    EXPECT_EQ(shown().selectedRow(), 4);
}

TEST_F(Shop, InTheSpecialOfferRowsTabAndTheHiddenShopDoNotRespond) {
    openOffer();
    h.advanceMs(10);
    // The offer covers the shop; beneath it the rows and the tab listen to nothing.
    for (const char* name : {"Row1", "Row4", "Row7", "Pill1", "Pill7", "Tab"}) EXPECT_FALSE(h.find(name)->onTouch) << name;
    for (const char* name : {"Row1", "Row7", "Pill4", "Tab", "Back", "Buy"}) {
        SCOPED_TRACE(name);
        // The result is not checked, since the offer may cover the named object and take the tap
        // itself. Six passes of one frame add about 200 ms, so the products are still not loaded
        // when the loop ends.
        h.tap(name);
        h.advanceMs(Frame);
        // What lies over the rows is the offer itself, not yet buyable.
        if (h.alert()) {
            EXPECT_EQ(notice(), "This product is currently unavailable.");
            h.pressAlert("OK");
        }
        EXPECT_EQ(h.overlay(), CoinShop);
        EXPECT_EQ(shown().selectedRow(), 5);
    }
    EXPECT_TRUE(store().purchases.empty());
    h.advanceMs(Loaded);
    buyWith("buyAd");
    EXPECT_EQ(store().purchases, std::vector<std::string>{id(Currency::Coins, 5)});
    h.pressAlert("OK");
    // Leaving the offer closes the whole overlay and does not uncover the normal shop beneath it.
    ASSERT_TRUE(h.tap("exitAd"));
    h.advanceMs(Frame);
    EXPECT_EQ(h.overlay(), "");
}

TEST_F(Shop, BackAndEscapeCloseTheShop) {
    open(CoinShop);
    h.advanceMs(200);
    ASSERT_TRUE(h.tap("Back"));
    h.advanceMs(Frame);
    EXPECT_EQ(h.overlay(), "");
    open(GemShop);
    h.advanceMs(200);
    h.engine().key("escape");
    h.advanceMs(Frame);
    EXPECT_EQ(h.overlay(), "");
    // The shop was only an overlay, so closing it leaves the lobby as the current scene.
    EXPECT_EQ(h.currentScene(), "SceneMenu");
}

TEST_F(Shop, TheLobbyTopBarOpensBothShops) {
    h.advanceMs(500);
    // The lobby's coin button has the same name as the shop's purchase button; with no overlay
    // open, this tap reaches the lobby's. Buy2 is its counterpart for gems.
    ASSERT_TRUE(h.tap("Buy"));
    h.advanceMs(200);
    EXPECT_EQ(h.overlay(), CoinShop);
    h.tap("Back");
    h.advanceMs(200);
    ASSERT_TRUE(h.tap("Buy2"));
    h.advanceMs(200);
    EXPECT_EQ(h.overlay(), GemShop);
}

// The store may answer while its own dialog is up, long after the tap.
TEST_F(Shop, ThePackPaidForIsCreditedWhateverTheRowAndEvenAfterClosing) {
    store().purchaseResult = ""; // answered by hand
    open(CoinShop);
    h.advanceMs(Loaded);
    h.tap("Row7");
    buyWith();
    h.tap("Row1");
    // Row 1 is selected by now, but the transaction names row 7, so 220,000 coins are credited and
    // not 4,000,000,000.
    store().complete(id(Currency::Coins, 7), "purchased");
    EXPECT_EQ(profile().totalAmount, 300'000 + 220'000);
    h.pressAlert("OK");

    h.tap("Row2");
    buyWith();
    h.tap("Back");
    h.advanceMs(200);
    ASSERT_EQ(h.overlay(), "");
    // The shop is already closed, so the handler given to the store must still credit, save and
    // show the notice without its scene. The total becomes 200,520,000.
    store().complete(id(Currency::Coins, 2), "purchased");
    EXPECT_EQ(notice(), "Transaction successful!");
    EXPECT_EQ(h.profileOnDisk().totalAmount, 300'000 + 220'000 + 200'000'000);
    EXPECT_EQ(store().finished.size(), 2u);
}

TEST_F(Shop, ATransactionNamingNoPackCreditsTheSelectedRow) {
    store().purchaseResult = "";
    open(GemShop);
    h.advanceMs(Loaded);
    h.tap("Row6");
    buyWith();
    // With no pack to look up, the credit falls back to the selected row: row 6 holds 28 gems,
    // which makes 38 with the starting 10.
    store().complete("", "purchased");
    EXPECT_EQ(profile().totalGem, 10 + 28);
}

} // namespace
