/*
 * Draws the art for four slot-machine themes with cairo: full backdrops, three picture icons per
 * theme, and the square symbols that go on the reels. A theme is a fixed palette plus a folder
 * key, and that key both looks up the palette and picks which pieces are drawn. drawScenery paints
 * from back to front, so later shapes hide the edges of earlier ones, and can lay a reel panel on
 * top. drawSymbol looks up the theme, sorts the symbol into a role, clips to its cell and composes
 * medallions, ribbons, letters or icons inside it. The small helpers build a path on the shared
 * cairo context and then fill or stroke it, which clears the path, so the order of calls matters
 * throughout.
 */
#include "tools/assetgen/Themes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

namespace art {

using namespace paint;

namespace {

// The folder value is the key that themeOf and the drawing branches compare against, so renaming
// one here means changing those string tests too. themeOf hands out references to these objects,
// which live as long as the program.
const Theme Tavik{.folder = "tavik", .title = "Tavik", .tagline = "Island Treasures",
                  .skyTop = hex(0x1aa7d8), .skyBottom = hex(0xbff4ff), .primary = hex(0x12a88a),
                  .accent = hex(0xff4f86), .panel = hex(0x053a4c), .ink = hex(0x043040)};
const Theme Rumel{.folder = "rumel", .title = "Rumel", .tagline = "Volcano Fire",
                  .skyTop = hex(0x140303), .skyBottom = hex(0x8c1c04), .primary = hex(0xe8420c),
                  .accent = hex(0xffb31a), .panel = hex(0x1c0404), .ink = hex(0x2a0500)};
const Theme Olvex{.folder = "olvex", .title = "Olvex", .tagline = "The Royal Ball",
                  .skyTop = hex(0x0e0838), .skyBottom = hex(0x6a3fb0), .primary = hex(0x8a5cf0),
                  .accent = hex(0x86dcff), .panel = hex(0x170e3c), .ink = hex(0x1a0a40)};
const Theme Skorra{.folder = "skorra", .title = "Skorra", .tagline = "Pirate Gold",
                   .skyTop = hex(0x0b2a48), .skyBottom = hex(0xf0a050), .primary = hex(0x8c4c1e),
                   .accent = hex(0xf2c230), .panel = hex(0x1e1208), .ink = hex(0x2a1405)};

// A quadratic Bézier from the current point, as the cubic cairo draws.
void quadTo(cairo_t* cr, double qx, double qy, double x, double y) {
    // The path must already have a current point, since the curve starts there; cairo reports (0,
    // 0) when there is none.
    double x0, y0;
    cairo_get_current_point(cr, &x0, &y0);
    // Each cubic control point lies two thirds of the way from an end point to the quadratic
    // control point. From (0, 0) through (3, 3) to (6, 0), the cubic controls come out as (2, 2)
    // and (4, 2).
    cairo_curve_to(cr, x0 + 2.0 / 3 * (qx - x0), y0 + 2.0 / 3 * (qy - y0), x + 2.0 / 3 * (qx - x),
                   y + 2.0 / 3 * (qy - y), x, y);
}

// Fills with a flat colour and uses up the current path, so a shape that also needs an outline has
// to be filled with cairo_fill_preserve or built again.
void fillPath(cairo_t* cr, Rgb c, double a = 1) {
    setSource(cr, c, a);
    cairo_fill(cr);
}

// Uses up the path like fillPath. The width, round joins and round caps stay set on the context
// afterwards until something changes them or a cairo_restore undoes them; anchor counts on this
// for its second stroke.
void strokePath(cairo_t* cr, Rgb c, double width, double a = 1) {
    setSource(cr, c, a);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// ---- Scenery pieces ----------------------------------------------------------

void palmTree(cairo_t* cr, double baseX, double baseY, double height, double lean, Rgb leaf) {
    // Cairo's y axis points down, so the top of the tree is at baseY minus height. A positive lean
    // moves the crown to the right, a negative one to the left.
    const double topX = baseX + lean, topY = baseY - height;
    // Trunk: a tapering curved band with rings.
    cairo_move_to(cr, baseX - height * 0.05, baseY);
    // One edge goes up and the other comes back down. The trunk is 0.1 of the height wide at the
    // foot and 0.04 at the top, which gives the taper.
    cairo_curve_to(cr, baseX - height * 0.02, baseY - height * 0.5, topX - height * 0.06, topY + height * 0.3,
                   topX - height * 0.02, topY);
    cairo_line_to(cr, topX + height * 0.02, topY);
    cairo_curve_to(cr, topX + height * 0.0, topY + height * 0.3, baseX + height * 0.06, baseY - height * 0.5,
                   baseX + height * 0.05, baseY);
    cairo_close_path(cr);
    // Both y values are 0, so the colour changes only across the trunk, dark at the sides and
    // light in the middle, which makes it look round.
    linear(cr, baseX - height * 0.05, 0, baseX + height * 0.05, 0,
           {{0, hex(0x6a4424)}, {0.5, hex(0xa87846)}, {1, hex(0x5a3418)}});
    cairo_fill(cr);
    for (int i = 1; i < 9; ++i) {
        const double t = i / 9.0;
        // The sideways offset grows with t squared while the height grows with t, so the rings
        // bend with the trunk. Halfway up, a ring has moved over by only a quarter of the lean.
        const double x = baseX + (topX - baseX) * t * t, y = baseY - height * t;
        cairo_move_to(cr, x - height * 0.045 * (1 - t * 0.5), y);
        cairo_line_to(cr, x + height * 0.045 * (1 - t * 0.5), y - height * 0.01);
        // The lower limit of 0.6 keeps the rings visible on small trees, where 0.006 of the height
        // would be too thin to see.
        strokePath(cr, hex(0x3e2410), std::max(0.6, height * 0.006), 0.6);
    }
    // Fronds.
    for (int i = 0; i < 7; ++i) {
        // Spreads seven fronds over the upper half circle, from -pi to 0 in steps of 30 degrees.
        // Odd fronds are nudged by 0.1 and even ones by -0.05 so the fan does not look mechanical.
        const double a = -M_PI + i * M_PI / 6 + (i % 2 ? 0.1 : -0.05);
        const double len = height * (0.42 + (i % 3) * 0.05);
        // The vertical reach is squashed to 0.55 and then lowered by a quarter of the length,
        // which makes the fronds droop. The middle one ends about 0.3 of its length above the
        // crown, while the outermost two end below it.
        const double ex = topX + len * std::cos(a), ey = topY + len * std::sin(a) * 0.55 + len * 0.25;
        const double mx = topX + len * 0.5 * std::cos(a), my = topY + len * 0.5 * std::sin(a) * 0.7 - len * 0.1;
        // Out along one curve and back along another just under it, which encloses a thin leaf.
        // The fill clears that path, so the midrib below has to start again from the crown.
        cairo_move_to(cr, topX, topY);
        cairo_curve_to(cr, mx, my - len * 0.12, ex, ey - len * 0.05, ex, ey);
        cairo_curve_to(cr, ex, ey + len * 0.02, mx, my + len * 0.1, topX, topY);
        linear(cr, topX, topY, ex, ey, {{0, darken(leaf, 0.2)}, {1, lighten(leaf, 0.25)}});
        cairo_fill(cr);
        cairo_move_to(cr, topX, topY);
        cairo_curve_to(cr, mx, my - len * 0.02, ex, ey - len * 0.02, ex, ey);
        strokePath(cr, darken(leaf, 0.5), std::max(0.5, height * 0.005), 0.6);
    }
    // A small knob drawn last, to cover the point where all the fronds meet.
    ellipse(cr, topX, topY + height * 0.02, height * 0.035, height * 0.03);
    fillPath(cr, hex(0x5a3a18));
}

void hibiscus(cairo_t* cr, double cx, double cy, double r, Rgb petal, double rotation) {
    for (int i = 0; i < 5; ++i) {
        // Petals are a fifth of a turn apart. Each is drawn pointing straight up from the origin,
        // and the translate and rotate put it in place, so the curve is written once.
        const double a = rotation + i * 2 * M_PI / 5;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -r * 0.75, -r * 0.3, -r * 0.55, -r * 1.05, 0, -r);
        cairo_curve_to(cr, r * 0.55, -r * 1.05, r * 0.75, -r * 0.3, 0, 0);
        // Set after the rotation, so the gradient lives in the petal's own coordinates and its
        // dark centre falls on the middle of the flower.
        radial(cr, 0, 0, r * 0.1, r, {{0, darken(petal, 0.45)}, {0.35, petal}, {1, lighten(petal, 0.3)}});
        cairo_fill_preserve(cr);
        strokePath(cr, darken(petal, 0.5), std::max(0.4, r * 0.03), 0.5);
        // Undoes the translate and rotate; without this each petal would be placed relative to the
        // one before it.
        cairo_restore(cr);
    }
    // Stamen.
    const double sa = rotation + M_PI / 5;
    // The angle sa lies halfway between two petals, as pi / 5 is half their spacing. Subtracting
    // pi / 2 below is needed because a petal at angle 0 points up, while cosine and sine take 0 as
    // pointing right.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.6 * std::cos(sa - M_PI / 2), cy + r * 0.6 * std::sin(sa - M_PI / 2));
    strokePath(cr, hex(0xffe066), std::max(0.8, r * 0.08));
    ellipse(cr, cx + r * 0.62 * std::cos(sa - M_PI / 2), cy + r * 0.62 * std::sin(sa - M_PI / 2), r * 0.1, r * 0.1);
    fillPath(cr, hex(0xffc000));
}

// The seed fixes the pattern of the sky for a given size, and maxY is the fraction of the height
// the stars may fill: 0.4 keeps them in the top 40 percent.
void stars(cairo_t* cr, double w, double h, int count, std::uint64_t seed, double maxY) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h * maxY);
        // Sizes are given for a canvas 640 wide and grow with it, so a star of radius 1 there
        // becomes 2 at a width of 1280.
        const double r = rng.range(0.4, 1.4) * w / 640;
        sparkle(cr, x, y, r * 3, {1, 1, 1}, rng.range(0.3, 0.9));
    }
}

