#pragma once
// The display tree: a shallow hierarchy of groups and leaf objects placed in
// content units. Groups own their children; everything else refers to an
// object by raw pointer while its screen lives, or by weak pointer (tweens,
// sprites' animation) so nothing outlives what it animates.
//
// Geometry: an object's anchor point (anchorX, anchorY as fractions of its
// width and height) sits at (x, y) in its parent's coordinates; scale and
// rotation (degrees, clockwise) turn about that point. Groups have no size
// and no anchor: their children are placed relative to the group's origin.
#include "engine/Color.h"
#include "engine/Time.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Group;
class Engine;

struct Point {
    double x = 0, y = 0;
};

// A 2D affine transform: (x', y') = (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const;
    std::optional<Affine> inverse() const;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* phaseName(TouchPhase phase);

class DisplayObject;

struct TouchEvent {
    TouchPhase phase;
    double x, y;           // content coordinates now
    double xStart, yStart; // where the touch began
    int touchId = 0;
    DisplayObject* target = nullptr;
};

enum class Kind { Group, Picture, Sprite, Button, Text, Rect, Polyline, Spinner, DragSurface };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    explicit DisplayObject(Kind kind) : kind_(kind) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }

    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;
    double alpha = 1;
    double anchorX = 0.5, anchorY = 0.5;
    bool isVisible = true;
    // `name` is how screens, scripts and tests find an object (buttons,
    // tiles); `id` is the object's identifier field (rectangles default to " ").
    std::string name;
    std::string id;

    // How the display factory placed the object, so that a new layout (a
    // window resize) can place it again: its location was relative to its
    // group, and whether its scale keeps its shape or stretches with the
    // design board. Objects made by hand have no placement.
    struct Placement {
        bool placed = false;
        bool relative = false;
        bool keepAspect = false;
    };
    Placement placement;

    // Size before scale, in content units.
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }

    // Touch handling: return true when the touch was taken. An object that
    // takes "began" keeps the touch until it ends (focus).
    std::function<bool(const TouchEvent&)> onTouch;
    // Objects with alpha 0 ignore touches unless this is set.
    bool isHitTestable = false;

    Group* parent() const { return parent_; }
    // Removes the object from its group (it is destroyed unless someone else
    // holds it). Safe from its own touch handler.
    void removeSelf();

    void setScale(double sx, double sy) { xScale = sx; yScale = sy; }
    void scaleBy(double sx, double sy) { xScale *= sx; yScale *= sy; }
    void setPosition(double px, double py) { x = px; y = py; }
    void setAnchor(double ax, double ay) { anchorX = ax; anchorY = ay; }

    // This object's own transform (position, rotation, scale, anchor).
    Affine localTransform() const;
    Affine worldTransform() const;
    // Visible and opaque enough to be drawn, including every ancestor.
    bool effectivelyVisible() const;
    double effectiveAlpha() const;
    // Content point inside the object's rectangle (after all transforms).
    virtual bool contains(double cx, double cy) const;
    // Axis-aligned bounds in content coordinates.
    struct Bounds { double xMin, yMin, xMax, yMax; };
    virtual Bounds contentBounds() const;
    // Content point inside the object's touch area: its bounds grown about
    // their centre to the smallest size a finger hits (setMinimumTouchSize),
    // where they are smaller.
    bool withinTouchArea(double cx, double cy) const;

private:
    friend class Group;
    Kind kind_;
    Group* parent_ = nullptr;
};

class Group : public DisplayObject {
public:
    Group() : DisplayObject(Kind::Group) {}
    ~Group() override;

