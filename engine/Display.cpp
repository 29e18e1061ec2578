/*
 * Implements the display tree: where objects lie, which points they cover and how the interactive
 * kinds react to touches and time. An object stores only its local placement; world transforms,
 * visibility and opacity are worked out on demand by walking up the parents, so nothing needs
 * refreshing after a move. Groups own their children through shared pointers, while a child's
 * pointer back to its parent is plain and must be cleared whenever the two part. Buttons and drag
 * surfaces turn touch events into state, and sprites and drag surfaces change with time only when
 * their advance methods are called.
 */
#include "engine/Display.h"

#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace eng {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

// The right-hand transform is applied first, so parent * child takes a point from the child's
// space into the parent's.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
            b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::optional<Affine> Affine::inverse() const {
    const double det = a * d - b * c;
    // An object scaled to zero on either axis has no inverse; contains then reports a miss instead
    // of dividing by zero.
    if (std::abs(det) < 1e-12) return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

void DisplayObject::removeSelf() {
    if (parent_) parent_->remove(this);
}

Affine DisplayObject::localTransform() const {
    const double rad = rotation * M_PI / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double ox = -anchorX * width(), oy = -anchorY * height();
    // translate(x,y) * rotate * scale * translate(-anchor)
    Affine m{cs * xScale, sn * xScale, -sn * yScale, cs * yScale, 0, 0};
    // The anchor offset is scaled and rotated before x and y are added, so the anchor itself lands
    // on (x, y). With width 100, anchorX 0.5, xScale 2, x 200 and no rotation, the left edge is at
    // 200 - 100 = 100.
    Point o = m.apply({ox, oy});
    m.tx = x + o.x;
    m.ty = y + o.y;
    return m;
}

Affine DisplayObject::worldTransform() const {
    Affine m = localTransform();
    for (const Group* g = parent_; g; g = g->parent()) m = g->localTransform() * m;
    return m;
}

bool DisplayObject::effectivelyVisible() const {
    for (const DisplayObject* o = this; o; o = o->parent()) {
        if (!o->isVisible) return false;
    }
    return true;
}

double DisplayObject::effectiveAlpha() const {
    double a = 1;
    for (const DisplayObject* o = this; o; o = o->parent()) a *= o->alpha;
    return a;
}

// Takes the point into the object's own space, so rotation and scale need no special handling. The
// edges count as inside.
bool DisplayObject::contains(double cx, double cy) const {
    auto inv = worldTransform().inverse();
    if (!inv) return false;
    Point p = inv->apply({cx, cy});
    return p.x >= 0 && p.y >= 0 && p.x <= width() && p.y <= height();
}

namespace {
// One setting shared by all objects; 0 turns the enlargement off.
double minimumTouch = 0;
} // namespace

void setMinimumTouchSize(double contentUnits) { minimumTouch = std::max(0.0, contentUnits); }
double minimumTouchSize() { return minimumTouch; }

// Small objects accept touches in a box around their centre, widened per axis to the minimum. With
// a minimum of 44, a 20 by 20 object takes touches up to 22 units from its centre each way.
bool DisplayObject::withinTouchArea(double cx, double cy) const {
    if (contains(cx, cy)) return true;
    if (minimumTouch <= 0) return false;
    const Bounds b = contentBounds();
    const double w = std::max(b.xMax - b.xMin, minimumTouch), h = std::max(b.yMax - b.yMin, minimumTouch);
    const double mx = (b.xMin + b.xMax) / 2, my = (b.yMin + b.yMax) / 2;
    // Objects without area get no enlarged box, and the inverted bounds of an empty group fail the
    // same test.
    return b.xMax > b.xMin && b.yMax > b.yMin && std::abs(cx - mx) <= w / 2 && std::abs(cy - my) <= h / 2;
}

DisplayObject::Bounds DisplayObject::contentBounds() const {
    const Affine m = worldTransform();
    // All four corners are needed, because under rotation any of them can be the outermost.
    const Point c[4] = {m.apply({0, 0}), m.apply({width(), 0}), m.apply({0, height()}),
                        m.apply({width(), height()})};
    Bounds b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Point& p : c) {
        b.xMin = std::min(b.xMin, p.x); b.yMin = std::min(b.yMin, p.y);
        b.xMax = std::max(b.xMax, p.x); b.yMax = std::max(b.yMax, p.y);
    }
    return b;
}

// ---- Group ----------------------------------------------------------------

Group::~Group() {
    // Children held elsewhere outlive the group, and would otherwise keep a pointer to a destroyed
    // parent.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Group::insertObject(std::shared_ptr<DisplayObject> child) {
    insertAt(children_.size(), std::move(child));
}