void castle(cairo_t* cr, double cx, double baseY, double height, Rgb color) {
    // All the measures are in tenths of the height. The middle tower takes 7 units of wall, 2.5 of
    // roof and 0.8 of flagpole, so the tip ends at 10.3 units, slightly above the nominal height.
    const double u = height / 10;
    // x is the centre line of the tower; top and roof are heights measured upward from baseY and
    // from the wall top. The roof is 1.3 times as wide as the wall, so it overhangs on both sides.
    auto tower = [&](double x, double w, double top, double roof) {
        cairo_rectangle(cr, x - w / 2, baseY - top, w, top);
        fillPath(cr, color);
        cairo_move_to(cr, x - w * 0.65, baseY - top);
        cairo_line_to(cr, x, baseY - top - roof);
        cairo_line_to(cr, x + w * 0.65, baseY - top);
        cairo_close_path(cr);
        fillPath(cr, darken(color, 0.15));
        // Flag.
        cairo_move_to(cr, x, baseY - top - roof);
        cairo_line_to(cr, x, baseY - top - roof - u * 0.8);
        strokePath(cr, color, u * 0.08);
        // The pennant is left open on the pole side because cairo_fill closes a path by itself.
        cairo_move_to(cr, x, baseY - top - roof - u * 0.8);
        cairo_line_to(cr, x + u * 0.6, baseY - top - roof - u * 0.6);
        cairo_line_to(cr, x, baseY - top - roof - u * 0.4);
        fillPath(cr, hex(0xff8ad8));
        // Lit windows.
        for (int k = 0; k < 2; ++k) {
            // The corner radius is half the window width, so the windows get round ends. The lower
            // one ends 3.2 units below the wall top, which still fits the shortest tower at 3.8
            // units.
            roundedRect(cr, x - w * 0.15, baseY - top + u * (0.8 + k * 1.6), w * 0.3, u * 0.8, w * 0.15);
            fillPath(cr, hex(0xffe28a), 0.9);
        }
    };
    // The wall goes first so that the towers stand in front of it. It reaches 4 units to each
    // side, so the towers at 3 units rise out of it and those at 5 units flank it.
    cairo_rectangle(cr, cx - u * 4, baseY - u * 4, u * 8, u * 4);
    fillPath(cr, color);
    tower(cx, u * 1.8, u * 7, u * 2.5);
    tower(cx - u * 3, u * 1.3, u * 5.2, u * 1.8);
    tower(cx + u * 3, u * 1.3, u * 5.2, u * 1.8);
    tower(cx - u * 5, u * 1.0, u * 3.8, u * 1.4);
    tower(cx + u * 5, u * 1.0, u * 3.8, u * 1.4);
    // Gate.
    cairo_move_to(cr, cx - u * 0.8, baseY);
    cairo_line_to(cr, cx - u * 0.8, baseY - u * 1.6);
    // From pi to 2 pi the arc passes over the top, as y points down. It starts exactly where the
    // left jamb ended, so cairo adds no connecting line, and the arch peaks 2.4 units above the
    // ground.
    cairo_arc(cr, cx, baseY - u * 1.6, u * 0.8, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + u * 0.8, baseY);
    cairo_close_path(cr);
    fillPath(cr, hex(0xffd070), 0.85);
}

void volcano(cairo_t* cr, double cx, double baseY, double height, double width, Rgb rock) {
    cairo_move_to(cr, cx - width / 2, baseY);
    // The crater is 0.18 of the width across. The lava streams start at 0.05 either side of the
    // centre, so they begin inside the rim; keep them within it if you change either number.
    cairo_line_to(cr, cx - width * 0.09, baseY - height);
    cairo_line_to(cr, cx + width * 0.09, baseY - height);
    cairo_line_to(cr, cx + width / 2, baseY);
    cairo_close_path(cr);
    linear(cr, cx - width / 2, 0, cx + width / 2, 0, {{0, lighten(rock, 0.15)}, {0.6, rock}, {1, darken(rock, 0.4)}});
    cairo_fill(cr);
    // Lava streams.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, cx + i * width * 0.05, baseY - height);
        cairo_curve_to(cr, cx + i * width * 0.12, baseY - height * 0.6, cx + i * width * 0.05,
                       baseY - height * 0.35, cx + i * width * 0.2, baseY);
        setSource(cr, hex(0xff7a10), 0.9);
        cairo_set_line_width(cr, width * 0.025);
        cairo_stroke(cr);
    }
    // Crater glow.
    radial(cr, cx, baseY - height, 0, width * 0.3, {{0, hex(0xffe060), 0.9}, {0.4, hex(0xff5a00), 0.5}, {1, hex(0xff2000), 0}});
    // The disc has the same radius as the gradient, whose last stop has zero alpha, so the glow
    // fades out with no visible edge.
    ellipse(cr, cx, baseY - height, width * 0.3, width * 0.3);
    cairo_fill(cr);
}

void ship(cairo_t* cr, double cx, double baseY, double size, Rgb color) {
    // The hull is slightly wider than size, from 5 units left of cx to 5.5 right of it, and baseY
    // is the keel line rather than the middle.
    const double u = size / 10;
    // Hull.
    cairo_move_to(cr, cx - u * 5, baseY - u * 2);
    cairo_line_to(cr, cx + u * 5.5, baseY - u * 2.2);
    cairo_curve_to(cr, cx + u * 4.5, baseY, cx + u * 3, baseY, cx + u * 2, baseY);
    cairo_line_to(cr, cx - u * 3.5, baseY);
    cairo_curve_to(cr, cx - u * 4.2, baseY - u * 0.6, cx - u * 4.8, baseY - u * 1.2, cx - u * 5, baseY - u * 2);
    fillPath(cr, color);
    // Masts and sails.
    for (int m = 0; m < 2; ++m) {
        // The first mast is the main one, left of centre and 9 units tall; the second is to the
        // right and 7.5 tall. Both start 2 units up, at deck level.
        const double x = cx + (m == 0 ? -u * 1.5 : u * 2);
        const double top = baseY - u * (m == 0 ? 9 : 7.5);
        cairo_move_to(cr, x, baseY - u * 2);
        cairo_line_to(cr, x, top);
        strokePath(cr, color, u * 0.25);
        for (int s = 0; s < 2; ++s) {
            // Two sails hang on each mast, 2.8 units apart, starting 0.8 units below its top. sw
            // is half the sail's width, 2.2 units for the upper and 2.0 for the lower.
            const double sy = top + u * 0.8 + s * u * 2.8, sw = u * (2.2 - s * 0.2);
            cairo_move_to(cr, x - sw, sy);
            cairo_curve_to(cr, x - sw * 0.8, sy + u * 1.5, x + sw * 0.8, sy + u * 1.5, x + sw, sy);
            cairo_line_to(cr, x + sw * 0.9, sy + u * 2.2);
            cairo_curve_to(cr, x + sw * 0.5, sy + u * 2.6, x - sw * 0.5, sy + u * 2.6, x - sw * 0.9, sy + u * 2.2);
            cairo_close_path(cr);
            fillPath(cr, lighten(color, 0.25));
        }
    }
    // Flag.
    cairo_move_to(cr, cx - u * 1.5, baseY - u * 9);
    // The flag is attached to the top of the main mast, so its 1.5 and 9 units must follow any
    // change to that mast.
    cairo_line_to(cr, cx - u * 0.2, baseY - u * 8.7);
    cairo_line_to(cr, cx - u * 1.5, baseY - u * 8.3);
    fillPath(cr, color);
}

// s turns board pixels into canvas pixels, and it scales x as well as y. The right edge of the
// frame is at 551 s, so the canvas must be at least that wide to show it whole.
void reelPanel(cairo_t* cr, const Theme& theme, double s) {
    // The window the reels show through, in board pixels: reel left edges at
    // 95.2 + 90.8 i, visible rows from 27 to 312.75.
    const double x0 = 90 * s, y0 = 22 * s, x1 = 551 * s, y1 = 318 * s;
    // The shape is drawn on the context handed to the lambda, not on cr, because softShadow
    // chooses where the silhouette goes. The same pattern is used for every shadow and glow here.
    softShadow(cr, [&](cairo_t* c) { roundedRect(c, x0, y0, x1 - x0, y1 - y0, 10 * s); }, 0, 3 * s, 10 * s, 0.7);
    roundedRect(cr, x0, y0, x1 - x0, y1 - y0, 10 * s);
    linear(cr, 0, y0, 0, y1, {{0, darken(theme.panel, 0.2), 0.95}, {1, theme.panel, 0.95}});
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        // Reels are 88 wide and start 90.8 apart, which leaves a gap of 2.8. The last begins at
        // 458.4 and ends at 546.4, just inside the frame.
        const double x = (95.2 + 90.8 * i) * s;
        roundedRect(cr, x, 27 * s, 88 * s, 285.75 * s, 6 * s);
        linear(cr, x, 0, x + 88 * s, 0,
               {{0, lighten(theme.panel, 0.12), 0.9}, {0.5, lighten(theme.panel, 0.3), 0.9}, {1, lighten(theme.panel, 0.12), 0.9}});
        cairo_fill(cr);
        // Row shading: darker at the top and bottom of the window, as on a drum.
        roundedRect(cr, x, 27 * s, 88 * s, 285.75 * s, 6 * s);
        // The column path is built a second time because the first fill cleared it. The black
        // fades out over the first 18 percent and returns over the last 18, so it is gone by about
        // y = 78 and starts again near y = 261.
        linear(cr, 0, 27 * s, 0, 312.75 * s,
               {{0, {0, 0, 0}, 0.45}, {0.18, {0, 0, 0}, 0}, {0.82, {0, 0, 0}, 0}, {1, {0, 0, 0}, 0.45}});
        cairo_fill(cr);
    }
}

} // namespace

