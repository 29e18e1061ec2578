// The shared pictures of assets/graphics: board buttons and frame, the HUD,
// the boost panel, win borders, result pop-ups, shop, options and offer.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Paint.h"

#include "app/GameTables.h"

#include <cmath>
#include <string>
#include <vector>

namespace art {

using namespace paint;
using app::GameTables;
using app::Economy;

namespace {

// Uses up the current path: a caller that wants to fill the shape as well must fill with preserve
// first or lay the path again. The line width, join and cap stay set on the context afterwards.
void strokePath(cairo_t* cr, Rgb c, double width, double a = 1) {
    setSource(cr, c, a);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Button palette: one family of colours for the whole game.
const Rgb Green = hex(0x22b14c);
const Rgb Blue = hex(0x2a78e0);
const Rgb Purple = hex(0x7a3ad0);
const Rgb Orange = hex(0xf08a14);
const Rgb Red = hex(0xd8283a);
const Rgb Gold = hex(0xe8a818);

// Outline and shadow grow with the text but have a floor so that small labels keep them: size 50
// gives an outline of 6 and an offset of 3, size 10 gives 1.5 and 1. The outline is a dark shade
// of the button's own colour.
TextStyle labelStyle(double size, Rgb base, double maxWidth) {
    return TextStyle{.size = size, .top = hex(0xffffff), .bottom = hex(0xfff0c8), .outline = darken(base, 0.65),
                     .outlineWidth = std::max(1.5, size * 0.12), .shadowAlpha = 0.45,
                     .shadowOffset = std::max(1.0, size * 0.06), .maxWidth = maxWidth};
}

// A pill button with a label (and an optional icon drawn by `icon` at the
// left, given its centre and size).
using IconFn = std::function<void(cairo_t*, double cx, double cy, double size)>;

// The painter keeps `label` as a view, so the text must outlive it; the callers pass literals.
// Without an icon the label is centred and may take 82% of the width. An empty `icon` function
// counts as false, which is how "no icon" is told apart.
Painter pillButton(std::string_view label, Rgb base, bool pressed, IconFn icon = {}, double labelScale = 0.48) {
    return [=](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = std::max(2.0, h * 0.06);
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 2, (h - 2 * m) * 0.42, base, pressed);
        // Icon and label move by the same offset in the pressed picture, so they keep their places
        // relative to each other.
        const double dy = pressed ? pressedOffset : 0;
        double textX = w / 2, maxW = w * 0.82;
        if (icon) {
            const double is = h * 0.62;
            icon(cr, m + h * 0.45, h / 2 - 1 + dy, is);
            // Centres the label in what the icon leaves free. For 200 × 50 pixels `m` is 3: the
            // icon is centred at 25.5, the free part runs from 45.5 to 197, the label is centred
            // at 121.25 and may be 145.5 wide.
            textX = (m + h * 0.85 + w - m) / 2;
            maxW = w - m - h * 0.85 - m * 3;
        }
        text(cr, label, textX, h / 2 - 1 + dy, labelStyle(h * labelScale, base, maxW));
    };
}

// A tall button: an icon at the left and one or two lines of label beside it.
Painter sideIconButton(std::vector<std::string> lines, Rgb base, bool pressed, IconFn icon) {
    // All measures come from the height, so a wider entry gives its extra width to the words and
    // leaves the icon as it is. The lines are captured by value, as the list passed in is gone by
    // the time the painter runs.
    return [=](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = 4;
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 2, h * 0.28, base, pressed);
        const double dy = pressed ? pressedOffset : 0;
        // A slim icon leaves the words their full size in the narrow column.
        icon(cr, m + h * 0.32, h / 2 - 1 + dy, h * 0.46);
        // The words get the column from here to the right margin. At a height of 60 it starts at
        // 38.8; a line too wide for it is held to the column by the style's maxWidth.
        const double left = m + h * 0.58, right = w - m - 4;
        const double size = h * (lines.size() > 1 ? 0.27 : 0.34);
        const double lineH = size * 1.05;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Spreads the lines evenly about the middle: two lines sit half a line height above
            // and below it, a single one exactly on it. Dividing by 2.0 matters, since
            // whole-number division would lose the half.
            const double y = h / 2 - 1 + dy + (i - (lines.size() - 1) / 2.0) * lineH;
            text(cr, lines[i], (left + right) / 2, y, labelStyle(size, base, right - left));
        }
    };
}

// An icon above a one-word label.
Painter iconOverLabel(std::string_view label, Rgb base, bool pressed, IconFn icon) {
    // The icon takes the height from 0.15 to 0.57 and the label is centred at 0.72 with a size of
    // 0.27, so it begins at about 0.585: enlarging either one makes them touch.
    return [=](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = 4;
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 2, h * 0.3, base, pressed);
        const double dy = pressed ? pressedOffset : 0;
        icon(cr, w / 2, h * 0.36 + dy, h * 0.42);
        text(cr, label, w / 2, h * 0.72 + dy, labelStyle(h * 0.27, base, w * 0.8));
    };
}

// A round icon button.
Painter discButton(Rgb base, bool pressed, IconFn icon) {
    // The shorter side sets the radius, so the button stays round and inside the picture even when
    // the entry is not square. The disc is centred one pixel above the middle, and the icon
    // follows it.
    return [=](cairo_t* cr, const assets::AssetEntry& e) {
        const double s = std::min(e.width, e.height), m = std::max(2.0, s * 0.06);
        glossyDisc(cr, e.width / 2.0, e.height / 2.0 - 1, s / 2 - m, base, pressed);
        icon(cr, e.width / 2.0, e.height / 2.0 - 1 + (pressed ? pressedOffset : 0), s * 0.5);
    };
}

// ---- Icons for buttons ---------------------------------------------------------

void whiteShape(cairo_t* cr, const PathFn& path, Rgb edge) {
    // `path` is a function and not a laid path because it is needed twice: once for the shadow,
    // then again for the shape itself. It should only add to the path and leave colours and
    // filling to this function.
    softShadow(cr, path, 0, 1.5, 2, 0.5);
    path(cr);
    linear(cr, 0, 0, 0, 1, {{0, hex(0xffffff)}});
    setSource(cr, hex(0xffffff));
    // Preserving the path lets the same outline be stroked in the edge colour straight after the
    // fill.
    cairo_fill_preserve(cr);
    strokePath(cr, edge, 1.2, 0.6);
}

IconFn plusIcon(Rgb edge) {
    return [edge](cairo_t* cr, double cx, double cy, double s) {
        // Half the length and half the thickness of a bar: a size of 40 gives bars 36 long and
        // 10.4 thick. Both bars run the same way round, so where they cross the default fill rule
        // still paints them solid.
        const double a = s * 0.45, b = s * 0.13;
        whiteShape(cr, [=](cairo_t* c) {
            roundedRect(c, cx - a, cy - b, 2 * a, 2 * b, b * 0.6);
            roundedRect(c, cx - b, cy - a, 2 * b, 2 * a, b * 0.6);
        }, edge);
    };
}

IconFn minusIcon(Rgb edge) {
    return [edge](cairo_t* cr, double cx, double cy, double s) {
        const double a = s * 0.45, b = s * 0.13;
        whiteShape(cr, [=](cairo_t* c) { roundedRect(c, cx - a, cy - b, 2 * a, 2 * b, b * 0.6); }, edge);
    };
}

