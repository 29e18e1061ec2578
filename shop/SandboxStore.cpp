/*
 * Answers store calls locally: identifiers are looked up among the packs of one prefix, and each
 * purchase ends in report(), which passes the result to the handler kept by init(). Purchase
 * answers arrive through callbacks that capture this, so the store has to outlive open alerts and
 * pending timers.
 */
#include "shop/SandboxStore.h"

#include "shop/ShopPacks.h"

namespace shop {

namespace {
// Buttons are counted from 1 in the order given to the alert.
constexpr int BuyButton = 2;
}

SandboxStore::SandboxStore(eng::Engine& engine, std::string prefix) : engine_(engine), prefix_(std::move(prefix)) {}

void SandboxStore::init(const std::string&, TransactionHandler handler) { handler_ = std::move(handler); }

void SandboxStore::loadProducts(const std::vector<std::string>& ids, ProductsHandler handler) {
    std::vector<eng::StoreProduct> valid;
    std::vector<std::string> invalid;
    for (const std::string& id : ids) {
        if (auto found = Packs::byProductId(prefix_, id)) {
            valid.push_back({.productIdentifier = id, .title = std::string(found->pack.name),
                             .localizedPrice = "$" + Packs::priceText(found->pack.price)});
        } else {
            invalid.push_back(id);
        }
    }
    // Called before loadProducts returns, also for an empty request; both lists keep the order of
    // the identifiers.
    if (handler) handler(valid, invalid);
}

void SandboxStore::purchase(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        auto found = Packs::byProductId(prefix_, id);
        if (!found) {
            // The identifier is captured by value, since the caller's list may be gone when the
            // timer fires.
            engine_.scheduler.after(engine_.gameOwner(), 0, [this, id] {
                report({.state = "failed", .productIdentifier = id, .errorType = "sandbox",
                        .errorString = "Unknown product"});
            });
            continue;
        }
        engine_.alerts.show({.title = "Confirm Purchase",
                             .message = "Buy " + std::string(found->pack.name) + " for $" +
                                        Packs::priceText(found->pack.price) + "? (sandbox: no money is charged)",
                             .buttons = {"Cancel", "Buy"},
                             .onComplete = [this, id](int index) {
                                 // Every index other than Buy counts as a cancellation.
                                 report({.state = index == BuyButton ? "purchased" : "cancelled",
                                         .productIdentifier = id, .errorType = "", .errorString = ""});
                             },
                             .defaultButton = BuyButton,
                             .cancelButton = 1});
    }
}

void SandboxStore::report(eng::StoreTransaction transaction) {
    // Copied: the handler may re-initialise the store from inside.
    if (TransactionHandler handler = handler_) handler(transaction);
}

} // namespace shop
