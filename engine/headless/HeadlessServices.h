#pragma once
// Headless services: every call is recorded, nothing is shown or heard, and
// everything that depends on time reads the engine's virtual clock, so a
// test or a script gets the same answers on every run.
#include "engine/Console.h"
#include "engine/Display.h"
#include "engine/Services.h"
#include "engine/Time.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace headless {

struct SoundEvent {
    std::string action{}; // "play", "stop" or "stopAll"
    int channel = 0;    // 0 for "stopAll"
    std::string file{};   // "play" only
    int loops = 0;      // "play" only
    eng::Ticks at = 0;
};

// Length of one pass of a WAV file (data size / byte rate), rounded up to a
// whole tick; nullopt when the file is missing or not a WAV we can read.
std::optional<eng::Ticks> wavDuration(const std::string& path);

// Records a long run keeps, bounded as the game's console is: at least the
// last eng::Console::HistoryLines entries and never twice as many.
template <class T> void keepRecent(std::vector<T>& records) {
    if (records.size() < 2 * eng::Console::HistoryLines) return;
    records.erase(records.begin(),
                  records.begin() + static_cast<std::ptrdiff_t>(records.size() - eng::Console::HistoryLines));
}

// A channel plays until its sound's own length (times 1 + loops) has passed
// in virtual time; loops -1 plays until stopped. A missing sound prints one
// console line ("Missing sound: FILE", once per file) and plays nothing.
class HeadlessSound : public eng::SoundService {
public:
    explicit HeadlessSound(eng::Engine& engine) : engine_(engine) {}

    bool load(const std::string& file) override;
    void play(int channel, const std::string& file, int loops) override;
    bool isChannelPlaying(int channel) override;
    void stop(int channel) override;
    void stopAll() override;

    const std::vector<SoundEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Called after each event is recorded.
    std::function<void(const SoundEvent&)> onEvent;

private:
    struct Playing {
        eng::Ticks startedAt = 0, length = 0;
        bool forever = false;
    };
    void record(SoundEvent e);
    eng::Engine& engine_;
    std::map<std::string, std::optional<eng::Ticks>> lengths_;
    std::map<int, Playing> channels_;
    std::vector<SoundEvent> events_;
};

// Opens nothing: records the URLs and reports success. The wall clock is a
// start value plus the virtual seconds elapsed plus an offset that tests move
// (as a player moves a phone's clock). It stays within ±MaxWallClockSeconds:
// a move past either end stops there, however large.
class HeadlessDevice : public eng::DeviceService {
public:
    HeadlessDevice(eng::Engine& engine, std::string storageFolder, std::int64_t wallClockStart)
        : engine_(engine), storage_(std::move(storageFolder)), wallClockStart_(wallClockStart) {}

    void hideStatusBar() override { statusBarHidden = true; }
    bool openURL(const std::string& url) override;
    std::string countryCode() override { return country; }
    std::string environment() override { return "device"; }
    std::int64_t wallClockSeconds() override;
    std::int64_t milliseconds() override;
    std::string storageFolder() override { return storage_; }

    static constexpr std::int64_t MaxWallClockSeconds = 100'000'000'000;  // about 3,000 years either side of 1970
    void moveClock(std::int64_t seconds);
    const std::vector<std::string>& urls() const { return urls_; }
    void clearUrls() { urls_.clear(); }
    std::function<void(const std::string&)> onOpenURL;

    std::string country = "US";
    bool statusBarHidden = false;

private:
    eng::Engine& engine_;
    std::string storage_;
    std::int64_t wallClockStart_;
    std::int64_t clockOffset_ = 0;
    std::vector<std::string> urls_;
};

class HeadlessVideoAds : public eng::VideoAdService {
public:
    void init(const std::string& network, const std::string& appId) override { inits.push_back(network); }
    bool isAdAvailable() override { return available; }
    void show(const std::string& adType, bool backButtonDisabled) override { shown.push_back(adType); }
    // Shows nothing itself; a test sets `showing` to stand for an advert on screen.
    bool isShowing() override { return showing; }

    bool available = true;
    bool showing = false;
    std::vector<std::string> inits; // network names (ids are never kept)
    std::vector<std::string> shown; // ad types
};

// A location is cached once cache() was called for it (unless cacheWorks is
// false); showing it uses the cache up, as a real network does.
class HeadlessInterstitials : public eng::InterstitialService {
public:
    void init(const std::string& appId, const std::string& appSignature, Listener listener) override;
    void cache(const std::string& location) override;
    bool hasCachedInterstitial(const std::string& location) override { return cached.count(location) != 0; }
    void show(const std::string& location) override;
    void startSession(const std::string& appId, const std::string& appSignature) override { ++sessions; }
    bool isShowing() override { return showing; }

    // Sends an event to the game's listener, as the network would.
    void sendEvent(const std::map<std::string, std::string>& event);

    bool cacheWorks = true;
    bool showing = false;  // as HeadlessVideoAds::showing
    std::set<std::string> cached;
    std::vector<std::string> cacheCalls, shown;
    int inits = 0, sessions = 0;

private:
    Listener listener_;
};

// Products load at once: every id asked for is valid (titled by `titleOf(id)`
// when the game sets it, else by its id; priced
// `price`) unless listed in `invalidIds`. A purchase is answered with
// `purchaseResult` by a 0-delay game timer (the next time the clock runs),
// never from inside purchase(); an empty result leaves it unanswered until
// complete() is called.
class HeadlessStore : public eng::StoreService {
public:
    explicit HeadlessStore(eng::Engine& engine) : engine_(engine) {}

    std::vector<std::string> availableStores() override { return stores; }
    void init(const std::string& storeName, TransactionHandler handler) override;
    bool isActive() override { return active_; }
    bool canMakePurchases() override { return purchasesAllowed; }
    bool canLoadProducts() override { return active_; }
    void loadProducts(const std::vector<std::string>& ids, ProductsHandler handler) override;
    void purchase(const std::vector<std::string>& ids) override;
    void finishTransaction(const eng::StoreTransaction& transaction) override { finished.push_back(transaction); }

    // Answers a purchase now with this state.
    void complete(const std::string& productIdentifier, const std::string& state);

    std::vector<std::string> stores{"google"};
    bool purchasesAllowed = true;
    std::string price = "$0.99";
    std::set<std::string> invalidIds;
    std::string purchaseResult = "purchased";
    // The store listing's title of a product (the game gives its pack names).
    std::function<std::string(const std::string& id)> titleOf;
    std::vector<std::string> initCalls, purchases;
    std::vector<std::vector<std::string>> productRequests;
    std::vector<eng::StoreTransaction> finished;

private:
    eng::Engine& engine_;
    TransactionHandler handler_;
    bool active_ = false;
};

// Deterministic stand-in for font metrics: 0.55 × size per character (UTF-8
// code points), 1.2 × size high.
eng::Point measureText(const std::string& font, double size, const std::string& text);

} // namespace headless
