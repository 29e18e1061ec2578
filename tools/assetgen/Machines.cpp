// The four machines' own pictures: backgrounds, symbol sheets, feature art
// and the captions of their bonus games.
#include "machines/MachineCatalog.h"
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Themes.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace art {

using namespace paint;

namespace {

// Outlines the current path and uses it up, so a shape is filled with cairo_fill_preserve before
// it comes here. The function sits in an unnamed namespace, private to this source file, so a
// function of the same name elsewhere does not clash.
void strokePath(cairo_t* cr, Rgb c, double width, double a = 1) {
    setSource(cr, c, a);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Searches the catalogue for the machine whose theme equals the folder name. The result refers to
// the catalogue's own entry and is not a copy.
const machines::MachineData& machineOf(std::string_view folder) {
    for (const machines::MachineData* m : machines::allMachineData())
        if (m->theme == folder) return *m;
    // An unknown folder stops with an exception, so callers can use the reference without checking
    // it.
    throw std::runtime_error("no machine data for " + std::string(folder));
}

// A caption plate: theme-coloured text with a gold outline on a faint band.
Painter caption(std::string words, Rgb color) {
    // The text is moved into the painter, which owns it from then on. A caption can therefore be
    // built from a temporary string, as the one with the number of picks is.
    return [words = std::move(words), color](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height;
        roundedRect(cr, 2, 3, w - 4, h - 6, h / 2 - 3);
        // The gradient runs sideways: clear at both ends and 45% black between 15% and 85% of the
        // width, so the band has no hard left or right edge.
        linear(cr, 0, 0, w, 0, {{0, {0, 0, 0}, 0}, {0.15, {0, 0, 0}, 0.45}, {0.85, {0, 0, 0}, 0.45}, {1, {0, 0, 0}, 0}});
        cairo_fill(cr);
        // The letters, outline and shadow are sized from the height, so a caption keeps its look
        // at other picture sizes; only the width limit also depends on w.
        TextStyle style{.size = h * 0.7, .top = lighten(color, 0.6), .bottom = color, .outline = darken(color, 0.7),
                        .outlineWidth = h * 0.1, .shadowAlpha = 0.5, .shadowOffset = h * 0.04,
                        .maxWidth = w - h * 0.6, .gloss = true};
        text(cr, words, w / 2, h / 2, style);
    };
}

// Glossy wide button with a word, normal or pressed.
Painter wordButton(std::string_view word, Rgb base, bool pressed) {
    // Only the view of the word is captured, not its characters. The word must outlive the
    // painter, as the literals in addMachines do.
    return [word, base, pressed](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = 4;
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 2, (h - 2 * m) / 2, base, pressed);
        TextStyle style{.size = h * 0.5, .top = hex(0xffffff), .bottom = hex(0xffeec0), .outline = darken(base, 0.65),
                        .outlineWidth = h * 0.06, .shadowAlpha = 0.45, .shadowOffset = h * 0.03,
                        .maxWidth = w * 0.8};
        // The word sits one pixel above the middle because the body ends two pixels short of the
        // lower margin. The pressed offset then moves it down with the face.
        text(cr, word, w / 2, h / 2 - 1 + (pressed ? pressedOffset : 0), style);
    };
}

// A burst that fills its frame: rays, a ring and sparkles growing and fading.
void burst(cairo_t* cr, double t, double size, Rgb core, Rgb ray, std::uint64_t seed) {
    // Draws one moment of the burst, with t running from 0 at the start to 1 at the end. The glow,
    // rays, ring and sparkles are computed from t alone, so frames can be drawn in any order.
    const double cx = size / 2, cy = size / 2;
    // Full strength until t = 0.7, then a straight fall to nothing at t = 1; at t = 0.85 half is
    // left.
    const double fade = t < 0.7 ? 1.0 : 1.0 - (t - 0.7) / 0.3;
    // The growth is fast at first and slows towards the end: at t = 0.5 it has already reached 1 -
    // 0.125 = 0.875.
    const double grow = 1 - std::pow(1 - t, 3);
    radial(cr, cx, cy, 0, size * 0.5 * (0.3 + 0.7 * grow),
           {{0, lighten(core, 0.7), 0.9 * fade}, {0.4, core, 0.55 * fade}, {1, core, 0}});
    cairo_paint(cr);
    for (int i = 0; i < 12; ++i) {
        // The rays stand 30 degrees apart and turn together by 1.2 radians over the whole burst.
        // Those with an odd index are 30% shorter.
        const double a = i * M_PI / 6 + t * 1.2;
        const double len = size * 0.48 * grow * (i % 2 ? 0.7 : 1.0);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + len * std::cos(a - 0.07), cy + len * std::sin(a - 0.07));
        cairo_line_to(cr, cx + len * std::cos(a + 0.07), cy + len * std::sin(a + 0.07));
        cairo_close_path(cr);
        setSource(cr, ray, 0.55 * fade);
        cairo_fill(cr);
    }
    ellipse(cr, cx, cy, size * 0.45 * grow, size * 0.45 * grow);
    // The ring fades with 1 - t as well as with the common fade, so it is already weakening while
    // the rays are still at full strength. Its line thins at the same time, down to half a pixel.
    setSource(cr, lighten(ray, 0.5), 0.8 * fade * (1 - t));
    cairo_set_line_width(cr, size * 0.04 * (1 - t) + 0.5);
    cairo_stroke(cr);
    // Starting from the same seed in every frame gives each sparkle the same direction and
    // relative distance throughout. Only grow moves it outwards; a seed that changed with the
    // frame would make the sparkles jump about.
    Rng rng(seed);
    for (int i = 0; i < 10; ++i) {
        const double a = rng.range(0, 2 * M_PI), d = rng.range(0.15, 0.45) * size * grow;
        sparkle(cr, cx + d * std::cos(a), cy + d * std::sin(a), size * rng.range(0.05, 0.1) * fade, {1, 1, 1},
                0.9 * fade);
    }
}

// ---- Tavik -------------------------------------------------------------------

void tavikFlower(cairo_t* cr, double cx, double cy, double r, Rgb petal) {
    // Each petal is drawn pointing straight up from the origin in its own turned coordinates, 72
    // degrees after the one before. The restore at the end of each pass keeps the rotations from
    // adding up.
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, 0.3 + i * 2 * M_PI / 5);
        cairo_move_to(cr, 0, 0);
        // The two curves mirror each other: up the left side from the centre to the tip at (0,
        // -r), and back down the right.
        cairo_curve_to(cr, -r * 0.8, -r * 0.3, -r * 0.55, -r * 1.05, 0, -r);
        cairo_curve_to(cr, r * 0.55, -r * 1.05, r * 0.8, -r * 0.3, 0, 0);
        radial(cr, 0, 0, r * 0.08, r, {{0, darken(petal, 0.5)}, {0.35, petal}, {1, lighten(petal, 0.35)}});
        // The path is kept for the outline that follows.
        cairo_fill_preserve(cr);
        // The line is never thinner than half a pixel. A flower of radius 11 would otherwise get
        // 0.44; one of radius 16 gets 0.64.
        strokePath(cr, darken(petal, 0.45), std::max(0.5, r * 0.04), 0.6);
        cairo_restore(cr);
    }
    // The yellow centre comes last and covers the point where the petals meet.
    ellipse(cr, cx, cy, r * 0.16, r * 0.16);
    setSource(cr, hex(0xffd040));
    cairo_fill(cr);
}

