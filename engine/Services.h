#pragma once
// The services a screen may ask of the platform. The desktop backend gives
// real implementations; the headless backend records every call.
#include "engine/Time.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

// Numbered sound channels. `loops` counts the extra passes: 0 plays once,
// -1 repeats without end.
class SoundService {
public:
    virtual ~SoundService() = default;
    // Loads (and caches) a sound; false when the file is missing or unreadable.
    virtual bool load(const std::string& file) = 0;
    virtual void play(int channel, const std::string& file, int loops) = 0;
    virtual bool isChannelPlaying(int channel) = 0;
    virtual void stop(int channel) = 0;
    virtual void stopAll() = 0;
};

class DeviceService {
public:
    virtual ~DeviceService() = default;
    virtual void hideStatusBar() = 0;
    // False when nothing could open it; the game carries on either way.
    virtual bool openURL(const std::string& url) = 0;
    // Country code of the device's locale ("US"), empty when unknown.
    virtual std::string countryCode() = 0;
    // "device" on a real machine; "simulator" in a development simulator.
    virtual std::string environment() = 0;
    // The wall clock in whole seconds since the epoch (tests move it).
    virtual std::int64_t wallClockSeconds() = 0;
    virtual std::int64_t milliseconds() = 0;
    // The private folder where the profile lives.
    virtual std::string storageFolder() = 0;
};

// Rewarded video adverts.
class VideoAdService {
public:
    virtual ~VideoAdService() = default;
    virtual void init(const std::string& network, const std::string& appId) = 0;
    virtual bool isAdAvailable() = 0;
    virtual void show(const std::string& adType, bool backButtonDisabled) = 0;
    // An advert of this service covers the screen now (no spin may start).
    virtual bool isShowing() { return false; }
    // The game paid `coins` for the advert last shown; a service that draws
    // its own advert may confirm it there. Networks' adverts ignore it.
    virtual void rewardPaid(std::int64_t coins) { (void)coins; }
};

// Interstitial adverts, cached by location name.
class InterstitialService {
public:
    using Listener = std::function<void(const std::map<std::string, std::string>& event)>;
    virtual ~InterstitialService() = default;
    virtual void init(const std::string& appId, const std::string& appSignature, Listener listener) = 0;
    virtual void cache(const std::string& location) = 0;
    virtual bool hasCachedInterstitial(const std::string& location) = 0;
    virtual void show(const std::string& location) = 0;
    virtual void startSession(const std::string& appId, const std::string& appSignature) = 0;
    // An interstitial covers the screen now (no spin may start).
    virtual bool isShowing() { return false; }
};

// In-app purchases, shaped as the shop uses them.
struct StoreProduct {
    std::string productIdentifier;
    std::string title;
    std::string localizedPrice;
};
struct StoreTransaction {
    std::string state;        // "purchased", "restored", "cancelled", "failed"
    std::string productIdentifier;
    std::string errorType;
    std::string errorString;
};
class StoreService {
public:
    using TransactionHandler = std::function<void(const StoreTransaction&)>;
    using ProductsHandler = std::function<void(const std::vector<StoreProduct>& valid,
                                               const std::vector<std::string>& invalid)>;
    virtual ~StoreService() = default;
    virtual std::vector<std::string> availableStores() = 0;
    virtual void init(const std::string& storeName, TransactionHandler handler) = 0;
    virtual bool isActive() = 0;
    virtual bool canMakePurchases() = 0;
    virtual bool canLoadProducts() = 0;
    virtual void loadProducts(const std::vector<std::string>& ids, ProductsHandler handler) = 0;
    virtual void purchase(const std::vector<std::string>& ids) = 0;
    virtual void finishTransaction(const StoreTransaction& transaction) = 0;
};

} // namespace eng