    // Adds at the top of the draw order (or moves it there from another group).
    template <class T> T* insert(std::shared_ptr<T> child) {
        T* raw = child.get();
        insertObject(std::move(child));
        return raw;
    }
    void insertObject(std::shared_ptr<DisplayObject> child);
    void insertAt(std::size_t index, std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> remove(DisplayObject* child);
    void toFront(DisplayObject* child);
    void toBack(DisplayObject* child);
    void clear();

    std::size_t numChildren() const { return children_.size(); }
    DisplayObject* child(std::size_t i) const { return children_[i].get(); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    // First object of that name in this subtree (depth-first, draw order).
    DisplayObject* findByName(const std::string& objectName) const;

    bool contains(double, double) const override { return false; }
    Bounds contentBounds() const override;

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// A picture: one image file, drawn as a textured quad. Its four corner
// offsets distort the quad (pseudo-3D turns): corner 1 top-left, 2
// bottom-left, 3 bottom-right, 4 top-right, in content units before scale.
class Picture : public DisplayObject {
public:
    Picture(std::string file, double w, double h, Kind kind = Kind::Picture)
        : DisplayObject(kind), file_(std::move(file)), w_(w), h_(h) {}
    const std::string& file() const { return file_; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setSize(double w, double h) { w_ = w; h_ = h; }
    // Shows another file of the same size in its place.
    void setFile(std::string file) { file_ = std::move(file); }
    // A picture whose file was missing or unreadable is drawn as a placeholder.
    bool placeholder = false;
    std::array<Point, 4> cornerOffset{}; // x1,y1 .. x4,y4
    Color tint{1, 1, 1, 1};

protected:
    std::string file_;
    double w_, h_;
};

// One sheet cut into uniform frames, read left to right, top to bottom.
struct SheetInfo {
    std::string file;
    int frameWidth = 0, frameHeight = 0;
    int numFrames = 1;
    int sheetWidth = 0, sheetHeight = 0;
    bool placeholder = false;
    int columns() const { return frameWidth > 0 && sheetWidth >= frameWidth ? sheetWidth / frameWidth : 1; }
};

// A sprite plays one sequence (frames 1..numFrames, `passTime` per pass,
// `loopCount` passes, 0 = forever). Frames are 1-based.
class Sprite : public Picture {
public:
    // `clock` is the engine's scheduler: the sprite reads virtual time from it.
    Sprite(std::shared_ptr<const SheetInfo> sheet, Ticks passTime, int loopCount, const class Scheduler* clock);

    const SheetInfo& sheet() const { return *sheet_; }
    std::shared_ptr<const SheetInfo> sheetPtr() const { return sheet_; }
    int frame() const { return frame_; }
    int numFrames() const { return sheet_->numFrames; }
    bool isPlaying() const { return playing_; }
    std::string sequence = "seq";

    // setFrame stops nothing but moves the sequence to that frame.
    void setFrame(int frame);
    void setSequence(const std::string& seq) { sequence = seq; elapsed_ = 0; }
    void play();
    void pause();
    // Moves the animation on to the clock's time (the engine calls it every frame).
    void advance();

private:
    std::shared_ptr<const SheetInfo> sheet_;
    Ticks passTime_;
    int loopCount_;
    int frame_ = 1;
    bool playing_ = false;
    const class Scheduler* clock_;
    Ticks startedAt_ = 0; // virtual time at which elapsed time was 0
    Ticks elapsed_ = 0;   // elapsed time while paused
};

struct ButtonEvent {
    std::string phase; // "began", "moved", "ended", "cancelled"
    class Button* target;
    int touchId = 0;   // the finger
};

// The smallest width and height, in content units, of what a finger may
// touch (0, the default: each object's own bounds). The engine sets it from
// the window's pixels when the platform asks for a minimum.
void setMinimumTouchSize(double contentUnits);
double minimumTouchSize();

// A push button with a default and a pressed picture, pressed by any number
// of fingers at once, each followed on its own. The handler gets "began" on
// a finger's touch-down and "ended" on its release over the button (its
// touch area); a release elsewhere gives "cancelled". A disabled button takes no new touch.
// Disabling a held button voids the presses under way: their fingers' later
// release (or cancel) gives "cancelled" whatever the button's state then, so
// a handler always learns that the press is over, and nothing acts on it.
class Button : public Picture {
public:
    Button(std::string file, std::string pressedFile, double w, double h);
    const std::string& pressedFile() const { return pressedFile_; }
    bool isPressed() const { return pressed_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The finger holds a live press: it went down on the button, no disable
    // has voided the press since, and it is over the button now.
    bool isHeldBy(int touchId) const;
    std::function<void(const ButtonEvent&)> onEvent;
    bool pressedPlaceholder = false;

private:
    struct Press {
        int touchId;
        bool inside;  // the finger is over the button
        bool live;    // false once the button was disabled under it
    };
    bool handle(const TouchEvent& e);
    Press* find(int touchId);
    void refreshPressed();
    std::string pressedFile_;
    bool enabled_ = true;
    bool pressed_ = false;
    std::vector<Press> presses_;
};

class Text : public DisplayObject {
public:
    // Measures a text in a font; supplied by the backend.
    using Measure = std::function<Point(const std::string& font, double size, const std::string& text)>;

    Text(Measure measure, std::string text, std::string font, double size);
    const std::string& text() const { return text_; }
    const std::string& font() const { return font_; }
    double fontSize() const { return size_; }
    const Measure& measure() const { return measure_; }
    Color color{1, 1, 1, 1};

    // Changing to the same content does nothing at all (no measuring).
    void setText(const std::string& text);
    void setFont(const std::string& font, double size);
    double width() const override { return w_; }
    double height() const override { return h_; }
    // Bumps whenever what must be rendered changes (backends cache by it).
    std::uint64_t revision() const { return revision_; }

private:
    void remeasure();
    Measure measure_;
    std::string text_, font_;
    double size_;
    double w_ = 0, h_ = 0;
    std::uint64_t revision_ = 1;
};

class Rect : public DisplayObject {
public:
    Rect(double w, double h) : DisplayObject(Kind::Rect), w_(w), h_(h) { id = " "; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setSize(double w, double h) { w_ = w; h_ = h; }
    Color fill{1, 1, 1, 1};
    Color stroke{0, 0, 0, 0};
    double strokeWidth = 0;

private:
    double w_, h_;
};

// A polyline through points in the parent's coordinates (position adds an
// offset); the stroke width is in content units and is not scaled.
class Polyline : public DisplayObject {
public:
    explicit Polyline(std::vector<Point> pts) : DisplayObject(Kind::Polyline), points(std::move(pts)) {
        anchorX = anchorY = 0;
    }
    std::vector<Point> points;
    Color color{1, 1, 1, 1};
    double strokeWidth = 1;
    bool contains(double, double) const override { return false; }
    Bounds contentBounds() const override;
};

// The busy spinner: a ring of dots that turns while started.
class Spinner : public DisplayObject {
public:
    explicit Spinner(double size) : DisplayObject(Kind::Spinner), size_(size) {}
    double width() const override { return size_; }
    double height() const override { return size_; }
    void start() { spinning_ = true; }
    void stop() { spinning_ = false; }
    bool isSpinning() const { return spinning_; }
    void advance(Ticks now) { if (spinning_) phase_ = static_cast<double>(now % TicksPerSecond) / TicksPerSecond; }
    double phase() const { return phase_; }

private:
    double size_;
    bool spinning_ = false;
    double phase_ = 0;
};

// A horizontal drag surface with momentum. It draws nothing and holds no
// content: it supplies a horizontal offset (scrollX, 0 at the left edge,
// negative when dragged left) that a screen reads every frame. Bounds:
// from -(contentWidth - viewWidth) to 0, where contentWidth includes the
// right margin. Momentum decays by `friction` per frame after release.
class DragSurface : public DisplayObject {
public:
    DragSurface(double viewWidth, double viewHeight);
    double width() const override { return viewW_; }
    double height() const override { return viewH_; }

    double friction = 0.95;
    double leftMargin = 0, rightMargin = 0;
    double contentWidth = 0; // width of the (empty) content

    // Offsets the view comes to rest on once a drag, fling or wheel turn is
    // over: the nearest to where the fling would have stopped. Empty: it
    // rests wherever it stops.
    std::vector<double> snapPoints;
    static constexpr int WheelSettleFrames = 8;  // a wheel turn counts as over after these
    static constexpr double SnapEase = 0.3;      // share of the way left covered per frame

    double scrollX() const { return scrollX_; }
    void scrollTo(double offset);
    // A new window size: the view the offset is bounded by.
    void setViewSize(double w, double h) { viewW_ = w; viewH_ = h; }
    double minScroll() const;
    bool isMoving() const { return velocity_ != 0 || dragging_ || settling_; }

    // Takes over a touch that began elsewhere (the engine cancels it there).
    void beginHandedTouch(const TouchEvent& e);
    void advanceFrame();
    // Mouse wheel / two-finger swipe: moves the offset by dx content units.
    void nudge(double dx);

private:
    bool handle(const TouchEvent& e);
    double clamp(double v) const;
    void settle(double restingAt);
    bool settling_ = false;
    int settleWait_ = 0;  // frames before the settling starts
    double snapTarget_ = 0;
    double viewW_, viewH_;
    double scrollX_ = 0;
    double velocity_ = 0;
    bool dragging_ = false;
    double grabX_ = 0, grabScroll_ = 0;
    double lastX_ = 0, lastDx_ = 0;
};

// Creation helpers: each makes the object, unowned, for a Group::insert.
template <class T, class... A> std::shared_ptr<T> make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
}

} // namespace eng