void tavikBackgroundWild(cairo_t* cr, const assets::AssetEntry& e) {
    // Foliage framing the board's sides; the reel window stays clear.
    const double w = e.width;
    const Rgb leaf = hex(0x2aa048);
    // Draws one leaf whose midrib runs along the local x axis from 0 to len, so a position and an
    // angle are enough to place it. A positive angle turns it downwards, since y grows down.
    auto frond = [&](double x, double y, double len, double angle) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, len * 0.3, -len * 0.18, len * 0.7, -len * 0.12, len, 0);
        cairo_curve_to(cr, len * 0.7, len * 0.12, len * 0.3, len * 0.18, 0, 0);
        linear(cr, 0, 0, len, 0, {{0, darken(leaf, 0.35)}, {1, lighten(leaf, 0.3)}});
        cairo_fill(cr);
        // Seven pairs of veins, whose half height follows a sine: longest at the middle (t = 0.5)
        // and shorter towards both ends, like the leaf's outline. They gather in one path and are
        // stroked together after the loop.
        for (int i = 1; i < 8; ++i) {
            const double t = i / 8.0;
            cairo_move_to(cr, len * t, 0);
            cairo_line_to(cr, len * t + len * 0.06, -len * 0.11 * std::sin(t * M_PI));
            cairo_move_to(cr, len * t, 0);
            cairo_line_to(cr, len * t + len * 0.06, len * 0.11 * std::sin(t * M_PI));
        }
        strokePath(cr, darken(leaf, 0.5), 0.8, 0.6);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, len, 0);
        strokePath(cr, darken(leaf, 0.55), 1.2);
        cairo_restore(cr);
    };
    // The stems start 5 to 10 pixels outside the picture, so its edge hides where the leaves
    // begin.
    frond(-10, 40, 110, 0.5);
    frond(-5, 70, 95, 0.95);
    frond(-8, 150, 80, 0.1);
    // An angle of pi minus the left side's angle mirrors the direction: 0.5 points right and down,
    // pi - 0.5 left and down.
    frond(w + 10, 40, 110, M_PI - 0.5);
    frond(w + 5, 70, 95, M_PI - 0.95);
    frond(w + 8, 160, 80, M_PI - 0.1);
    tavikFlower(cr, 22, 300, 16, hex(0xff4f86));
    tavikFlower(cr, 48, 322, 12, hex(0xffa030));
    tavikFlower(cr, w - 24, 296, 16, hex(0xff6aa0));
    tavikFlower(cr, w - 50, 322, 11, hex(0xfff060));
}

