/*
 * Drives an engine without a real platform: it plugs in headless services, moves virtual time on
 * request and turns object names into touches. Console lines, played sounds and opened URLs all
 * pass through record(), which hands them to onEvent or keeps them in events_. Touch helpers look
 * an object up by name, aim at the middle of its bounds and send engine touches, letting frames
 * pass where a gesture needs time.
 */
#include "engine/headless/Harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace headless {

namespace {
// A drag is shown to the game as this many moves, one frame apart.
constexpr int DragSteps = 6;
// Design board the drag distances are given in.
constexpr double DesignWidth = 640, DesignHeight = 360;

std::string makeTempFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "morvane-harness-XXXXXX").string();
    // mkdtemp() writes the final name into templ itself, so the string must be a writable copy. An
    // empty result tells the constructor that no folder was made.
    if (!::mkdtemp(templ.data())) return {};
    return templ;
}

bool matches(const eng::DisplayObject& obj, const std::string& name) {
    if (obj.name == name) return true;
    const auto k = obj.kind();
    // Only these three kinds also answer to their id; other kinds, such as texts and groups, are
    // found by name alone.
    return (k == eng::Kind::Picture || k == eng::Kind::Sprite || k == eng::Kind::Button) && obj.id == name;
}

bool touchable(const eng::DisplayObject& obj) {
    // A fully transparent object still counts when it is marked hit-testable.
    return obj.onTouch && (obj.alpha > 0 || obj.isHitTestable) && obj.effectivelyVisible();
}

// Topmost first, as hit testing sees them.
eng::DisplayObject* search(eng::DisplayObject& obj, const std::string& name, bool needTouchable) {
    if (obj.kind() == eng::Kind::Group) {
        auto& g = static_cast<eng::Group&>(obj);
        // Later children are tried first, and the group itself only after all of them. The test
        // comes before the decrement takes effect, so with three children i runs 2, 1, 0 and the
        // unsigned index is never used after wrapping.
        for (std::size_t i = g.numChildren(); i-- > 0;)
            if (auto* hit = search(*g.child(i), name, needTouchable)) return hit;
    }
    if (matches(obj, name) && (!needTouchable || touchable(obj))) return &obj;
    return nullptr;
}

void collectTexts(eng::DisplayObject& obj, std::vector<VisibleText>& out) {
    // A hidden group ends the walk for its whole subtree, while transparency is judged at each
    // text through its effective alpha.
    if (!obj.isVisible) return;
    if (obj.kind() == eng::Kind::Group) {
        for (auto& c : static_cast<eng::Group&>(obj).children()) collectTexts(*c, out);
        return;
    }
    if (obj.kind() == eng::Kind::Text && obj.effectiveAlpha() > 0) {
        out.push_back({static_cast<eng::Text&>(obj).text(), obj.name.empty() ? obj.id : obj.name});
    }
}
} // namespace

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    profileDir_ = options_.profileDir;
    if (profileDir_.empty()) {
        profileDir_ = makeTempFolder();
        // Only a folder made here is owned and later deleted; one passed in the options is left
        // alone, and a failed creation never leads to a delete.
        ownsProfileDir_ = !profileDir_.empty();
    }
    // The engine comes first because several services take a reference to it; they are then hooked
    // back into it by pointer, so they must outlive it.
    engine_ = std::make_unique<eng::Engine>(eng::Engine::Config{
        .assetRoot = options_.assetRoot, .windowWidth = options_.windowWidth, .windowHeight = options_.windowHeight});
    sound_ = std::make_unique<HeadlessSound>(*engine_);
    device_ = std::make_unique<HeadlessDevice>(*engine_, profileDir_, options_.wallClockStart);
    videoAds_ = std::make_unique<HeadlessVideoAds>();
    interstitials_ = std::make_unique<HeadlessInterstitials>();
    store_ = std::make_unique<HeadlessStore>(*engine_);

    eng::Engine& e = *engine_;
    e.sound = sound_.get();
    e.device = device_.get();
    e.videoAds = videoAds_.get();
    e.interstitials = interstitials_.get();
    e.store = store_.get();
    e.measureText = measureText;
    e.console.setSink([this](const std::string& line) {
        record({.kind = HarnessEvent::Kind::Console, .text = line});
        if (options_.echoConsole) std::printf("%s\n", line.c_str());
        // Missing assets are looked for at each console line, so a failure is reported when the
        // next line is printed.
        noteMissing();
    });
    sound_->onEvent = [this](const SoundEvent& s) {
        if (s.action == "play") record({.kind = HarnessEvent::Kind::Sound, .sound = s});
    };
    device_->onOpenURL = [this](const std::string& url) {
        record({.kind = HarnessEvent::Kind::Url, .text = url});
    };
}

Harness::~Harness() {
    // Scenes may still call the services while they are torn down.
    engine_.reset();
    if (ownsProfileDir_) {
        // The error code form of remove_all() reports a failed delete without throwing a
        // filesystem error out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(profileDir_, ec);
    }
}

