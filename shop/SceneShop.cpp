/*
 * Runs both currency shops from one class. create() builds every object hidden or inert, enter()
 * decides between the normal shop and the special offer, arms the touch handlers, connects the
 * store and schedules the product list, and exit() disarms the rows. Rows, pills and buttons all
 * lead to selectRow() and buy(), which match the selected pack to a listed product by title and
 * hand its identifier to the store. The outcome comes back separately through
 * State::onTransaction, which credits the balance and saves. State is shared by pointer between
 * the scene and the store's callbacks, so it must exist before selectRow(), loadProducts() or
 * buy() runs.
 */
#include "shop/SceneShop.h"

#include "app/Settings.h"

#include <algorithm>

namespace shop {

namespace {
using G = app::GameTables;

constexpr double BackdropOpacity = 0.3;
constexpr ui::Location PictureAt{0, 9};
// Rows: two columns of four places, the packs largest first down the left
// column and on down the right, the Buy button in the last place. Each is a
// touch area 264 × 48, every 57 units down from y = −45, a finger's height
// even on a phone held sideways; they match the rows drawn in the shop picture.
constexpr double ColumnLeft[] = {-272, 8};
constexpr int RowsPerColumn = 4;
// With a pitch of 57 and a height of 48, neighbouring touch areas are 9 units apart and cannot
// both contain one tap.
constexpr double RowWidth = 264;
constexpr double RowHeight = 48;
constexpr double FirstRowY = -45;
constexpr double RowPitch = 57;
constexpr double MarkerScale = 0.5;
constexpr double MarkerInset = 3;
// The price pill drawn in each row's lower line, at its right end.
constexpr double PillOffsetX = 212;  // its centre, from the row's left edge
// Relative to the row's centre line. The pill spans 167 to 257 across and −1 to 23 down, so it
// stays inside the row's 264 × 48 area.
constexpr double PillOffsetY = 11;
constexpr double PillWidth = 90;
constexpr double PillHeight = 24;
// The selected row's highlight: a gold wash with a bright rim, a little
// taller than the row.
constexpr double HighlightHeight = 51;
constexpr eng::Color HighlightFill{1.0, 0.80, 0.25, 0.22};
constexpr eng::Color HighlightRim{1.0, 0.86, 0.35, 1.0};
constexpr double HighlightRimWidth = 1.5;  // design units
// The tab area lies over the other shop's tab in the picture.
constexpr double TabWidth = 304;
// Half of TabWidth, so the area reaches from the centre line to 304 on one side. create() negates
// it for the gem shop, whose tab to the other shop is on the left.
constexpr double TabX = 152;
constexpr double TabY = -90;
constexpr double TabHeight = 26;
constexpr ui::Location BackAt{300, -144};
// The eighth place, which seven packs leave free: x = 8 + 132 = 140, and y = −45 + 57 × 3 = 126,
// level with row 4.
constexpr ui::Location BuyAt{ColumnLeft[1] + RowWidth / 2, FirstRowY + RowPitch * (RowsPerColumn - 1)};
constexpr ui::Location ExitAdAt{249.6, -153};

constexpr int NormalRow = 4;
// The special offer has no pack of its own. It sells row 5 of the coin table, so reordering that
// table changes what the offer sells.
constexpr int SpecialOfferRow = 5;
// Counted from enter(). Until it has passed the product list is empty, and buy() answers with the
// Unavailable notice.
constexpr eng::Ticks ProductLoadDelay = eng::msExact(1000);

constexpr const char* NoticeTitle = "Notice";
constexpr const char* Unavailable = "This product is currently unavailable.";
constexpr const char* NotSupported = "In-app purchases is not supported on this device.";
constexpr const char* NotAllowed = "Store purchases are not available, please try again later";

// Rows count from 1, hence the −1 before the remainder. Row 4 gives −45 + 57 × 3 = 126; row 5
// wraps to the top of the right column at −45.
double rowY(int row) { return FirstRowY + RowPitch * ((row - 1) % RowsPerColumn); }
// Integer division picks the column: rows 1 to 4 give 0 (x = −272), rows 5 to 7 give 1 (x = 8). A
// row above 8 would read past the array.
double rowLeft(int row) { return ColumnLeft[(row - 1) / RowsPerColumn]; }

void notice(eng::Engine& engine, std::string message) {
    engine.alerts.show({.title = NoticeTitle, .message = std::move(message), .buttons = {"OK"}, .onComplete = {}});
}
} // namespace

// Holds the game context but no pointer to the scene or its display objects, because the store's
// handler can run after those are gone. Keep it that way when adding fields.
struct SceneShop::State {
    app::GameContext& game;
    Currency currency;
    std::string prefix;            // of the store in use; empty with none
    // Set in enter() together with prefix and ids, so when it is true ids holds one identifier per
    // row.
    bool hasStore = false;
    std::vector<std::string> ids;  // row order
    int selectedRow = NormalRow;
    std::vector<eng::StoreProduct> products;
    std::vector<std::string> invalidProducts; // kept, not used