// The cross is made of two thick lines, not a filled outline, so whiteShape does not suit it. The
// edge is a wider line beneath a narrower white one: at size 50 they are 14 and 10 wide, which
// leaves a rim of 2 on each side.
IconFn crossIcon(Rgb edge) {
    return [edge](cairo_t* cr, double cx, double cy, double s) {
        const double a = s * 0.4;
        softShadow(cr, [=](cairo_t* c) {
            cairo_move_to(c, cx - a, cy - a); cairo_line_to(c, cx + a, cy + a);
            cairo_move_to(c, cx + a, cy - a); cairo_line_to(c, cx - a, cy + a);
            cairo_set_line_width(c, s * 0.24);
            cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
            cairo_stroke_preserve(c);
        }, 0, 1.5, 2, 0.5);
        cairo_move_to(cr, cx - a, cy - a); cairo_line_to(cr, cx + a, cy + a);
        cairo_move_to(cr, cx + a, cy - a); cairo_line_to(cr, cx - a, cy + a);
        strokePath(cr, edge, s * 0.28, 0.7);
        // The first stroke has used up the path, so the same two lines are laid again for the
        // white on top.
        cairo_move_to(cr, cx - a, cy - a); cairo_line_to(cr, cx + a, cy + a);
        cairo_move_to(cr, cx + a, cy - a); cairo_line_to(cr, cx - a, cy + a);
        strokePath(cr, hex(0xffffff), s * 0.2);
    };
}

IconFn arrowIcon(bool right, Rgb edge) {
    return [=](cairo_t* cr, double cx, double cy, double s) {
        // Mirrors the x offsets only, so one outline serves both directions: pointing right, the
        // tip is at cx + 0.35 s and the back at cx - 0.3 s; pointing left, the signs swap.
        const double d = right ? 1 : -1;
        whiteShape(cr, [=](cairo_t* c) {
            cairo_move_to(c, cx - d * s * 0.3, cy - s * 0.5);
            cairo_line_to(c, cx + d * s * 0.35, cy);
            cairo_line_to(c, cx - d * s * 0.3, cy + s * 0.5);
            cairo_close_path(c);
        }, edge);
    };
}

IconFn houseIcon(Rgb edge) {
    return [edge](cairo_t* cr, double cx, double cy, double s) {
        whiteShape(cr, [=](cairo_t* c) {
            // One closed outline, starting at the ridge and going round by the right. The door is
            // a notch 0.2 s wide that rises from the base line to 0.15 s below the centre, so
            // whatever is behind the icon shows through it.
            cairo_move_to(c, cx, cy - s * 0.5);
            cairo_line_to(c, cx + s * 0.5, cy - s * 0.02);
            cairo_line_to(c, cx + s * 0.34, cy - s * 0.02);
            cairo_line_to(c, cx + s * 0.34, cy + s * 0.45);
            cairo_line_to(c, cx + s * 0.1, cy + s * 0.45);
            cairo_line_to(c, cx + s * 0.1, cy + s * 0.15);
            cairo_line_to(c, cx - s * 0.1, cy + s * 0.15);
            cairo_line_to(c, cx - s * 0.1, cy + s * 0.45);
            cairo_line_to(c, cx - s * 0.34, cy + s * 0.45);
            cairo_line_to(c, cx - s * 0.34, cy - s * 0.02);
            cairo_line_to(c, cx - s * 0.5, cy - s * 0.02);
            cairo_close_path(c);
        }, edge);
    };
}

IconFn gearIcon(Rgb edge) {
    return [edge](cairo_t* cr, double cx, double cy, double s) {
        whiteShape(cr, [=](cairo_t* c) {
            // Starts with no current point, so the first cairo_line_to acts as a move. Otherwise a
            // line would join the gear to wherever the path had ended before.
            cairo_new_sub_path(c);
            for (int i = 0; i < 32; ++i) {
                const double a = i * M_PI / 16;
                // Points come in pairs, two on the outer radius and then two on the inner, which
                // gives each tooth a flat top. The 32 points, 11.25 degrees apart, make 16 pairs
                // and so 8 teeth.
                const double r = (i / 2) % 2 ? s * 0.34 : s * 0.47;
                cairo_line_to(c, cx + r * std::cos(a), cy + r * std::sin(a));
            }
            cairo_close_path(c);
        }, edge);
        // The hub is painted over the white gear in a dark colour; it is not a hole, so the button
        // does not show through.
        ellipse(cr, cx, cy, s * 0.15, s * 0.15);
        setSource(cr, darken(edge, 0.1));
        cairo_fill(cr);
    };
}

IconFn coinIcon() {
    return [](cairo_t* cr, double cx, double cy, double s) { coin(cr, cx, cy, s * 0.5); };
}

IconFn gemIcon() {
    return [](cairo_t* cr, double cx, double cy, double s) { gem(cr, cx, cy, s * 0.5, hex(0x2ad0ff)); };
}

IconFn starIcon() {
    return [](cairo_t* cr, double cx, double cy, double s) { goldStar(cr, cx, cy, s * 0.5); };
}

IconFn envelopeIcon(Rgb edge) {
    return [edge](cairo_t* cr, double cx, double cy, double s) {
        const double w = s * 0.9, h = s * 0.62;
        whiteShape(cr, [=](cairo_t* c) { roundedRect(c, cx - w / 2, cy - h / 2, w, h, s * 0.06); }, edge);
        // The flap is an open line from the two top corners to a point just below the centre. It
        // is stroked after the white body, or the body would cover it.
        cairo_move_to(cr, cx - w / 2, cy - h / 2);
        cairo_line_to(cr, cx, cy + h * 0.1);
        cairo_line_to(cr, cx + w / 2, cy - h / 2);
        strokePath(cr, edge, s * 0.07);
    };
}

IconFn playIcon() {
    return [](cairo_t* cr, double cx, double cy, double s) {
        glossyDisc(cr, cx, cy, s * 0.5, Red, false);
        // The triangle reaches 0.24 s to the right but only 0.14 s to the left. Its corners then
        // average out close to the disc's centre, and it looks centred; equal reaches would make
        // it seem pushed to the left.
        cairo_move_to(cr, cx - s * 0.14, cy - s * 0.22);
        cairo_line_to(cr, cx + s * 0.24, cy);
        cairo_line_to(cr, cx - s * 0.14, cy + s * 0.22);
        cairo_close_path(cr);
        setSource(cr, hex(0xffffff));
        cairo_fill(cr);
    };
}

IconFn boltIcon() {
    return [](cairo_t* cr, double cx, double cy, double s) {
        // Kept as a function so that the shadow and the body are sure to use the same outline. The
        // gradient is laid from the top of the icon to its bottom, so both end colours appear at
        // any size.
        auto bolt = [=](cairo_t* c) {
            cairo_move_to(c, cx + s * 0.1, cy - s * 0.5);
            cairo_line_to(c, cx - s * 0.3, cy + s * 0.08);
            cairo_line_to(c, cx - s * 0.02, cy + s * 0.08);
            cairo_line_to(c, cx - s * 0.12, cy + s * 0.5);
            cairo_line_to(c, cx + s * 0.3, cy - s * 0.1);
            cairo_line_to(c, cx + s * 0.02, cy - s * 0.1);
            cairo_close_path(c);
        };
        softShadow(cr, bolt, 0, 1.5, 2, 0.5);
        bolt(cr);
        linear(cr, 0, cy - s * 0.5, 0, cy + s * 0.5, {{0, hex(0xfffbd0)}, {1, hex(0xffb000)}});
        cairo_fill_preserve(cr);
        strokePath(cr, hex(0x8a4a00), 1.2);
    };
}

// ---- Board buttons ------------------------------------------------------------

