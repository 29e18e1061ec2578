#pragma once
// The test harness: an engine with the headless services, driven by hand.
// Time moves only when advanceMs() (or the engine's advance) is called;
// input is real touches at an object's centre, so hit testing, focus and
// modal layers behave as on a device.
//
// Missing assets: with failOnMissingAsset, every asset the engine reports
// missing (picture, sheet or sound) is passed to `onFailure` as
// "missing asset: FILE" the moment it is reported; missingAssets() lists them
// either way. TestHarness.h sets onFailure to a gtest failure.
#include "engine/Engine.h"
#include "engine/headless/HeadlessServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace headless {

struct HarnessOptions {
    std::string assetRoot = ".";
    // Empty: a fresh temporary folder, removed with the harness.
    std::string profileDir;
    std::uint64_t seed = 1;
    std::int64_t wallClockStart = 1'700'000'000;
    int windowWidth = 1280, windowHeight = 720;
    bool failOnMissingAsset = true;
    std::function<void(const std::string& message)> onFailure;
    // Also print console lines to standard output.
    bool echoConsole = false;
};

// One thing the game did that a script reports, in the order it happened.
struct HarnessEvent {
    enum class Kind { Console, Sound, Url } kind;
    std::string text{};  // the console line or the URL
    SoundEvent sound{};  // plays only
};

struct VisibleText {
    std::string text;
    std::string name; // the object's name, or its id when it has no name
};

// The object scripts and tests mean by `name` (a button's or tile's
// name, or a picture's id): the first visible, touchable one in the
// topmost layer (alert, overlay, scene) that has one; failing that, any
// object of that name, top layer first. Null when there is none.
eng::DisplayObject* findObject(eng::Engine& engine, const std::string& name);

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    eng::Engine& engine() { return *engine_; }
    const HarnessOptions& options() const { return options_; }
    const std::string& profileDir() const { return profileDir_; }

    HeadlessSound& sound() { return *sound_; }
    HeadlessDevice& device() { return *device_; }
    HeadlessVideoAds& videoAds() { return *videoAds_; }
    HeadlessInterstitials& interstitials() { return *interstitials_; }
    HeadlessStore& store() { return *store_; }

    // ---- time
    void advanceMs(double milliseconds);
    void advanceFrames(int n);
    // Moves the device's wall clock (not virtual time).
    void clockSeconds(std::int64_t delta) { device_->moveClock(delta); }

    // ---- input. Each returns false when no object of that name exists
    // (see find); a found object gets the touch wherever hit testing sends
    // it, so a covered or disabled button simply does not act.
    // `finger` tells touches apart: several fingers can be down at once, and
    // each is released where it was pressed.
    bool tap(const std::string& name, int finger = 0);  // press, one frame, release
    bool press(const std::string& name, int finger = 0);
    bool release(const std::string& name, int finger = 0); // where it was pressed, else its centre
    // Presses at the centre, moves by (dx, dy) design units in a few steps
    // one frame apart, then releases.
    bool drag(const std::string& name, double dx, double dy);
    bool pressAlert(const std::string& label);
    bool alertOpen() const { return engine_->alerts.isOpen(); }

    // The object scripts and tests mean by `name` (see findObject).
    eng::DisplayObject* find(const std::string& name);

    // ---- what happened
    const std::vector<std::string>& console() const { return engine_->console.lines(); }
    const std::vector<SoundEvent>& sounds() const { return sound_->events(); }
    const std::vector<std::string>& urls() const { return device_->urls(); }
    // The most recent events, bounded as the console is (HeadlessServices.h,
    // keepRecent). While `onEvent` is set, events go to it and are not kept.
    const std::vector<HarnessEvent>& events() const { return events_; }
    std::function<void(const HarnessEvent&)> onEvent;
    void clearEvents() { events_.clear(); }
    const std::vector<std::string>& missingAssets() const { return engine_->missingAssets(); }
    // Texts of the overlay (or, without one, the current scene), visible
    // ones only, in draw order.
    std::vector<VisibleText> visibleTexts();
    // Forgets everything recorded so far (console lines, sounds, URLs, the
    // alerts and adverts shown), so a long run keeps no growing record.
    void clearRecords();

private:
    eng::Point centreOf(eng::DisplayObject& obj) const;
    void noteMissing();
    void record(HarnessEvent event);

    HarnessOptions options_;
    std::string profileDir_;
    bool ownsProfileDir_ = false;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<HeadlessSound> sound_;
    std::unique_ptr<HeadlessDevice> device_;
    std::unique_ptr<HeadlessVideoAds> videoAds_;
    std::unique_ptr<HeadlessInterstitials> interstitials_;
    std::unique_ptr<HeadlessStore> store_;
    std::vector<HarnessEvent> events_;
    std::size_t missingSeen_ = 0;
    std::map<std::pair<std::string, int>, eng::Point> pressedAt_;  // by name and finger
};

} // namespace headless