void tavikBonusItem(cairo_t* cr, const assets::AssetEntry& e) {
    // A closed clam shell waiting to be opened.
    const double w = e.width, h = e.height, cx = w / 2, cy = h * 0.55, r = std::min(w, h) * 0.45;
    // The outline is a function because the glow, the shadow and the shell itself each need the
    // same path, and each builds it anew.
    auto shellPath = [&](cairo_t* c) {
        cairo_move_to(c, cx - r, cy + r * 0.35);
        cairo_curve_to(c, cx - r, cy - r * 0.9, cx + r, cy - r * 0.9, cx + r, cy + r * 0.35);
        cairo_curve_to(c, cx + r * 0.5, cy + r * 0.6, cx - r * 0.5, cy + r * 0.6, cx - r, cy + r * 0.35);
        cairo_close_path(c);
    };
    glow(cr, shellPath, hex(0xfff0a0), r * 0.2, 0.7);
    softShadow(cr, shellPath, 0, 4, 8, 0.6);
    shellPath(cr);
    linear(cr, 0, cy - r, 0, cy + r * 0.6, {{0, hex(0xffd8e8)}, {0.5, hex(0xff8ab0)}, {1, hex(0xb03a6a)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x6a1a3a), 3);
    // Nine ribs fan out from close together at the bottom to wide apart at the top. Each step from
    // the middle ends 0.1 r lower, following the dome: the middle rib ends 0.55 r above cy, the
    // outermost ones only 0.15 r above it.
    for (int i = -4; i <= 4; ++i) {
        cairo_move_to(cr, cx + i * r * 0.05, cy + r * 0.45);
        cairo_line_to(cr, cx + i * r * 0.24, cy - r * 0.55 + std::abs(i) * r * 0.1);
        strokePath(cr, hex(0x8a2a50), 2, 0.6);
    }
    ellipse(cr, cx - r * 0.35, cy - r * 0.3, r * 0.25, r * 0.1);
    setSource(cr, {1, 1, 1}, 0.5);
    cairo_fill(cr);
    TextStyle q = goldTitle(r * 0.7);
    text(cr, "?", cx, cy - r * 0.05, q);
}

void tavikWildHeader(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    // The radius is half the band's height, which rounds its ends fully. The gold frame further
    // down repeats these numbers and has to change with them.
    auto band = [&](cairo_t* c) { roundedRect(c, w * 0.06, h * 0.18, w * 0.88, h * 0.64, h * 0.32); };
    softShadow(cr, band, 0, 6, 14, 0.6);
    band(cr);
    linear(cr, 0, h * 0.18, 0, h * 0.82, {{0, hex(0xff8ab8)}, {0.5, hex(0xe0286a)}, {1, hex(0x8a0c3a)}});
    cairo_fill(cr);
    goldFrame(cr, w * 0.06, h * 0.18, w * 0.88, h * 0.64, h * 0.32, h * 0.07);
    // The flowers stay inside the picture: its edges would cut their petals.
    tavikFlower(cr, w * 0.1, h * 0.5, h * 0.3, hex(0xffd040));
    // A radius of 0.3 h around the middle spans roughly 0.2 h to 0.8 h, which leaves a margin
    // above and below the petals.
    tavikFlower(cr, w * 0.9, h * 0.5, h * 0.3, hex(0xffd040));
    TextStyle style = goldTitle(h * 0.5);
    // The title is kept to the middle 70% of the width, between the centres of the two flowers.
    style.maxWidth = w * 0.7;
    text(cr, "EXPANDING WILD", w / 2, h / 2, style);
}

void tavikWildRotate(cairo_t* cr, const assets::AssetEntry& e) {
    // Drawn mirrored: the board turns the picture over once, so it comes to
    // rest reading the right way round.
    const double w = e.width, h = e.height;
    // Together these two calls map x to w - x. The code after them can use ordinary left to right
    // coordinates, and the whole picture comes out mirrored, lettering included.
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
    const double cx = w / 2, cy = h / 2;
    // The rays fade out before the picture's edges so no rectangle shows.
    cairo_push_group(cr);
    radial(cr, cx, cy, 0, h * 0.55, {{0, hex(0xfff6c0), 0.9}, {0.5, hex(0xff7ab0), 0.45}, {1, hex(0xff4f86), 0}});
    cairo_paint(cr);
    // Glow and rays are collected in a group of their own, so that one mask can fade them
    // together. The rays alone would run past the edges, since they are 0.6 w long from the
    // centre.
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + w * 0.6 * std::cos(a - 0.05), cy + w * 0.6 * std::sin(a - 0.05));
        cairo_line_to(cr, cx + w * 0.6 * std::cos(a + 0.05), cy + w * 0.6 * std::sin(a + 0.05));
        cairo_close_path(cr);
        setSource(cr, hex(0xfff0c0), 0.3);
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, w / h, 1);
    // The mask is solid up to 0.2 h from its centre and clear from 0.5 h on. Only its alpha
    // counts; the colour of the stops has no effect. Beyond the outer circle the last stop
    // continues, so the corners stay clear too.
    cairo_pattern_t* fadeOut = cairo_pattern_create_radial(0, 0, h * 0.2, 0, 0, h * 0.5);
    cairo_pattern_add_color_stop_rgba(fadeOut, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fadeOut, 1, 0, 0, 0, 0);
    cairo_restore(cr);
    cairo_matrix_t m;
    // A pattern matrix leads from picture to pattern coordinates: it first moves the centre to the
    // origin and then squeezes x by h / w. With 600 by 300, the right edge (600, 150) becomes
    // (150, 0), exactly the outer radius 0.5 h. The circle thus becomes an oval touching all four
    // edges.
    cairo_matrix_init_scale(&m, h / w, 1);
    cairo_matrix_translate(&m, -cx, -cy);
    cairo_pattern_set_matrix(fadeOut, &m);
    // Paints the group, which the pop made the current source, through the mask. A new source set
    // in between would be painted in its place.
    cairo_mask(cr, fadeOut);
    cairo_pattern_destroy(fadeOut);
    Rng rng(31);
    for (int i = 0; i < 14; ++i) {
        // The flowers stand at equal angles on an oval a quarter wider than high; their distance
        // and size vary a little, and the two colours alternate.
        const double a = i * 2 * M_PI / 14, d = h * rng.range(0.36, 0.44);
        tavikFlower(cr, cx + d * std::cos(a) * 1.25, cy + d * std::sin(a), h * rng.range(0.05, 0.08),
                    i % 2 ? hex(0xff4f86) : hex(0xffa030));
    }
    TextStyle style{.size = h * 0.34, .top = hex(0xffffff), .bottom = hex(0xffd0e8), .outline = hex(0x8a0c3a),
                    .outlineWidth = h * 0.035, .shadowAlpha = 0.6, .shadowOffset = h * 0.015,
                    .maxWidth = w * 0.75, .gloss = true};
    // The glow lies under the word and must be drawn before it.
    glow(cr, [&](cairo_t* c) { ellipse(c, cx, cy, w * 0.34, h * 0.2); }, hex(0xff2a70), h * 0.08, 0.8);
    text(cr, "WILD", cx, cy, style);
    // These sparkles continue the generator the flowers used, so a different number of flowers
    // also moves the sparkles.
    for (int i = 0; i < 8; ++i)
        sparkle(cr, rng.range(w * 0.15, w * 0.85), rng.range(h * 0.2, h * 0.8), h * rng.range(0.03, 0.06), {1, 1, 1}, 0.9);
}

void tavikFlyingWild(cairo_t* cr, int, double t, double size) {
    // A WILD token that spins about its vertical axis while it flies.
    const double cx = size / 2, cy = size / 2, r = size * 0.4;
    // The cosine goes through two full turns over the sheet. At t = 0 and t = 1 the token faces
    // front, at t = 0.25 it shows its back, and at t = 0.125 it is seen edge on.
    const double turn = std::cos(t * 4 * M_PI);
    // The glow is drawn before the squeeze and keeps at least 30% of its width, so it stays
    // visible when the token is edge on.
    glow(cr, [&](cairo_t* c) { ellipse(c, cx, cy, r * std::max(0.3, std::abs(turn)), r); }, hex(0xff6aa0),
         size * 0.05, 0.8);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The lower bound matters: a horizontal scale of zero cannot be inverted, and cairo would put
    // the context into an error state that stops later drawing.
    cairo_scale(cr, std::max(0.08, std::abs(turn)), 1);
    ellipse(cr, 0, 0, r, r);
    linear(cr, 0, -r, 0, r, {{0, hex(0xfff2a0)}, {0.5, hex(0xe8a820)}, {1, hex(0x8a5200)}});
    cairo_fill(cr);
    ellipse(cr, 0, 0, r * 0.82, r * 0.82);
    radial(cr, -r * 0.2, -r * 0.2, r * 0.1, r, {{0, hex(0xff9ac0)}, {1, hex(0xc0185a)}});
    cairo_fill(cr);
    // A positive cosine means the front with the word is showing, otherwise the back with a
    // flower. Because the scale uses the absolute value, the word is not mirrored.
    if (turn > 0) {
        TextStyle style = goldTitle(r * 0.62);
        style.shadowAlpha = 0;
        style.outlineWidth = r * 0.08;
        style.maxWidth = r * 1.5;
        text(cr, "WILD", 0, 0, style);
    } else {
        tavikFlower(cr, 0, 0, r * 0.55, hex(0xffd0e0));
    }
    cairo_restore(cr);
}