Painter spinButton(bool pressed) {
    // Layers go from back to front: glow, body, arrows, words. The arrows are partly transparent
    // and pass behind the word, so they have to be drawn before the text.
    return [pressed](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = 6;
        glow(cr, [&](cairo_t* c) { roundedRect(c, m, m, w - 2 * m, h - 2 * m, h * 0.3); }, hex(0x7affa0), 10,
             pressed ? 0.2 : 0.5);
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 3, h * 0.3, Green, pressed);
        const double dy = pressed ? pressedOffset : 0;
        // Two curved arrows around the word: the reels turning.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2 + dy);
        // The second pass is the first turned by half a circle. Each arc covers 90 degrees, from
        // -153 to -63, which leaves a gap of equal size between one arrow's head and the other's
        // tail.
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            // The inner save and restore keep this turn from adding to the next one.
            cairo_rotate(cr, k * M_PI);
            cairo_arc(cr, 0, 0, h * 0.36, -M_PI * 0.85, -M_PI * 0.35);
            strokePath(cr, hex(0xffffff), 4, pressed ? 0.4 : 0.7);
            const double a = -M_PI * 0.35;
            // The head sits on the arc's end, at angle `a`. Its corner offsets are plain pixels
            // and do not grow with the button, unlike the radius of 0.36 h, so a much larger
            // picture needs larger offsets.
            cairo_move_to(cr, h * 0.36 * std::cos(a) + 6, h * 0.36 * std::sin(a) - 4);
            cairo_line_to(cr, h * 0.36 * std::cos(a) - 2, h * 0.36 * std::sin(a) + 6);
            cairo_line_to(cr, h * 0.36 * std::cos(a) - 7, h * 0.36 * std::sin(a) - 5);
            cairo_close_path(cr);
            setSource(cr, hex(0xffffff), pressed ? 0.4 : 0.7);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
        TextStyle style = labelStyle(h * 0.34, Green, w * 0.7);
        style.gloss = true;
        text(cr, "SPIN", w / 2, h * 0.44 + dy, style);
        // The hint is drawn at half size on a phone: large enough there to read.
        TextStyle small = labelStyle(h * 0.155, Green, w * 0.76);
        // The small line goes without a shadow and is narrowed to 78%, so that its long text fits
        // the width at a greater height than it could otherwise have.
        small.shadowAlpha = 0;
        small.xStretch = 0.78;
        text(cr, "HOLD FOR AUTO", w / 2, h * 0.74 + dy, small);
    };
}

// `hint` decides the layout as well as the text: when it is empty, the place below the title
// becomes the dark well. Both texts are kept as views and must outlive the painter.
Painter spinMarker(std::string_view title, Rgb base, std::string_view hint) {
    return [=](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = 6;
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 3, h * 0.3, base, false);
        TextStyle style = labelStyle(h * 0.2, base, w * 0.8);
        text(cr, title, w / 2, h * 0.24, style);
        if (!hint.empty()) {
            TextStyle big = labelStyle(h * 0.3, base, w * 0.8);
            big.gloss = true;
            text(cr, hint, w / 2, h * 0.58, big);
        } else {
            // A well for the free-spins-left number the board writes over it.
            ellipse(cr, w / 2, h * 0.6, h * 0.26, h * 0.2);
            setSource(cr, darken(base, 0.6), 0.55);
            cairo_fill(cr);
        }
    };
}

// ---- HUD -----------------------------------------------------------------------

Painter counterFrame() {
    // The gradients span the picture's height, and the corner radius is half of it, so both ends
    // are half circles whatever size the entry has. Only the width is free to change the shape.
    return [](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height;
        roundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
        linear(cr, 0, 0, 0, h, {{0, hex(0x0c0620)}, {1, hex(0x2a1850)}});
        cairo_fill(cr);
        // The rim is 2 pixels wide and centred 1.5 inside the edge, so it covers the fill's
        // border, which lies at 1, and still ends half a pixel inside the picture.
        roundedRect(cr, 1.5, 1.5, w - 3, h - 3, h / 2 - 1.5);
        linear(cr, 0, 0, 0, h, {{0, hex(0xfff2a8)}, {0.5, hex(0xd89a20)}, {1, hex(0x8a5408)}});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        roundedRect(cr, 4, 3.5, w - 8, h * 0.35, h * 0.2);
        setSource(cr, {1, 1, 1}, 0.08);
        cairo_fill(cr);
    };
}

Painter labelPicture(std::string_view first, std::string_view second) {
    // Two words set apart by hand: the font's own space is narrow once the
    // label is shrunk to fit.
    return [first, second](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height;
        TextStyle style = goldTitle(h * 0.72);
        style.outlineWidth = h * 0.1;
        const double gap = h * 0.2;
        const double w1 = textWidth(cr, first, style.size), w2 = textWidth(cr, second, style.size);
        // Only ever shrinks. With words 60 and 30 wide in a picture 100 × 30, the gap is 6 and the
        // outline 3: 60 + 30 + 6 + 6 = 102 has to go into 92, so the scale is about 0.9. The gap
        // shrinks with the words; the outline keeps its width.
        const double scale = std::min(1.0, (w - 8) / (w1 + w2 + gap + style.outlineWidth * 2));
        style.size *= scale;
        const double total = (w1 + w2 + gap) * scale;
        textLeft(cr, first, (w - total) / 2, h / 2, style);
        textLeft(cr, second, (w - total) / 2 + (w1 + gap) * scale, h / 2, style);
    };
}