void Harness::record(HarnessEvent event) {
    // With a callback set, the event goes there and isn't kept in events_.
    if (onEvent) return onEvent(event);
    keepRecent(events_);
    events_.push_back(std::move(event));
}

void Harness::noteMissing() {
    const auto& missing = engine_->missingAssets();
    // missingSeen_ is how many entries were already handled. With 1 seen and 3 listed, entries 1
    // and 2 are reported, and later calls start at 3.
    for (; missingSeen_ < missing.size(); ++missingSeen_) {
        if (options_.failOnMissingAsset && options_.onFailure) options_.onFailure("missing asset: " + missing[missingSeen_]);
    }
}

// Rounds to whole ticks: 33.33 ms is 999.9 ticks and advances 1000, exactly one frame.
void Harness::advanceMs(double milliseconds) { engine_->advance(eng::ms(milliseconds)); }

void Harness::advanceFrames(int n) { engine_->advance(eng::frames(n)); }

eng::DisplayObject* findObject(eng::Engine& engine, const std::string& name) {
    std::vector<eng::DisplayObject*> layers;
    if (engine.alerts.isOpen()) layers.push_back(&engine.alerts.layer());
    if (auto* o = engine.scenes.overlay()) layers.push_back(&o->view());
    if (auto* s = engine.scenes.current()) layers.push_back(&s->view());
    else layers.push_back(&engine.sceneLayer());
    // The first pass over all layers accepts only touchable objects, so a live button in the scene
    // wins over a plain picture of the same name in the overlay. The second pass takes any match,
    // in the same layer order.
    for (bool needTouchable : {true, false}) {
        for (auto* layer : layers)
            if (auto* hit = search(*layer, name, needTouchable)) return hit;
    }
    return nullptr;
}

eng::DisplayObject* Harness::find(const std::string& name) { return findObject(*engine_, name); }

eng::Point Harness::centreOf(eng::DisplayObject& obj) const {
    const auto b = obj.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

bool Harness::press(const std::string& name, int finger) {
    auto* obj = find(name);
    if (!obj) return false;
    const eng::Point p = centreOf(*obj);
    pressedAt_[{name, finger}] = p;
    engine_->touch(eng::TouchPhase::Began, p.x, p.y, finger);
    return true;
}

bool Harness::release(const std::string& name, int finger) {
    eng::Point p;
    // The touch ends where it began, even if the object has since moved or gone. Without a
    // remembered press the current centre is used, and the call fails only when the object can't
    // be found either.
    if (auto it = pressedAt_.find({name, finger}); it != pressedAt_.end()) {
        p = it->second;
        pressedAt_.erase(it);
    } else if (auto* obj = find(name)) {
        p = centreOf(*obj);
    } else {
        return false;
    }
    engine_->touch(eng::TouchPhase::Ended, p.x, p.y, finger);
    return true;
}

bool Harness::tap(const std::string& name, int finger) {
    if (!press(name, finger)) return false;
    // One frame passes between the two touches, so timers and frame listeners can react to the
    // press before the release arrives.
    advanceFrames(1);
    return release(name, finger);
}

bool Harness::drag(const std::string& name, double dx, double dy) {
    auto* obj = find(name);
    if (!obj) return false;
    const eng::Point start = centreOf(*obj);
    const auto& c = engine_->content();
    // Distances are scaled from the design board to the visible content: with a visible width of
    // 960, a dx of 64 becomes 96, or 16 for each of the six moves.
    const double cx = dx * c.visibleWidth / DesignWidth, cy = dy * c.visibleHeight / DesignHeight;
    engine_->touch(eng::TouchPhase::Began, start.x, start.y);
    for (int i = 1; i <= DragSteps; ++i) {
        advanceFrames(1);
        engine_->touch(eng::TouchPhase::Moved, start.x + cx * i / DragSteps, start.y + cy * i / DragSteps);
    }
    engine_->touch(eng::TouchPhase::Ended, start.x + cx, start.y + cy);
    return true;
}

// Only recorded output is emptied. Remembered presses and the count of reported missing assets
// stay, so a held finger can still be released and old assets aren't reported again.
void Harness::clearRecords() {
    events_.clear();
    sound_->clearEvents();
    device_->clearUrls();
    videoAds_->shown.clear();
    interstitials_->cacheCalls.clear();
    interstitials_->shown.clear();
    engine_->console.clear();
    engine_->alerts.clearHistory();
}

bool Harness::pressAlert(const std::string& label) { return engine_->alerts.pressLabel(label); }

std::vector<VisibleText> Harness::visibleTexts() {
    std::vector<VisibleText> out;
    // While an overlay is open only its texts are returned, not those of the scene beneath.
    if (auto* o = engine_->scenes.overlay()) collectTexts(o->view(), out);
    else if (auto* s = engine_->scenes.current()) collectTexts(s->view(), out);
    return out;
}

} // namespace headless
