/*
 * Turns two layout tables into ratios and a pair of centres, then walks the display tree and
 * moves, stretches or leaves objects by their kind and by the placement recorded at creation. The
 * change is applied to current values, so a second call for the same resize would move things
 * again.
 */
#include "ui/Relayout.h"

namespace ui::Relayout {

namespace {

struct Change {
    double cx0, cy0, cx1, cy1; // the screen centre before and after
    double rx, ry, rm;         // how xScale, yScale and mScale changed
    // With the centre going from 320 to 480 and rx 1.5, an object at x 420 lands at 480 + 100 *
    // 1.5 = 630.
    eng::Point onScreen(eng::Point p) const { return {cx1 + (p.x - cx0) * rx, cy1 + (p.y - cy0) * ry}; }
    eng::Point inGroup(eng::Point p) const { return {p.x * rx, p.y * ry}; }
};

void place(eng::DisplayObject& obj, const Change& c) {
    const eng::DisplayObject::Placement& how = obj.placement;
    // A group without a record counts as an offset from its parent: at (0, 0) it stays put, and
    // its children alone take up the change of centre.
    const bool handMadeGroup = !how.placed && obj.kind() == eng::Kind::Group;
    const bool relative = how.placed ? how.relative : handMadeGroup;
    const eng::Point p = relative ? c.inGroup({obj.x, obj.y}) : c.onScreen({obj.x, obj.y});
    obj.setPosition(p.x, p.y);

    switch (obj.kind()) {
    case eng::Kind::Group:
        for (const auto& child : static_cast<eng::Group&>(obj).children()) place(*child, c);
        return;
    case eng::Kind::Text:
    case eng::Kind::Spinner:
    case eng::Kind::DragSurface:
        return;
    case eng::Kind::Polyline:
        for (eng::Point& q : static_cast<eng::Polyline&>(obj).points) q = c.onScreen(q);
        return;
    case eng::Kind::Rect:
        if (!how.placed) {
            auto& rect = static_cast<eng::Rect&>(obj);
            rect.setSize(rect.width() * c.rx, rect.height() * c.ry);
            return;
        }
        break;
    default: break;
    }
    const bool even = how.placed ? how.keepAspect : true;
    if (even) obj.scaleBy(c.rm, c.rm);
    else obj.scaleBy(c.rx, c.ry);
}

} // namespace

void apply(eng::Group& view, const app::GameTables& before, const app::GameTables& after) {
    // Without an old layout there is nothing to divide by, so the view is left as it is.
    if (before.xScale <= 0 || before.yScale <= 0 || before.mScale <= 0) return;
    const Change c{.cx0 = before.xCenter, .cy0 = before.yCenter, .cx1 = after.xCenter, .cy1 = after.yCenter,
                   .rx = after.xScale / before.xScale, .ry = after.yScale / before.yScale,
                   .rm = after.mScale / before.mScale};
    // The view itself stays where the scene manager keeps it (an overlay
    // may be zooming in); its children are in screen coordinates.
    for (const auto& child : view.children()) place(*child, c);
}

} // namespace ui::Relayout