// The three pieces are made to lie on top of each other: the trough starts 1 pixel in, the fill 2,
// and the frame's line runs over the border of both. A change to one inset has to be matched in
// the others, or a gap shows along the rim. Any piece other than 0 or 1 draws the frame.
void levelBarPiece(cairo_t* cr, const assets::AssetEntry& e, int piece) {
    const double w = e.width, h = e.height, r = h / 2 - 1;
    if (piece == 0) {  // trough
        roundedRect(cr, 1, 1, w - 2, h - 2, r);
        linear(cr, 0, 0, 0, h, {{0, hex(0x05020e)}, {1, hex(0x2a1a48)}});
        cairo_fill(cr);
    } else if (piece == 1) {  // fill: it is stretched, so a vertical gradient only
        roundedRect(cr, 2, 2, w - 4, h - 4, r - 1);
        linear(cr, 0, 2, 0, h - 2, {{0, hex(0xb8ff8a)}, {0.45, hex(0x3ad04a)}, {0.55, hex(0x22a838)}, {1, hex(0x0e6a20)}});
        cairo_fill(cr);
        roundedRect(cr, 4, 3, w - 8, h * 0.3, h * 0.15);
        setSource(cr, {1, 1, 1}, 0.4);
        cairo_fill(cr);
    } else {  // frame, clear inside
        roundedRect(cr, 1.25, 1.25, w - 2.5, h - 2.5, r);
        linear(cr, 0, 0, 0, h, {{0, hex(0xfff2a8)}, {0.5, hex(0xd89a20)}, {1, hex(0x8a5408)}});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

// ---- Boost ---------------------------------------------------------------------

Painter boostChoice(int number, bool chosen) {
    return [=](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = 3;
        // A chosen button differs in three ways: orange instead of muted violet, a glow behind the
        // body, and the tick in the corner. The label colours follow, as their outline is made
        // from the same base.
        const Rgb base = chosen ? Orange : hex(0x4a3a7a);
        if (chosen) glow(cr, [&](cairo_t* c) { roundedRect(c, m, m, w - 2 * m, h - 2 * m, h * 0.3); }, hex(0xffe070), 6, 0.9);
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 2, h * 0.3, base, false);
        TextStyle style = labelStyle(h * 0.52, base, w * 0.45);
        style.gloss = chosen;
        text(cr, "\u00d7" + std::to_string(number), w * 0.3, h / 2 - 1, style);
        // The gem price per spin on the right.
        gem(cr, w * 0.64, h / 2 - 1, h * 0.2, hex(0x2ad0ff));
        // The same number is printed as the multiplier and as the price in gems. If the two ever
        // differ in the game, this picture needs a second parameter.
        text(cr, std::to_string(number), w * 0.8, h / 2 - 1, labelStyle(h * 0.38, base, w * 0.2));
        if (chosen) {
            // A tick: this boost is in force.
            ellipse(cr, w - h * 0.22, h * 0.24, h * 0.17, h * 0.17);
            setSource(cr, Green);
            cairo_fill_preserve(cr);
            strokePath(cr, hex(0xffffff), 1.5);
            // The tick is placed from the right edge in parts of the height, like the green disc
            // under it, so both stay in the corner when the width changes.
            cairo_move_to(cr, w - h * 0.3, h * 0.24);
            cairo_line_to(cr, w - h * 0.24, h * 0.31);
            cairo_line_to(cr, w - h * 0.13, h * 0.16);
            strokePath(cr, hex(0xffffff), 2);
        }
    };
}

Painter boostMarker(int number) {
    return [number](cairo_t* cr, const assets::AssetEntry& e) {
        const double s = e.width, c = s / 2;
        glow(cr, [&](cairo_t* g) { ellipse(g, c, c, s * 0.42, s * 0.42); }, hex(0xffb020), s * 0.08, 0.9);
        glossyDisc(cr, c, c, s * 0.42, Orange, false);
        ellipse(cr, c, c, s * 0.42, s * 0.42);
        linear(cr, 0, 0, 0, s, {{0, hex(0xfff2a8)}, {1, hex(0x8a5408)}});
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
        TextStyle style = goldTitle(s * 0.38);
        style.maxWidth = s * 0.7;
        text(cr, "\u00d7" + std::to_string(number), c, c - s * 0.04, style);
        text(cr, "BOOST", c, c + s * 0.24, labelStyle(s * 0.13, Orange, s * 0.6));
    };
}

// Corner radius, frame and text size are fixed pixels, so only the plate itself stretches with the
// entry. The title keeps to the bottom, 14 pixels above the edge, which leaves the plate above it
// free.
void boostBackground(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    roundedRect(cr, 2, 2, w - 4, h - 4, 12);
    linear(cr, 0, 0, 0, h, {{0, hex(0x2a1460), 0.95}, {1, hex(0x120630), 0.95}});
    cairo_fill(cr);
    goldFrame(cr, 1, 1, w - 2, h - 2, 12, 4);
    TextStyle style = goldTitle(15);
    style.maxWidth = w - 12;
    text(cr, "WIN BOOST", w / 2, h - 14, style);
}

// ---- Win border sheet ------------------------------------------------------------

void winBorder(cairo_t* cr, int index, double t, double size) {
    if (index == 29) return;  // the idle picture on every cell: clear
    // Inset so the glow and the chasing lights end inside the frame's cell.
    const double m = size * 0.11, w = size - 2 * m, r = size * 0.14;
    // Swings between 0.5 and 1, twice while `t` goes from 0 to 1. Two whole swings bring it back
    // to where it began, so the brightness does not jump when the animation repeats.
    const double pulse = 0.75 + 0.25 * std::sin(t * 2 * M_PI * 2);
    glow(cr, [&](cairo_t* c) {
        roundedRect(c, m, m, w, w, r);
        cairo_set_line_width(c, size * 0.07);
        cairo_stroke_preserve(c);
        cairo_new_path(c);
        // Under the even-odd rule two nested rectangles enclose only the band between them, here 6
        // pixels wide, and the middle stays open. With the default rule the inner one would be
        // filled too, and the glow would cover the symbol.
        roundedRect(c, m - 2, m - 2, w + 4, w + 4, r);
        roundedRect(c, m + 4, m + 4, w - 8, w - 8, r);
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    }, hex(0xffd040), size * 0.04, 0.9 * pulse);
    roundedRect(cr, m, m, w, w, r);
    linear(cr, 0, 0, 0, size, {{0, hex(0xfff6c0)}, {0.5, hex(0xf0b020)}, {1, hex(0xfff0a0)}});
    cairo_set_line_width(cr, size * 0.055);
    cairo_stroke(cr);
    // Two lights chasing round the frame.
    const double perimeter = 4 * w;
    for (int k = 0; k < 2; ++k) {
        // Distance along the square, clockwise from the top left; the second light is half the way
        // round ahead. With w = 75 and t = 0.5 the first is at 145, on the right side 70 down, and
        // the second at 295, on the left side 5 below the top corner.
        double p = std::fmod(t * perimeter * 29.0 / 30.0 + k * perimeter / 2, perimeter);
        double x, y;
        if (p < w) { x = m + p; y = m; }
        else if (p < 2 * w) { x = m + w; y = m + p - w; }
        else if (p < 3 * w) { x = m + w - (p - 2 * w); y = m + w; }
        else { x = m; y = m + w - (p - 3 * w); }
        // The lights run on the sharp corners of the square and not on the rounded ones of the
        // frame, so at a corner they stand slightly outside the gold line; the inset `m` leaves
        // room for that.
        sparkle(cr, x, y, size * 0.09, hex(0xffffff), 0.95);
    }
}

// ---- Frame of every board --------------------------------------------------------

void boardFrame(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    // Window in pixels: the reel panel from 90 to 551 across; the bars hide
    // the hidden row above 25 and the strip below 315.
    const double top = 25, bottom = 315;
    // The window is never painted over: only the bars and the trims are drawn, so the reels can
    // show through the middle. The bars are a function here because the shadow needs their shape
    // before they are filled.
    auto bars = [&](cairo_t* c) {
        cairo_rectangle(c, 0, 0, w, top);
        cairo_rectangle(c, 0, bottom, w, h - bottom);
    };
    // Drawn first, so that the bars cover their own part of it and what remains is a soft shade
    // falling from both bars into the window.
    softShadow(cr, bars, 0, 0, 8, 0.8);
    cairo_rectangle(cr, 0, 0, w, top);
    linear(cr, 0, 0, 0, top, {{0, hex(0x3a1c70)}, {1, hex(0x14062e)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, bottom, w, h - bottom);
    linear(cr, 0, bottom, 0, h, {{0, hex(0x2a1258)}, {0.5, hex(0x1c0a40)}, {1, hex(0x0c0420)}});
    cairo_fill(cr);
    // Gloss on the bars.
    cairo_rectangle(cr, 0, 0, w, top * 0.45);
    setSource(cr, {1, 1, 1}, 0.08);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, bottom, w, (h - bottom) * 0.35);
    setSource(cr, {1, 1, 1}, 0.06);
    cairo_fill(cr);
    // Gold trims along the bars and round the reel window.
    for (double y : {top - 2.0, bottom})
    {
        cairo_rectangle(cr, 0, y, w, 2.5);
        linear(cr, 0, y, 0, y + 2.5, {{0, hex(0xfff2a8)}, {1, hex(0xa86a10)}});
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 3);
    // Goes from 90.5 to 551.5 across and from 25 to 316.5 down. These are fixed pixels, like `top`
    // and `bottom`, and do not follow the entry's size: a change has to be made in the jewels
    // below as well, which repeat the same corners.
    cairo_rectangle(cr, 90.5, top, 461, bottom - top + 1.5);
    linear(cr, 0, top, 0, bottom, {{0, hex(0xfff2a8)}, {0.5, hex(0xd89a20)}, {1, hex(0x8a5408)}});
    cairo_stroke(cr);
    // Corner jewels of the window.
    for (double x : {90.5, 551.5})
        for (double y : {top, bottom + 1.5}) {
            gem(cr, x, y, 6, hex(0xe8203a));
        }
    // Studs along the bottom bar.
    for (int i = 0; i < 16; ++i) {
        // Sixteen studs at 20, 60 and so on up to 620, which spaces them evenly with half a gap at
        // each end of a 640-pixel bar.
        ellipse(cr, 20 + i * 40, h - 5, 1.6, 1.6);
        setSource(cr, hex(0xffd860), 0.6);
        cairo_fill(cr);
    }
}

// ---- Pop-ups ----------------------------------------------------------------------

void popupPlate(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
    // Layers go from back to front: shadow, plate, rays and highlight, gold frame. The caller has
    // to leave room round the plate for the shadow, or the picture's edge cuts it off.
    softShadow(cr, [&](cairo_t* c) { roundedRect(c, x, y, w, h, 22); }, 0, 6, 14, 0.7);
    roundedRect(cr, x, y, w, h, 22);
    linear(cr, 0, y, 0, y + h, {{0, top}, {1, bottom}});
    cairo_fill(cr);
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, 22);
    // The rays and the highlight reach beyond the plate and are cut to its rounded shape. A clip
    // can only be made smaller, so it is set between save and restore; otherwise everything drawn
    // later would be cut as well.
    cairo_clip(cr);
    const double cx = x + w / 2, cy = y + h / 2;
    // Twenty-four wedges 15 degrees apart, each about 7 degrees wide. They are as long as the
    // plate is wide, which takes them past the corners of any landscape plate, so their ends are
    // never seen.
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + w * std::cos(a - 0.06), cy + w * std::sin(a - 0.06));
        cairo_line_to(cr, cx + w * std::cos(a + 0.06), cy + w * std::sin(a + 0.06));
        cairo_close_path(cr);
        setSource(cr, {1, 1, 1}, 0.06);
        cairo_fill(cr);
    }
    ellipse(cr, cx, y, w * 0.6, h * 0.35);
    setSource(cr, {1, 1, 1}, 0.08);
    cairo_fill(cr);
    cairo_restore(cr);
    // Comes after the restore: the frame's line would lose its outer half if the clip were still
    // in force.
    goldFrame(cr, x, y, w, h, 22, 7);
}