// The match is exact, including case. An unknown key throws here, whereas the drawing functions
// below treat any key they do not test for as Skorra.
const Theme& themeOf(std::string_view folder) {
    if (folder == "tavik") return Tavik;
    if (folder == "rumel") return Rumel;
    if (folder == "olvex") return Olvex;
    if (folder == "skorra") return Skorra;
    // A string literal cannot be added to a string_view with +, hence the conversion.
    throw std::runtime_error("no theme " + std::string(folder));
}

void drawScenery(cairo_t* cr, const Theme& theme, double w, double h, bool withReelPanel) {
    // Layout uses fractions of w and h, while line widths and small details use s, which is 1 at a
    // height of 360 and 2 at 720. Both are needed for the picture to keep its look at other sizes.
    const double s = h / 360;
    linear(cr, 0, 0, 0, h, {{0, theme.skyTop}, {1, theme.skyBottom}});
    // cairo_paint covers everything inside the current clip, not just w by h, so a caller with a
    // larger surface must clip first.
    cairo_paint(cr);
    if (theme.folder == "tavik") {
        // Sun and its glow.
        radial(cr, w * 0.78, h * 0.2, 0, h * 0.45, {{0, hex(0xfffbe0)}, {0.12, hex(0xffe98a)}, {0.3, hex(0xfff2c0), 0.35}, {1, hex(0xffffff), 0}});
        // The gradient's last stop has zero alpha, so painting the whole canvas leaves the sky
        // beyond the glow as it was.
        cairo_paint(cr);
        // Sea with sparkling bands.
        const double horizon = h * 0.58;
        cairo_rectangle(cr, 0, horizon, w, h - horizon);
        linear(cr, 0, horizon, 0, h, {{0, hex(0x13b6c8)}, {0.5, hex(0x0a8fb0)}, {1, hex(0x066a90)}});
        cairo_fill(cr);
        // A fixed seed keeps the glints in the same places from one run to the next.
        Rng rng(11);
        for (int i = 0; i < 60; ++i) {
            // Glints may fall as low as 0.85 of the height, below the shoreline. The sand is
            // painted later and hides those, so the sea seems to run right up to it.
            const double y = rng.range(horizon + 2, h * 0.85), x = rng.range(0, w);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + rng.range(6, 20) * s, y);
            strokePath(cr, {1, 1, 1}, 1.2 * s, rng.range(0.2, 0.6));
        }
        // Distant island.
        ellipse(cr, w * 0.3, horizon + 2 * s, w * 0.12, h * 0.04);
        fillPath(cr, hex(0x1f8a5a));
        // Sand at the bottom.
        cairo_move_to(cr, 0, h * 0.82);
        cairo_curve_to(cr, w * 0.3, h * 0.76, w * 0.7, h * 0.86, w, h * 0.8);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        linear(cr, 0, h * 0.78, 0, h, {{0, hex(0xffe6a8)}, {1, hex(0xe0b070)}});
        cairo_fill(cr);
        // The tall palms stand at the two sides and lean inward, one with a positive and one with
        // a negative lean, which frames the middle where the reels go. Their feet at 0.98 of the
        // height are on the sand drawn just before.
        palmTree(cr, w * 0.06, h * 0.98, h * 0.9, w * 0.07, hex(0x2ea84a));
        palmTree(cr, w * 0.95, h * 0.98, h * 0.8, -w * 0.06, hex(0x27a040));
        palmTree(cr, w * 0.13, h * 0.99, h * 0.55, w * 0.04, hex(0x3cbc58));
        hibiscus(cr, w * 0.04, h * 0.9, h * 0.06, theme.accent, 0.3);
        hibiscus(cr, w * 0.97, h * 0.88, h * 0.05, hex(0xffa030), 1.0);
    } else if (theme.folder == "rumel") {
        stars(cr, w, h, 25, 7, 0.4);
        // Both mountains have their base below 0.8 of the height, where the lava lake begins. The
        // lake is painted after them and covers their feet, so they seem to rise out of it.
        volcano(cr, w * 0.2, h * 0.85, h * 0.55, w * 0.55, hex(0x3a0c06));
        volcano(cr, w * 0.82, h * 0.88, h * 0.65, w * 0.6, hex(0x2a0804));
        // Lava lake.
        cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
        linear(cr, 0, h * 0.8, 0, h, {{0, hex(0xff7a10)}, {0.4, hex(0xd02a00)}, {1, hex(0x5a0800)}});
        cairo_fill(cr);
        Rng rng(5);
        for (int i = 0; i < 70; ++i) {
            // Embers are spread over nearly the whole height and painted last, so they drift in
            // front of the mountains and the lake. Each is a soft dot twice r in radius that fades
            // to nothing.
            const double x = rng.range(0, w), y = rng.range(h * 0.05, h * 0.95), r = rng.range(0.8, 2.5) * s;
            radial(cr, x, y, 0, r * 2, {{0, hex(0xffd060), 0.9}, {1, hex(0xff4000), 0}});
            ellipse(cr, x, y, r * 2, r * 2);
            cairo_fill(cr);
        }
    } else if (theme.folder == "olvex") {
        // Stars reach down to 0.75 of the height, well behind the castles, which are painted
        // afterwards and cover the ones they overlap.
        stars(cr, w, h, 90, 3, 0.75);
        // Moon.
        radial(cr, w * 0.85, h * 0.18, 0, h * 0.25, {{0, hex(0xfffbe8), 0.9}, {0.25, hex(0xfff4d0), 0.3}, {1, hex(0xffffff), 0}});
        cairo_paint(cr);
        // The solid disc goes on top of the wide halo, which is why the halo has to be painted
        // first.
        ellipse(cr, w * 0.85, h * 0.18, h * 0.07, h * 0.07);
        fillPath(cr, hex(0xfffbe8));
        // The side castles stand at 0.9 of the height, lower than the floor's edge at 0.86. The
        // floor is painted next and cuts off their feet, which sets them level with the middle
        // one.
        castle(cr, w * 0.5, h * 0.86, h * 0.5, hex(0x2a1a66));
        castle(cr, w * 0.12, h * 0.9, h * 0.3, hex(0x3a2480));
        castle(cr, w * 0.9, h * 0.9, h * 0.32, hex(0x3a2480));
        // Ballroom floor with a soft shine.
        cairo_rectangle(cr, 0, h * 0.86, w, h * 0.14);
        linear(cr, 0, h * 0.86, 0, h, {{0, hex(0x4a2a90)}, {1, hex(0x1e1050)}});
        cairo_fill(cr);
        Rng rng(9);
        for (int i = 0; i < 30; ++i)
            sparkle(cr, rng.range(0, w), rng.range(h * 0.3, h), rng.range(3, 7) * s, hex(0xc8f0ff), rng.range(0.4, 0.9));
    } else {
        // Skorra: sunset sea with a ship and a sandy treasure shore.
        radial(cr, w * 0.5, h * 0.62, 0, h * 0.5, {{0, hex(0xfff0b0)}, {0.2, hex(0xffc060), 0.7}, {1, hex(0xff8040), 0}});
        // The glow is centred on the horizon line. The sea painted next covers its lower half, and
        // what is left looks like a setting sun.
        cairo_paint(cr);
        const double horizon = h * 0.62;
        cairo_rectangle(cr, 0, horizon, w, h - horizon);
        linear(cr, 0, horizon, 0, h, {{0, hex(0x2a6a88)}, {1, hex(0x0c2a40)}});
        cairo_fill(cr);
        Rng rng(13);
        for (int i = 0; i < 50; ++i) {
            const double y = rng.range(horizon + 2, h), x = rng.range(0, w);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + rng.range(6, 24) * s, y);
            strokePath(cr, hex(0xffd090), 1.2 * s, rng.range(0.15, 0.5));
        }
        // The hulls sit a few pixels below the horizon so that they rest in the water. The large
        // dark ship reads as near, the small lighter one as far away.
        ship(cr, w * 0.5, horizon + 4 * s, h * 0.35, hex(0x2a1a14));
        ship(cr, w * 0.15, horizon + 2 * s, h * 0.18, hex(0x3a2820));
        // Wooden deck planks at the bottom.
        for (int i = 0; i < 3; ++i) {
            // Three planks of 0.055 of the height start at 0.84, 0.895 and 0.95. The last ends at
            // 1.005, just past the bottom edge, so no strip of sea shows beneath it.
            const double y = h * (0.84 + i * 0.055);
            cairo_rectangle(cr, 0, y, w, h * 0.055);
            linear(cr, 0, y, 0, y + h * 0.055, {{0, hex(0xa8683a)}, {1, hex(0x6a3c1c)}});
            cairo_fill(cr);
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
            strokePath(cr, hex(0x3a1c08), 1.2 * s);
        }
        // Coin piles at the corners.
        for (int i = 0; i < 14; ++i) {
            // The remainder gives the column and the integer division the row, so 14 coins stack
            // as rows of 5, 5 and 4, from the bottom up. The second call mirrors the pile in the
            // other corner.
            coin(cr, w * 0.03 + (i % 5) * 9 * s, h * 0.93 - (i / 5) * 7 * s, 8 * s);
            coin(cr, w * 0.97 - (i % 5) * 9 * s, h * 0.93 - (i / 5) * 7 * s, 8 * s);
        }
    }
    // Comes last so that the panel covers the scenery behind the reels.
    if (withReelPanel) reelPanel(cr, theme, s);
}

