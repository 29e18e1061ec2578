#pragma once
// The desktop sandbox store: a store service for the window build that
// charges nothing. It offers the "google" store, is always active, lists
// every pack identifier of its prefix under the pack's name, and answers a
// purchase through an in-game confirmation ("Cancel" / "Buy") with
// "cancelled" or "purchased". It keeps no account, prints nothing and
// finishing a transaction does nothing.
//
// Contracts:
// - purchase() never answers from inside the call: the answer comes from the
//   alert's button, or (an identifier that is no pack's) from a timer with
//   no delay, as "failed".
// - Answers go to the handler of the latest init(); none before the first.
#include "engine/Engine.h"
#include "engine/Services.h"

#include <string>
#include <vector>

namespace shop {

class SandboxStore : public eng::StoreService {
public:
    static constexpr const char* StoreName = "google";

    // `prefix`: the product prefix of StoreName (from the settings).
    SandboxStore(eng::Engine& engine, std::string prefix);

    std::vector<std::string> availableStores() override { return {StoreName}; }
    void init(const std::string& storeName, TransactionHandler handler) override;
    bool isActive() override { return true; }
    bool canMakePurchases() override { return true; }
    bool canLoadProducts() override { return true; }
    void loadProducts(const std::vector<std::string>& ids, ProductsHandler handler) override;
    void purchase(const std::vector<std::string>& ids) override;
    void finishTransaction(const eng::StoreTransaction&) override {}

private:
    void report(eng::StoreTransaction transaction);

    eng::Engine& engine_;
    std::string prefix_;
    TransactionHandler handler_;
};

} // namespace shop