// A well for a number the game writes over the picture.
void numberWell(cairo_t* cr, double x, double y, double w, double h) {
    // Takes the top left corner, not the centre, so a caller that knows the number's centre has to
    // subtract half the height. The path is laid a second time for the rim because the fill has
    // used it up.
    roundedRect(cr, x, y, w, h, h / 2);
    linear(cr, 0, y, 0, y + h, {{0, hex(0x0a0418), 0.85}, {1, hex(0x2a1448), 0.85}});
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, h / 2);
    setSource(cr, hex(0xffd860), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Coins round the rim of a pop-up, each wholly inside the picture: a coin
// cut by the picture's edge would show as a flat side on screen.
void coinShower(cairo_t* cr, double w, double h, std::uint64_t seed, int count) {
    // The margin is the largest radius plus 10, so even the biggest coin keeps 10 pixels from the
    // picture's edge. Both sides of the picture must be longer than twice the margin, 46 pixels,
    // for the ranges to make sense.
    constexpr double MaxRadius = 13, Margin = MaxRadius + 10;
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(Margin, w - Margin), y = rng.range(Margin, h - Margin);
        // `count` is the number of tries, not of coins: a place in the middle is dropped and not
        // drawn again elsewhere. In a picture of 400 × 200 that is x from 60 to 340 and y from 30
        // to 170, kept free for the text. A dropped try draws no radius either, so changing these
        // limits rearranges the coins that follow.
        const bool edge = x < w * 0.15 || x > w * 0.85 || y < h * 0.15 || y > h * 0.85;
        if (!edge) continue;
        coin(cr, x, y, rng.range(7, MaxRadius));
    }
}

// A glow that fades out on an ellipse inside the picture, never on its
// rectangle: a round gradient as wide as the picture would be cut by the
// top and bottom edges of a landscape picture.
void ellipticGlow(cairo_t* cr, double w, double h, double margin, std::initializer_list<Stop> stops) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Scaling turns the unit circle into an ellipse that ends `margin` pixels before each edge.
    // Paint still covers the whole picture, and beyond the circle the last stop goes on, so that
    // stop has to have alpha 0.
    cairo_scale(cr, w / 2 - margin, h / 2 - margin);
    radial(cr, 0, 0, 0, 1, stops);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Masks whatever was pushed as a group with an elliptical fade to 0 before
// the picture's edges, so rays and bursts end softly.
void popEllipticFade(cairo_t* cr, double w, double h, double margin) {
    // Needs a matching cairo_push_group before the drawing; the group becomes the source that the
    // mask lets through.
    cairo_pop_group_to_source(cr);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, w / 2, h / 2);
    cairo_matrix_scale(&m, w / 2 - margin, h / 2 - margin);
    // Cairo's pattern matrix leads from the picture to the pattern, the reverse of the one built
    // above, hence the inversion. For 400 × 200 and a margin of 4, the point (396, 100) becomes
    // (1, 0), where the fade reaches 0.
    cairo_matrix_invert(&m);
    cairo_pattern_t* fade = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    // Full strength up to 60% of the way out, then down to nothing at the rim. Only alpha counts
    // in a mask, so the black of these stops never shows.
    cairo_pattern_add_color_stop_rgba(fade, 0.6, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_pattern_set_matrix(fade, &m);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
}

void freeSpinsPopup(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    popupPlate(cr, 8, 16, w - 16, h - 32, hex(0x3a6ae8), hex(0x10206a));
    // The awarded count is written at 168 units left of the centre.
    const double nx = w / 2 - 168, ny = h / 2 - 6.75;
    // The glow is a little larger than the disc drawn over it, so light shows all round its gold
    // rim. The disc has to stay on nx, ny, where the game writes the number.
    glow(cr, [&](cairo_t* c) { ellipse(c, nx, ny, 62, 62); }, hex(0xffe070), 12, 0.8);
    ellipse(cr, nx, ny, 60, 60);
    radial(cr, nx - 15, ny - 15, 5, 70, {{0, hex(0x5a2aa0)}, {1, hex(0x1a0840)}});
    cairo_fill_preserve(cr);
    setSource(cr, hex(0xffd860));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    TextStyle title = goldTitle(66);
    // Centred 70 right of the middle and at most 280 wide, the words begin no further left than w
    // / 2 - 70. The disc ends at w / 2 - 108, so a gap remains however wide the font is.
    title.maxWidth = 280;
    text(cr, "FREE", w / 2 + 70, h / 2 - 38, title);
    text(cr, "SPINS", w / 2 + 70, h / 2 + 30, title);
    for (int i = 0; i < 6; ++i) sparkle(cr, 180 + i * 55, 40 + (i % 2) * 140, 10, {1, 1, 1}, 0.9);
}

void freeSpinsWonPopup(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    // Room round the plate for its shadow, which would be cut by the edges.
    popupPlate(cr, 16, 14, w - 32, h - 40, hex(0xf0a020), hex(0x8a2a08));
    TextStyle title = goldTitle(54);
    title.top = hex(0xffffff);
    title.bottom = hex(0xffe060);
    title.maxWidth = w - 80;
    text(cr, "YOU WON", w / 2, 62, title);
    // The amount goes 22.5 units below the centre.
    numberWell(cr, 40, h / 2 + 22.5 - 30, w - 80, 60);
    // Drawn last, so coins may lie over the plate and its frame. They keep to the outer 15% of the
    // picture on each side.
    coinShower(cr, w, h, 3, 60);
}

void megaWinPopup(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    // The burst and its rays fade out on an ellipse inside the picture.
    cairo_push_group(cr);
    // The glow and the rays go into the group together, so one fade ends them both. The rays are
    // longer than the picture's half width and would otherwise stop hard at its edges.
    ellipticGlow(cr, w, h, 4, {{0, hex(0xfff0a0), 0.9}, {0.5, hex(0xff8a20), 0.5}, {1, hex(0xff4000), 0}});
    for (int i = 0; i < 20; ++i) {
        const double a = i * M_PI / 10;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + w * std::cos(a - 0.07), h / 2 + w * std::sin(a - 0.07));
        cairo_line_to(cr, w / 2 + w * std::cos(a + 0.07), h / 2 + w * std::sin(a + 0.07));
        cairo_close_path(cr);
        setSource(cr, hex(0xfff6c0), 0.25);
        cairo_fill(cr);
    }
    popEllipticFade(cr, w, h, 4);
    // Coins, title and sparkles come after the group is closed, so they keep their full strength
    // right out to the sides, where the burst has already faded.
    coinShower(cr, w, h, 5, 90);
    TextStyle title = goldTitle(96);
    title.maxWidth = w - 40;
    title.outlineWidth = 9;
    text(cr, "MEGA", w / 2, h / 2 - 48, title);
    text(cr, "WIN!", w / 2, h / 2 + 50, title);
    for (int i = 0; i < 8; ++i) sparkle(cr, 60 + i * 48, 30 + (i % 3) * 90, 12, {1, 1, 1}, 0.95);
}