// ---- Icons -------------------------------------------------------------------

namespace {

// Built from back to front: shadow, fan, ribs, hinge, then the pearl with its glow. cx and cy are
// the centre and r the nominal radius, as for the other icons, so drawThemeIcon can call them all
// alike.
void shell(cairo_t* cr, double cx, double cy, double r) {
    // A fan-shaped scallop shell holding a glowing pearl.
    auto outline = [&](cairo_t* c) {
        cairo_move_to(c, cx, cy + r * 0.75);
        for (int i = 0; i <= 8; ++i) {
            const double a = M_PI + i * M_PI / 8;
            // Every second point is pulled in to 0.92 of the radius, which gives the rim its
            // scalloped edge. Nine points run from left to right over the top.
            const double rr = r * (i % 2 ? 0.92 : 1.0);
            cairo_line_to(c, cx + rr * std::cos(a), cy + r * 0.2 + rr * std::sin(a) * 0.95);
        }
        cairo_close_path(c);
    };
    softShadow(cr, outline, 0, r * 0.06, r * 0.12, 0.5);
    outline(cr);
    linear(cr, cx, cy - r, cx, cy + r, {{0, hex(0xfff2b0)}, {0.5, hex(0xf0a830)}, {1, hex(0xa05a10)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x6a3800), r * 0.05);
    for (int i = 1; i < 8; ++i) {
        const double a = M_PI + i * M_PI / 8;
        cairo_move_to(cr, cx, cy + r * 0.7);
        // Ribs use the same angles as the inner rim points, so each one ends near a tip or a
        // notch. They meet at the foot, where the hinge is drawn over them.
        cairo_line_to(cr, cx + r * 0.9 * std::cos(a), cy + r * 0.2 + r * 0.88 * std::sin(a));
        strokePath(cr, hex(0x8a4a00), r * 0.035, 0.7);
    }
    // Hinge.
    roundedRect(cr, cx - r * 0.25, cy + r * 0.62, r * 0.5, r * 0.22, r * 0.08);
    linear(cr, 0, cy + r * 0.62, 0, cy + r * 0.84, {{0, hex(0xffd870)}, {1, hex(0x9a5a10)}});
    cairo_fill(cr);
    // Pearl.
    const double pr = r * 0.3;
    glow(cr, [&](cairo_t* c) { ellipse(c, cx, cy + r * 0.35, pr, pr); }, hex(0xffffff), pr, 0.8);
    // The highlight is moved up and to the left by 0.3 of the pearl's radius, which makes a flat
    // disc look like a lit ball.
    radial(cr, cx - pr * 0.3, cy + r * 0.35 - pr * 0.3, pr * 0.05, pr,
           {{0, hex(0xffffff)}, {0.5, hex(0xf0e8ff)}, {1, hex(0xb0a0d0)}});
    ellipse(cr, cx, cy + r * 0.35, pr, pr);
    cairo_fill(cr);
}

void pineapple(cairo_t* cr, double cx, double cy, double r) {
    // Crown of leaves.
    for (int i = -3; i <= 3; ++i) {
        const double a = -M_PI / 2 + i * 0.28;
        // Seven leaves fan out 0.28 radians apart around straight up. The middle one is 0.75 r
        // long and the outer two 0.51 r.
        const double len = r * (0.75 - std::abs(i) * 0.08);
        const double bx = cx, by = cy - r * 0.35;
        cairo_move_to(cr, bx - r * 0.08, by);
        // quadTo starts from the current point, so it relies on the move just above and then on
        // the leaf tip that the first curve leaves behind.
        quadTo(cr, bx + len * 0.5 * std::cos(a) - r * 0.1, by + len * 0.5 * std::sin(a),
                      bx + len * std::cos(a), by + len * std::sin(a));
        quadTo(cr, bx + len * 0.5 * std::cos(a) + r * 0.1, by + len * 0.5 * std::sin(a), bx + r * 0.08, by);
        cairo_close_path(cr);
        linear(cr, bx, by, bx, by - len, {{0, hex(0x1a7a30)}, {1, hex(0x7ae070)}});
        cairo_fill(cr);
    }
    auto body = [&](cairo_t* c) { ellipse(c, cx, cy + r * 0.25, r * 0.48, r * 0.62); };
    // The leaves start slightly below the top of the body, so drawing the body after them hides
    // where they join.
    softShadow(cr, body, 0, r * 0.05, r * 0.1, 0.5);
    body(cr);
    radial(cr, cx - r * 0.2, cy, r * 0.1, r * 0.8, {{0, hex(0xffe870)}, {0.6, hex(0xf0a020)}, {1, hex(0xa05808)}});
    cairo_fill(cr);
    // The clip keeps the crosshatch inside the fruit. A clip can only be made smaller, so the save
    // and restore are what remove it again before the outline, which would otherwise lose its
    // outer half.
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    for (int i = -6; i <= 6; ++i) {
        // All 26 lines go into one path and are stroked once. Stroked one by one at alpha 0.7,
        // they would be darker wherever they cross.
        cairo_move_to(cr, cx + i * r * 0.18 - r, cy - r * 0.6);
        cairo_line_to(cr, cx + i * r * 0.18 + r, cy + r * 1.4);
        cairo_move_to(cr, cx + i * r * 0.18 + r, cy - r * 0.6);
        cairo_line_to(cr, cx + i * r * 0.18 - r, cy + r * 1.4);
    }
    strokePath(cr, hex(0x8a4a00), r * 0.03, 0.7);
    cairo_restore(cr);
    body(cr);
    strokePath(cr, hex(0x6a3400), r * 0.04);
    ellipse(cr, cx - r * 0.2, cy, r * 0.12, r * 0.2);
    fillPath(cr, {1, 1, 1}, 0.35);
}

void starfish(cairo_t* cr, double cx, double cy, double r) {
    auto shape = [&](cairo_t* c) { star(c, cx, cy, r * 0.95, r * 0.42, 5, 0.15); };
    softShadow(cr, shape, 0, r * 0.05, r * 0.1, 0.5);
    shape(cr);
    radial(cr, cx, cy, r * 0.1, r, {{0, hex(0xffc080)}, {0.6, hex(0xff6a3a)}, {1, hex(0xc0301a)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x7a1a08), r * 0.05);
    Rng rng(21);
    for (int i = 0; i < 26; ++i) {
        // The dots are placed by angle and by a distance scaled to r, so the fixed seed gives the
        // same pattern of spots at any icon size.
        const double a = rng.range(0, 2 * M_PI), d = rng.range(0.05, 0.7) * r;
        ellipse(cr, cx + d * std::cos(a), cy + d * std::sin(a), r * 0.035, r * 0.035);
        fillPath(cr, hex(0xfff0c0), 0.8);
    }
}

void flame(cairo_t* cr, double cx, double cy, double r) {
    // The left side turns back in at 0.3 r from the centre and rises to the tip again, which makes
    // a second, smaller tongue. The curve ends where it began, so the outline has no gap.
    auto outer = [&](cairo_t* c) {
        cairo_move_to(c, cx, cy - r);
        cairo_curve_to(c, cx + r * 0.25, cy - r * 0.55, cx + r * 0.75, cy - r * 0.35, cx + r * 0.65, cy + r * 0.25);
        cairo_curve_to(c, cx + r * 0.6, cy + r * 0.8, cx + r * 0.2, cy + r * 0.95, cx, cy + r * 0.95);
        cairo_curve_to(c, cx - r * 0.2, cy + r * 0.95, cx - r * 0.65, cy + r * 0.8, cx - r * 0.65, cy + r * 0.25);
        cairo_curve_to(c, cx - r * 0.65, cy - r * 0.15, cx - r * 0.35, cy - r * 0.3, cx - r * 0.3, cy - r * 0.6);
        cairo_curve_to(c, cx - r * 0.1, cy - r * 0.35, cx - r * 0.05, cy - r * 0.7, cx, cy - r);
        cairo_close_path(c);
    };
    // The glow must go under the flame, so it comes before the fill, and outer is then called
    // again to put the path on cr.
    glow(cr, outer, hex(0xff6000), r * 0.3, 0.9);
    outer(cr);
    linear(cr, 0, cy - r, 0, cy + r, {{0, hex(0xffd040)}, {0.5, hex(0xff6a10)}, {1, hex(0xc01800)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x6a0800), r * 0.05);
    // Inner flame.
    cairo_move_to(cr, cx, cy - r * 0.2);
    cairo_curve_to(cr, cx + r * 0.4, cy + r * 0.1, cx + r * 0.38, cy + r * 0.75, cx, cy + r * 0.8);
    cairo_curve_to(cr, cx - r * 0.38, cy + r * 0.75, cx - r * 0.4, cy + r * 0.2, cx, cy - r * 0.2);
    linear(cr, 0, cy - r * 0.2, 0, cy + r * 0.8, {{0, hex(0xfffbe0)}, {1, hex(0xffc030)}});
    cairo_fill(cr);
}

void volcanoIcon(cairo_t* cr, double cx, double cy, double r) {
    auto shape = [&](cairo_t* c) {
        cairo_move_to(c, cx - r, cy + r * 0.75);
        cairo_line_to(c, cx - r * 0.25, cy - r * 0.35);
        cairo_line_to(c, cx + r * 0.25, cy - r * 0.35);
        cairo_line_to(c, cx + r, cy + r * 0.75);
        cairo_close_path(c);
    };
    softShadow(cr, shape, 0, r * 0.05, r * 0.1, 0.5);
    // Eruption.
    for (int i = -2; i <= 2; ++i) {
        // Five puffs form an arch: the middle one is 0.75 r above the centre and the outer two
        // 0.55 r. The cone is filled after them, so it stays in front.
        ellipse(cr, cx + i * r * 0.16, cy - r * 0.55 - (2 - std::abs(i)) * r * 0.1, r * 0.16, r * 0.18);
        linear(cr, 0, cy - r, 0, cy - r * 0.3, {{0, hex(0xffe060)}, {1, hex(0xff4a00)}});
        cairo_fill(cr);
    }
    shape(cr);
    linear(cr, cx - r, 0, cx + r, 0, {{0, hex(0x8a4a3a)}, {0.5, hex(0x5a2a1e)}, {1, hex(0x2a100a)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x1a0500), r * 0.05);
    for (int i = -1; i <= 1; ++i) {
        // The streams leave the crater within 0.12 r of the middle and spread to 0.45 r at the
        // foot, inside a cone that is 0.25 r and 1 r wide on each side at those heights. The
        // middle one is straight.
        cairo_move_to(cr, cx + i * r * 0.12, cy - r * 0.35);
        cairo_curve_to(cr, cx + i * r * 0.3, cy, cx + i * r * 0.1, cy + r * 0.3, cx + i * r * 0.45, cy + r * 0.75);
        strokePath(cr, hex(0xff8a1a), r * 0.08);
    }
}

void crown(cairo_t* cr, double cx, double cy, double r) {
    auto shape = [&](cairo_t* c) {
        cairo_move_to(c, cx - r * 0.85, cy + r * 0.55);
        cairo_line_to(c, cx - r * 0.95, cy - r * 0.45);
        cairo_line_to(c, cx - r * 0.45, cy - r * 0.05);
        cairo_line_to(c, cx, cy - r * 0.7);
        cairo_line_to(c, cx + r * 0.45, cy - r * 0.05);
        cairo_line_to(c, cx + r * 0.95, cy - r * 0.45);
        cairo_line_to(c, cx + r * 0.85, cy + r * 0.55);
        cairo_close_path(c);
    };
    softShadow(cr, shape, 0, r * 0.06, r * 0.12, 0.5);
    shape(cr);
    linear(cr, 0, cy - r * 0.7, 0, cy + r * 0.55, {{0, hex(0xfff4b0)}, {0.5, hex(0xf0b020)}, {1, hex(0x9a5a00)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x5a3000), r * 0.05);
    // The band covers the lower edge of the crown, which lies at 0.55 r, between the band's own
    // 0.4 r and 0.7 r.
    roundedRect(cr, cx - r * 0.9, cy + r * 0.4, r * 1.8, r * 0.3, r * 0.08);
    linear(cr, 0, cy + r * 0.4, 0, cy + r * 0.7, {{0, hex(0xffe070)}, {1, hex(0xa06000)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x5a3000), r * 0.04);
    for (double x : {-0.95, 0.0, 0.95}) {
        // Each ball sits just above a point of the crown: 0.72 r for the middle point at 0.7 r,
        // and 0.47 r for the side points at 0.45 r. Comparing x with 0 is exact because the value
        // comes straight from the list.
        ellipse(cr, cx + x * r, cy - (x == 0 ? 0.72 : 0.47) * r, r * 0.1, r * 0.1);
        fillPath(cr, hex(0xfff0a0));
    }
    gem(cr, cx, cy + r * 0.05, r * 0.22, hex(0xe0203a));
    gem(cr, cx - r * 0.5, cy + r * 0.2, r * 0.15, hex(0x2a70ff));
    gem(cr, cx + r * 0.5, cy + r * 0.2, r * 0.15, hex(0x20c060));
}

void slipper(cairo_t* cr, double cx, double cy, double r) {
    // A glass slipper in profile: pointed toe on the right, high heel on the left.
    auto shape = [&](cairo_t* c) {
        cairo_move_to(c, cx - r * 0.7, cy - r * 0.35);
        cairo_curve_to(c, cx - r * 0.3, cy - r * 0.1, cx + r * 0.2, cy - r * 0.05, cx + r * 0.55, cy + r * 0.1);
        cairo_curve_to(c, cx + r * 0.85, cy + r * 0.2, cx + r * 0.95, cy + r * 0.35, cx + r * 0.85, cy + r * 0.42);
        cairo_curve_to(c, cx + r * 0.5, cy + r * 0.5, cx - r * 0.1, cy + r * 0.45, cx - r * 0.35, cy + r * 0.3);
        cairo_line_to(c, cx - r * 0.55, cy + r * 0.75);
        cairo_line_to(c, cx - r * 0.68, cy + r * 0.75);
        cairo_line_to(c, cx - r * 0.7, cy + r * 0.2);
        cairo_curve_to(c, cx - r * 0.85, cy, cx - r * 0.85, cy - r * 0.3, cx - r * 0.7, cy - r * 0.35);
        cairo_close_path(c);
    };
    glow(cr, shape, hex(0x9ae8ff), r * 0.25, 0.9);
    shape(cr);
    // The stops are slightly transparent, so the glow painted underneath shows through and the
    // shoe looks like glass.
    linear(cr, cx - r, cy - r, cx + r, cy + r,
           {{0, hex(0xe8fbff), 0.95}, {0.4, hex(0x8ad8ff), 0.85}, {0.7, hex(0x4aa0e8), 0.9}, {1, hex(0xc8f0ff), 0.95}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x2a5aa0), r * 0.04);
    // Opening of the shoe.
    cairo_move_to(cr, cx - r * 0.62, cy - r * 0.25);
    cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.02, cx, cy + r * 0.05, cx + r * 0.3, cy + r * 0.12);
    strokePath(cr, hex(0xffffff), r * 0.05, 0.8);
    sparkle(cr, cx + r * 0.45, cy + r * 0.15, r * 0.3, {1, 1, 1}, 0.95);
    sparkle(cr, cx - r * 0.5, cy - r * 0.1, r * 0.2, {1, 1, 1}, 0.8);
}

void pumpkin(cairo_t* cr, double cx, double cy, double r) {
    softShadow(cr, [&](cairo_t* c) { ellipse(c, cx, cy + r * 0.15, r * 0.9, r * 0.65); }, 0, r * 0.05, r * 0.1, 0.5);
    for (int i : {-2, 2, -1, 1, 0}) {
        // The order of the list matters: the outer lobes are drawn first and the middle one last,
        // so each overlaps the one further out. The lobes also narrow outward, from 0.45 r to 0.42
        // r and 0.39 r.
        ellipse(cr, cx + i * r * 0.3, cy + r * 0.15, r * (0.45 - std::abs(i) * 0.03), r * 0.62);
        radial(cr, cx + i * r * 0.3 - r * 0.1, cy, r * 0.05, r * 0.7,
               {{0, hex(0xffc060)}, {0.6, hex(0xf07a10)}, {1, hex(0xa04000)}});
        cairo_fill_preserve(cr);
        strokePath(cr, hex(0x6a2800), r * 0.03);
    }
    // Stem and curl, with a golden carriage trim.
    roundedRect(cr, cx - r * 0.07, cy - r * 0.7, r * 0.14, r * 0.3, r * 0.04);
    fillPath(cr, hex(0x3a7a20));
    cairo_move_to(cr, cx + r * 0.05, cy - r * 0.55);
    cairo_curve_to(cr, cx + r * 0.4, cy - r * 0.9, cx + r * 0.6, cy - r * 0.5, cx + r * 0.35, cy - r * 0.45);
    strokePath(cr, hex(0x4a9a30), r * 0.05);
    cairo_move_to(cr, cx - r * 0.85, cy + r * 0.2);
    cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.4, cx + r * 0.4, cy + r * 0.4, cx + r * 0.85, cy + r * 0.2);
    strokePath(cr, hex(0xffd860), r * 0.07);
}

void chest(cairo_t* cr, double cx, double cy, double r) {
    const double x = cx - r * 0.85, w = r * 1.7;
    softShadow(cr, [&](cairo_t* c) { roundedRect(c, x, cy - r * 0.45, w, r * 1.15, r * 0.1); }, 0, r * 0.06, r * 0.12, 0.55);
    // Treasure spilling over the top.
    glow(cr, [&](cairo_t* c) { ellipse(c, cx, cy - r * 0.25, r * 0.8, r * 0.35); }, hex(0xffe070), r * 0.3, 0.9);
    // The coins lie in a row from -0.6 r to 0.6 r, and (i * 7) % 3 lifts them by 0, 1 or 2 steps
    // in turn, so the heap looks uneven. The box and rim drawn later cover the lower part, so the
    // treasure seems to be inside.
    for (int i = 0; i < 9; ++i)
        coin(cr, cx - r * 0.6 + i * r * 0.15, cy - r * 0.32 - ((i * 7) % 3) * r * 0.08, r * 0.16);
    gem(cr, cx - r * 0.25, cy - r * 0.5, r * 0.17, hex(0xe01a3a));
    gem(cr, cx + r * 0.3, cy - r * 0.45, r * 0.15, hex(0x1aa0ff));
    // Box.
    roundedRect(cr, x, cy - r * 0.2, w, r * 0.9, r * 0.08);
    linear(cr, 0, cy - r * 0.2, 0, cy + r * 0.7, {{0, hex(0xb0703a)}, {1, hex(0x5a3014)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x2a1204), r * 0.05);
    // Lid rim and iron bands.
    roundedRect(cr, x - r * 0.05, cy - r * 0.3, w + r * 0.1, r * 0.22, r * 0.06);
    linear(cr, 0, cy - r * 0.3, 0, cy - r * 0.08, {{0, hex(0xffe080)}, {1, hex(0xa06808)}});
    cairo_fill(cr);
    for (double bx : {-0.55, 0.55}) {
        // The bands end level with the bottom of the box, 0.7 r below the centre, so a change to
        // the box's height must be made here as well.
        cairo_rectangle(cr, cx + bx * r - r * 0.08, cy - r * 0.1, r * 0.16, r * 0.8);
        linear(cr, cx + bx * r - r * 0.08, 0, cx + bx * r + r * 0.08, 0, {{0, hex(0xffe080)}, {1, hex(0x9a6008)}});
        cairo_fill(cr);
    }
    roundedRect(cr, cx - r * 0.15, cy - r * 0.05, r * 0.3, r * 0.32, r * 0.05);
    linear(cr, 0, cy - r * 0.05, 0, cy + r * 0.27, {{0, hex(0xfff0a0)}, {1, hex(0xb07808)}});
    cairo_fill(cr);
    ellipse(cr, cx, cy + r * 0.08, r * 0.05, r * 0.05);
    fillPath(cr, hex(0x2a1204));
}

void skull(cairo_t* cr, double cx, double cy, double r) {
    // Crossbones behind.
    for (int d : {-1, 1}) {
        // For d = 1 the bone runs from 0.45 r below the centre on the left to 0.65 r above it on
        // the right; d = -1 gives its mirror image top to bottom.
        cairo_move_to(cr, cx - r * 0.8, cy + d * -r * 0.1 + r * 0.55 * d);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 0.55 * d + d * -r * 0.1);
        strokePath(cr, hex(0x5a4a3a), r * 0.2);
        cairo_move_to(cr, cx - r * 0.8, cy + d * -r * 0.1 + r * 0.55 * d);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 0.55 * d + d * -r * 0.1);
        // The pale stroke is narrower than the dark one under it, 0.13 r against 0.2 r, which
        // leaves a dark rim of 0.035 r on each side. The path had to be repeated because the first
        // stroke cleared it.
        strokePath(cr, hex(0xf4ecd8), r * 0.13);
        for (int e : {-1, 1}) {
            // This repeats the heights of the bone's two ends worked out above, so the knobs stay
            // attached only while both formulas agree.
            const double ex = cx + e * r * 0.82, ey = cy + (e == -1 ? r * 0.55 * d - d * r * 0.1 : -r * 0.55 * d - d * r * 0.1);
            ellipse(cr, ex, ey - r * 0.07, r * 0.1, r * 0.1);
            ellipse(cr, ex, ey + r * 0.07, r * 0.1, r * 0.1);
            fillPath(cr, hex(0xf4ecd8));
        }
    }
    auto head = [&](cairo_t* c) {
        // Cranium and jaw go into one path and are filled together, so one gradient runs over both
        // with no seam. Stroking this path would show the line where the two shapes overlap.
        ellipse(c, cx, cy - r * 0.15, r * 0.55, r * 0.5);
        roundedRect(c, cx - r * 0.32, cy + r * 0.1, r * 0.64, r * 0.4, r * 0.12);
    };
    softShadow(cr, head, 0, r * 0.05, r * 0.1, 0.5);
    head(cr);
    radial(cr, cx - r * 0.15, cy - r * 0.3, r * 0.05, r * 0.8, {{0, hex(0xffffff)}, {0.7, hex(0xe8dcc0)}, {1, hex(0xa89878)}});
    cairo_fill(cr);
    for (int e : {-1, 1}) {
        ellipse(cr, cx + e * r * 0.22, cy - r * 0.12, r * 0.15, r * 0.17);
        fillPath(cr, hex(0x1a1008));
    }
    cairo_move_to(cr, cx, cy + r * 0.02);
    cairo_line_to(cr, cx - r * 0.07, cy + r * 0.15);
    cairo_line_to(cr, cx + r * 0.07, cy + r * 0.15);
    cairo_close_path(cr);
    fillPath(cr, hex(0x1a1008));
    for (int t = -2; t <= 2; ++t) {
        cairo_move_to(cr, cx + t * r * 0.1, cy + r * 0.3);
        cairo_line_to(cr, cx + t * r * 0.1, cy + r * 0.48);
        strokePath(cr, hex(0x5a4a3a), r * 0.025);
    }
    // A red bandana over the top.
    cairo_move_to(cr, cx - r * 0.58, cy - r * 0.2);
    // The cloth starts 0.58 r from the centre, a little wider than the 0.55 r skull, so it seems
    // to wrap around it.
    cairo_curve_to(cr, cx - r * 0.5, cy - r * 0.8, cx + r * 0.5, cy - r * 0.8, cx + r * 0.58, cy - r * 0.2);
    cairo_curve_to(cr, cx + r * 0.3, cy - r * 0.35, cx - r * 0.3, cy - r * 0.35, cx - r * 0.58, cy - r * 0.2);
    linear(cr, 0, cy - r * 0.7, 0, cy - r * 0.2, {{0, hex(0xff4a3a)}, {1, hex(0xa01008)}});
    cairo_fill(cr);
}

void shipWheel(cairo_t* cr, double cx, double cy, double r) {
    softShadow(cr, [&](cairo_t* c) { ellipse(c, cx, cy, r * 0.95, r * 0.95); }, 0, r * 0.05, r * 0.1, 0.4);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_move_to(cr, cx, cy);
        // Spokes run past the rim, to 0.95 r against the rim's 0.72 r, and the part that sticks
        // out with its knob forms the handles. Each is stroked dark and then lighter and thinner
        // to get an outline.
        cairo_line_to(cr, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a));
        strokePath(cr, hex(0x4a2408), r * 0.16);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a));
        strokePath(cr, hex(0xa86a3a), r * 0.09);
        ellipse(cr, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a), r * 0.1, r * 0.1);
        fillPath(cr, hex(0xc08048));
    }
    // With the even-odd rule, the area inside both circles is left empty, so only the ring between
    // 0.55 r and 0.72 r is filled and the spokes stay visible in the middle.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    ellipse(cr, cx, cy, r * 0.72, r * 0.72);
    ellipse(cr, cx, cy, r * 0.55, r * 0.55);
    linear(cr, cx - r, cy - r, cx + r, cy + r, {{0, hex(0xd0905a)}, {1, hex(0x5a2a0a)}});
    cairo_fill(cr);
    // The rule is part of the context's state, so it has to be set back; left on, it would punch
    // holes in later shapes that overlap themselves, such as the skull's head.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    ellipse(cr, cx, cy, r * 0.2, r * 0.2);
    linear(cr, 0, cy - r * 0.2, 0, cy + r * 0.2, {{0, hex(0xfff0a0)}, {1, hex(0xb07808)}});
    cairo_fill(cr);
}

