#pragma once
// The engine: virtual clock, display stage, scenes, transitions, input,
// alerts and the platform services. A backend (SDL window, or headless for
// tests and scripts) owns one, supplies the services, feeds input and
// advances time.
//
// Order within one instant (see also Scheduler.h):
//   at a frame boundary: queued scene changes, transitions' in-between
//   values, sprites, drag surfaces, scene effects, then the frame listeners;
//   then the timers due at that instant.
#include "engine/Alerts.h"
#include "engine/Console.h"
#include "engine/Display.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Services.h"
#include "engine/Tween.h"

#include <map>
#include <memory>
#include <string>

namespace eng {

struct ImageSize {
    int width = 0, height = 0;
};

// Content area: a fixed logical area of 480 × 320 units (landscape) scaled
// uniformly until it covers the window; what overflows is cut off. The
// visible part of the content area is what screens lay out on.
struct ContentArea {
    double contentWidth = 480, contentHeight = 320;
    int windowWidth = 480, windowHeight = 320; // pixels
    double scale = 1;                          // pixels per content unit
    double visibleX = 0, visibleY = 0;         // top-left of the visible part
    double visibleWidth = 480, visibleHeight = 320;
    double centerX() const { return contentWidth / 2; }
    double centerY() const { return contentHeight / 2; }
    static ContentArea forWindow(int widthPx, int heightPx);
};

class Engine {
public:
    struct Config {
        std::string assetRoot = "."; // the folder that holds assets/
        int windowWidth = 1280, windowHeight = 720;
    };
    explicit Engine(Config config);
    ~Engine();

    Console console;
    Scheduler scheduler;
    Tweens tweens{scheduler};
    SceneManager scenes{*this};
    Alerts alerts{*this};

    // Services, supplied by the backend (never null once it is set up).
    SoundService* sound = nullptr;
    DeviceService* device = nullptr;
    VideoAdService* videoAds = nullptr;
    InterstitialService* interstitials = nullptr;
    StoreService* store = nullptr;
    Text::Measure measureText;

    // The owner of game-wide timers that outlive a screen.
    OwnerId gameOwner() const { return gameOwner_; }

    // ---- time
    Ticks now() const { return scheduler.now(); }
    void advance(Ticks dt);
    void advanceTo(Ticks t);
    std::uint64_t frameCount() const { return frameCount_; }

    // ---- display
    Group& stage() { return *stage_; }
    Group& sceneLayer() { return *sceneLayer_; }
    Group& overlayLayer() { return *overlayLayer_; }
    // The content area the screens are laid out on. A window resize changes
    // it at once and runs the resize handlers, which lay the screens out again.
    const ContentArea& content() const { return content_; }
    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }
    void setWindowSize(int widthPx, int heightPx);
    // Content units ↔ window pixels, for backends (rendering and input).
    Point toPixels(Point content) const;
    Point toContent(double px, double py) const;
    double pixelsPerUnitX() const { return windowW_ / content_.visibleWidth; }
    double pixelsPerUnitY() const { return windowH_ / content_.visibleHeight; }
    // What a finger touches is at least this many window pixels wide and
    // high (a phone's 44 CSS pixels): a touch no object's own bounds take
    // goes to the nearest one whose grown touch area holds it. 0: off.
    void setMinimumTouchPixels(double px);
    // Takes the window's current size as the layout (the scene manager calls
    // it before building a scene); runs the resize handlers when it changed.
    void commitLayout();
    // Called after the layout area changes (window resized, then a new screen).
    void onResize(std::function<void()> fn) { resizeHandlers_.push_back(std::move(fn)); }

    // ---- assets
    std::string assetPath(const std::string& file) const;
    // Pixel size of a picture; a missing or unreadable file prints one
    // console line and gives a 64 × 64 placeholder (placeholder = true).
    ImageSize imageSize(const std::string& file, bool* placeholder = nullptr);
    std::shared_ptr<const SheetInfo> sheet(const std::string& file, int frameWidth, int frameHeight, int numFrames);
    const std::vector<std::string>& missingAssets() const { return missing_; }
    void reportMissing(const std::string& what, const std::string& file);

    // ---- input (content coordinates)
    void touch(TouchPhase phase, double x, double y, int touchId = 0);
    // Moves an ongoing touch to another object (the drag surface): the
    // object that had it gets "cancelled".
    void handOverTouch(int touchId, DisplayObject* to);
    void wheel(double dx, double dy, double x, double y);
    void key(const std::string& keyName);
    // Sees every key after an open alert and before any screen; returns true
    // to take it. The desktop advert card, drawn above every screen, sets it.
    std::function<bool(const std::string& keyName)> keyInterceptor;
    // The object that would get a touch at this point, or null.
    DisplayObject* hitTest(double x, double y);
    // The object a finger that is down went to, or null (none took it, or the finger is up).
    DisplayObject* touchFocus(int touchId) const;
    // The root the next touch goes to: alert, modal overlay or scene.
    Group* inputRoot();
    // Whether `obj` may get a touch now: it is in the open alert, or (with
    // none) in an overlay or scene that takes input (see Scene.h). A touch
    // under way on an object that stops taking input is cancelled at once.
    bool takesInput(const DisplayObject& obj) const;

    // ---- application events
    void onApplicationResume(std::function<void()> fn) { resumeHandlers_.push_back(std::move(fn)); }
    void applicationResumed();

private:
    double minimumTouchPixels_ = 0;
    void runFrame();
    void animateTree(DisplayObject& obj);
    void cancelCutTouches();

    Config config_;
    OwnerId gameOwner_;
    std::uint64_t frameCount_ = 0;
    Ticks lastFrame_ = 0;
    std::shared_ptr<Group> stage_, sceneLayer_, overlayLayer_, alertLayer_;
    ContentArea content_;
    int windowW_ = 1280, windowH_ = 720;
    std::vector<std::function<void()>> resizeHandlers_;
    std::vector<std::function<void()>> resumeHandlers_;
    std::map<std::string, ImageSize> imageCache_;
    std::map<std::string, bool> imagePlaceholder_;
    std::map<std::string, std::shared_ptr<const SheetInfo>> sheetCache_;
    std::vector<std::string> missing_;
    struct TouchState {
        std::weak_ptr<DisplayObject> focus;
        double xStart = 0, yStart = 0;
    };
    std::map<int, TouchState> touches_;
};

// The largest side of a picture the game takes: far beyond any of its art,
// and small enough that a picture's bytes and a sheet's frames fit in an int.
inline constexpr int MaxImageSide = 16384;

// Reads a PNG's or JPEG's pixel size from its header: a PNG's IHDR chunk
// must be whole and well formed (its length, its fields and its CRC); a
// side of 0 or above MaxImageSide is refused.
std::optional<ImageSize> readImageSize(const std::string& path);

} // namespace eng