void levelUpPopup(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    // The plate starts at 30 while the ribbon covers 4 to 56, so the ribbon hangs half over the
    // plate's upper edge. It has to be drawn after the plate to lie on top.
    popupPlate(cr, 10, 30, w - 20, h - 60, hex(0xfff4d8), hex(0xf0c070));
    TextStyle title = goldTitle(44);
    title.maxWidth = w - 60;
    // Ribbon across the top with the title.
    roundedRect(cr, 30, 4, w - 60, 52, 26);
    linear(cr, 0, 4, 0, 56, {{0, hex(0xff6a5a)}, {1, hex(0x9a0a10)}});
    cairo_fill(cr);
    goldFrame(cr, 30, 4, w - 60, 52, 26, 4);
    text(cr, "LEVEL UP!", w / 2, 30, title);
    // The level number is written on the centre, in red: a big gold star
    // with a pale heart keeps it readable.
    glow(cr, [&](cairo_t* c) { star(c, w / 2, h / 2 + 4, 66, 32, 5); }, hex(0xffe070), 10, 0.9);
    goldStar(cr, w / 2, h / 2 + 4, 66);
    // The gradient is set before the ellipse that it fills. It reaches alpha 0 at the ellipse's
    // own radius of 34, so the pale heart melts into the star without a visible border.
    radial(cr, w / 2, h / 2 + 6, 0, 34, {{0, hex(0xfffbe8), 0.95}, {0.6, hex(0xfff2c0), 0.8}, {1, hex(0xffe080), 0}});
    ellipse(cr, w / 2, h / 2 + 6, 34, 34);
    cairo_fill(cr);
    // The bonus line, red as well, sits 76.5 pixels below the centre on a pale plate.
    roundedRect(cr, 70, h / 2 + 76.5 - 15, w - 140, 30, 15);
    linear(cr, 0, h / 2 + 61.5, 0, h / 2 + 91.5, {{0, hex(0xfffdf2)}, {1, hex(0xf4dca0)}});
    cairo_fill(cr);
    goldFrame(cr, 70, h / 2 + 76.5 - 15, w - 140, 30, 15, 3);
    for (int i = 0; i < 5; ++i) sparkle(cr, 50 + i * 65, 80 + (i % 2) * 60, 9, hex(0xfff0a0), 0.9);
}

void bonusGameTitle(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    // The glow lies behind the plate and shows only in the room left round it, 60 pixels at the
    // sides and 80 above and below. A larger plate hides more of it.
    ellipticGlow(cr, w, h, 4, {{0, hex(0xfff0a0), 0.7}, {0.5, hex(0xd040ff), 0.35}, {1, hex(0x8020ff), 0}});
    popupPlate(cr, 60, 80, w - 120, h - 160, hex(0xb040e0), hex(0x3a0a70));
    TextStyle title = goldTitle(120);
    title.maxWidth = w - 180;
    title.outlineWidth = 10;
    text(cr, "BONUS", w / 2, h / 2 - 22, title);
    TextStyle sub = goldTitle(54);
    sub.maxWidth = w - 220;
    text(cr, "GAME", w / 2, h / 2 + 62, sub);
    Rng rng(8);
    for (int i = 0; i < 16; ++i)
        sparkle(cr, rng.range(24, w - 24), rng.range(24, h - 24), rng.range(10, 22), {1, 1, 1}, 0.9);
}

// ---- Options ------------------------------------------------------------------------

void optionsPanel(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    popupPlate(cr, 4, 4, w - 8, h - 8, hex(0x4a2a98), hex(0x1a0a48));
    TextStyle title = goldTitle(34);
    text(cr, "OPTIONS", w / 2, 34, title);
    // Row labels; the switch and buttons sit at x = 341 on the same rows.
    const char* labels[] = {"Sound", "Rate Us", "Tell a Friend", "Mailing List"};
    // 44 design units apart: a finger's width between rows even on a phone.
    const double rows[] = {-92, -48, -4, 40};
    // Labels and offsets are paired by index, and the offsets count from the middle of the
    // picture. They have to agree with the rows on which the game puts the switch and the buttons;
    // moving one here moves only the drawn label.
    for (int i = 0; i < 4; ++i) {
        const double y = h / 2 + rows[i];
        roundedRect(cr, 30, y - 17, w - 60, 34, 17);
        setSource(cr, {0, 0, 0}, 0.28);
        cairo_fill(cr);
        TextStyle label{.size = 22, .top = hex(0xffffff), .bottom = hex(0xe0d0ff), .outline = hex(0x1a0a40),
                        .outlineWidth = 3, .shadowAlpha = 0.4};
        textLeft(cr, labels[i], 48, y, label);
    }
    // Below the rows: a gold rule, the house's name and a five-star row, spread
    // over the rest of the plate so it does not end in an empty band.
    const double rowsEnd = h / 2 + rows[3] + 17;
    // The space under the rows is shared out from here. With a height of 300 the last row ends at
    // 207, so the rule is at 225.7, the name at 251.7 and the stars at 281.7. Name and stars hang
    // at fixed distances from the rule, so a much lower panel would push the stars off the plate.
    const double ruleY = rowsEnd + (h - 8 - rowsEnd) * 0.22;
    cairo_rectangle(cr, w * 0.2, ruleY - 1, w * 0.6, 2);
    // The rule is transparent at both ends and strongest in the middle, so it has no hard ends.
    linear(cr, w * 0.2, 0, w * 0.8, 0, {{0, hex(0xffd860), 0}, {0.5, hex(0xffd860), 0.9}, {1, hex(0xffd860), 0}});
    cairo_fill(cr);
    TextStyle house = goldTitle(22);
    text(cr, "Morvane Casino", w / 2, ruleY + 26, house);
    for (int i = 0; i < 5; ++i) goldStar(cr, w / 2 - 60 + i * 30, ruleY + 56, 9);
}

Painter toggle(bool on) {
    // One painter for both states: `on` picks the colours, the side of the knob and the word, so
    // the two pictures match in everything else and can be swapped without a jump.
    return [on](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height;
        roundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
        // The type has to be written out because bare braces are not an expression and cannot
        // stand in a conditional.
        linear(cr, 0, 0, 0, h, on ? std::initializer_list<Stop>{{0, hex(0x0e6a20)}, {1, hex(0x3ad04a)}}
                                 : std::initializer_list<Stop>{{0, hex(0x3a3a48)}, {1, hex(0x7a7a88)}});
        cairo_fill(cr);
        roundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
        setSource(cr, hex(0xffd860));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The knob is centred half a height from its end, on the centre of the rounded end, and is
        // 4 pixels smaller than that half, which leaves an even ring round it. The word goes on
        // the side that the knob leaves free.
        const double knob = h / 2 - 4, kx = on ? w - h / 2 : h / 2;
        softShadow(cr, [&](cairo_t* c) { ellipse(c, kx, h / 2, knob, knob); }, 0, 1.5, 3, 0.6);
        radial(cr, kx - 3, h / 2 - 3, 1, knob, {{0, hex(0xffffff)}, {1, hex(0xb8b8c8)}});
        ellipse(cr, kx, h / 2, knob, knob);
        cairo_fill(cr);
        TextStyle style = labelStyle(h * 0.48, on ? Green : hex(0x505060), w * 0.5);
        text(cr, on ? "ON" : "OFF", on ? w * 0.38 : w * 0.62, h / 2, style);
    };
}

// ---- Shop -----------------------------------------------------------------------------

// Pack names as listed in the store, largest pack first.
const char* const CoinPackNames[] = {"Super Mega Coins Package", "Mega Coins Package", "Pro Coins Package",
                                      "Deluxe Coins Package", "Advanced Coins Package", "Large Coins Package",
                                      "Mini Coins Package"};
// The position in the list is the row in the shop and also the index into the Economy tables of
// amounts and prices. The order can be changed only in all three together, and likewise for the
// coin packs.
const char* const GemPackNames[] = {"Super Mega Gems Package", "Mega Gems Package", "Pro Gems Package",
                                     "Deluxe Gems Package", "Advanced Gems Package", "Large Gems Package",
                                     "Mini Gems Package"};

