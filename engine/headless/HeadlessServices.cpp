/*
 * Answers the engine's sound, device, advert and store calls by writing each request into a record
 * and working out a plausible reply from the virtual clock. A sound's length comes from its WAV
 * header, and later queries compare engine time with it, so no thread or real timer takes part.
 * Replies that a real service would send later go through callbacks stored at init; before init
 * the advert events and purchase answers are dropped.
 */
#include "engine/headless/HeadlessServices.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace headless {

namespace {
// Reads four bytes with the lowest first, so 01 02 00 00 gives 513. The last byte is cast before
// its shift because a plain int could not hold a high bit moved to the top.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace

// Walks the chunk list after the 12-byte RIFF header and returns at the first data chunk, using
// the size it declares without reading the samples.
std::optional<eng::Ticks> wavDuration(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::uint32_t byteRate = 0;
    // Chunks may come in any order; the length needs both "fmt " and "data".
    unsigned char head[8];
    while (in.read(reinterpret_cast<char*>(head), 8)) {
        const std::uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            byteRate = le32(fmt + 8);
            // Moves past the rest of the chunk, plus the pad byte that follows an odd size. A size
            // of 18 leaves 2 bytes to skip.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (byteRate == 0) return std::nullopt;
            // Widened to 64 bits before multiplying; adding byteRate - 1 rounds up. At 8000 bytes
            // a second, 4000 bytes give half of TicksPerSecond, rounded up.
            const auto ticks = (static_cast<std::uint64_t>(size) * eng::TicksPerSecond + byteRate - 1) / byteRate;
            return static_cast<eng::Ticks>(ticks);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

// ---- sound ------------------------------------------------------------------

bool HeadlessSound::load(const std::string& file) {
    auto it = lengths_.find(file);
    // Failures are cached too, so a file that appears after the first attempt still counts as
    // missing.
    if (it == lengths_.end()) it = lengths_.emplace(file, wavDuration(engine_.assetPath(file))).first;
    if (!it->second) engine_.reportMissing("sound", file);
    return it->second.has_value();
}

void HeadlessSound::play(int channel, const std::string& file, int loops) {
    // A missing file leaves the channel as it was and records no event. After a successful load
    // the entry in lengths_ is sure to hold a value.
    if (!load(file)) return;
    const eng::Ticks length = *lengths_[file];
    // Replaces whatever the channel was playing. A 100-tick sound with loops 2 lasts 300 ticks;
    // for negative loops the forever flag decides and the length is not consulted.
    channels_[channel] = Playing{.startedAt = engine_.now(),
                                 .length = length * (loops < 0 ? 1 : loops + 1),
                                 .forever = loops < 0};
    record({.action = "play", .channel = channel, .file = file, .loops = loops, .at = engine_.now()});
}

bool HeadlessSound::isChannelPlaying(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return false;
    // The end is exclusive: started at 100 with length 50, it plays at 149 and not at 150.
    // Finished entries stay in the map until replaced or stopped.
    return it->second.forever || engine_.now() < it->second.startedAt + it->second.length;
}

void HeadlessSound::stop(int channel) {
    channels_.erase(channel);
    record({.action = "stop", .channel = channel, .at = engine_.now()});
}

void HeadlessSound::stopAll() {
    channels_.clear();
    record({.action = "stopAll", .at = engine_.now()});
}

void HeadlessSound::record(SoundEvent e) {
    keepRecent(events_);
    events_.push_back(std::move(e));
    // The callback receives a reference into events_, so it must copy the event before doing
    // anything that changes that list.
    if (onEvent) onEvent(events_.back());
}

// ---- device -----------------------------------------------------------------

bool HeadlessDevice::openURL(const std::string& url) {
    keepRecent(urls_);
    urls_.push_back(url);
    if (onOpenURL) onOpenURL(url);
    return true;
}

std::int64_t HeadlessDevice::wallClockSeconds() {
    // Only whole virtual seconds count: start 1,700,000,000 with 90.9 seconds elapsed and an
    // offset of -30 reads 1,700,000,060.
    const std::int64_t clock = wallClockStart_ + engine_.now() / eng::TicksPerSecond + clockOffset_;
    return std::clamp<std::int64_t>(clock, -MaxWallClockSeconds, MaxWallClockSeconds);
}

void HeadlessDevice::moveClock(std::int64_t seconds) {
    const std::int64_t current = wallClockSeconds();
    // Clamped before adding, so even ±9.2e18 cannot overflow.
    const std::int64_t move = std::clamp<std::int64_t>(seconds, -2 * MaxWallClockSeconds, 2 * MaxWallClockSeconds);
    const std::int64_t target = std::clamp<std::int64_t>(current + move, -MaxWallClockSeconds, MaxWallClockSeconds);
    // Stores the distance really moved, not the one asked for. From 1,700,000,000 a huge forward
    // move adds 98,300,000,000 and lands exactly on the limit.
    clockOffset_ += target - current;
}

std::int64_t HeadlessDevice::milliseconds() { return engine_.now() / eng::TicksPerMs; }

// ---- adverts ----------------------------------------------------------------

void HeadlessInterstitials::init(const std::string&, const std::string&, Listener listener) {
    ++inits;
    listener_ = std::move(listener);
}

void HeadlessInterstitials::cache(const std::string& location) {
    cacheCalls.push_back(location);
    if (cacheWorks) cached.insert(location);
}

void HeadlessInterstitials::show(const std::string& location) {
    shown.push_back(location);
    // Showing a location that was never cached is still recorded, and the erase then does nothing.
    cached.erase(location);
}

void HeadlessInterstitials::sendEvent(const std::map<std::string, std::string>& event) {
    if (listener_) listener_(event);
}

// ---- store ------------------------------------------------------------------

void HeadlessStore::init(const std::string& storeName, TransactionHandler handler) {
    initCalls.push_back(storeName);
    handler_ = std::move(handler);
    active_ = true;
}

void HeadlessStore::loadProducts(const std::vector<std::string>& ids, ProductsHandler handler) {
    productRequests.push_back(ids);
    std::vector<eng::StoreProduct> valid;
    std::vector<std::string> invalid;
    for (const auto& id : ids) {
        if (invalidIds.count(id)) invalid.push_back(id);
        else valid.push_back({.productIdentifier = id, .title = titleOf ? titleOf(id) : id, .localizedPrice = price});
    }
    // Runs before loadProducts returns, so the caller must be ready for its answer by then. Ids
    // keep their order, and a repeated id is answered twice.
    if (handler) handler(valid, invalid);
}

void HeadlessStore::purchase(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        purchases.push_back(id);
        if (purchaseResult.empty()) continue;
        // The result is copied now, so changing purchaseResult later does not alter an answer
        // already on its way.
        engine_.scheduler.after(engine_.gameOwner(), 0, [this, id, state = purchaseResult] { complete(id, state); });
    }
}

void HeadlessStore::complete(const std::string& productIdentifier, const std::string& state) {
    if (!handler_) return;
    eng::StoreTransaction t;
    t.state = state;
    t.productIdentifier = productIdentifier;
    if (state == "failed") {
        t.errorType = "headless";
        t.errorString = "The purchase failed.";
    }
    handler_(t);
}

// ---- text -------------------------------------------------------------------

eng::Point measureText(const std::string&, double size, const std::string& text) {
    std::size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80; // count lead bytes only
    return {0.55 * size * static_cast<double>(chars), 1.2 * size};
}

} // namespace headless
