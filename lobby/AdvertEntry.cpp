/*
 * Picks at most one advert step for a lobby entry and carries it out. `run` gathers the facts
 * (time since first start, a random draw, a cached interstitial, the promotion's flag), and
 * `choose` turns them into a choice without touching any state. `showFullPage` counts displays per
 * promotion in the settings and clears the flag that `run` reads at its next entry.
 */
#include "lobby/AdvertEntry.h"

#include "lobby/Adverts.h"
#include "lobby/SceneAd.h"

#include <algorithm>

namespace lobby::AdvertEntry {

using app::Promotions;

bool graceOver(std::int64_t nowSeconds, std::int64_t firstStartTime) {
    return nowSeconds - firstStartTime > Promotions::showAdTime;
}

// With both an interstitial and a promotion, a draw of 1 gives the special offer, 2 to 6 the
// interstitial and 7 upwards the full page, or nothing if the promotion's flag is off. With
// neither, every draw ends at the special offer.
Choice choose(std::int64_t r, bool interstitialCached, bool promotion, bool promotionOffered) {
    if (r == 1 || (!interstitialCached && !promotion)) return Choice::SpecialOffer;
    if (interstitialCached && (r <= InterstitialDrawLimit || !promotion)) return Choice::Interstitial;
    if (promotion && promotionOffered) return Choice::FullPage;
    return Choice::None;
}

void run(app::GameContext& game, const std::optional<std::string>& selectedPromotion,
         const std::function<void()>& showSpecialOffer) {
    app::GameSettings& gs = game.gameSettings;
    if (!graceOver(game.nowSeconds(), gs.firstStartTime)) return;
    // A range below 1 (a hand-edited profile) can only draw 1.
    const std::int64_t r = game.random.uniform(1, std::max<std::int64_t>(gs.buyAdFrequency, 1));
    eng::InterstitialService* service = game.engine.interstitials;
    const bool cached = service && service->hasCachedInterstitial(Adverts::CachedInterstitial);
    bool offered = false;
    if (selectedPromotion) {
        // A key without an entry counts as not offered, and `find` looks without adding one.
        auto flag = gs.showAd.find(*selectedPromotion);
        offered = flag != gs.showAd.end() && flag->second;
    }
    switch (choose(r, cached, selectedPromotion.has_value(), offered)) {
    case Choice::SpecialOffer:
        if (showSpecialOffer) showSpecialOffer();
        return;
    case Choice::Interstitial: Adverts::showCachedInterstitial(game); return;
    case Choice::FullPage: showFullPage(game, *selectedPromotion); return;
    case Choice::None: return;
    }
}

void showFullPage(app::GameContext& game, const std::string& key) {
    const auto advertising = game.tables.advertisingWithLinks(game.settings);
    const auto promotion = advertising.find(key);
    // Only keys of the promotion table have a page to show.
    if (promotion == advertising.end()) return;
    eng::Console& console = game.engine.console;
    console.print("display aditor ad " + key);
    const app::AdvertPage& page = promotion->second.fullPage;
    game.engine.scenes.showOverlay(
        FullPageScene, {.effect = "zoomOutIn",
                        .time = 0,
                        .isModal = true,
                        .params = AdvertCard{.picture = page.picture,
                                             .link = page.link,
                                             .adId = key,
                                             .adType = AditorType}});
    app::GameSettings& gs = game.gameSettings;
    // A first display counts from zero to 1. The count comes after the table lookup, so an unknown
    // key leaves no entry behind.
    const std::int64_t total = ++gs.showAdTotal[key];
    console.print(key + " aditor total " + std::to_string(total));
    if (total >= Promotions::maxAditorTotal) gs.showAd[key] = false;
    game.saveProfile();
}

} // namespace lobby::AdvertEntry