void ruby(cairo_t* cr, double cx, double cy, double r) {
    glow(cr, [&](cairo_t* c) { ellipse(c, cx, cy, r * 0.8, r * 0.8); }, hex(0xff3040), r * 0.3, 0.7);
    gem(cr, cx, cy + r * 0.05, r * 0.9, hex(0xe8142a));
}

} // namespace

// which indexes a table of three without a check, so it must be 0, 1 or 2, from the richest
// picture down. drawSymbol keeps to this by calling here only for positions below 3. size is the
// full width, and the icons take half of it as their radius.
void drawThemeIcon(cairo_t* cr, const Theme& theme, int which, double cx, double cy, double size) {
    const double r = size / 2;
    using Fn = void (*)(cairo_t*, double, double, double);
    Fn icons[3];
    if (theme.folder == "tavik") {
        icons[0] = shell;
        // Lambdas that capture nothing convert to plain function pointers, so an icon that needs a
        // shift or another scale fits in the same table.
        icons[1] = [](cairo_t* c, double x, double y, double rr) { pineapple(c, x, y + rr * 0.05, rr * 1.15); };
        icons[2] = starfish;
    }
    else if (theme.folder == "rumel") { icons[0] = flame; icons[1] = ruby; icons[2] = volcanoIcon; }
    else if (theme.folder == "olvex") {
        icons[0] = crown;
        // The slipper's outline reaches 0.35 r above its centre but 0.75 r below it, so it is
        // raised a little to look centred.
        icons[1] = [](cairo_t* c, double x, double y, double rr) { slipper(c, x, y - rr * 0.12, rr * 1.2); };
        icons[2] = pumpkin;
    }
    else { icons[0] = chest; icons[1] = skull; icons[2] = shipWheel; }
    icons[which](cr, cx, cy, r);
}