// ---- Olvex -------------------------------------------------------------------

void olvexSidePicture(cairo_t* cr, const assets::AssetEntry& e) {
    // A palace column crowned by a clock near midnight, with a velvet curtain
    // gathered along the outer edge. The right-hand copy is mirrored by the game.
    const double w = e.width, h = e.height;
    // The column stands right of the middle, its centre at 62% of the width, and leaves the left
    // part to the curtain. The clock takes its position from colX and colTop, so it moves along
    // with the column.
    const double colX = w * 0.62, colW = w * 0.26, colTop = h * 0.34;
    softShadow(cr, [&](cairo_t* c) { cairo_rectangle(c, colX - colW / 2, colTop, colW, h - colTop); }, 5, 4, 10, 0.5);
    cairo_rectangle(cr, colX - colW / 2, colTop, colW, h - colTop);
    linear(cr, colX - colW / 2, 0, colX + colW / 2, 0,
           {{0, hex(0x9a88d8)}, {0.3, hex(0xf6f2ff)}, {0.65, hex(0xb8a8e8)}, {1, hex(0x5a4898)}});
    cairo_fill(cr);
    // Four flutes at fifths of the column's width; they stop short of the capital and the base.
    for (int i = 1; i < 5; ++i) {
        const double x = colX - colW / 2 + colW * i / 5;
        cairo_move_to(cr, x, colTop + 14);
        cairo_line_to(cr, x, h - 24);
        strokePath(cr, hex(0x6a58a8), 1.5, 0.5);
    }
    // Capital and base are the same moulding, 1.44 times as wide as the column, and cover the ends
    // of its shaft.
    for (double y : {colTop - 4, h - 26.0}) {
        roundedRect(cr, colX - colW * 0.72, y, colW * 1.44, 20, 5);
        linear(cr, 0, y, 0, y + 20, {{0, hex(0xfff2a8)}, {0.5, hex(0xe0a830)}, {1, hex(0x8a5408)}});
        cairo_fill(cr);
    }
    // Clock.
    const double ccx = colX, ccy = colTop - 52, rr = w * 0.2;
    softShadow(cr, [&](cairo_t* c) { ellipse(c, ccx, ccy, rr, rr); }, 2, 4, 8, 0.5);
    ellipse(cr, ccx, ccy, rr, rr);
    linear(cr, 0, ccy - rr, 0, ccy + rr, {{0, hex(0xfff2a8)}, {0.5, hex(0xe0a020)}, {1, hex(0x8a5200)}});
    cairo_fill(cr);
    ellipse(cr, ccx, ccy, rr * 0.8, rr * 0.8);
    radial(cr, ccx - rr * 0.2, ccy - rr * 0.2, 0, rr, {{0, hex(0xffffff)}, {1, hex(0xd8d0f0)}});
    cairo_fill(cr);
    // Twelve marks, 30 degrees apart, between 62% and 72% of the clock's radius.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, ccx + rr * 0.62 * std::cos(a), ccy + rr * 0.62 * std::sin(a));
        cairo_line_to(cr, ccx + rr * 0.72 * std::cos(a), ccy + rr * 0.72 * std::sin(a));
        strokePath(cr, hex(0x2a1a5a), 2);
    }
    // The long hand points straight up. The short one leans about 13 degrees to the left of it,
    // that is, just short of twelve.
    cairo_move_to(cr, ccx, ccy);
    cairo_line_to(cr, ccx, ccy - rr * 0.58);
    strokePath(cr, hex(0x2a1a5a), 3);
    cairo_move_to(cr, ccx, ccy);
    cairo_line_to(cr, ccx - rr * 0.1, ccy - rr * 0.42);
    strokePath(cr, hex(0x2a1a5a), 4);
    ellipse(cr, ccx, ccy, 3, 3);
    setSource(cr, hex(0xe0a020));
    cairo_fill(cr);
    // The curtain: straight at the top, gathered by a tassel, flaring below.
    const double tieY = h * 0.58, tieX = w * 0.2;
    // A closed shape along the left edge. The inner side narrows from 0.42 w at the top to the tie
    // at 0.2 w, then widens to 0.48 w at the bottom.
    auto drape = [&](cairo_t* c) {
        cairo_move_to(c, 0, 0);
        cairo_line_to(c, w * 0.42, 0);
        cairo_curve_to(c, w * 0.4, h * 0.25, w * 0.3, h * 0.45, tieX, tieY);
        cairo_curve_to(c, w * 0.3, h * 0.7, w * 0.42, h * 0.9, w * 0.48, h);
        cairo_line_to(c, 0, h);
        cairo_close_path(c);
    };
    softShadow(cr, drape, 5, 0, 10, 0.6);
    drape(cr);
    linear(cr, 0, 0, w * 0.48, 0,
           {{0, hex(0x4a0e7a)}, {0.15, hex(0x9a3ad0)}, {0.3, hex(0x5a1690)}, {0.45, hex(0xb050e0)},
            {0.62, hex(0x6a20a0)}, {0.8, hex(0xc060f0)}, {1, hex(0x5a1690)}});
    cairo_fill(cr);
    // Gold fringe along its edge and the tassel.
    cairo_move_to(cr, w * 0.42, 0);
    // Follows the same curves as the drape's inner side without the outer edges, so the fringe
    // runs only along the visible hem. The numbers must match those in drape.
    cairo_curve_to(cr, w * 0.4, h * 0.25, w * 0.3, h * 0.45, tieX, tieY);
    cairo_curve_to(cr, w * 0.3, h * 0.7, w * 0.42, h * 0.9, w * 0.48, h);
    strokePath(cr, hex(0xffd860), 4);
    // The cord comes in from the outer edge and ends at the tie, where the tassel hangs below it.
    cairo_move_to(cr, 0, tieY - 6);
    cairo_curve_to(cr, tieX * 0.5, tieY - 14, tieX, tieY - 10, tieX + 8, tieY);
    strokePath(cr, hex(0xe0a020), 7);
    roundedRect(cr, tieX + 2, tieY, 14, 34, 6);
    linear(cr, 0, tieY, 0, tieY + 34, {{0, hex(0xfff0a0)}, {1, hex(0xa06808)}});
    cairo_fill(cr);
    // Pelmet across the top.
    for (int i = 0; i < 4; ++i) {
        // With y pointing down, the arc from 0 to pi is the lower half of the circle, so the
        // scallops hang from the top edge. They are 0.12 w apart with a radius of 0.07 w, so
        // neighbours overlap and leave no gap.
        cairo_arc(cr, w * 0.06 + i * w * 0.12, 0, w * 0.07, 0, M_PI);
        linear(cr, 0, 0, 0, w * 0.07, {{0, hex(0xb048e0)}, {1, hex(0x4a0e7a)}});
        cairo_fill(cr);
    }
    Rng rng(17);
    // The sparkles start at 45% of the width and so gather on the column's side of the picture.
    for (int i = 0; i < 12; ++i)
        sparkle(cr, rng.range(w * 0.45, w), rng.range(0, h), rng.range(4, 9), hex(0xd8f4ff), 0.9);
}

