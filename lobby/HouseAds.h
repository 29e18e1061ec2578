#pragma once
// Desktop advert services: instead of a network's adverts, our own "More
// Games" card, drawn in-game above every screen and overlay. It takes every
// touch while it is up and can be closed once `CloseDelayMs` have passed.
// Both services always have an advert at hand; the window build uses them,
// tests and scripts keep the recording services.
//
// The card lives in the engine's overlay layer, independent of any scene, so
// scene changes beneath it leave it standing. A resize builds it again for
// the new window, countdown, close button and reward as they stood. It must
// not outlive the engine; destroying it takes a shown card away.
#include "engine/Engine.h"
#include "engine/Services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lobby {

class HouseAdCard {
public:
    // The player may close the card this long after it appeared.
    static constexpr std::int64_t CloseDelayMs = 3000;
    static constexpr const char* CloseButton = "HouseAdClose";
    static constexpr const char* Title = "More Games";
    static constexpr const char* RewardText = "HouseAdReward";

    explicit HouseAdCard(eng::Engine& engine);
    ~HouseAdCard();
    HouseAdCard(const HouseAdCard&) = delete;
    HouseAdCard& operator=(const HouseAdCard&) = delete;

    // Shows the card; `onClosed` runs once it is closed. False (and nothing
    // changes) when a card is already up.
    bool show(std::function<void()> onClosed = {});
    bool isShowing() const { return view_ != nullptr; }
    bool canClose() const { return closable_; }
    // Closes the card when it may be closed; true when it was. Escape does
    // the same while the card is up (and no other key reaches the screen).
    bool close();
    // Confirms on the card what the advert paid ("+3,000"); nothing when no
    // card is up.
    void showReward(std::int64_t coins);
    // The card's group while it is up (tests find its objects here).
    eng::Group* view() const { return view_; }

private:
    void build();
    void allowClose();
    void keepOnTop();
    void relayout();
    void clearView();

    eng::Engine& engine_;
    eng::Group* view_ = nullptr;
    eng::Text* countdown_ = nullptr;
    eng::Text* tagline_ = nullptr;
    eng::Text* reward_ = nullptr;
    std::vector<eng::Text*> rewardOutline_;
    eng::Button* close_ = nullptr;
    eng::OwnerId owner_ = eng::NoOwner;
    bool closable_ = false;
    std::int64_t secondsLeft_ = 0;
    std::int64_t rewardCoins_ = 0;
    std::function<void()> onClosed_;
    // The engine keeps its resize handlers for good: this tells them the card is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Rewarded video: the card, available whenever it is not already up.
class HouseVideoAds : public eng::VideoAdService {
public:
    explicit HouseVideoAds(HouseAdCard& card) : card_(card) {}
    void init(const std::string&, const std::string&) override {}
    bool isAdAvailable() override { return !card_.isShowing(); }
    void show(const std::string& adType, bool backButtonDisabled) override { card_.show(); }
    void rewardPaid(std::int64_t coins) override { card_.showReward(coins); }
    bool isShowing() override { return card_.isShowing(); }

private:
    HouseAdCard& card_;
};

// Interstitials: a location is cached once cache() was asked for it. Showing
// uses it up; it is cached again when the card closes, as a network that
// caches by itself would do.
class HouseInterstitials : public eng::InterstitialService {
public:
    explicit HouseInterstitials(HouseAdCard& card) : card_(card) {}
    void init(const std::string&, const std::string&, Listener) override {}
    void cache(const std::string& location) override { cached_.insert(location); }
    bool hasCachedInterstitial(const std::string& location) override { return cached_.count(location) != 0; }
    void show(const std::string& location) override;
    void startSession(const std::string&, const std::string&) override {}
    bool isShowing() override { return card_.isShowing(); }

private:
    HouseAdCard& card_;
    std::set<std::string> cached_;
};

} // namespace lobby