void Group::insertAt(std::size_t index, std::shared_ptr<DisplayObject> child) {
    if (!child) return;
    // An object has at most one parent, so it leaves the old one first. This must come before
    // parent_ is set, because remove clears it.
    if (child->parent_) {
        auto keep = child->parent_->remove(child.get());
        (void)keep;
    }
    child->parent_ = this;
    // Clamped after the removal, which may have shortened this same list: moving a child of a
    // three-child group to index 3 puts it at 2.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::shared_ptr<DisplayObject> Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // The list may hold the last reference, so one is taken before the erase; otherwise the next
    // line would write to a destroyed object. The caller decides whether the child lives on.
    auto keep = *it;
    children_.erase(it);
    keep->parent_ = nullptr;
    return keep;
}

void Group::toFront(DisplayObject* child) {
    if (auto keep = remove(child)) insertObject(std::move(keep));
}

void Group::toBack(DisplayObject* child) {
    if (auto keep = remove(child)) insertAt(0, std::move(keep));
}

void Group::clear() {
    for (auto& c : children_) c->parent_ = nullptr;
    children_.clear();
}

// Searches depth first, so a match inside an earlier child group wins over a later direct child.
// The group's own name is not tested.
DisplayObject* Group::findByName(const std::string& objectName) const {
    for (const auto& c : children_) {
        if (c->name == objectName) return c.get();
        if (c->kind() == Kind::Group) {
            if (auto* found = static_cast<const Group&>(*c).findByName(objectName)) return found;
        }
    }
    return nullptr;
}

DisplayObject::Bounds Group::contentBounds() const {
    // Starts inverted so that the first child sets every side. An empty group returns it
    // unchanged, and nested empty groups do not affect the union.
    Bounds b{1e300, 1e300, -1e300, -1e300};
    for (const auto& c : children_) {
        Bounds cb = c->contentBounds();
        b.xMin = std::min(b.xMin, cb.xMin); b.yMin = std::min(b.yMin, cb.yMin);
        b.xMax = std::max(b.xMax, cb.xMax); b.yMax = std::max(b.yMax, cb.yMax);
    }
    return b;
}

// ---- Sprite ---------------------------------------------------------------

Sprite::Sprite(std::shared_ptr<const SheetInfo> sheet, Ticks passTime, int loopCount, const Scheduler* clock)
    : Picture(sheet->file, sheet->frameWidth, sheet->frameHeight, Kind::Sprite),
      sheet_(std::move(sheet)), passTime_(passTime > 0 ? passTime : 1), loopCount_(loopCount < 0 ? 0 : loopCount),
      clock_(clock) {
    // Read through sheet_ because the parameter has been moved from by now.
    placeholder = sheet_->placeholder;
}

void Sprite::setFrame(int frame) {
    frame_ = std::clamp(frame, 1, sheet_->numFrames);
    elapsed_ = (frame_ - 1) * passTime_ / sheet_->numFrames;
    // While playing, the frame is derived from the clock and startedAt_, so the start is shifted
    // too; otherwise the next advance would bring the old position back.
    if (playing_ && clock_) startedAt_ = clock_->now() - elapsed_;
}

void Sprite::play() {
    if (playing_) return;
    // A finished sequence starts over; otherwise it goes on from its frame.
    if (loopCount_ != 0 && elapsed_ >= loopCount_ * passTime_) elapsed_ = 0;
    playing_ = true;
    // Sets the start back by the time already played, so the sequence resumes where it paused.
    startedAt_ = (clock_ ? clock_->now() : 0) - elapsed_;
}

void Sprite::pause() {
    if (!playing_) return;
    advance();
    // May lie past the end if advance has just finished the sequence; play tests with >=, so it
    // still starts over. Without a clock, now counts as 0 and elapsed_ comes back unchanged.
    elapsed_ = (clock_ ? clock_->now() : 0) - startedAt_;
    playing_ = false;
}

void Sprite::advance() {
    if (!playing_ || !clock_) return;
    const Ticks e = clock_->now() - startedAt_;
    const int n = sheet_->numFrames;
    // A finite sequence stops on its last frame; a loopCount_ of 0 runs until paused.
    if (loopCount_ != 0 && e >= loopCount_ * passTime_) {
        frame_ = n;
        elapsed_ = loopCount_ * passTime_;
        playing_ = false;
        return;
    }
    const Ticks within = e % passTime_;
    // Multiplies before dividing to keep the fraction. With 8 frames in 800 ticks and 1950
    // elapsed, within is 350 and 350 * 8 / 800 gives 3, so frame 4 shows.
    frame_ = static_cast<int>(within * n / passTime_) + 1;
}