// The tests run in order and the first match wins, so an index that is both wild and scatter
// counts as wild. An index that matches none of the four is Regular.
SymbolRole roleOf(const machines::MachineData& machine, int symbol) {
    if (symbol == machine.wildIndex) return SymbolRole::Wild;
    if (symbol == machine.scatterIndex) return SymbolRole::Scatter;
    if (symbol == machine.bonusIndex) return SymbolRole::Bonus;
    if (symbol == machine.fireIndex) return SymbolRole::Fire;
    return SymbolRole::Regular;
}

namespace {

// A labelled ribbon across the lower part of a special symbol.
void ribbon(cairo_t* cr, std::string_view label, double cx, double cy, double w, double h, Rgb color) {
    // Both long edges bow upward by the same amount, so the band keeps its height h along its
    // whole length.
    auto band = [&](cairo_t* c) {
        cairo_move_to(c, cx - w / 2, cy - h / 2);
        cairo_curve_to(c, cx - w / 4, cy - h / 2 - h * 0.25, cx + w / 4, cy - h / 2 - h * 0.25, cx + w / 2, cy - h / 2);
        cairo_line_to(c, cx + w / 2, cy + h / 2);
        cairo_curve_to(c, cx + w / 4, cy + h / 2 - h * 0.25, cx - w / 4, cy + h / 2 - h * 0.25, cx - w / 2, cy + h / 2);
        cairo_close_path(c);
    };
    // Tails.
    for (int side : {-1, 1}) {
        // The tails start at 0.45 of the width, under the band, which is drawn afterwards and
        // hides the join. They stick out to 0.6 of the width, so the whole ribbon is 1.2 w wide.
        cairo_move_to(cr, cx + side * w * 0.45, cy - h * 0.3);
        cairo_line_to(cr, cx + side * w * 0.58, cy - h * 0.25);
        cairo_line_to(cr, cx + side * w * 0.52, cy + h * 0.2);
        cairo_line_to(cr, cx + side * w * 0.6, cy + h * 0.65);
        cairo_line_to(cr, cx + side * w * 0.42, cy + h * 0.55);
        cairo_close_path(cr);
        fillPath(cr, darken(color, 0.4));
    }
    softShadow(cr, band, 0, h * 0.08, h * 0.15, 0.5);
    band(cr);
    linear(cr, 0, cy - h / 2, 0, cy + h / 2, {{0, lighten(color, 0.35)}, {0.5, color}, {1, darken(color, 0.35)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0xffe070), h * 0.07);
    TextStyle style{.size = h * 0.78, .top = hex(0xffffff), .bottom = hex(0xffe8a0), .outline = darken(color, 0.6),
                    .outlineWidth = h * 0.1, .shadowAlpha = 0.4, .shadowOffset = h * 0.05, .maxWidth = w * 0.9};
    text(cr, label, cx, cy - h * 0.06, style);
}

void medallion(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    glow(cr, [&](cairo_t* c) { ellipse(c, cx, cy, r, r); }, lighten(color, 0.3), r * 0.25, 0.8);
    ellipse(cr, cx, cy, r, r);
    linear(cr, cx, cy - r, cx, cy + r, {{0, hex(0xfff2a0)}, {0.5, hex(0xe8a820)}, {1, hex(0x8a5200)}});
    cairo_fill(cr);
    // The coloured face is 0.86 of the radius, so 0.14 r of the gold disc beneath stays visible as
    // the rim.
    ellipse(cr, cx, cy, r * 0.86, r * 0.86);
    radial(cr, cx - r * 0.3, cy - r * 0.3, r * 0.1, r, {{0, lighten(color, 0.45)}, {0.6, color}, {1, darken(color, 0.45)}});
    cairo_fill(cr);
    // Rays.
    cairo_save(cr);
    ellipse(cr, cx, cy, r * 0.86, r * 0.86);
    // The rays are drawn out to the full radius and cut off here, so they end along the curve of
    // the face and leave the gold rim clear.
    cairo_clip(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        cairo_move_to(cr, cx, cy);
        // Sixteen rays, 22.5 degrees apart, each 0.18 radians or about 10 degrees wide, so the
        // gaps are a little wider than the rays.
        cairo_line_to(cr, cx + r * std::cos(a - 0.09), cy + r * std::sin(a - 0.09));
        cairo_line_to(cr, cx + r * std::cos(a + 0.09), cy + r * std::sin(a + 0.09));
        cairo_close_path(cr);
        fillPath(cr, {1, 1, 1}, 0.12);
    }
    cairo_restore(cr);
}

void giftBox(cairo_t* cr, double cx, double cy, double r, Rgb box) {
    roundedRect(cr, cx - r * 0.7, cy - r * 0.2, r * 1.4, r * 0.95, r * 0.08);
    linear(cr, 0, cy - r * 0.2, 0, cy + r * 0.75, {{0, lighten(box, 0.3)}, {1, darken(box, 0.35)}});
    cairo_fill(cr);
    // The lid is 0.1 r wider than the box on each side and overlaps its top edge, so no gap shows
    // between them. The golden strip is drawn after both and crosses them in one piece.
    roundedRect(cr, cx - r * 0.8, cy - r * 0.45, r * 1.6, r * 0.32, r * 0.08);
    linear(cr, 0, cy - r * 0.45, 0, cy - r * 0.13, {{0, lighten(box, 0.45)}, {1, box}});
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r * 0.13, cy - r * 0.45, r * 0.26, r * 1.2);
    linear(cr, cx - r * 0.13, 0, cx + r * 0.13, 0, {{0, hex(0xffe070)}, {1, hex(0xc08000)}});
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, cy - r * 0.45);
        // Each loop of the bow starts and ends at the same point on top of the lid, and side
        // mirrors it to the left and right.
        cairo_curve_to(cr, cx + side * r * 0.7, cy - r * 1.0, cx + side * r * 0.6, cy - r * 0.35, cx, cy - r * 0.45);
        linear(cr, 0, cy - r, 0, cy - r * 0.4, {{0, hex(0xfff0a0)}, {1, hex(0xc08000)}});
        cairo_fill(cr);
    }
}