// ---- Rumel -------------------------------------------------------------------

void heldCover(cairo_t* cr, const assets::AssetEntry& e, int symbol) {
    // A held cell: its symbol on a glowing plate so it reads as locked.
    const machines::MachineData& rumel = machineOf("rumel");
    // Only the width is used, so the picture is taken to be square.
    const double s = e.width;
    roundedRect(cr, 4, 4, s - 8, s - 8, 14);
    radial(cr, s / 2, s / 2, 0, s * 0.7, {{0, hex(0x8a1a04)}, {1, hex(0x2a0400)}});
    cairo_fill(cr);
    // The symbol goes over the plate but under the two borders, which are stroked afterwards.
    drawSymbol(cr, rumel, symbol, 0, 0, s);
    roundedRect(cr, 5, 5, s - 10, s - 10, 14);
    // The wild gets a yellow border, any other symbol an orange one.
    setSource(cr, symbol == rumel.wildIndex ? hex(0xffe070) : hex(0xff7a10));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The first stroke used up the path. Built again in the same place, it carries a thin white
    // line along the middle of the thick border.
    roundedRect(cr, 5, 5, s - 10, s - 10, 14);
    setSource(cr, hex(0xffffff), 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Draws one flame standing on baseY with its tip height pixels above. The two sides mirror each
// other and bend in sharply towards the tip. The inner colour lies at the tip, the outer one
// halfway down and a darker shade of it at the foot.
void flameTongue(cairo_t* cr, double cx, double baseY, double width, double height, Rgb outer, Rgb inner) {
    cairo_move_to(cr, cx - width / 2, baseY);
    cairo_curve_to(cr, cx - width / 2, baseY - height * 0.5, cx - width * 0.1, baseY - height * 0.6, cx, baseY - height);
    cairo_curve_to(cr, cx + width * 0.1, baseY - height * 0.6, cx + width / 2, baseY - height * 0.5, cx + width / 2, baseY);
    cairo_close_path(cr);
    linear(cr, 0, baseY - height, 0, baseY, {{0, inner, 0.9}, {0.5, outer, 0.9}, {1, darken(outer, 0.3), 0.95}});
    cairo_fill(cr);
}

void rumelFireStack(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    roundedRect(cr, 3, 3, w - 6, h - 6, 16);
    linear(cr, 0, 0, 0, h, {{0, hex(0x3a0600), 0.85}, {1, hex(0x8a1a00), 0.9}});
    cairo_fill(cr);
    // The flames reach beyond the plate at the sides and below, so they are clipped to its rounded
    // shape.
    cairo_save(cr);
    roundedRect(cr, 3, 3, w - 6, h - 6, 16);
    cairo_clip(cr);
    Rng rng(41);
    for (int row = 0; row < 12; ++row) {
        // Twelve rows from the bottom up, the first standing 20 pixels below the picture and the
        // last 20 below its top. Rows are h / 11 apart, about 0.09 h, while flames are at least
        // 0.12 h high, so each row reaches past the foot of the next, which is painted over it.
        const double base = h - row * h / 11 + 20;
        for (int i = 0; i < 4; ++i) {
            const double x = rng.range(w * 0.1, w * 0.9);
            flameTongue(cr, x, base, rng.range(w * 0.35, w * 0.6), rng.range(h * 0.12, h * 0.22), hex(0xff4a00),
                        hex(0xffd040));
        }
    }
    radial(cr, w / 2, h / 2, 0, h * 0.5, {{0, hex(0xfff0a0), 0.5}, {1, hex(0xff8000), 0}});
    cairo_paint(cr);
    // The clip must end before the border is stroked. The 6 pixel line around an inset of 4
    // reaches out to 1 pixel from the edge, but the clip begins at 3 and would shave off its outer
    // part.
    cairo_restore(cr);
    roundedRect(cr, 4, 4, w - 8, h - 8, 16);
    setSource(cr, hex(0xffb030));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The three sparkles lie on a diagonal: (0.3, 0.2), (0.5, 0.5) and (0.7, 0.8) of the picture.
    for (int i = 0; i < 3; ++i) sparkle(cr, w * (0.3 + 0.2 * i), h * (0.2 + 0.3 * i), w * 0.12, hex(0xfff0b0), 0.9);
}

void rumelSuperSpin(cairo_t* cr, int, double t, double size) {
    // The sheet is stretched about twice as much across as down on the board,
    // so the lettering is drawn squeezed to come out in proportion.
    const double cx = size / 2, cy = size / 2;
    // Steady until three quarters of the way, then a straight fade to nothing at t = 1.
    const double fade = t < 0.75 ? 1.0 : 1.0 - (t - 0.75) / 0.25;
    // Growth finishes early, at t = 0.625, where t * 1.6 reaches 1. The minimum holds it there;
    // without it the cube would turn negative and the flames would go on growing.
    const double grow = 1 - std::pow(1 - std::min(1.0, t * 1.6), 3);
    radial(cr, cx, cy, 0, size * 0.5, {{0, hex(0xffe080), 0.7 * fade}, {0.5, hex(0xff5a00), 0.4 * fade}, {1, hex(0xff2000), 0}});
    cairo_paint(cr);
    // The same seed in each frame keeps every flame at its place and basic height, so the only
    // changes between frames are those computed from t.
    Rng rng(51);
    // The flames overlap and have their own transparency. Collected in a group, they can be faded
    // as one picture, which flameTongue itself offers no way to do.
    cairo_push_group(cr);
    for (int i = 0; i < 14; ++i) {
        const double x = size * (0.04 + i * 0.066) + rng.range(-4, 4);
        // The sine makes each flame flicker between 60% and 100% of its height, and adding i to
        // its phase keeps neighbours from moving in step.
        const double hgt = size * rng.range(0.3, 0.55) * grow * (0.8 + 0.2 * std::sin(t * 12 + i));
        flameTongue(cr, x, size, size * 0.12, hgt, hex(0xff4000), hex(0xffe060));
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fade);
    ellipse(cr, cx, cy, size * 0.48 * grow, size * 0.48 * grow);
    setSource(cr, hex(0xffd060), 0.8 * (1 - t));
    cairo_set_line_width(cr, size * 0.03 * (1 - t) + 0.5);
    cairo_stroke(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = rng.range(0, 2 * M_PI), d = rng.range(0.1, 0.48) * size * grow;
        sparkle(cr, cx + d * std::cos(a), cy + d * std::sin(a), size * 0.035 * fade, hex(0xfff0b0), fade);
    }
    // Over the first 15% of the time the lettering grows from 60% to full size and fades in along
    // with it.
    const double pop = t < 0.15 ? t / 0.15 : 1.0;
    TextStyle style = goldTitle(size * 0.3 * (0.6 + 0.4 * pop));
    // Squeezes the letters to half their width, to make up for the stretching on the board.
    style.xStretch = 0.5;
    style.outlineWidth = size * 0.03;
    // Both words are drawn into one group, so a single alpha, made of the fade and the entrance,
    // applies to them together.
    cairo_push_group(cr);
    text(cr, "SUPER", cx, cy - size * 0.13, style);
    text(cr, "SPIN", cx, cy + size * 0.15, style);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fade * pop);
}

// ---- Skorra ------------------------------------------------------------------

void skorraBonusItem(cairo_t* cr, const assets::AssetEntry& e) {
    // A closed treasure chest with a question mark on its lock.
    const double w = e.width, h = e.height, cx = w / 2;
    // skorraBonusOpen uses the same x, width and bottom, and its rim equals lidBottom. Keep them
    // in step, or the chest will shift when one picture takes the place of the other.
    const double x = w * 0.1, bw = w * 0.8, lidTop = h * 0.22, lidBottom = h * 0.48, bottom = h * 0.86;
    glow(cr, [&](cairo_t* c) { roundedRect(c, x, lidTop, bw, bottom - lidTop, 16); }, hex(0xffe070), 12, 0.6);
    softShadow(cr, [&](cairo_t* c) { roundedRect(c, x, lidTop, bw, bottom - lidTop, 16); }, 0, 6, 10, 0.6);
    // Lid.
    cairo_move_to(cr, x, lidBottom);
    // A curve does not reach its control points. With them at 0.16 h and the ends at 0.48 h, its
    // top lies at 0.25 * 0.48 + 0.75 * 0.16 = 0.24 of the height, close to lidTop.
    cairo_curve_to(cr, x, lidTop - h * 0.06, x + bw, lidTop - h * 0.06, x + bw, lidBottom);
    cairo_close_path(cr);
    linear(cr, 0, lidTop, 0, lidBottom, {{0, hex(0xc8844a)}, {1, hex(0x6a3814)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x2a1204), 3);
    // Body.
    roundedRect(cr, x, lidBottom, bw, bottom - lidBottom, 8);
    linear(cr, 0, lidBottom, 0, bottom, {{0, hex(0xa8683a)}, {1, hex(0x4a2408)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x2a1204), 3);
    // The straps run across lid and body alike, so they come after both and before the rim and the
    // lock, which lie over them.
    for (double bx : {0.22, 0.78}) {
        cairo_rectangle(cr, x + bw * bx - 9, lidTop + 4, 18, bottom - lidTop - 4);
        linear(cr, x + bw * bx - 9, 0, x + bw * bx + 9, 0, {{0, hex(0xffe080)}, {1, hex(0x9a6008)}});
        cairo_fill(cr);
    }
    // This strip covers the seam between lid and body.
    roundedRect(cr, x - 3, lidBottom - 6, bw + 6, 12, 4);
    linear(cr, 0, lidBottom - 6, 0, lidBottom + 6, {{0, hex(0xfff0a0)}, {1, hex(0xa06808)}});
    cairo_fill(cr);
    roundedRect(cr, cx - 20, lidBottom - 10, 40, 46, 8);
    linear(cr, 0, lidBottom - 10, 0, lidBottom + 36, {{0, hex(0xfff0a0)}, {1, hex(0xb07808)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x5a3000), 2);
    TextStyle q{.size = 34, .top = hex(0x5a2a00), .bottom = hex(0x2a1000), .shadowAlpha = 0};
    // The lock plate spans lidBottom - 10 to lidBottom + 36, so + 13 is its middle.
    text(cr, "?", cx, lidBottom + 13, q);
}

void skorraBonusOpen(cairo_t* cr, const assets::AssetEntry& e) {
    // The same chest opened: its lid thrown back, coins and jewels heaped
    // inside under a warm light.
    const double w = e.width, h = e.height, cx = w / 2;
    const double x = w * 0.1, bw = w * 0.8, rim = h * 0.48, bottom = h * 0.86;
    // The glow reaches 0.2 h above the rim, so that it also surrounds the opening and not just the
    // body.
    glow(cr, [&](cairo_t* c) { roundedRect(c, x, rim - h * 0.2, bw, bottom - rim + h * 0.2, 16); }, hex(0xffe070), 14,
         0.8);
    softShadow(cr, [&](cairo_t* c) { roundedRect(c, x, rim, bw, bottom - rim, 8); }, 0, 6, 10, 0.6);
    // The lid, open behind the chest: its dark inside faces the player.
    cairo_move_to(cr, x + 4, rim - 2);
    // The lid widens towards its far edge, to 0.02 w beyond the chest on either side.
    cairo_line_to(cr, x - w * 0.02, h * 0.08);
    cairo_curve_to(cr, x + bw * 0.2, h * 0.02, x + bw * 0.8, h * 0.02, x + bw + w * 0.02, h * 0.08);
    cairo_line_to(cr, x + bw - 4, rim - 2);
    cairo_close_path(cr);
    linear(cr, 0, h * 0.04, 0, rim, {{0, hex(0x8a4a20)}, {1, hex(0x3a1804)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x2a1204), 3);
    // The treasure: a light from within, then a heap of coins and two jewels.
    radial(cr, cx, rim, 0, bw * 0.55, {{0, hex(0xfff6c0), 0.95}, {1, hex(0xffc030), 0.0}});
    // Paints the whole picture, but the light is clear from 0.55 bw outwards, so only the
    // surroundings of the opening change.
    cairo_paint(cr);
    // Offsets from the middle of the rim, across as shares of the chest's width and down as shares
    // of the picture's height. A positive second value puts the coin's centre below the rim.
    const double coins[][2] = {{-0.28, 0.02}, {-0.12, -0.04}, {0.04, -0.06}, {0.2, -0.03}, {0.32, 0.02},
                               {-0.2, 0.06}, {0.0, 0.03}, {0.16, 0.06}};
    for (const auto& c : coins) {
        const double px = cx + c[0] * bw, py = rim + c[1] * h;
        ellipse(cr, px, py, w * 0.07, h * 0.045);
        linear(cr, 0, py - h * 0.045, 0, py + h * 0.045, {{0, hex(0xfff0a0)}, {1, hex(0xc88a10)}});
        cairo_fill_preserve(cr);
        strokePath(cr, hex(0x8a5a00), 1.5);
    }
    // Two four-pointed stars stand for the jewels. They come after the coins and so lie on top of
    // the heap.
    for (const auto& [gx, colour] : {std::pair{-0.05, hex(0xe8203a)}, std::pair{0.24, hex(0x2ab0ff)}}) {
        star(cr, cx + gx * bw, rim - h * 0.06, w * 0.05, w * 0.025, 4);
        setSource(cr, colour);
        cairo_fill(cr);
    }
    // The body in front, as on the closed chest.
    roundedRect(cr, x, rim, bw, bottom - rim, 8);
    // The body must be painted after the treasure: it hides the lower halves of the coins, which
    // makes them appear to lie inside.
    linear(cr, 0, rim, 0, bottom, {{0, hex(0xa8683a)}, {1, hex(0x4a2408)}});
    cairo_fill_preserve(cr);
    strokePath(cr, hex(0x2a1204), 3);
    // Here the straps begin at the rim, because the lid they crossed on the closed chest is open.
    for (double bx : {0.22, 0.78}) {
        cairo_rectangle(cr, x + bw * bx - 9, rim, 18, bottom - rim);
        linear(cr, x + bw * bx - 9, 0, x + bw * bx + 9, 0, {{0, hex(0xffe080)}, {1, hex(0x9a6008)}});
        cairo_fill(cr);
    }
    roundedRect(cr, x - 3, rim - 6, bw + 6, 12, 4);
    linear(cr, 0, rim - 6, 0, rim + 6, {{0, hex(0xfff0a0)}, {1, hex(0xa06808)}});
    cairo_fill(cr);
}

void skorraStop(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    // Plate and border are inset by fixed pixels, while the word is sized from the picture. The
    // inner border's radius is smaller than the plate's, so the corners run roughly parallel.
    auto plate = [&](cairo_t* c) { roundedRect(c, 6, 6, w - 12, h - 12, 14); };
    softShadow(cr, plate, 0, 4, 8, 0.6);
    plate(cr);
    linear(cr, 0, 6, 0, h - 6, {{0, hex(0xff5a4a)}, {0.5, hex(0xc8141a)}, {1, hex(0x6a0408)}});
    cairo_fill(cr);
    roundedRect(cr, 10, 10, w - 20, h - 20, 11);
    setSource(cr, hex(0xffffff), 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    TextStyle style{.size = h * 0.58, .top = hex(0xffffff), .bottom = hex(0xffd8d0), .outline = hex(0x5a0004),
                    .outlineWidth = 4, .shadowAlpha = 0.5, .maxWidth = w * 0.75};
    text(cr, "STOP", w / 2, h / 2, style);
}

// Adds six coins to the common burst. They have a generator of their own, so they do not disturb
// the burst's sparkles.
void skorraSparkle(cairo_t* cr, int, double t, double size) {
    burst(cr, t, size, hex(0xffc020), hex(0xfff0a0), 61);
    Rng rng(62);
    // The same curve as in burst, so that the coins shrink while the rays fade.
    const double fade = t < 0.7 ? 1.0 : 1.0 - (t - 0.7) / 0.3;
    for (int i = 0; i < 6; ++i) {
        // The angle is the same in every frame, and the distance grows evenly to 0.4 of the size.
        // The sine in the next step lifts the coins most halfway through, which bends their path
        // into an arc.
        const double a = rng.range(0, 2 * M_PI), d = size * 0.4 * t;
        coin(cr, size / 2 + d * std::cos(a), size / 2 + d * std::sin(a) - size * 0.1 * std::sin(t * M_PI),
             size * 0.07 * fade + 0.01);
    }
}

} // namespace

// Turns a painter for one frame into a painter for the whole sheet. Frames are laid out row by row
// from the left, and each is drawn as if its top left corner were the origin.
Painter sheetPainter(FramePainter frame) {
    return [frame](cairo_t* cr, const assets::AssetEntry& e) {
        // Whole columns only. The frame must be no wider than the sheet, or columns becomes 0 and
        // the division below fails. With a sheet of 500 and frames of 100 there are five columns,
        // and frame 7 lands at column 2, row 1.
        const int columns = e.width / e.frameWidth;
        for (int i = 0; i < e.frameCount; ++i) {
            cairo_save(cr);
            cairo_translate(cr, (i % columns) * e.frameWidth, (i / columns) * e.frameHeight);
            // Without this clip, glows and rays that reach beyond their frame would show up in the
            // neighbouring frames.
            cairo_rectangle(cr, 0, 0, e.frameWidth, e.frameHeight);
            cairo_clip(cr);
            // Time runs from 0 in the first frame to exactly 1 in the last: of 25 frames, number
            // 12 gets 0.5. A single frame gets 0, which avoids dividing by zero. Only the width is
            // passed on, so frames are taken to be square.
            frame(cr, i, e.frameCount > 1 ? static_cast<double>(i) / (e.frameCount - 1) : 0.0, e.frameWidth);
            cairo_restore(cr);
        }
    };
}

// First enters the background and symbol sheet that each machine in the catalogue has, then the
// pictures particular to one machine. The painters run later, so what they need is captured by
// value.
void addMachines(Registry& registry) {
    for (const machines::MachineData* m : machines::allMachineData()) {
        const std::string folder(m->theme);
        // The folder name is copied into the painter because the string ends with this pass of the
        // loop.
        registry["assets/" + folder + "/background.png"] = [folder](cairo_t* cr, const assets::AssetEntry& e) {
            drawScenery(cr, themeOf(folder), e.width, e.height, true);
        };
        // Frames count from 0 but symbols from 1, hence index + 1. The painter keeps the
        // catalogue's pointer, so the catalogue entry must still exist when the sheet is drawn.
        registry[std::string(m->symbolSheet)] = sheetPainter([m](cairo_t* cr, int index, double, double size) {
            drawSymbol(cr, *m, index + 1, 0, 0, size);
        });
    }

    // Tavik.
    const Rgb pink = hex(0xff6aa0), gold = hex(0xffc830);
    registry["assets/tavik/backgroundWild.png"] = tavikBackgroundWild;
    registry["assets/tavik/bonus.png"] = tavikBonusItem;
    // The count of picks is the pick game's, from the machine's file.
    registry["assets/tavik/bonus1.png"] =
        caption("PICK " + std::to_string(machines::machineNamed("tavik").pickGame.picks) + " SHELLS", gold);
    registry["assets/tavik/bonus2.png"] = caption("EVERY SHELL HIDES A COIN PRIZE", pink);
    registry["assets/tavik/bonus3.png"] = caption("TOTAL WIN", gold);
    registry["assets/tavik/bonus4.png"] = caption("PICKS LEFT", gold);
    registry["assets/tavik/flower.png"] = [](cairo_t* cr, const assets::AssetEntry& e) {
        tavikFlower(cr, e.width / 2.0, e.height / 2.0, e.width * 0.46, hex(0xff4f86));
    };
    registry["assets/tavik/sprite.png"] = sheetPainter(tavikFlyingWild);
    registry["assets/tavik/wildHeader.png"] = tavikWildHeader;
    registry["assets/tavik/wildRotate.png"] = tavikWildRotate;
    // The last frame is the idle picture that every cell shows: clear.
    registry["assets/tavik/wildSprite.png"] = sheetPainter([](cairo_t* cr, int index, double t, double size) {
        // Leaves the frame untouched, so this number has to be the last of the sheet's 25 frames.
        if (index == 24) return;
        // With 25 frames, t is index / 24, which would end the visible burst at 23 / 24.
        // Multiplying by 24 / 23 stretches it so that frame 23 reaches exactly 1 and the burst has
        // faded completely before the clear frame.
        burst(cr, t * 24.0 / 23.0, size, hex(0xff4f86), hex(0xfff0c0), 71);
    });

    // Olvex.
    registry["assets/olvex/backgroundImageLeft.png"] = olvexSidePicture;
    // Both sides get the identical picture.
    registry["assets/olvex/backgroundImageRight.png"] = olvexSidePicture;
    registry["assets/olvex/bonus1.png"] = caption("MAX", hex(0x9ae0ff));
    registry["assets/olvex/bonus2.png"] = caption("RISKS LEFT", hex(0x9ae0ff));
    registry["assets/olvex/risk.png"] = wordButton("RISK", hex(0xd02a6a), false);
    registry["assets/olvex/riskClick.png"] = wordButton("RISK", hex(0xd02a6a), true);
    registry["assets/olvex/take.png"] = wordButton("TAKE", hex(0x2aa04a), false);
    registry["assets/olvex/takeClick.png"] = wordButton("TAKE", hex(0x2aa04a), true);

    // Rumel.
    registry["assets/rumel/fireImage.png"] = [](cairo_t* cr, const assets::AssetEntry& e) {
        // The symbol's number comes from the machine's data when the picture is drawn, so a new
        // order of symbols there needs no change here.
        heldCover(cr, e, machineOf("rumel").fireIndex);
    };
    registry["assets/rumel/wildImage.png"] = [](cairo_t* cr, const assets::AssetEntry& e) {
        heldCover(cr, e, machineOf("rumel").wildIndex);
    };
    registry["assets/rumel/fireStackImage.png"] = rumelFireStack;
    registry["assets/rumel/superSpinSprite.png"] = sheetPainter(rumelSuperSpin);

    // Skorra.
    registry["assets/skorra/bonus.png"] = skorraBonusItem;
    registry["assets/skorra/bonusOpen.png"] = skorraBonusOpen;
    registry["assets/skorra/bonus1.png"] = caption("OPEN THE CHESTS", gold);
    registry["assets/skorra/bonus2.png"] = caption("PICK ON UNTIL THE STOP", hex(0x7ae0d0));
    registry["assets/skorra/bonus3.png"] = caption("TOTAL WIN", gold);
    registry["assets/skorra/bonus4.png"] = caption("PICKS LEFT", gold);
    registry["assets/skorra/bonus5.png"] = caption("BEWARE THE STOP!", hex(0xff6a5a));
    registry["assets/skorra/bonusSprite.png"] = sheetPainter(skorraSparkle);
    registry["assets/skorra/bonusStop.png"] = skorraStop;
}

} // namespace art