// ---- Button ---------------------------------------------------------------

Button::Button(std::string file, std::string pressedFile, double w, double h)
    : Picture(std::move(file), w, h, Kind::Button), pressedFile_(std::move(pressedFile)) {
    onTouch = [this](const TouchEvent& e) { return handle(e); };
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    // Presses are voided, not erased, so their release is still consumed and reported as
    // cancelled. Enabling the button again does not revive them.
    for (Press& p : presses_) p.live = false;
    pressed_ = false;
}

bool Button::isHeldBy(int touchId) const {
    for (const Press& p : presses_)
        if (p.touchId == touchId) return p.live && p.inside;
    return false;
}

Button::Press* Button::find(int touchId) {
    for (Press& p : presses_)
        if (p.touchId == touchId) return &p;
    return nullptr;
}

void Button::refreshPressed() {
    // The button stays pressed while any live finger is inside, even if another has lifted or slid
    // off.
    pressed_ = std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.live && p.inside; });
}

bool Button::handle(const TouchEvent& e) {
    auto emit = [this, &e](const char* phase) {
        if (onEvent) onEvent(ButtonEvent{phase, this, e.touchId});
    };
    switch (e.phase) {
    case TouchPhase::Began:
        if (!enabled_) return false;
        // A second began with the same touch id reuses its entry, so each id has at most one
        // press.
        if (Press* p = find(e.touchId)) *p = {e.touchId, true, true};
        else presses_.push_back({e.touchId, true, true});
        pressed_ = true;
        emit("began");
        return true;
    case TouchPhase::Moved: {
        Press* p = find(e.touchId);
        if (!p || !p->live) return true;
        p->inside = withinTouchArea(e.x, e.y);
        refreshPressed();
        emit("moved");
        return true;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
        Press* p = find(e.touchId);
        if (!p) return true;
        const bool live = p->live;
        // Erased before the event goes out, so a listener already sees the press gone. The erase
        // invalidates p, which is why live was copied first.
        presses_.erase(presses_.begin() + (p - presses_.data()));
        refreshPressed();
        // A press voided by a disable only ends: the release does not act.
        const bool acts = live && e.phase == TouchPhase::Ended && withinTouchArea(e.x, e.y);
        // The place of release decides: sliding off and back still gives ended, while letting go
        // outside gives cancelled.
        emit(acts ? "ended" : "cancelled");
        return true;
    }
    }
    return false;
}

// ---- Text -----------------------------------------------------------------

Text::Text(Measure measure, std::string text, std::string font, double size)
    : DisplayObject(Kind::Text), measure_(std::move(measure)), text_(std::move(text)), font_(std::move(font)),
      size_(size) {
    remeasure();
}

void Text::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    remeasure();
}

void Text::setFont(const std::string& font, double size) {
    if (font == font_ && size == size_) return;
    font_ = font;
    size_ = size;
    remeasure();
}

void Text::remeasure() {
    // The setters return early when nothing changes, so the revision rises only at construction
    // and on a real change.
    ++revision_;
    if (measure_) {
        Point p = measure_(font_, size_, text_);
        w_ = p.x;
        h_ = p.y;
    } else {
        // Counts bytes, not characters: 10 bytes at size 12 are taken as 60 wide.
        w_ = 0.5 * size_ * static_cast<double>(text_.size());
        h_ = size_;
    }
}

// ---- Polyline -------------------------------------------------------------

DisplayObject::Bounds Polyline::contentBounds() const {
    Bounds b{1e300, 1e300, -1e300, -1e300};
    const Affine m = worldTransform();
    // Bounds come from the points, not from width and height, and without points they stay
    // inverted.
    for (const Point& p : points) {
        Point q = m.apply(p);
        b.xMin = std::min(b.xMin, q.x); b.yMin = std::min(b.yMin, q.y);
        b.xMax = std::max(b.xMax, q.x); b.yMax = std::max(b.yMax, q.y);
    }
    return b;
}

// ---- DragSurface ----------------------------------------------------------

DragSurface::DragSurface(double viewWidth, double viewHeight)
    : DisplayObject(Kind::DragSurface), viewW_(viewWidth), viewH_(viewHeight) {
    isHitTestable = true;
    onTouch = [this](const TouchEvent& e) { return handle(e); };
}