    // The store's transaction events. Credits the pack the transaction names
    // when it is one of ours, so a row changed while the store's dialog was
    // up cannot change what was paid for.
    void onTransaction(const eng::StoreTransaction& t) {
        std::string message;
        if (t.state == "purchased") {
            Currency into = currency;
            // The fallback for a transaction whose identifier is empty or matches no pack. It uses
            // the row selected now, which may differ from the row that was bought.
            std::int64_t amount = Packs::pack(currency, selectedRow).amount;
            if (hasStore && !t.productIdentifier.empty()) {
                if (auto found = Packs::byProductId(prefix, t.productIdentifier)) {
                    // The currency comes from the identifier too, so a gem pack reported to the
                    // coin shop's handler still goes to the gem balance.
                    into = found->currency;
                    amount = found->pack.amount;
                }
            }
            app::GameSettings& gs = game.gameSettings;
            // A reference, so the sum two lines down is written straight into the settings that
            // saveProfile() stores.
            std::int64_t& balance = into == Currency::Coins ? gs.totalAmount : gs.totalGem;
            balance = Packs::credited(balance, amount);
            gs.showReview = false;
            gs.showBuyAd = false;
            game.saveProfile();
            message = "Transaction successful!";
        } else if (t.state == "cancelled") {
            message = "Transaction cancelled by user.";
        } else if (t.state == "failed") {
            message = "Transaction failed, type: " + t.errorType + " " + t.errorString;
        } else {
            message = "Unknown event";
        }
        notice(game.engine, std::move(message));
        // Runs for every state, cancelled and failed included, and after the credit has been
        // saved. Finishing first would tell the store the purchase was settled while the player's
        // coins were not yet stored.
        if (game.engine.store) game.engine.store->finishTransaction(t);
    }
};

SceneShop::SceneShop(app::GameContext& game, Currency currency)
    : game_(game), currency_(currency), image_(game.engine, game.tables) {}

// Before create() there is no State, so the answer is the row a normal opening starts with.
int SceneShop::selectedRow() const { return state_ ? state_->selectedRow : NormalRow; }

const std::vector<eng::StoreProduct>& SceneShop::products() const {
    // Static, so that the reference returned before create() refers to a list that outlives the
    // call.
    static const std::vector<eng::StoreProduct> none;
    return state_ ? state_->products : none;
}

void SceneShop::create(const eng::Params&) {
    const G& g = game_.tables;
    const bool coins = currency_ == Currency::Coins;
    const ui::Scale screen{g.xScale, g.yScale};
    eng::Group& root = view();
    // A new State for each creation. A store handler from an earlier opening keeps its own, so its
    // late transactions cannot read this opening's selection.
    state_ = std::make_shared<State>(State{.game = game_, .currency = currency_});

    image_.createRect(root, {.location = ui::Location{0, 0}, .scale = screen,
                             .width = G::boardBackgroundWidth, .height = G::boardBackgroundHeight,
                             .color = eng::Color{0, 0, 0, BackdropOpacity}});
    image_.createImage(root, {.file = std::string(coins ? "assets/graphics/buyCoins.png" : "assets/graphics/buyGems.png"),
                              .location = PictureAt, .scale = screen});

    // Highlights are made before the touch areas, markers and pills, so they lie beneath them.
    // They share the row's left edge and centre line, and their 51 units stand 1.5 above and below
    // the 48 of the row.
    for (int row = 1; row <= PackCount; ++row) {
        eng::Rect* lit = image_.createRect(root, {.location = ui::Location{rowLeft(row), rowY(row)}, .scale = screen,
                                                  .align = "left", .isVisible = false, .width = RowWidth,
                                                  .height = HighlightHeight, .color = HighlightFill});
        lit->name = "RowHighlight" + std::to_string(row);
        lit->stroke = HighlightRim;
        lit->strokeWidth = HighlightRimWidth * g.mScale;
        highlights_[static_cast<std::size_t>(row - 1)] = lit;
    }
    for (int row = 1; row <= PackCount; ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        eng::Rect* area = image_.createRect(root, {.location = ui::Location{rowLeft(row), rowY(row)}, .scale = screen,
                                                   .align = "left", .width = RowWidth, .height = RowHeight,
                                                   .color = G::RouletteTransparent});
        area->name = "Row" + std::to_string(row);
        rows_[i] = area;
        eng::Picture* marker = image_.createImage(
            root, {.file = std::string(coins ? "assets/graphics/coin.png" : "assets/graphics/gem.png"),
                   .location = ui::Location{rowLeft(row) + MarkerInset, rowY(row)},
                   .scale = ui::Scale{g.mScale * MarkerScale, g.mScale * MarkerScale},
                   .keepAspect = true, .align = "right", .isVisible = false});
        marker->name = "Marker" + std::to_string(row);
        markers_[i] = marker;
    }
    // The pills lie over the rows' right ends, so they take the touch first.
    for (int row = 1; row <= PackCount; ++row) {
        eng::Rect* pill = image_.createRect(root, {.location = ui::Location{rowLeft(row) + PillOffsetX,
                                                                            rowY(row) + PillOffsetY},
                                                   .scale = screen, .width = PillWidth, .height = PillHeight,
                                                   .color = G::RouletteTransparent});
        pill->name = "Pill" + std::to_string(row);
        pills_[static_cast<std::size_t>(row - 1)] = pill;
    }
    // No handler yet; setRowsActive() attaches it together with those of the rows and pills.
    tab_ = image_.createRect(root, {.location = ui::Location{coins ? TabX : -TabX, TabY}, .scale = screen,
                                    .width = TabWidth, .height = TabHeight, .color = G::RouletteTransparent});
    tab_->name = "Tab";

    // One handler serves every button. onButton() tells them apart by name, so the names given
    // below must match the ones it tests.
    auto handler = [this](const eng::ButtonEvent& e) { onButton(e); };
    buttons_ = image_.newGeneralButtonArray(
        root, {.file = ui::ButtonFileList{{"assets/graphics/close.png", "assets/graphics/closeClick.png"},
                                          {"assets/graphics/buyNow.png", "assets/graphics/buyNowClick.png"}},
               .name = {"Back", "Buy"},
               .location = ui::LocationList{BackAt, BuyAt},
               .scale = ui::Scale{g.mScale, g.mScale},
               .keepAspect = true,
               .event = {handler, handler}});

    // In the gem shop offer_ and offerBackdrop_ stay null and buttons_ has no offer entries.
    // enter() touches them only when specialOffer_ is true, which requires the coin currency.
    if (!coins) return;
    // The special offer lies over the whole shop, hidden until asked for.
    auto offer = eng::make<eng::Group>();
    offer_ = root.insert(offer);
    offer_->isVisible = false;
    offerBackdrop_ = image_.createRect(*offer_, {.location = ui::Location{0, 0}, .scale = screen,
                                                 .width = G::boardBackgroundWidth,
                                                 .height = G::boardBackgroundHeight,
                                                 .color = eng::Color{0, 0, 0, 1}});
    // The offer's picture fills the board; its close button keeps its shape,
    // at every size and after every resize.
    auto offerButtons = image_.newGeneralButtonArray(
        *offer_, {.file = ui::ButtonFileList{{"assets/graphics/advertisementBuy.png", "assets/graphics/advertisementBuy.png"}},
                  .name = {"buyAd"},
                  .location = ui::LocationList{ui::Location{0, 0}},
                  .scale = screen,
                  .event = {handler}});
    offerButtons.merge(image_.newGeneralButtonArray(
        *offer_, {.file = ui::ButtonFileList{{"assets/graphics/close.png", "assets/graphics/closeClick.png"}},
                  .name = {"exitAd"},
                  .location = ui::LocationList{ExitAdAt},
                  .scale = ui::Scale{g.mScale, g.mScale},
                  .keepAspect = true,
                  .event = {handler}}));
    for (auto& [name, button] : offerButtons) {
        // Disabled until enter() opens the offer, which finds both in buttons_ by name.
        button->setEnabled(false);
        buttons_[name] = button;
    }
}

void SceneShop::enter(const eng::Params& params) {
    const auto* opening = params.get<ShopOpening>();
    // Parameters without a ShopOpening give a null pointer, which counts as a normal opening.
    specialOffer_ = currency_ == Currency::Coins && opening && opening->showBuyAd;
    if (specialOffer_) {
        offer_->isVisible = true;
        buttons_.at("buyAd")->setEnabled(true);
        buttons_.at("exitAd")->setEnabled(true);
        // The hidden shop beneath the opaque offer takes no touches.
        offerBackdrop_->onTouch = [](const eng::TouchEvent&) { return true; };
        // setRowsActive() is not called on this path, so rows, pills and tab stay without handlers
        // and row 5 remains the selection that buyAd buys.
        selectRow(SpecialOfferRow);
    } else {
        setRowsActive(true);
        selectRow(NormalRow);
    }

    State& s = *state_;
    if (eng::StoreService* store = game_.engine.store) {
        const std::vector<std::string> offered = store->availableStores();
        auto offers = [&](const char* name) { return std::find(offered.begin(), offered.end(), name) != offered.end(); };
        // When neither name is offered, hasStore stays false, the store is not initialised, and
        // loadProducts() returns without listing anything.
        const char* storeName = offers("apple") ? "apple" : offers("google") ? "google" : nullptr;
        if (storeName) {
            s.hasStore = true;
            s.prefix = app::productPrefix(game_.settings, storeName);
            s.ids = Packs::productIds(s.prefix, currency_);
            // The handler owns a share of State rather than capturing the scene. Capturing `this`
            // would leave it pointing at a destroyed shop when a purchase is reported late.
            std::shared_ptr<State> keep = state_;
            store->init(storeName, [keep](const eng::StoreTransaction& t) { keep->onTransaction(t); });
        }
    }
    // Scheduled after the store has been initialised, since loadProducts() needs the store active
    // and the identifiers filled in.
    game_.engine.scheduler.after(owner(), ProductLoadDelay, [this] { loadProducts(); });
}

void SceneShop::exit() { setRowsActive(false); }

// Attaches or clears the handlers of rows, pills and tab together. Arming again simply replaces
// the handlers, so repeated calls do no harm.
void SceneShop::setRowsActive(bool active) {
    for (int row = 1; row <= PackCount; ++row) {
        eng::Rect* area = rows_[static_cast<std::size_t>(row - 1)];
        if (!active) {
            area->onTouch = nullptr;
            continue;
        }
        area->onTouch = [this, row](const eng::TouchEvent& e) {
            // Acts on release, and only if the finger is still inside, so sliding off the row
            // cancels the tap. Returning true for every phase keeps the touch from going on to
            // what lies beneath.
            if (e.phase == eng::TouchPhase::Ended && e.target->contains(e.x, e.y)) selectRow(row);
            return true;
        };
    }
    for (int row = 1; row <= PackCount; ++row) {
        eng::Rect* pill = pills_[static_cast<std::size_t>(row - 1)];
        if (!active) {
            pill->onTouch = nullptr;
            continue;
        }
        // The price is the row's own buy button.
        pill->onTouch = [this, row](const eng::TouchEvent& e) {
            // The row is selected at the press, because buy() reads the selected row at the
            // release. Sliding off the pill leaves the row selected but buys nothing.
            if (e.phase == eng::TouchPhase::Began) selectRow(row);
            if (e.phase == eng::TouchPhase::Ended && e.target->contains(e.x, e.y)) buy();
            return true;
        };
    }
    if (!active) {
        tab_->onTouch = nullptr;
        return;
    }
    tab_->onTouch = [this](const eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Ended && e.target->contains(e.x, e.y)) switchShop();
        return true;
    };
}

