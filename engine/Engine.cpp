/*
 * Steps virtual time, maps content units onto the window, routes touches, wheel turns and keys to
 * the screens, and reads picture sizes from file headers. A touch-down is offered through the
 * display tree until a handler takes it; touches_ then holds a weak focus, and the finger's later
 * phases go to that object alone. takesInput gates the offer, the held touches and the wheel, so a
 * covered or leaving screen loses them by one rule. Touch handlers may change the tree or the
 * touches, so they run from a copy, with their object held by a shared pointer.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

namespace eng {

// If the content were 1000 by 500 and the window 1000 by 1000, the scale would be max(1, 2) = 2,
// the visible part 500 by 500, and visibleX (1000 - 500) / 2 = 250: 250 units are cut off on the
// left and on the right.
ContentArea ContentArea::forWindow(int widthPx, int heightPx) {
    ContentArea c;
    // A window reported as 0 by 0 would give a scale of 0 and a division by zero below, so each
    // side counts as at least one pixel.
    c.windowWidth = std::max(1, widthPx);
    c.windowHeight = std::max(1, heightPx);
    // "zoomEven": uniform scale that covers the window; overflow is cut off.
    c.scale = std::max(c.windowWidth / c.contentWidth, c.windowHeight / c.contentHeight);
    c.visibleWidth = c.windowWidth / c.scale;
    c.visibleHeight = c.windowHeight / c.scale;
    c.visibleX = (c.contentWidth - c.visibleWidth) / 2;
    c.visibleY = (c.contentHeight - c.visibleHeight) / 2;
    return c;
}

Engine::Engine(Config config)
    : config_(std::move(config)), gameOwner_(scheduler.createOwner("game")),
      stage_(std::make_shared<Group>()), sceneLayer_(std::make_shared<Group>()),
      overlayLayer_(std::make_shared<Group>()), alertLayer_(std::make_shared<Group>()) {
    // Insertion order is draw order: overlays lie above the scene and alerts above both. Touch
    // routing goes through the layers in the reverse order.
    stage_->insertObject(sceneLayer_);
    stage_->insertObject(overlayLayer_);
    stage_->insertObject(alertLayer_);
    alerts.setLayer(alertLayer_);
    // Ties alerts to the owner they were opened under: when the scheduler destroys an owner, its
    // alerts are dismissed too.
    scheduler.addOwnerDestroyedHook([this](OwnerId owner) { alerts.dismissOwnedBy(owner); });
    content_ = ContentArea::forWindow(config_.windowWidth, config_.windowHeight);
    windowW_ = content_.windowWidth;
    windowH_ = content_.windowHeight;
}

// Runs in the destructor's body, while the scheduler, the alerts and the layers are still alive
// for whatever the scenes do as they close.
Engine::~Engine() { scenes.shutdown(); }

// The sides are clamped just as in ContentArea::forWindow. Otherwise a window of width 0 would
// differ from the stored width of 1 at each commitLayout and be laid out again every time.
void Engine::setWindowSize(int widthPx, int heightPx) {
    windowW_ = std::max(1, widthPx);
    windowH_ = std::max(1, heightPx);
    commitLayout();
}

// The pixel value is kept because the size in content units changes with the window: 88 pixels are
// 44 units at 2 pixels per unit, but 88 units at 1.
void Engine::setMinimumTouchPixels(double px) {
    minimumTouchPixels_ = std::max(0.0, px);
    setMinimumTouchSize(minimumTouchPixels_ / pixelsPerUnitX());
}

// Does nothing when the size is unchanged. Otherwise content_ is replaced first, since the touch
// size, the alerts and the resize handlers must all work from the new area.
void Engine::commitLayout() {
    if (windowW_ == content_.windowWidth && windowH_ == content_.windowHeight) return;
    content_ = ContentArea::forWindow(windowW_, windowH_);
    if (minimumTouchPixels_ > 0) setMinimumTouchSize(minimumTouchPixels_ / pixelsPerUnitX());
    alerts.layout();
    for (auto& fn : resizeHandlers_) fn();
}

// Pixel 0 is the edge of the visible part, not of the content: with visibleX at 250, content x 250
// lands on pixel 0 and smaller values come out negative. toContent is the exact reverse.
Point Engine::toPixels(Point c) const {
    return {(c.x - content_.visibleX) * pixelsPerUnitX(), (c.y - content_.visibleY) * pixelsPerUnitY()};
}

Point Engine::toContent(double px, double py) const {
    return {content_.visibleX + px / pixelsPerUnitX(), content_.visibleY + py / pixelsPerUnitY()};
}

// A negative step counts as 0, so time never runs backwards; frames and timers already due still
// run.
void Engine::advance(Ticks dt) { advanceTo(now() + std::max<Ticks>(0, dt)); }

// Goes from event to event instead of jumping to the target, so each frame and timer runs at its
// own time. With frames every 100 ticks, the last one at 0, a timer at 150 and a target of 180,
// the frame runs at 100 and the timer at 150, then the clock is set to 180. The next frame stays
// due at 200, so uneven steps do not shift the frame grid. When both fall on the same tick, the
// frame goes before the timers.
void Engine::advanceTo(Ticks target) {
    while (true) {
        const Ticks nextFrame = lastFrame_ + TicksPerFrame;
        const Ticks nextTimer = scheduler.nextDue();
        const Ticks t = std::min(nextFrame, nextTimer);
        if (t > target) break;
        // A timer may have been due before the current time; the clock then stays where it is
        // rather than going back.
        scheduler.setNow(std::max(t, now()));
        if (t == nextFrame) {
            // Moved on before the frame runs, so that an advance made from inside the frame looks
            // for the next one and does not run this one again.
            lastFrame_ = nextFrame;
            runFrame();
        }
        scheduler.runDueTimers();
    }
    if (target > now()) scheduler.setNow(target);
}

// The order matters. Pending scene changes decide who takes input, so the touch sweep follows
// them, and frame listeners come last so that they see where this frame's tweens and drag surfaces
// have got to.
void Engine::runFrame() {
    ++frameCount_;
    scenes.applyPending();
    // A held finger does not act on a screen that was covered or left meanwhile.
    cancelCutTouches();
    tweens.frame();
    animateTree(*stage_);
    scenes.animate();
    scheduler.runFrameListeners();
}

// Hidden objects are advanced as well, since visibility is not checked. The loop walks the live
// child list, so nothing called from here may insert or remove children.
void Engine::animateTree(DisplayObject& obj) {
    switch (obj.kind()) {
    case Kind::Group:
        for (auto& c : static_cast<Group&>(obj).children()) animateTree(*c);
        break;
    case Kind::Sprite: static_cast<Sprite&>(obj).advance(); break;
    case Kind::DragSurface: static_cast<DragSurface&>(obj).advanceFrame(); break;
    case Kind::Spinner: static_cast<Spinner&>(obj).advance(now()); break;
    default: break;
    }
}

// ---- assets ---------------------------------------------------------------

std::string Engine::assetPath(const std::string& file) const {
    // A leading slash marks an absolute path, which is used as it is. The test for empty comes
    // first because front() on an empty string is undefined.
    if (!file.empty() && file.front() == '/') return file;
    return config_.assetRoot + "/" + file;
}

// Each file is reported once, whatever `what` says, however often it is asked for.
void Engine::reportMissing(const std::string& what, const std::string& file) {
    if (std::find(missing_.begin(), missing_.end(), file) != missing_.end()) return;
    missing_.push_back(file);
    console.print("Missing " + what + ": " + file);
}

// The header is read on the first request only. A file that cannot be read is cached as 64 by 64
// and flagged, so callers always get a usable size, and a file that turns up later is not noticed.
// `placeholder` may be null.
ImageSize Engine::imageSize(const std::string& file, bool* placeholder) {
    auto it = imageCache_.find(file);
    if (it == imageCache_.end()) {
        auto size = readImageSize(assetPath(file));
        if (!size) reportMissing("picture", file);
        imagePlaceholder_[file] = !size;
        it = imageCache_.emplace(file, size.value_or(ImageSize{64, 64})).first;
    }
    if (placeholder) *placeholder = imagePlaceholder_[file];
    return it->second;
}

std::shared_ptr<const SheetInfo> Engine::sheet(const std::string& file, int frameWidth, int frameHeight,
                                               int numFrames) {
    // The cut is part of the key, as in "a.png#32x32x8", because one picture may be cut in several
    // ways. Sprites asking for the same cut share one SheetInfo.
    const std::string key = file + "#" + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) + "x" +
                            std::to_string(numFrames);
    auto it = sheetCache_.find(key);
    if (it != sheetCache_.end()) return it->second;
    bool missing = false;
    ImageSize size = imageSize(file, &missing);
    auto info = std::make_shared<SheetInfo>();
    info->file = file;
    info->frameWidth = frameWidth;
    info->frameHeight = frameHeight;
    info->numFrames = std::max(1, numFrames);
    info->sheetWidth = missing ? frameWidth : size.width;
    info->sheetHeight = missing ? frameHeight : size.height;
    info->placeholder = missing;
    if (!missing) {
        // In 64 bits: a sheet of 1-pixel frames still counts its frames.
        const std::int64_t cols = frameWidth > 0 ? size.width / frameWidth : 0;
        const std::int64_t rows = frameHeight > 0 ? size.height / frameHeight : 0;
        // A sheet that is too small is only reported, and still returned. One of 128 by 64 with 32
        // by 32 frames holds 4 * 2 = 8, so asking for 9 prints the message. A frame side of 0
        // counts as no frames instead of dividing by zero.
        if (cols * rows < info->numFrames) {
            console.print("Sprite sheet " + file + " holds fewer than " + std::to_string(numFrames) + " frames");
        }
    }
    sheetCache_.emplace(key, info);
    return info;
}

// ---- input ----------------------------------------------------------------

Group* Engine::inputRoot() {
    // While something modal is open, this one layer is the only one offered touches. Alerts are
    // tested first because they lie above a modal overlay.
    if (alerts.isOpen()) return alertLayer_.get();
    if (scenes.overlay() && scenes.overlayIsModal()) return overlayLayer_.get();
    return nullptr; // overlay (non-modal) first, then the scene
}

namespace {
// Children are searched from the last drawn to the first, so the topmost object wins. Only the
// object's own alpha is looked at, not that of its groups, and no handler is called.
DisplayObject* hitIn(DisplayObject& obj, double x, double y) {
    if (!obj.isVisible) return nullptr;
    if (obj.kind() == Kind::Group) {
        auto& g = static_cast<Group&>(obj);
        for (std::size_t i = g.numChildren(); i-- > 0;) {
            if (auto* hit = hitIn(*g.child(i), x, y)) return hit;
        }
        return nullptr;
    }
    if (!obj.onTouch) return nullptr;
    if (obj.alpha <= 0 && !obj.isHitTestable) return nullptr;
    return obj.contains(x, y) ? &obj : nullptr;
}

using Accepts = std::function<bool(const DisplayObject&)>;
// A touch that lands on a backdrop goes first to a control near it (drawn
// above it); this finds and offers that control, or returns null.
using NearBackdrop = std::function<DisplayObject*(DisplayObject& backdrop, TouchEvent& e)>;

// What covers the whole screen (a modal shade, the lobby's drag surface): a
// finger on it that is within reach of a control meant the control.
bool isBackdrop(const DisplayObject& obj, const ContentArea& area) {
    // A drag surface counts as a backdrop at any size. Other objects must reach all four edges of
    // the visible area; lying exactly on an edge is enough.
    if (obj.kind() == Kind::DragSurface) return true;
    const auto b = obj.contentBounds();
    return b.xMin <= area.visibleX && b.yMin <= area.visibleY && b.xMax >= area.visibleX + area.visibleWidth &&
           b.yMax >= area.visibleY + area.visibleHeight;
}

// Offers a began touch from the top down until an object takes it; objects
// `accepts` refuses are passed over, as if they were not there. A backdrop
// under the finger is offered only after the controls near the finger.
DisplayObject* offerBegan(DisplayObject& obj, TouchEvent& e, const Accepts& accepts, const ContentArea& area,
                          const NearBackdrop& near) {
    if (!obj.isVisible) return nullptr;
    if (obj.kind() == Kind::Group) {
        auto& g = static_cast<Group&>(obj);
        for (std::size_t i = g.numChildren(); i-- > 0;) {
            auto keep = g.children()[i]; // the handler may remove it
            if (auto* taken = offerBegan(*keep, e, accepts, area, near)) return taken;
        }
        return nullptr;
    }
    // Null means "not taken", and the caller goes on to what is drawn beneath. An object that is
    // not hit, has no handler or is refused therefore never blocks the touch.
    if (!obj.onTouch || (obj.alpha <= 0 && !obj.isHitTestable) || !obj.contains(e.x, e.y)) return nullptr;
    if (!accepts(obj)) return nullptr;
    auto keep = obj.shared_from_this();
    if (near && isBackdrop(obj, area))
        if (auto* taken = near(obj, e)) return taken;
    // Set only after `near` has run, because offerNear writes its own candidates into the same
    // event and one that refused would otherwise remain the target.
    e.target = &obj;
    // The handler is copied because it may replace or clear onTouch while it runs, which would
    // destroy the function being executed.
    auto handler = obj.onTouch;
    return handler(e) ? &obj : nullptr;
}
// Objects whose touch area (not their own bounds) holds the point, nearest
// centre first, for a touch that landed between small controls; the search
// ends at `above` (only what is drawn over it counts). Backdrops are never
// near: their touch area is the whole screen.
bool nearTouches(DisplayObject& obj, double x, double y, const ContentArea& area, const DisplayObject* above,
                 std::vector<std::pair<double, DisplayObject*>>& out) {
    // True means that `above` was reached and the whole walk ends, not that something was found;
    // the finds are in `out`. As the walk goes from the top down, `out` then holds only what is
    // drawn over `above`. With null the whole subtree is searched.
    if (&obj == above) return true;
    if (!obj.isVisible) return false;
    if (obj.kind() == Kind::Group) {
        auto& g = static_cast<Group&>(obj);
        for (std::size_t i = g.numChildren(); i-- > 0;)
            if (nearTouches(*g.child(i), x, y, area, above, out)) return true;
        return false;
    }
    if (!obj.onTouch || (obj.alpha <= 0 && !obj.isHitTestable) || !obj.withinTouchArea(x, y)) return false;
    if (isBackdrop(obj, area)) return false;
    const auto b = obj.contentBounds();
    // On an object's own bounds (one that refused, as a disabled button
    // does), the touch is its and no neighbour's.
    const double distance = obj.contains(x, y) ? -1 : std::hypot(x - (b.xMin + b.xMax) / 2, y - (b.yMin + b.yMax) / 2);
    // For bounds from 10 to 30 both ways the centre is (20, 20), so a touch at (32, 25) has
    // distance hypot(12, 5) = 13. Real distances are never negative, so -1 sorts first and
    // offerNear can recognise it.
    out.emplace_back(distance, &obj);
    return false;
}

DisplayObject* offerNear(DisplayObject& root, TouchEvent& e, const Accepts& accepts, const ContentArea& area,
                         const DisplayObject* above = nullptr) {
    // Without a minimum size a touch area is no larger than the object's bounds, which offerBegan
    // has already tried.
    if (minimumTouchSize() <= 0) return nullptr;
    std::vector<std::pair<double, DisplayObject*>> near;
    nearTouches(root, e.x, e.y, area, above, near);
    // The sort is stable so that of two controls equally far away the one drawn on top is offered
    // the touch first.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The finger is right on a control that did not take the touch; passing it to a neighbour
    // would press something the user did not aim at.
    if (!near.empty() && near.front().first < 0) return nullptr;
    for (const auto& [distance, obj] : near) {
        if (!accepts(*obj)) continue;
        auto keep = obj->shared_from_this(); // the handler may remove it
        e.target = obj;
        auto handler = obj->onTouch;
        if (handler(e)) return obj;
    }
    return nullptr;
}

bool isInside(const DisplayObject& obj, const Group& root) {
    // The walk starts at the object itself, so a root counts as inside itself. An object removed
    // from the tree has no parent left to follow and is inside nothing else.
    for (const DisplayObject* o = &obj; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
} // namespace

// The tests go from the top layer down, and the first that fits decides. An alert shuts out
// everything outside its layer. The overlay's own view follows the overlay's state, while other
// objects in that layer always take input. The scene layer is shut as soon as a modal overlay is
// open or on its way; after that only the current scene's view depends on the scene's state.
bool Engine::takesInput(const DisplayObject& obj) const {
    if (alerts.isOpen()) return isInside(obj, *alertLayer_);
    if (Scene* o = scenes.overlay(); o && isInside(obj, o->view())) return scenes.overlayTakesInput();
    if (isInside(obj, *overlayLayer_)) return true;
    if (!isInside(obj, *sceneLayer_)) return false; // off the stage: the view of a screen that has gone
    if (scenes.modalOverlayOpenOrComing()) return false;
    Scene* s = scenes.current();
    return !s || !isInside(obj, s->view()) || scenes.sceneTakesInput();
}

// Follows the same layer order as touch, but asks neither takesInput nor the search for near
// controls. It tells what lies under the point, not who would take a touch there.
DisplayObject* Engine::hitTest(double x, double y) {
    if (Group* root = inputRoot()) return hitIn(*root, x, y);
    if (auto* hit = hitIn(*overlayLayer_, x, y)) return hit;
    return hitIn(*sceneLayer_, x, y);
}

DisplayObject* Engine::touchFocus(int touchId) const {
    const auto it = touches_.find(touchId);
    // Null stands both for an unknown finger and for a focus that has been destroyed. The result
    // is a raw pointer and keeps nothing alive.
    return it == touches_.end() ? nullptr : it->second.focus.lock().get();
}

void Engine::touch(TouchPhase phase, double x, double y, int touchId) {
    if (phase == TouchPhase::Began) {
        // A finger cannot go down twice: a touch-down on an id still held
        // (its release was lost) first ends the old touch as cancelled.
        if (auto old = touches_.find(touchId); old != touches_.end()) {
            // Copied because erase destroys the entry. It is gone before the handler runs, so the
            // handler no longer finds the old touch. The cancel event gives the starting point as
            // its position too.
            const TouchState was = old->second;
            touches_.erase(old);
            if (auto focus = was.focus.lock(); focus && focus->onTouch) {
                auto handler = focus->onTouch;
                handler({TouchPhase::Cancelled, was.xStart, was.yStart, was.xStart, was.yStart, touchId, focus.get()});
            }
        }
        // The entry is made even if nobody takes the touch. Its focus then stays empty and the
        // later phases are dropped, so a finger that slides onto a button does not press it.
        touches_[touchId] = TouchState{{}, x, y};
        TouchEvent e{phase, x, y, x, y, touchId, nullptr};
        const Accepts accepts = [this](const DisplayObject& obj) { return takesInput(obj); };
        const ContentArea& area = content_;
        DisplayObject* taken = nullptr;
        if (Group* root = inputRoot()) {
            const NearBackdrop near = [&](DisplayObject& backdrop, TouchEvent& ev) {
                // Passing the backdrop limits the search to controls drawn above it; those it
                // covers must not get the touch.
                return offerNear(*root, ev, accepts, area, &backdrop);
            };
            taken = offerBegan(*root, e, accepts, area, near);
            if (!taken) taken = offerNear(*root, e, accepts, area);
        } else {
            // A backdrop in the scene: the overlay's controls are above it too.
            const NearBackdrop nearInOverlay = [&](DisplayObject& backdrop, TouchEvent& ev) {
                return offerNear(*overlayLayer_, ev, accepts, area, &backdrop);
            };
            const NearBackdrop nearInScene = [&](DisplayObject& backdrop, TouchEvent& ev) {
                DisplayObject* near = offerNear(*overlayLayer_, ev, accepts, area);
                return near ? near : offerNear(*sceneLayer_, ev, accepts, area, &backdrop);
            };
            taken = offerBegan(*overlayLayer_, e, accepts, area, nearInOverlay);
            if (!taken) taken = offerBegan(*sceneLayer_, e, accepts, area, nearInScene);
            // Nearness is tried only after both layers have been offered the touch directly, so a
            // scene control right under the finger wins over an overlay control that is merely
            // close.
            if (!taken) taken = offerNear(*overlayLayer_, e, accepts, area);
            if (!taken) taken = offerNear(*sceneLayer_, e, accepts, area);
        }
        // Looked up again by id because the handlers that ran in between may have changed the map.
        if (taken) touches_[touchId].focus = taken->weak_from_this();
        return;
    }
    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    TouchEvent e{phase, x, y, it->second.xStart, it->second.yStart, touchId, nullptr};
    auto focus = it->second.focus.lock();
    // A touch whose screen stopped taking input (an alert or a modal overlay
    // opened above it, or the screen is leaving) ends there as cancelled.
    const bool cut = focus && !takesInput(*focus);
    // Erased before the handler is called, so that a handler which starts or ends touches finds
    // this one already over. The event has its own copy of the starting point.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled || cut) touches_.erase(it);
    if (!focus || !focus->onTouch) return;
    // Even a release becomes "cancelled" here, so lifting the finger after an alert has opened
    // does not set off the button beneath it.
    if (cut) e.phase = TouchPhase::Cancelled;
    e.target = focus.get();
    auto handler = focus->onTouch;
    handler(e);
}

// touch() notices a cut only at the finger's next event, and a finger held still sends none. This
// sweep, run each frame, ends such touches without waiting for one.
void Engine::cancelCutTouches() {
    struct Cut {
        int id;
        TouchState state;
        std::shared_ptr<DisplayObject> focus;
    };
    std::vector<Cut> cut;
    for (auto it = touches_.begin(); it != touches_.end();) {
        auto focus = it->second.focus.lock();
        if (focus && !takesInput(*focus)) {
            // The shared pointer moved into the list keeps the object alive until its handler has
            // run, even if an earlier handler in the list removes it from the tree.
            cut.push_back({it->first, it->second, std::move(focus)});
            it = touches_.erase(it);
        } else {
            ++it;
        }
    }
    // Handlers run after the sweep: they may start or end touches themselves.
    for (Cut& c : cut) {
        if (!c.focus->onTouch) continue;
        TouchEvent e{TouchPhase::Cancelled, c.state.xStart, c.state.yStart, c.state.xStart, c.state.yStart, c.id,
                     c.focus.get()};
        auto handler = c.focus->onTouch;
        handler(e);
    }
}

void Engine::handOverTouch(int touchId, DisplayObject* to) {
    auto it = touches_.find(touchId);
    if (it == touches_.end() || !to) return;
    auto old = it->second.focus.lock();
    // The focus changes before the old holder is told, so its cancel handler already sees the
    // touch belonging to `to`.
    it->second.focus = to->weak_from_this();
    if (old && old.get() != to && old->onTouch) {
        TouchEvent c{TouchPhase::Cancelled, it->second.xStart, it->second.yStart, it->second.xStart,
                     it->second.yStart, touchId, old.get()};
        auto handler = old->onTouch;
        handler(c);
    }
    // Only a drag surface is told of a touch-down, placed where the finger first landed and not
    // where it is now. Any other kind just receives the phases that follow.
    if (to->kind() == Kind::DragSurface) {
        TouchEvent b{TouchPhase::Began, it->second.xStart, it->second.yStart, it->second.xStart,
                     it->second.yStart, touchId, to};
        static_cast<DragSurface*>(to)->beginHandedTouch(b);
    }
}

void Engine::wheel(double dx, double dy, double x, double y) {
    if (alerts.isOpen()) return;
    std::function<DragSurface*(DisplayObject&)> find = [&](DisplayObject& obj) -> DragSurface* {
        if (!obj.isVisible) return nullptr;
        if (obj.kind() == Kind::Group) {
            auto& g = static_cast<Group&>(obj);
            for (std::size_t i = g.numChildren(); i-- > 0;)
                if (auto* s = find(*g.child(i))) return s;
            return nullptr;
        }
        return obj.kind() == Kind::DragSurface && obj.contains(x, y) ? static_cast<DragSurface*>(&obj) : nullptr;
    };
    // A non-modal overlay is not searched, so the wheel moves the scene's surface even with the
    // pointer over such an overlay.
    Group* root = scenes.overlay() && scenes.overlayIsModal() ? overlayLayer_.get() : sceneLayer_.get();
    // A plain wheel has only a vertical part, which then drives the horizontal scroll: (0, -30)
    // nudges by -30. When dx is not 0 it wins, so (5, -30) nudges by 5.
    if (auto* s = find(*root); s && takesInput(*s)) s->nudge(dx != 0 ? dx : dy);
}

void Engine::key(const std::string& keyName) {
    // An open alert takes every key: Enter and Escape answer it, the rest do nothing beneath it.
    if (alerts.isOpen()) {
        alerts.onKey(keyName);
        return;
    }
    // Comes after the alerts but before every screen, so it can take any key that no alert has
    // claimed.
    if (keyInterceptor && keyInterceptor(keyName)) return;
    if (auto* o = scenes.overlay()) {
        // An overlay that is not taking input is passed over, and Escape does not close it then. A
        // modal one still swallows the key below, while a non-modal one lets it go on to the
        // scene.
        if (scenes.overlayTakesInput()) {
            if (o->onKey(keyName)) return;
            if (keyName == "escape" && o->closableByEscape()) {
                scenes.hideOverlay();
                return;
            }
        }
        if (scenes.overlayIsModal()) return;
    }
    if (scenes.modalOverlayOpenOrComing() || !scenes.sceneTakesInput()) return;
    if (auto* s = scenes.current()) s->onKey(keyName);
}

void Engine::applicationResumed() {
    for (auto& fn : resumeHandlers_) fn();
}

// ---- picture headers --------------------------------------------------------

namespace {

std::uint32_t crc32(const unsigned char* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in exactly when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Compared unsigned, before the conversion to int, so that a huge value from a damaged header
// cannot turn negative and pass as small.
bool sideFits(std::uint32_t v) { return v > 0 && v <= std::uint32_t(MaxImageSide); }

// The first chunk of a PNG, after its signature: IHDR, 13 bytes, its CRC.
std::optional<ImageSize> pngHeader(const unsigned char* head) {
    // Numbers are stored high byte first. Each byte is widened before the shift, since one of 0x80
    // or more shifted by 24 would overflow an int. The caller must supply 33 bytes: the read at 29
    // goes up to index 32.
    auto be32 = [&](int o) {
        return std::uint32_t(head[o]) << 24 | std::uint32_t(head[o + 1]) << 16 | std::uint32_t(head[o + 2]) << 8 |
               std::uint32_t(head[o + 3]);
    };
    // The CRC covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from offset
    // 12, which puts the stored value at 29.
    if (be32(8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0 || crc32(head + 12, 17) != be32(29))
        return std::nullopt;
    const std::uint32_t w = be32(16), h = be32(20);
    const int depth = head[24], colour = head[25];
    // Which bit depths are valid depends on the colour type; an unknown colour type fails with any
    // depth.
    const bool depthFits = colour == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                           : colour == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                           : (colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16);
    if (!depthFits || head[26] != 0 || head[27] != 0 || head[28] > 1 || !sideFits(w) || !sideFits(h))
        return std::nullopt;
    return ImageSize{int(w), int(h)};
}

} // namespace

std::optional<ImageSize> readImageSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char head[33] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A file that starts as a PNG is settled here: cut short of 33 bytes it has no size, and it is
    // never tried as a JPEG.
    if (in.gcount() >= 8 && std::equal(png, png + 8, head))
        return in.gcount() == sizeof head ? pngHeader(head) : std::nullopt;
    if (in.gcount() < 24) return std::nullopt;
    if (head[0] == 0xFF && head[1] == 0xD8) {
        // Walk the JPEG segments to the first start-of-frame marker.
        in.clear();
        // The clear has to come first: a file of 24 to 32 bytes leaves the stream failed after the
        // 33-byte read, and the seek would not work. Offset 2 is just past the two bytes tested
        // above.
        in.seekg(2);
        while (in) {
            int b = in.get();
            if (b != 0xFF) return std::nullopt;
            int marker = in.get();
            while (marker == 0xFF) marker = in.get();
            if (marker < 0) return std::nullopt;
            const int hi = in.get(), lo = in.get();
            // The length counts its own two bytes, so less than 2 is malformed. At the end of the
            // file get() gives -1, which makes len -1 and fails the same test.
            const int len = (hi << 8) | lo;
            if (len < 2) return std::nullopt;
            // C4, C8 and CC lie within the range of the frame markers but do not start a frame, so
            // they are skipped like any other segment.
            if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                unsigned char sof[5];
                in.read(reinterpret_cast<char*>(sof), 5);
                if (!in) return std::nullopt;
                // After one byte of sample precision the height comes before the width: 08 01 E0
                // 02 80 is 640 wide and 480 high.
                ImageSize s{(sof[3] << 8) | sof[4], (sof[1] << 8) | sof[2]};
                if (!sideFits(std::uint32_t(s.width)) || !sideFits(std::uint32_t(s.height))) return std::nullopt;
                return s;
            }
            // The two length bytes are already read, so a segment of length 16 has 14 left to
            // skip. If that leads past the end, the next get() is not 0xFF and the walk stops
            // without a size.
            in.seekg(len - 2, std::ios::cur);
        }
    }
    return std::nullopt;
}

} // namespace eng
