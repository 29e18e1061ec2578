// Every control a thumb uses takes every touch within 44 × 44 CSS px about
// its centre (or its own bounds, where larger) on a phone and a tablet, the
// finger size the page asks the engine for. A touch there that goes to a
// neighbour, or to nothing, means the control is crowded or too small.
//
// Left out: what covers the screen (a shade, the carousel's drag surface),
// whose touch area is the screen itself, and controls cut by the screen's
// edge (a carousel tile half in view). A control drawn over another, within
// its bounds, may take the other's touches (see `nested`).
#include "PhoneScreens.h"

#include <cmath>
#include <sstream>

namespace {

using namespace layouttest;

constexpr double FingerCssPx = 44;
constexpr int FingerId = 9;

bool withinScreen(const eng::DisplayObject::Bounds& b, const eng::ContentArea& a) {
    constexpr double Edge = 1e-6;
    return b.xMin >= a.visibleX - Edge && b.xMax <= a.visibleX + a.visibleWidth + Edge && b.yMin >= a.visibleY - Edge &&
           b.yMax <= a.visibleY + a.visibleHeight + Edge;
}

// The controls of `obj` that take a touch now.
void controls(eng::DisplayObject& obj, eng::Engine& engine, std::vector<eng::DisplayObject*>& out) {
    if (!obj.isVisible) return;
    if (obj.kind() == eng::Kind::Group) {
        for (const auto& child : static_cast<eng::Group&>(obj).children()) controls(*child, engine, out);
        return;
    }
    if (!obj.onTouch || (obj.alpha <= 0 && !obj.isHitTestable) || !engine.takesInput(obj)) return;
    if (obj.kind() == eng::Kind::Button && !static_cast<eng::Button&>(obj).isEnabled()) return;
    if (obj.kind() == eng::Kind::DragSurface) return;
    const eng::ContentArea& area = engine.content();
    const auto b = obj.contentBounds();
    if ((b.xMax - b.xMin) * (b.yMax - b.yMin) > 0.5 * area.visibleWidth * area.visibleHeight) return;
    if (!withinScreen(b, area)) return;
    out.push_back(&obj);
}

// One control drawn over another acts for the same thing in this game (a
// price pill on its shop row, the Buy button on its offer): the touch of
// either is the other's.
bool nested(const eng::DisplayObject& a, const eng::DisplayObject& b) {
    const auto p = a.contentBounds(), q = b.contentBounds();
    const auto within = [](const eng::DisplayObject::Bounds& in, const eng::DisplayObject::Bounds& out) {
        return in.xMin >= out.xMin && in.xMax <= out.xMax && in.yMin >= out.yMin && in.yMax <= out.yMax;
    };
    return within(p, q) || within(q, p);
}

std::string nameOf(const eng::DisplayObject* obj) {
    if (!obj) return "nothing";
    std::string path;
    for (const eng::DisplayObject* o = obj; o; o = o->parent())
        if (!o->name.empty() || !o->id.empty())
            path = (o->name.empty() ? "#" + o->id : o->name) + (path.empty() ? "" : "/" + path);
    return path.empty() ? "(unnamed)" : path;
}

using Param = std::tuple<Screen, Device>;
class TouchArea : public ::testing::TestWithParam<Param> {};

TEST_P(TouchArea, everyControlTakesEveryTouchWithinAFingersWidthOfItsCentre) {
    const auto& [screen, device] = GetParam();
    Game g(screen.scene, device);
    screen.open(g);
    if (::testing::Test::HasFatalFailure()) return;
    eng::Engine& engine = g.h->engine();
    engine.setMinimumTouchPixels(FingerCssPx * device.dpr);

    std::vector<eng::DisplayObject*> found;
    controls(const_cast<eng::DisplayObject&>(g.front()), engine, found);
    // A screen may have nothing to touch while it plays (a win counting up).
    const double finger = FingerCssPx * device.dpr / engine.pixelsPerUnitX();
    const eng::ContentArea& area = engine.content();
    std::ostringstream crowded;
    for (eng::DisplayObject* control : found) {
        const auto b = control->contentBounds();
        const double w = std::max(b.xMax - b.xMin, finger), h = std::max(b.yMax - b.yMin, finger);
        const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
        constexpr int Steps = 6;
        for (int i = 0; i <= Steps; ++i)
            for (int j = 0; j <= Steps; ++j) {
                // Just inside the finger's square, edge to edge.
                const double x = cx + w * (0.49 * (2.0 * i / Steps - 1)), y = cy + h * (0.49 * (2.0 * j / Steps - 1));
                if (x < area.visibleX || x > area.visibleX + area.visibleWidth || y < area.visibleY ||
                    y > area.visibleY + area.visibleHeight)
                    continue;
                engine.touch(eng::TouchPhase::Began, x, y, FingerId);
                const eng::DisplayObject* took = engine.touchFocus(FingerId);
                engine.touch(eng::TouchPhase::Cancelled, x, y, FingerId);
                if (took == control || (took && nested(*took, *control))) continue;
                // A control that acts on touch-down (the auto-spin marker) may go at the first touch.
                if (!control->effectivelyVisible() || !engine.takesInput(*control)) break;
                const double dx = (x - cx) * engine.pixelsPerUnitX() / device.dpr;
                const double dy = (y - cy) * engine.pixelsPerUnitY() / device.dpr;
                crowded << "\n  " << nameOf(control) << ": a touch " << std::lround(dx) << ", " << std::lround(dy)
                        << " CSS px from its centre went to " << nameOf(took);
                i = j = Steps + 1; // one line per control
            }
    }
    EXPECT_TRUE(crowded.str().empty()) << screen.name << " at " << device.cssWidth << "x" << device.cssHeight
                                       << " has controls with less than " << FingerCssPx << " CSS px to touch:"
                                       << crowded.str();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, TouchArea, ::testing::Combine(::testing::ValuesIn(Screens), ::testing::ValuesIn(Devices)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

} // namespace