// Moves the marker, the highlight and State's row together; buy() and the fallback credit read the
// last. The row must be 1 to 7, as it indexes markers_ unchecked.
void SceneShop::selectRow(int row) {
    for (eng::Picture* marker : markers_) marker->isVisible = false;
    markers_[static_cast<std::size_t>(row - 1)]->isVisible = true;
    for (std::size_t i = 0; i < highlights_.size(); ++i) highlights_[i]->isVisible = static_cast<int>(i) + 1 == row;
    state_->selectedRow = row;
}

void SceneShop::loadProducts() {
    eng::StoreService* store = game_.engine.store;
    State& s = *state_;
    // Without a store there is nothing to list: every pack stays unavailable.
    if (!store || !s.hasStore || !store->isActive()) return;
    if (store->canLoadProducts()) {
        // Weak, unlike the transaction handler's share: a product list is of no use to a closed
        // shop, so this callback need not keep State alive.
        std::weak_ptr<State> weak = state_;
        store->loadProducts(s.ids, [weak](const std::vector<eng::StoreProduct>& valid,
                                          const std::vector<std::string>& invalid) {
            // A store may answer after the shop has closed.
            if (auto s = weak.lock()) {
                s->products = valid;
                s->invalidProducts = invalid;
            }
        });
        return;
    }
    // For a store that cannot list products, the shop writes its own list. Titles are the pack
    // names because buy() searches by title, and prices are left blank.
    s.products.clear();
    for (int row = 1; row <= PackCount; ++row) {
        const std::string name(Packs::pack(currency_, row).name);
        // Indexing ids is in range because hasStore was checked above, and enter() sets it along
        // with all seven identifiers.
        s.products.push_back({.productIdentifier = s.ids[static_cast<std::size_t>(row - 1)], .title = name,
                              .localizedPrice = ""});
    }
}