double DragSurface::minScroll() const {
    const double total = leftMargin + contentWidth + rightMargin;
    // Offsets run from this negative limit up to 0. Margins of 10, content of 500 and a view of
    // 320 give -200; content that fits gives 0, which also keeps the clamp's limits in order.
    return std::min(0.0, -(total - viewW_));
}

double DragSurface::clamp(double v) const { return std::clamp(v, minScroll(), 0.0); }

void DragSurface::scrollTo(double offset) {
    scrollX_ = clamp(offset);
    velocity_ = 0;
    settling_ = false;
}

void DragSurface::nudge(double dx) {
    scrollTo(scrollX_ + dx);
    if (snapPoints.empty() || dx == 0) return;
    // The wheel turns in notches: the view settles once they have stopped,
    // on the next rest point the way it was turned.
    double ahead = dx < 0 ? minScroll() : 0.0;
    // Looks only in the direction of the turn. With rest points 0, -100 and -200, a nudge of -30
    // from 0 goes on to -100, although 0 is nearer.
    for (double p : snapPoints) {
        const double at = clamp(p);
        if ((at - scrollX_) * dx >= 0 && std::abs(at - scrollX_) < std::abs(ahead - scrollX_)) ahead = at;
    }
    settle(ahead);
    // Must follow settle, which resets the wait to 0. Each further notch starts the wait again.
    settleWait_ = WheelSettleFrames;
}

void DragSurface::settle(double restingAt) {
    if (snapPoints.empty()) return;
    double best = snapPoints.front();
    for (double p : snapPoints)
        if (std::abs(clamp(p) - restingAt) < std::abs(clamp(best) - restingAt)) best = p;
    // Clamped because a rest point may lie beyond the scroll range, where the surface could never
    // reach it.
    snapTarget_ = clamp(best);
    settling_ = true;
    settleWait_ = 0;
    velocity_ = 0;
}

void DragSurface::beginHandedTouch(const TouchEvent& e) {
    dragging_ = true;
    velocity_ = 0;
    // The finger has already moved: keep the content under it from here on.
    grabX_ = e.x;
    // Moves are measured from this grab point, not added up, so a finger that went past the limit
    // has to come back as far before the content follows.
    grabScroll_ = scrollX_;
    lastX_ = scrollX_;
    lastDx_ = 0;
}

bool DragSurface::handle(const TouchEvent& e) {
    switch (e.phase) {
    case TouchPhase::Began:
        settling_ = false;
        beginHandedTouch(e);
        return true;
    case TouchPhase::Moved:
        if (dragging_) scrollX_ = clamp(grabScroll_ + (e.x - grabX_));
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (dragging_) {
            dragging_ = false;
            // Uses the movement of the last frame, so a finger held still before lifting gives no
            // fling; a cancelled touch never flings.
            velocity_ = e.phase == TouchPhase::Ended ? lastDx_ : 0;
            // With rest points the fling glides to the one nearest where it
            // would have stopped (a geometric series of the friction).
            if (!snapPoints.empty()) {
                // The cap keeps 1 - f above zero. With f 0.9, offset -50 and velocity -10 the
                // estimate is -50 - 90 = -140, so of rest points -100 and -200 the first is
                // chosen.
                const double f = std::clamp(friction, 0.0, 0.999);
                settle(clamp(scrollX_ + velocity_ * f / (1 - f)));
            }
        }
        return true;
    }
    return false;
}

// Meant to run once per frame, as speeds are in units per frame. A drag comes before settling, and
// settling before a free fling.
void DragSurface::advanceFrame() {
    if (dragging_) {
        // Release speed is what the finger moved over the last frame.
        lastDx_ = scrollX_ - lastX_;
        lastX_ = scrollX_;
        return;
    }
    if (settling_) {
        if (settleWait_ > 0) {
            --settleWait_;
            return;
        }
        const double left = snapTarget_ - scrollX_;
        // Each step covers only a share of the distance left, so the last half unit is jumped to
        // end exactly on the target.
        if (std::abs(left) < 0.5) {
            scrollX_ = snapTarget_;
            settling_ = false;
        } else {
            scrollX_ = clamp(scrollX_ + left * SnapEase);
        }
        return;
    }
    if (velocity_ == 0) return;
    const double next = clamp(scrollX_ + velocity_);
    // The clamp allowed no movement, so the fling has hit the end and is dropped.
    if (next == scrollX_) {
        velocity_ = 0;
        return;
    }
    scrollX_ = next;
    velocity_ *= friction;
    // Friction alone would never bring the speed to zero.
    if (std::abs(velocity_) < 0.05) velocity_ = 0;
}

} // namespace eng