Painter shopPicture(bool gems) {
    return [gems](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height;
        popupPlate(cr, 3, 3, w - 6, h - 6, hex(0x3a1a80), hex(0x12063a));
        TextStyle title = goldTitle(30);
        text(cr, gems ? "GEM SHOP" : "COIN SHOP", w / 2, 24, title);
        // Tabs: the coin tab on the left, the gem tab on the right; the open
        // shop's tab is lit.
        for (int tab = 0; tab < 2; ++tab) {
            // True when the tab and the shop are of the same sort: in the coin shop `gems` is
            // false, tab 0 gives false == false and is lit, and tab 1 stays dark.
            const bool active = (tab == 1) == gems;
            const double x = tab == 0 ? 14 : 304;
            roundedRect(cr, x, 48, 282, 26, 13);
            if (active) linear(cr, 0, 48, 0, 74, {{0, hex(0xffd860)}, {1, hex(0xc07808)}});
            else linear(cr, 0, 48, 0, 74, {{0, hex(0x5a4a8a)}, {1, hex(0x2a1a5a)}});
            cairo_fill(cr);
            TextStyle label{.size = 17, .top = active ? hex(0x3a1800) : hex(0xd8d0f0),
                            .bottom = active ? hex(0x3a1800) : hex(0xb0a8d0), .shadowAlpha = 0};
            if (tab == 0) coin(cr, x + 100, 61, 9); else gem(cr, x + 108, 61, 9, hex(0x2ad0ff));
            text(cr, tab == 0 ? "COINS" : "GEMS", x + 150, 61, label);
        }
        // Seven rows in two columns of four (the Buy button takes the eighth
        // place), 57 pixels apart from y = 106: the shop's touch areas.
        for (int row = 0; row < 7; ++row) {
            // Rows 0 to 3 fill the left column and 4 to 6 the right one: row 5 is at x = 308, y =
            // 106 + 57 = 163. The place left empty is the fourth of the right column, at y = 277.
            const double left = row < 4 ? 28 : 308, cy = 106 + 57 * (row % 4);
            constexpr double rowW = 264, rowH = 48;
            roundedRect(cr, left, cy - rowH / 2, rowW, rowH, 14);
            // Each column holds an even number of places, so rows 0 and 4 both get the lighter
            // shade and the stripes line up across the columns.
            setSource(cr, row % 2 ? hex(0x2a1860) : hex(0x3a2478), 0.95);
            cairo_fill(cr);
            roundedRect(cr, left, cy - rowH / 2, rowW, rowH, 14);
            setSource(cr, hex(0xffd860), 0.35);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // A pile of icons, taller for the bigger packs.
            const int pile = 7 - row;
            // At most four icons are drawn, so the first four packs look alike here and the last
            // three show 3, 2 and 1. The icons go two to a layer, each layer 12 pixels higher,
            // with the right one a little raised; later ones cover earlier ones.
            for (int k = 0; k < std::min(pile, 4); ++k) {
                const double x = left + 16 + (k % 2) * 8, y = cy + 9 - (k / 2) * 12 - (k % 2) * 4;
                if (gems) gem(cr, x, y, 9, hex(0x2ad0ff));
                else coin(cr, x, y, 9);
            }
            // The pack's name on the upper line; its amount and price below.
            TextStyle name{.size = 15, .top = hex(0xffffff), .bottom = hex(0xe0d8ff), .shadowAlpha = 0.4,
                           .shadowOffset = 1, .maxWidth = rowW - 52};
            textLeft(cr, gems ? GemPackNames[row] : CoinPackNames[row], left + 42, cy - 11, name);
            const std::int64_t amount = gems ? Economy::gemsBuyAmount[row] : Economy::coinsBuyAmount[row];
            const double cost = gems ? Economy::gemsBuyPrice[row] : Economy::coinsBuyPrice[row];
            TextStyle number = goldTitle(17);
            number.outlineWidth = 2.5;
            number.shadowOffset = 1;
            // The amount starts at left + 42 and ends by left + 160 at the latest, while the price
            // pill begins at left + 169. Without the limit a long amount would run under the
            // price.
            number.maxWidth = 118;
            textLeft(cr, comma(amount), left + 42, cy + 11, number);
            const double pillX = left + 212, pillY = cy + 11;
            roundedRect(cr, pillX - 43, pillY - 10, 86, 20, 10);
            linear(cr, 0, pillY - 10, 0, pillY + 10, {{0, hex(0x5ae070)}, {1, hex(0x1a8a30)}});
            cairo_fill(cr);
            TextStyle tag{.size = 14, .top = hex(0xffffff), .bottom = hex(0xffffff), .outline = hex(0x0a4a18),
                          .outlineWidth = 2, .shadowAlpha = 0, .maxWidth = 80};
            text(cr, price(cost), pillX, pillY, tag);
        }
    };
}

void specialOffer(cairo_t* cr, const assets::AssetEntry& e) {
    // The special offer is the fifth coin pack.
    constexpr int Pack = 4;
    const double w = e.width, h = e.height;
    popupPlate(cr, 6, 6, w - 12, h - 12, hex(0xe83a8a), hex(0x4a0a48));
    TextStyle title = goldTitle(52);
    title.maxWidth = w - 120;
    text(cr, "SPECIAL OFFER!", w / 2, 58, title);
    // Coin mountain.
    Rng rng(4);
    // `a` places a coin between the left end (-1) and the right (1), and the second factor pulls
    // it towards the middle. The height follows `a`: 130 in the middle and 170 at the ends, plus
    // some scatter, so the coins heap up to a peak.
    for (int i = 0; i < 40; ++i) {
        const double a = rng.range(-1, 1);
        coin(cr, w / 2 + a * 110 * (1 - std::abs(rng.range(0, 0.8))), 170 - (1 - std::abs(a)) * 40 + rng.range(-6, 18), 16);
    }
    TextStyle amount = goldTitle(56);
    amount.maxWidth = w - 80;
    text(cr, comma(Economy::coinsBuyAmount[Pack]) + " COINS", w / 2, 218, amount);
    roundedRect(cr, w / 2 - 110, 250, 220, 54, 27);
    glossyBody(cr, w / 2 - 110, 250, 220, 54, 27, Green, false);
    text(cr, "ONLY " + price(Economy::coinsBuyPrice[Pack]), w / 2, 276, labelStyle(28, Green, 190));
}

// ---- Small pictures ----------------------------------------------------------------------

// A warm halo that fades to nothing at its edge: it lights a symbol that
// starts a feature from behind.
void symbolGlow(cairo_t* cr, const assets::AssetEntry& e) {
    const double s = e.width, c = s / 2;
    // The radius is half the width, so the light is gone exactly at the middle of each side. The
    // corners lie outside the circle and take the last stop, which is transparent too. The picture
    // has to be square for this.
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1.0, 0.98, 0.80, 1.0);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1.0, 0.85, 0.30, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 1.0, 0.60, 0.10, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 1.0, 0.45, 0.05, 0.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// The plate the round's win rests on at the bottom of the reel window: a
// dark pill in a gold rim, stretched to the amount's width.
void winBanner(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height, m = 4, r = (h - 2 * m) / 2;
    // The glow has to stay within the 4 pixels left round the pill. The gold rim, 3 wide, takes
    // 1.5 of them on top of the pill's border.
    glow(cr, [&](cairo_t* c) { roundedRect(c, m, m, w - 2 * m, h - 2 * m, r); }, hex(0xffc840), 3, 0.6);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
    linear(cr, 0, m, 0, h - m, {{0, hex(0x4a1670)}, {0.55, hex(0x2a0a44)}, {1, hex(0x1a0530)}});
    // Keeps the path so that the rim follows the very same outline; only the colours are replaced
    // before the stroke.
    cairo_fill_preserve(cr);
    linear(cr, 0, m, 0, h - m, {{0, hex(0xfff0a0)}, {0.5, hex(0xe8a818)}, {1, hex(0x9a6008)}});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void flyingStar(cairo_t* cr, const assets::AssetEntry& e) {
    const double s = e.width;
    glow(cr, [&](cairo_t* c) { star(c, s / 2, s / 2, s * 0.42, s * 0.2, 5); }, hex(0xfff080), s * 0.1, 0.9);
    goldStar(cr, s / 2, s / 2, s * 0.42);
}

void levelStar(cairo_t* cr, const assets::AssetEntry& e) {
    const double s = e.width;
    softShadow(cr, [&](cairo_t* c) { star(c, s / 2, s / 2, s * 0.46, s * 0.23, 5); }, 0, 2, 3, 0.6);
    goldStar(cr, s / 2, s / 2 + 1, s * 0.46);
}

// The body of an alert's button; the game writes the label over it, and the
// alert stretches it to the button's width.
// The cancelling button is a muted slate, so that it never reads as the green
// one that goes ahead.
Painter alertButton(bool pressed, bool cancel = false) {
    return [=](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = 6;
        // Draws no text, and half of the body's height is nearly its corner radius, so the long
        // middle part looks the same all along and can be stretched with little harm.
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 2, (h - 2 * m) * 0.42, hex(cancel ? 0x6a6488 : 0x22b14c),
                   pressed);
    };
}

} // namespace

