#pragma once
// The coin shop `SceneBuyCoins` and the gem shop `SceneBuyGems`: one modal
// overlay given its currency. Seven packs drawn in the shop picture, an
// invisible touch area per row, a marker beside the selected row, a tab that
// switches to the other shop, `Buy` and `Back`. The coin shop also carries
// the special offer (row 5 on a full-screen picture, `buyAd` and `exitAd`),
// shown when it is opened with ShopOpening{.showBuyAd = true}.
//
// Contracts:
// - Every opening builds the shop afresh: row 4 selected (5 in the special
//   offer), the product list empty until it is loaded 1000 ms after enter.
// - On enter the store service is initialised ("apple" when offered, else
//   "google") with a handler that outlives the shop, so a purchase the store
//   reports after the shop has closed is still credited and finished.
// - A purchase credits the pack the transaction names (its product
//   identifier); a transaction that names none of the packs credits the row
//   selected when it is reported. Each credit is saved at once and clears
//   `showReview` and `showBuyAd`.
// - Every notice is an alert "Notice" with the one button "OK".
// - A tap on a row selects it; a tap on its price pill selects it and buys
//   it, as `Buy` does. The selected row is lit by a gold highlight.
// - Object names: `Back`, `Buy`, `buyAd`, `exitAd`, `Row1`..`Row7`, the
//   pills `Pill1`..`Pill7`, `Tab`, markers `Marker1`..`Marker7`, the
//   highlights `RowHighlight1`..`RowHighlight7` (only the selected one shows).
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "shop/ShopOpening.h"
#include "shop/ShopPacks.h"
#include "ui/UtilityImage.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shop {

inline constexpr const char* CoinShop = "SceneBuyCoins";
inline constexpr const char* GemShop = "SceneBuyGems";

class SceneShop : public eng::Scene {
public:
    SceneShop(app::GameContext& game, Currency currency);

    void create(const eng::Params& params) override;
    void enter(const eng::Params& params) override;
    void exit() override;
    bool closableByEscape() const override { return true; }

    Currency currency() const { return currency_; }
    bool specialOffer() const { return specialOffer_; }
    int selectedRow() const;
    // What the store listed (or the shop built) for this opening.
    const std::vector<eng::StoreProduct>& products() const;

    // What one opening shares with the store's callbacks.
    struct State;

private:
    void selectRow(int row);
    void setRowsActive(bool active);
    void loadProducts();
    void buy();
    void switchShop();
    void onButton(const eng::ButtonEvent& event);

    app::GameContext& game_;
    Currency currency_;
    ui::UtilityImage image_;
    std::shared_ptr<State> state_;
    bool specialOffer_ = false;
    std::array<eng::Rect*, PackCount> rows_{};
    std::array<eng::Picture*, PackCount> markers_{};
    std::array<eng::Rect*, PackCount> pills_{};
    std::array<eng::Rect*, PackCount> highlights_{};
    eng::Rect* tab_ = nullptr;
    eng::Group* offer_ = nullptr;
    eng::Rect* offerBackdrop_ = nullptr;
    std::map<std::string, eng::Button*> buttons_;
};

} // namespace shop