void letterSymbol(cairo_t* cr, std::string_view letter, int rank, double cx, double cy, double size, const Theme& theme) {
    // Each theme tints its card letters; they get plainer as the pay drops
    // (the ace wears a jewel and the top two a gold rim).
    Rgb colors[5];
    Rgb rim = hex(0xffffff);
    if (theme.folder == "tavik") {
        const Rgb c[] = {hex(0xff4a5a), hex(0x18b4c8), hex(0x6ac820), hex(0xff9a20), hex(0xd040a0)};
        // Built-in arrays cannot be assigned, so the chosen palette is copied element by element.
        // Each list needs all five colours, as colors starts out without values chosen for it.
        std::copy(std::begin(c), std::end(c), colors);
    } else if (theme.folder == "rumel") {
        const Rgb c[] = {hex(0xe8201a), hex(0xff7a10), hex(0xf0c020), hex(0xa01830), hex(0xd06a30)};
        std::copy(std::begin(c), std::end(c), colors);
        rim = hex(0xffe0a0);
    } else if (theme.folder == "olvex") {
        const Rgb c[] = {hex(0xf0509a), hex(0x3a6aff), hex(0x20c090), hex(0xa050f0), hex(0x50b0e0)};
        std::copy(std::begin(c), std::end(c), colors);
        rim = hex(0xe0f0ff);
    } else {
        const Rgb c[] = {hex(0xd01a2a), hex(0x2a4ab0), hex(0x1a9a8a), hex(0x9a5a2a), hex(0x6a8a2a)};
        std::copy(std::begin(c), std::end(c), colors);
        rim = hex(0xf4e0b0);
    }
    // The remainder keeps any rank of 0 or more inside the table. drawSymbol can pass 5 or higher,
    // and rank 5 then takes the first colour again.
    const Rgb c = colors[rank % 5];
    // A label of two characters such as 10 gets a smaller font so that it fits the same cell as a
    // single letter.
    const double fontSize = size * (letter.size() > 1 ? 0.62 : 0.78);
    TextStyle style{.size = fontSize, .top = lighten(c, 0.45), .bottom = darken(c, 0.25),
                    .outline = rank < 2 ? hex(0xf0c040) : rim, .outlineWidth = size * 0.07,
                    .shadowAlpha = 0.6, .shadowOffset = size * 0.025, .maxWidth = size * 0.86, .gloss = true};
    // A dark halo so the letter reads on any reel colour.
    glow(cr, [&](cairo_t* g) { ellipse(g, cx, cy, size * 0.33, size * 0.36); }, theme.ink, size * 0.1, 0.35);
    text(cr, letter, cx, cy + size * 0.02, style);
    // Tests the real rank rather than the colour index, so a symbol whose colour has wrapped round
    // to the first one does not get the jewel.
    if (rank == 0) gem(cr, cx, cy - size * 0.36, size * 0.08, theme.folder == "rumel" ? hex(0xff3040) : hex(0x38d0ff));
}

void anchor(cairo_t* cr, double cx, double cy, double r) {
    auto shape = [&](cairo_t* c) {
        // Starts a fresh subpath so that cairo does not draw a line from an earlier point to the
        // start of the ring.
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - r * 0.72, r * 0.16, 0, 2 * M_PI);
        cairo_move_to(c, cx, cy - r * 0.56);
        cairo_line_to(c, cx, cy + r * 0.8);
        cairo_move_to(c, cx - r * 0.35, cy - r * 0.35);
        cairo_line_to(c, cx + r * 0.35, cy - r * 0.35);
        cairo_move_to(c, cx - r * 0.7, cy + r * 0.2);
        cairo_curve_to(c, cx - r * 0.6, cy + r * 0.75, cx - r * 0.2, cy + r * 0.85, cx, cy + r * 0.85);
        cairo_curve_to(c, cx + r * 0.2, cy + r * 0.85, cx + r * 0.6, cy + r * 0.75, cx + r * 0.7, cy + r * 0.2);
    };
    shape(cr);
    strokePath(cr, hex(0x2a1a10), r * 0.24);
    shape(cr);
    // The second pass sets only a width and a gradient, and takes its round caps and joins from
    // the strokePath call above. At 0.15 r over 0.24 r, it leaves a dark rim of 0.045 r on each
    // side.
    cairo_set_line_width(cr, r * 0.15);
    linear(cr, 0, cy - r, 0, cy + r, {{0, hex(0xfff2a8)}, {0.5, hex(0xe0a020)}, {1, hex(0x8a5200)}});
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * r * 0.82, cy + r * 0.1);
        cairo_line_to(cr, cx + side * r * 0.55, cy + r * 0.28);
        cairo_line_to(cr, cx + side * r * 0.8, cy + r * 0.38);
        cairo_close_path(cr);
        fillPath(cr, hex(0xe0a020));
    }
}