void SceneShop::buy() {
    const State& s = *state_;
    const std::string_view name = Packs::pack(currency_, s.selectedRow).name;
    // The title must equal the pack name exactly. A listing with a translated or altered title is
    // not found, and its pack counts as unavailable.
    auto product = std::find_if(s.products.begin(), s.products.end(),
                                [&](const eng::StoreProduct& p) { return p.title == name; });
    // Tested before the store itself, so a device with no store gets this notice: its list was
    // never filled. The next notice is for a store that has gone inactive since the list was made.
    if (product == s.products.end()) return notice(game_.engine, Unavailable);
    eng::StoreService* store = game_.engine.store;
    if (!store || !store->isActive()) return notice(game_.engine, NotSupported);
    if (!store->canMakePurchases()) return notice(game_.engine, NotAllowed);
    // Only starts the purchase. Nothing is credited here; the result arrives in
    // State::onTransaction.
    if (!product->productIdentifier.empty()) store->purchase({product->productIdentifier});
}

void SceneShop::switchShop() {
    // No params are set, so the next shop's enter() finds no ShopOpening.
    eng::OverlayOptions next{.effect = "none", .time = 0, .isModal = true};
    // Back from the gem shop the coin shop opens normally, never as the offer.
    game_.engine.scenes.showOverlay(currency_ == Currency::Coins ? GemShop : CoinShop, std::move(next));
}

void SceneShop::onButton(const eng::ButtonEvent& event) {
    // Other phases, such as the press, are ignored, so one click acts once.
    if (event.phase != "ended") return;
    const std::string& name = event.target->name;
    if (name == "Buy" || name == "buyAd") {
        buy();
    } else if (name == "Back" || name == "exitAd") {
        engine().scenes.hideOverlay();
    }
}

} // namespace shop