// Enters a painter for each path; nothing is drawn until a painter is called with its entry, which
// supplies the size. The keys must match the manifest's paths letter for letter, or generate finds
// no painter and reports an error. Assigning to the same key twice keeps the later painter.
void addGraphics(Registry& r) {
    r["assets/graphics/alertButton.png"] = alertButton(false);
    r["assets/graphics/alertButtonClick.png"] = alertButton(true);
    r["assets/graphics/alertButtonCancel.png"] = alertButton(false, true);
    r["assets/graphics/alertButtonCancelClick.png"] = alertButton(true, true);
    // Board buttons and their pressed twins.
    for (bool p : {false, true}) {
        // The pressed picture has the normal name with "Click" before the extension. Making both
        // in one loop keeps the pair alike but for the `p` flag.
        const std::string c = p ? "Click" : "";
        r["assets/graphics/spin" + c + ".png"] = spinButton(p);
        r["assets/graphics/boost" + c + ".png"] = iconOverLabel("BOOST", Orange, p, boltIcon());
        r["assets/graphics/buy" + c + ".png"] = discButton(Green, p, plusIcon(darken(Green, 0.5)));
        r["assets/graphics/option" + c + ".png"] = discButton(Purple, p, gearIcon(darken(Purple, 0.5)));
        r["assets/graphics/menu" + c + ".png"] = discButton(Blue, p, houseIcon(darken(Blue, 0.5)));
        r["assets/graphics/freeCoins" + c + ".png"] = sideIconButton({"FREE", "COINS"}, Gold, p, coinIcon());
        r["assets/graphics/betPlus" + c + ".png"] = discButton(Green, p, plusIcon(darken(Green, 0.5)));
        r["assets/graphics/betMinus" + c + ".png"] = discButton(Red, p, minusIcon(darken(Red, 0.5)));
        r["assets/graphics/payTable" + c + ".png"] = pillButton("PAYS", Blue, p, {}, 0.42);
        r["assets/graphics/videoAd" + c + ".png"] = sideIconButton({"WATCH", "& WIN"}, Purple, p, playIcon());
        r["assets/graphics/boostBuy" + c + ".png"] = pillButton("GET GEMS", Blue, p, gemIcon(), 0.4);
        r["assets/graphics/buyNow" + c + ".png"] = pillButton("BUY NOW", Green, p, {}, 0.5);
        r["assets/graphics/close" + c + ".png"] = discButton(Red, p, crossIcon(darken(Red, 0.5)));
        r["assets/graphics/rate" + c + ".png"] = pillButton("RATE", Orange, p, starIcon(), 0.42);
        r["assets/graphics/mail" + c + ".png"] = pillButton("MAIL", Blue, p, envelopeIcon(darken(Blue, 0.5)), 0.42);
    }
    // Page arrows: a pill with a big arrow.
    for (bool p : {false, true}) {
        for (bool right : {true, false}) {
            const std::string name = std::string("assets/graphics/") + (right ? "next" : "back") + (p ? "Click" : "") + ".png";
            // Captures `p` and `right` by value, since the painter runs long after the loop
            // variables are gone.
            r[name] = [p, right](cairo_t* cr, const assets::AssetEntry& e) {
                const double w = e.width, h = e.height;
                glossyBody(cr, 2, 2, w - 4, h - 6, w * 0.3, Blue, p);
                arrowIcon(right, darken(Blue, 0.5))(cr, w / 2, h / 2 - 1 + (p ? pressedOffset : 0), w * 0.55);
            };
        }
        // For the boosts the "Click" picture serves as the chosen state: `p` is passed as
        // `chosen`, which adds the glow and the tick instead of a pressed body.
        r[std::string("assets/graphics/boost2") + (p ? "Click" : "") + ".png"] = boostChoice(2, p);
        r[std::string("assets/graphics/boost3") + (p ? "Click" : "") + ".png"] = boostChoice(3, p);
        r[std::string("assets/graphics/boost4") + (p ? "Click" : "") + ".png"] = boostChoice(4, p);
        r[std::string("assets/graphics/boost5") + (p ? "Click" : "") + ".png"] = boostChoice(5, p);
    }
    for (int n = 2; n <= 5; ++n) r["assets/graphics/boostCircle" + std::to_string(n) + ".png"] = boostMarker(n);
    r["assets/graphics/boostBackground.png"] = boostBackground;
    r["assets/graphics/spinAuto.png"] = spinMarker("AUTO SPIN", Orange, "STOP");
    // The empty hint asks spinMarker for the well in place of a second line of text.
    r["assets/graphics/spinFree.png"] = spinMarker("FREE SPINS", Purple, "");

    // HUD.
    r["assets/graphics/coin.png"] = [](cairo_t* cr, const assets::AssetEntry& e) {
        softShadow(cr, [&](cairo_t* c) { ellipse(c, e.width / 2.0, e.height / 2.0, e.width * 0.44, e.width * 0.44); }, 0, 1.5, 2, 0.5);
        coin(cr, e.width / 2.0, e.height / 2.0, e.width * 0.45);
    };
    r["assets/graphics/gem.png"] = [](cairo_t* cr, const assets::AssetEntry& e) {
        glow(cr, [&](cairo_t* c) { ellipse(c, e.width / 2.0, e.height / 2.0, e.width * 0.4, e.width * 0.4); }, hex(0x60e0ff), 3, 0.6);
        gem(cr, e.width / 2.0, e.height / 2.0, e.width * 0.46, hex(0x2ad0ff));
    };
    r["assets/graphics/coinsBorder.png"] = counterFrame();
    r["assets/graphics/gemsBorder.png"] = counterFrame();
    r["assets/graphics/star.png"] = levelStar;
    r["assets/graphics/levelBarBackground.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { levelBarPiece(cr, e, 0); };
    r["assets/graphics/levelBar.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { levelBarPiece(cr, e, 1); };
    r["assets/graphics/levelBarFrame.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { levelBarPiece(cr, e, 2); };
    r["assets/graphics/totalBet.png"] = labelPicture("TOTAL", "BET");
    r["assets/graphics/lastWin.png"] = labelPicture("LAST", "WIN");
    r["assets/graphics/flyingStar.png"] = flyingStar;
    r["assets/graphics/symbolGlow.png"] = symbolGlow;
    r["assets/graphics/winBanner.png"] = winBanner;

    r["assets/graphics/backgroundFrame.png"] = boardFrame;
    // winBorder draws a single frame, so it is wrapped by sheetPainter into a painter for the
    // whole sheet; the other entries here take the full picture at once.
    r["assets/graphics/border.png"] = sheetPainter(winBorder);

    // Pop-ups and overlays.
    r["assets/graphics/freeSpins.png"] = freeSpinsPopup;
    r["assets/graphics/freeSpinsWon.png"] = freeSpinsWonPopup;
    r["assets/graphics/megaWin.png"] = megaWinPopup;
    r["assets/graphics/unlock.png"] = levelUpPopup;
    r["assets/graphics/bonusGame.png"] = bonusGameTitle;
    r["assets/graphics/optionsBackground.png"] = optionsPanel;
    r["assets/graphics/on.png"] = toggle(true);
    r["assets/graphics/off.png"] = toggle(false);
    r["assets/graphics/buyCoins.png"] = shopPicture(false);
    r["assets/graphics/buyGems.png"] = shopPicture(true);
    r["assets/graphics/advertisementBuy.png"] = specialOffer;
}

} // namespace art