void treasureMap(cairo_t* cr, double cx, double cy, double r) {
    auto sheet = [&](cairo_t* c) {
        cairo_move_to(c, cx - r * 0.8, cy - r * 0.6);
        cairo_curve_to(c, cx - r * 0.3, cy - r * 0.7, cx + r * 0.3, cy - r * 0.5, cx + r * 0.8, cy - r * 0.6);
        cairo_line_to(c, cx + r * 0.75, cy + r * 0.6);
        cairo_curve_to(c, cx + r * 0.3, cy + r * 0.5, cx - r * 0.3, cy + r * 0.7, cx - r * 0.75, cy + r * 0.6);
        cairo_close_path(c);
    };
    softShadow(cr, sheet, 0, r * 0.05, r * 0.1, 0.5);
    sheet(cr);
    radial(cr, cx, cy, r * 0.1, r, {{0, hex(0xfff4d0)}, {0.7, hex(0xe8c890)}, {1, hex(0xa87840)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x6a4018), r * 0.04);
    // Dotted trail to the cross.
    for (int i = 0; i < 7; ++i) {
        const double t = i / 6.0;
        // The dots move steadily to the right while the sine lifts them in an arch, from 0.3 r
        // below the centre up to 0.2 r above it and down again.
        ellipse(cr, cx - r * 0.55 + t * r * 0.8, cy + r * 0.3 - std::sin(t * M_PI) * r * 0.5, r * 0.04, r * 0.04);
        fillPath(cr, hex(0x8a3a1a));
    }
    const double xx = cx + r * 0.35, xy = cy - r * 0.05;
    cairo_move_to(cr, xx - r * 0.15, xy - r * 0.15);
    cairo_line_to(cr, xx + r * 0.15, xy + r * 0.15);
    cairo_move_to(cr, xx + r * 0.15, xy - r * 0.15);
    cairo_line_to(cr, xx - r * 0.15, xy + r * 0.15);
    strokePath(cr, hex(0xd01a1a), r * 0.09);
}

void compass(cairo_t* cr, double cx, double cy, double r) {
    star(cr, cx, cy, r, r * 0.22, 4);
    linear(cr, cx, cy - r, cx, cy + r, {{0, hex(0xfff6b0)}, {0.5, hex(0xffc21a)}, {1, hex(0xc06a00)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x8a4a00), r * 0.06);
    star(cr, cx, cy, r * 0.6, r * 0.16, 4, M_PI / 4);
    fillPath(cr, hex(0xffffff), 0.85);
    ellipse(cr, cx, cy, r * 0.12, r * 0.12);
    fillPath(cr, hex(0xd01a1a));
}

} // namespace

void drawSymbol(cairo_t* cr, const machines::MachineData& machine, int symbol, double x, double y, double size) {
    // An unknown theme throws here, before cairo_save, so the context is left with its saved
    // states in balance.
    const Theme& theme = themeOf(machine.theme);
    // x and y give the top left corner of the cell, while the drawing helpers want a centre.
    const double cx = x + size / 2, cy = y + size / 2;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    // Keeps everything inside the cell. The scatter ribbon's tails, for example, reach 0.54 of the
    // size from the centre, while the cell ends at 0.5. It also limits the cairo_paint used for
    // the halo to this one cell.
    cairo_clip(cr);
    switch (roleOf(machine, symbol)) {
    case SymbolRole::Wild: {
        // A vivid starburst with WILD across it.
        const Rgb c = theme.folder == "tavik" ? theme.accent
                    : theme.folder == "rumel" ? hex(0xff5a00)
                    : theme.folder == "olvex" ? hex(0xd048ff) : hex(0x1ab0a0);
        glow(cr, [&](cairo_t* g) { star(g, cx, cy, size * 0.46, size * 0.3, 12); }, lighten(c, 0.3), size * 0.06, 0.9);
        star(cr, cx, cy, size * 0.46, size * 0.32, 12);
        radial(cr, cx, cy, size * 0.05, size * 0.46, {{0, lighten(c, 0.7)}, {0.55, c}, {1, darken(c, 0.4)}});
        cairo_fill_preserve(cr);
        strokePath(cr, hex(0xffe070), size * 0.025);
        // The emblem is placed above the centre because the word is written afterwards across the
        // lower part of the cell.
        if (theme.folder == "tavik") hibiscus(cr, cx, cy - size * 0.05, size * 0.28, hex(0xffd0e0), 0.2);
        if (theme.folder == "rumel") flame(cr, cx, cy - size * 0.05, size * 0.3);
        if (theme.folder == "olvex") crown(cr, cx, cy - size * 0.12, size * 0.22);
        if (theme.folder == "skorra") anchor(cr, cx, cy - size * 0.1, size * 0.22);
        TextStyle style = goldTitle(size * 0.32);
        style.maxWidth = size * 0.92;
        style.outlineWidth = size * 0.04;
        text(cr, "WILD", cx, cy + size * 0.25, style);
        break;
    }
    case SymbolRole::Scatter: {
        // Rumel's scatter is cool blue so it stands apart from its fiery set.
        const Rgb c = theme.folder == "rumel" ? hex(0x2a7ae8) : theme.accent;
        // The medallion is raised by 0.08 of the size to make room for the ribbon, which is drawn
        // after it and overlaps its lower edge.
        medallion(cr, cx, cy - size * 0.08, size * 0.36, c);
        if (theme.folder == "skorra") compass(cr, cx, cy - size * 0.1, size * 0.26);
        else goldStar(cr, cx, cy - size * 0.1, size * 0.25);
        ribbon(cr, "FREE SPINS", cx, cy + size * 0.3, size * 0.9, size * 0.2, hex(0x2a5ad0));
        break;
    }
    case SymbolRole::Bonus: {
        // Uses the theme's primary colour where the scatter uses the accent or, for Rumel, blue,
        // so the two medallions can be told apart.
        medallion(cr, cx, cy - size * 0.08, size * 0.36, theme.primary);
        if (theme.folder == "skorra") treasureMap(cr, cx, cy - size * 0.07, size * 0.27);
        else giftBox(cr, cx, cy - size * 0.02, size * 0.24, theme.folder == "olvex" ? hex(0xe040a0) : hex(0xe8262c));
        ribbon(cr, "BONUS", cx, cy + size * 0.3, size * 0.78, size * 0.2, hex(0xc01838));
        break;
    }
    // Fire symbols are ranked and drawn just like regular ones here; nothing extra marks them.
    case SymbolRole::Fire:
    case SymbolRole::Regular: {
        int position = 0;  // rank among the line-paying symbols, 0 = richest
        // Counts the regular and fire symbols listed before this one, starting at index 1. If 1 is
        // wild and 2 is scatter, symbol 5 has 3 and 4 before it and gets position 2. The result is
        // a rank by value only if the machine lists its symbols from richest to poorest.
        for (int s = 1; s < symbol; ++s) {
            const SymbolRole r = roleOf(machine, s);
            if (r == SymbolRole::Regular || r == SymbolRole::Fire) ++position;
        }
        if (position < 3) {
            // A halo whose richness follows the value: gold, silver, bronze.
            static const Rgb halos[] = {hex(0xffd040), hex(0xe0e8ff), hex(0xffa060)};
            radial(cr, cx, cy, 0, size * 0.5, {{0, halos[position], 0.75}, {0.6, halos[position], 0.25}, {1, halos[position], 0}});
            cairo_paint(cr);
            // Only the richest symbol gets the twelve faint rays, painted over the halo but under
            // the icon.
            if (position == 0) {
                for (int i = 0; i < 12; ++i) {
                    const double a = i * M_PI / 6;
                    cairo_move_to(cr, cx, cy);
                    cairo_line_to(cr, cx + size * 0.5 * std::cos(a - 0.08), cy + size * 0.5 * std::sin(a - 0.08));
                    cairo_line_to(cr, cx + size * 0.5 * std::cos(a + 0.08), cy + size * 0.5 * std::sin(a + 0.08));
                    cairo_close_path(cr);
                    fillPath(cr, hex(0xfff0a0), 0.25);
                }
            }
            // Icons shrink with rank, to 0.8, 0.76 and 0.72 of the cell, so the richer pictures
            // also look larger.
            drawThemeIcon(cr, theme, position, cx, cy, size * (0.8 - position * 0.04));
        } else {
            static const std::string_view letters[] = {"A", "K", "Q", "J", "10"};
            // Positions 3 to 7 map to A, K, Q, J and 10, and later ones keep the 10. The rank is
            // passed on without that limit, so position 8 draws another 10, in the ace's colour
            // but without its jewel.
            letterSymbol(cr, letters[std::min(position - 3, 4)], position - 3, cx, cy, size, theme);
        }
        break;
    }
    }
    // Removes the clip, and with it the line settings the helpers changed, so the next symbol
    // starts from the caller's state.
    cairo_restore(cr);
}

} // namespace art
