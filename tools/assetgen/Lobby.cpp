// The lobby's pictures (assets/menupage) and the cross-promotion pictures
// (assets/advertising), which carry neutral art of our own only.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Themes.h"

#include "app/GameTables.h"

#include <cmath>
#include <string>

namespace art {

using namespace paint;

namespace {

// Strokes whatever path is current on the context. Cairo drops the path after a stroke, so a shape
// that needs both a fill and an outline must be filled with cairo_fill_preserve first or built
// again. The width, joins and caps stay set on the context until a cairo_restore undoes them.
void strokePath(cairo_t* cr, Rgb c, double width, double a = 1) {
    setSource(cr, c, a);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Works from back to front: the gradient covers the picture, rays and arches go over it, and the
// floor is painted across the arches' legs, which run down to the bottom edge. The sparkles come
// last so that they lie on everything.
void hallBackground(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    linear(cr, 0, 0, 0, h, {{0, hex(0x12042e)}, {0.6, hex(0x4a0a6a)}, {1, hex(0x1a0430)}});
    cairo_paint(cr);
    // Spotlight rays from above.
    for (int i = 0; i < 9; ++i) {
        // The nine rays start between 5% of the width (i = 0) and about 95% (i = 8, 0.05 + 0.896).
        const double x = w * (0.05 + i * 0.112);
        cairo_move_to(cr, x - 8, 0);
        cairo_line_to(cr, x + 8, 0);
        // The right foot spreads by 70, 90 or 110 pixels and the left by 70 or 90. With periods of
        // three and two the shapes repeat only after six rays: ray 5 reaches 110 to the right and
        // 90 to the left.
        cairo_line_to(cr, x + 70 + (i % 3) * 20, h);
        cairo_line_to(cr, x - 70 - (i % 2) * 20, h);
        cairo_close_path(cr);
        // The light fades to nothing at the bottom edge, so the rays have no visible lower end.
        linear(cr, 0, 0, 0, h, {{0, hex(0xffe0ff), 0.22}, {1, hex(0xffe0ff), 0}});
        cairo_fill(cr);
    }
    // Arches with light bulbs.
    for (int i = 0; i < 6; ++i) {
        // Six equal bays, each arch 14 pixels narrower than its bay, which leaves 7 free on either
        // side. The half circle's centre sits half an arch width below top, so the crown comes out
        // exactly at y = 70.
        const double cx = w * (i + 0.5) / 6, top = 70, ww = w / 6 - 14;
        cairo_move_to(cr, cx - ww / 2, h);
        cairo_line_to(cr, cx - ww / 2, top + ww / 2);
        // Cairo's y axis points down, so going from pi to 2 pi runs from the left leg over the
        // crown to the right leg. The path is left open at the foot, and no line is stroked along
        // the bottom.
        cairo_arc(cr, cx, top + ww / 2, ww / 2, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + ww / 2, h);
        strokePath(cr, hex(0xd89a20), 5, 0.7);
        // Thirteen bulbs in steps of 15 degrees, with both ends of the half circle included. At k
        // = 6 the angle is 1.5 pi, which puts the bulb on the crown at y = top.
        for (int k = 0; k <= 12; ++k) {
            const double a = M_PI + k * M_PI / 12;
            const double x = cx + ww / 2 * std::cos(a), y = top + ww / 2 + ww / 2 * std::sin(a);
            radial(cr, x, y, 0, 5, {{0, hex(0xfffbe0)}, {0.5, hex(0xffd060), 0.8}, {1, hex(0xffa000), 0}});
            ellipse(cr, x, y, 5, 5);
            cairo_fill(cr);
        }
    }
    // Floor with a reflection.
    cairo_rectangle(cr, 0, h * 0.78, w, h * 0.22);
    linear(cr, 0, h * 0.78, 0, h, {{0, hex(0x6a1a8a)}, {1, hex(0x14041e)}});
    cairo_fill(cr);
    // The fixed seed gives the same scatter each time the picture is drawn.
    Rng rng(23);
    for (int i = 0; i < 60; ++i)
        sparkle(cr, rng.range(0, w), rng.range(0, h), rng.range(2, 6), hex(0xffe8ff), rng.range(0.3, 0.8));
}

// Paints only the two bars and their gold lines. The band between them receives nothing but the
// bars' soft shadow.
void lobbyFrame(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height;
    // The edges of the bars are fixed pixels, not shares of the height. A taller picture only
    // makes the lower bar deeper, and the height must exceed 292 for that bar to exist.
    const double top = 34, bottom = 292;
    // The path function draws on the context it is handed, not on cr, and builds both bars as one
    // path so that they share a single shadow.
    softShadow(cr, [&](cairo_t* c) {
        cairo_rectangle(c, 0, 0, w, top);
        cairo_rectangle(c, 0, bottom, w, h - bottom);
    }, 0, 0, 10, 0.8);
    cairo_rectangle(cr, 0, 0, w, top);
    linear(cr, 0, 0, 0, top, {{0, hex(0x4a2488)}, {1, hex(0x1a0840)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, bottom, w, h - bottom);
    linear(cr, 0, bottom, 0, h, {{0, hex(0x2a1058)}, {1, hex(0x0c0420)}});
    cairo_fill(cr);
    // Both lines lie inside their bars, along the inner edges: the upper one covers y 31 to 34,
    // the lower one 292 to 295.
    for (double y : {top - 3.0, bottom}) {
        cairo_rectangle(cr, 0, y, w, 3);
        linear(cr, 0, y, 0, y + 3, {{0, hex(0xfff2a8)}, {1, hex(0xa86a10)}});
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 0, w, top * 0.45);
    setSource(cr, {1, 1, 1}, 0.08);
    cairo_fill(cr);
}

// A carousel tile: a card showing the machine's scenery, icon and name.
void machineTile(cairo_t* cr, const assets::AssetEntry& e, const Theme& theme, int iconIndex) {
    const double w = e.width, h = e.height, m = 10, r = 30;
    // One function builds the card's outline for both the shadow and the clip, so the two cannot
    // drift apart when the margin or the radius changes.
    auto card = [&](cairo_t* c) { roundedRect(c, m, m, w - 2 * m, h - 2 * m, r); };
    softShadow(cr, card, 0, 6, 14, 0.7);
    // A cairo clip can only be narrowed, so the outer save and restore is what lifts it again. The
    // icon, the frame and the title further down are drawn without it.
    cairo_save(cr);
    card(cr);
    cairo_clip(cr);
    cairo_save(cr);
    // The scenery is laid out 760 wide and moved 200 to the left, so the tile shows its part from
    // x = 200 to 200 + w. The inner restore undoes the shift but keeps the card's clip.
    cairo_translate(cr, -200, 0);
    drawScenery(cr, theme, 760, h, false);
    cairo_restore(cr);
    // Darken the lower part so the title reads.
    linear(cr, 0, h * 0.55, 0, h, {{0, {0, 0, 0}, 0}, {1, {0, 0, 0}, 0.75}});
    cairo_paint(cr);
    // This glow shares its centre, 42% down, with the big icon drawn later; move both together.
    radial(cr, w / 2, h * 0.42, 0, w * 0.5, {{0, hex(0xfff6c0), 0.55}, {1, hex(0xfff6c0), 0}});
    cairo_paint(cr);
    cairo_restore(cr);
    // The big icon: for Olvex its glass slipper, for the others their top symbol.
    drawThemeIcon(cr, theme, iconIndex, w / 2, h * 0.42, w * 0.62);
    goldFrame(cr, m, m, w - 2 * m, h - 2 * m, r, 10);
    // Title plate.
    roundedRect(cr, 40, h - 120, w - 80, 64, 32);
    // The plate runs from h - 120 to h - 56. Its corner radius of 32 is half its height, which
    // gives round ends.
    linear(cr, 0, h - 120, 0, h - 56, {{0, lighten(theme.primary, 0.2)}, {1, darken(theme.primary, 0.5)}});
    cairo_fill(cr);
    goldFrame(cr, 40, h - 120, w - 80, 64, 32, 4);
    TextStyle title = goldTitle(52);
    // The plate is w - 80 wide, so this limit leaves 20 pixels free at each end of the title.
    title.maxWidth = w - 120;
    text(cr, theme.title, w / 2, h - 89, title);
    TextStyle tag{.size = 28, .top = hex(0xffffff), .bottom = hex(0xffe8c0), .outline = hex(0x1a0a20),
                  .outlineWidth = 3, .shadowAlpha = 0.5, .maxWidth = w - 70};
    text(cr, theme.tagline, w / 2, h - 34, tag);
}

// Uses the same margin, corner radius, shadow and frame as machineTile, so that this card matches
// its neighbours in outline.
void comingSoonTile(cairo_t* cr, const assets::AssetEntry& e) {
    const double w = e.width, h = e.height, m = 10, r = 30;
    auto card = [&](cairo_t* c) { roundedRect(c, m, m, w - 2 * m, h - 2 * m, r); };
    softShadow(cr, card, 0, 6, 14, 0.7);
    card(cr);
    linear(cr, 0, 0, 0, h, {{0, hex(0x3a2a6a)}, {1, hex(0x140a30)}});
    cairo_fill(cr);
    Rng rng(29);
    // The sparkles are scattered over the whole picture, margin included; the clip cuts off what
    // falls outside the card.
    cairo_save(cr);
    card(cr);
    cairo_clip(cr);
    for (int i = 0; i < 30; ++i) sparkle(cr, rng.range(0, w), rng.range(0, h), rng.range(3, 9), {1, 1, 1}, rng.range(0.3, 0.8));
    cairo_restore(cr);
    goldFrame(cr, m, m, w - 2 * m, h - 2 * m, r, 10);
    // A padlock.
    const double cx = w / 2, cy = h * 0.4;
    // The shackle is stroked before the body is drawn. Both its ends sit on the body's top edge at
    // cy - 20, and the body then covers the half of each round cap that reaches below it.
    cairo_arc(cr, cx, cy - 20, 42, M_PI, 2 * M_PI);
    strokePath(cr, hex(0xc8c8d8), 16);
    softShadow(cr, [&](cairo_t* c) { roundedRect(c, cx - 62, cy - 20, 124, 100, 16); }, 0, 4, 8, 0.6);
    roundedRect(cr, cx - 62, cy - 20, 124, 100, 16);
    linear(cr, 0, cy - 20, 0, cy + 80, {{0, hex(0xfff0a0)}, {1, hex(0xb07808)}});
    cairo_fill(cr);
    // The keyhole is a disc with a slot below it. A fill uses up the path but not the source, so
    // the slot takes the same dark colour without setting it again.
    ellipse(cr, cx, cy + 22, 12, 12);
    setSource(cr, hex(0x3a1a00));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 5, cy + 26, 10, 26);
    cairo_fill(cr);
    TextStyle title = goldTitle(50);
    title.maxWidth = w - 80;
    text(cr, "COMING", w / 2, h - 120, title);
    text(cr, "SOON", w / 2, h - 66, title);
}

// Neutral art for the other games of the studio: dice, cards and coins.
void moreGamesArt(cairo_t* cr, double w, double h, Rgb base, std::uint64_t seed) {
    // Takes a plain size instead of an asset entry and fills whatever clip is in force. That lets
    // fullPage use it for a whole picture and promoTile for the inside of its card.
    linear(cr, 0, 0, w, h, {{0, lighten(base, 0.2)}, {1, darken(base, 0.6)}});
    cairo_paint(cr);
    // Sixteen wedges, 22.5 degrees apart and 0.16 radians wide, fan out from a point 45% down.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        cairo_move_to(cr, w / 2, h * 0.45);
        cairo_line_to(cr, w / 2 + w * std::cos(a - 0.08), h * 0.45 + w * std::sin(a - 0.08));
        cairo_line_to(cr, w / 2 + w * std::cos(a + 0.08), h * 0.45 + w * std::sin(a + 0.08));
        cairo_close_path(cr);
        setSource(cr, {1, 1, 1}, 0.08);
        cairo_fill(cr);
    }
    Rng rng(seed);
    // Two dice.
    for (int d = 0; d < 2; ++d) {
        // The side is 22% of the shorter edge, so a 200 by 300 picture gets dice of 44. The first
        // die's left edge is at 18% of the width, the second's at 55%.
        const double s = std::min(w, h) * 0.22, x = w / 2 + (d ? 0.05 : -0.32) * w, y = h * (d ? 0.28 : 0.34);
        cairo_save(cr);
        // Moving the origin to the die's centre makes the rotation turn it in place, and lets the
        // pips be given as offsets from the middle.
        cairo_translate(cr, x + s / 2, y + s / 2);
        cairo_rotate(cr, d ? 0.3 : -0.25);
        softShadow(cr, [&](cairo_t* c) { roundedRect(c, -s / 2, -s / 2, s, s, s * 0.18); }, 0, 4, 8, 0.6);
        roundedRect(cr, -s / 2, -s / 2, s, s, s * 0.18);
        linear(cr, 0, -s / 2, 0, s / 2, {{0, hex(0xffffff)}, {1, hex(0xd0d0e0)}});
        cairo_fill(cr);
        const int pips = d ? 5 : 3;
        const double p = s * 0.27;
        // The order matters because only the first few spots are used. Three pips take the centre
        // and one diagonal; five add the other diagonal.
        const double spots[5][2] = {{0, 0}, {-p, -p}, {p, p}, {-p, p}, {p, -p}};
        for (int k = 0; k < pips; ++k) {
            ellipse(cr, spots[k][0], spots[k][1], s * 0.08, s * 0.08);
            setSource(cr, hex(0xd01830));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // The coins stay in the lower 45% of the picture and are drawn after the dice, so they may
    // overlap them. Coins and sparkles share one generator, so changing the number of coins also
    // moves the sparkles.
    for (int i = 0; i < 18; ++i) coin(cr, rng.range(0, w), rng.range(h * 0.55, h), rng.range(8, 16));
    for (int i = 0; i < 14; ++i) sparkle(cr, rng.range(0, w), rng.range(0, h), rng.range(4, 10), {1, 1, 1}, 0.9);
}

void fullPage(cairo_t* cr, const assets::AssetEntry& e, Rgb base, std::uint64_t seed) {
    const double w = e.width, h = e.height;
    // The art has to come first because it paints over the full area.
    moreGamesArt(cr, w, h, base, seed);
    TextStyle title = goldTitle(58);
    title.maxWidth = w - 60;
    text(cr, "MORE GAMES", w / 2, h * 0.68, title);
    TextStyle sub{.size = 22, .top = hex(0xffffff), .bottom = hex(0xffe8c0), .outline = hex(0x1a0a20),
                  .outlineWidth = 3, .shadowAlpha = 0.5, .maxWidth = w - 60};
    text(cr, "Tap to discover another game of ours", w / 2, h * 0.86, sub);
}

// `paid`: the tile after its coins were paid, which promises none any more.
void promoTile(cairo_t* cr, const assets::AssetEntry& e, Rgb base, std::uint64_t seed, bool paid = false) {
    const double w = e.width, h = e.height, m = 10, r = 30;
    auto card = [&](cairo_t* c) { roundedRect(c, m, m, w - 2 * m, h - 2 * m, r); };
    softShadow(cr, card, 0, 6, 14, 0.7);
    cairo_save(cr);
    card(cr);
    cairo_clip(cr);
    // The art paints without regard to the card's shape, and the clip set just before confines it.
    moreGamesArt(cr, w, h, base, seed);
    cairo_restore(cr);
    goldFrame(cr, m, m, w - 2 * m, h - 2 * m, r, 10);
    TextStyle title = goldTitle(50);
    title.maxWidth = w - 80;
    text(cr, "MORE", w / 2, h * 0.62, title);
    text(cr, "GAMES", w / 2, h * 0.62 + 50, title);
    glossyBody(cr, 50, h - 96, w - 100, 50, 25, paid ? hex(0x6a5a9a) : hex(0x22b14c), false);
    TextStyle bonus{.size = 26, .top = hex(0xffffff), .bottom = hex(0xfff0c8), .outline = paid ? hex(0x2a1a4a) : hex(0x0a4a18),
                    .outlineWidth = 3, .shadowAlpha = 0.4, .maxWidth = w - 130};
    // The amount is read from app::Promotions when the picture is drawn, so a change of the bonus
    // reaches the picture only once it is generated again.
    text(cr, paid ? std::string("COINS COLLECTED") : "+" + comma(app::Promotions::advertBonusAmount) + " COINS",
         w / 2, h - 72, bonus);
}

using IconFn = std::function<void(cairo_t*, double, double, double)>;

// The returned painter runs later and captures by value. For the label that copies only the view,
// not the characters, so the text must outlive the painter; the string literals passed by addLobby
// do.
Painter lobbyButton(std::string_view label, Rgb base, bool pressed, IconFn icon) {
    return [=](cairo_t* cr, const assets::AssetEntry& e) {
        const double w = e.width, h = e.height, m = 4;
        glossyBody(cr, m, m, w - 2 * m, h - 2 * m - 2, (h - 2 * m) * 0.45, base, pressed);
        // Icon and label move by the same amount when pressed, so they stay aligned on the
        // button's face.
        const double dy = pressed ? pressedOffset : 0;
        icon(cr, m + h * 0.48, h / 2 - 1 + dy, h * 0.6);
        // The label's limit leaves room for the icon on the left. On a button of 200 by 60 it is
        // 200 - 63 - 12 = 125 pixels.
        TextStyle style{.size = h * 0.36, .top = hex(0xffffff), .bottom = hex(0xfff0c8), .outline = darken(base, 0.65),
                        .outlineWidth = h * 0.06, .shadowAlpha = 0.45, .shadowOffset = 2,
                        .maxWidth = w - h * 1.05 - 12};
        // Centres the label in the space right of the icon, not on the button. For 200 by 60 that
        // space runs from 58 to 196, and its middle is 127.
        text(cr, label, (m + h * 0.9 + w - m) / 2, h / 2 - 1 + dy, style);
    };
}

} // namespace

// Enters a painter under the path of each picture; nothing is drawn here. The themes are looked up
// inside the lambdas, when the picture is painted.
void addLobby(Registry& r) {
    r["assets/menupage/background.png"] = hallBackground;
    r["assets/menupage/lobbyFrame.png"] = lobbyFrame;
    r["assets/menupage/tavik.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { machineTile(cr, e, themeOf("tavik"), 0); };
    r["assets/menupage/rumel.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { machineTile(cr, e, themeOf("rumel"), 0); };
    r["assets/menupage/skorra.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { machineTile(cr, e, themeOf("skorra"), 0); };
    // The file name differs from the theme's name here, and icon 1 is used where the other three
    // tiles use icon 0.
    r["assets/menupage/slipper.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { machineTile(cr, e, themeOf("olvex"), 1); };
    r["assets/menupage/comingSoon.png"] = comingSoonTile;
    r["assets/menupage/star.png"] = [](cairo_t* cr, const assets::AssetEntry& e) {
        sparkle(cr, e.width / 2.0, e.height / 2.0, e.width * 0.5, hex(0xfff6d0), 1.0);
    };

    // An icon function gets its centre and the side s of a square box. The five icons here stay
    // within s / 2 of the centre, so they can be exchanged freely.
    const IconFn coinIcon = [](cairo_t* cr, double cx, double cy, double s) { coin(cr, cx, cy, s * 0.5); };
    const IconFn videoIcon = [](cairo_t* cr, double cx, double cy, double s) {
        glossyDisc(cr, cx, cy, s * 0.5, hex(0xd8283a), false);
        // The triangle reaches further right (0.24) than left (0.14), which puts its centre of
        // gravity almost on the disc's centre. Centring its extent would make it look shifted to
        // the left.
        cairo_move_to(cr, cx - s * 0.14, cy - s * 0.22);
        cairo_line_to(cr, cx + s * 0.24, cy);
        cairo_line_to(cr, cx - s * 0.14, cy + s * 0.22);
        cairo_close_path(cr);
        setSource(cr, hex(0xffffff));
        cairo_fill(cr);
    };
    const IconFn giftIcon = [](cairo_t* cr, double cx, double cy, double s) {
        for (int i = 0; i < 3; ++i) coin(cr, cx - s * 0.2 + i * s * 0.2, cy + s * 0.1 - (i % 2) * s * 0.2, s * 0.3);
    };
    const IconFn worldIcon = [](cairo_t* cr, double cx, double cy, double s) {
        ellipse(cr, cx, cy, s * 0.45, s * 0.45);
        radial(cr, cx - s * 0.15, cy - s * 0.15, 1, s * 0.5, {{0, hex(0x8ae0ff)}, {1, hex(0x1a5ab0)}});
        cairo_fill(cr);
        // Both patches of land go into one path and are filled together.
        ellipse(cr, cx - s * 0.1, cy - s * 0.05, s * 0.18, s * 0.12);
        ellipse(cr, cx + s * 0.18, cy + s * 0.15, s * 0.12, s * 0.1);
        setSource(cr, hex(0x3ac050));
        cairo_fill(cr);
        // The fill used up the disc's path, so the outline needs it built again.
        ellipse(cr, cx, cy, s * 0.45, s * 0.45);
        strokePath(cr, hex(0xffffff), 1.5);
    };
    const IconFn diceIcon = [](cairo_t* cr, double cx, double cy, double s) {
        roundedRect(cr, cx - s * 0.4, cy - s * 0.4, s * 0.8, s * 0.8, s * 0.15);
        linear(cr, 0, cy - s * 0.4, 0, cy + s * 0.4, {{0, hex(0xffffff)}, {1, hex(0xd0d0e0)}});
        cairo_fill(cr);
        const double p = s * 0.2;
        // The pairs all hold doubles; a plain 0 in the middle one would give it another type, and
        // the list would no longer compile.
        for (auto [dx, dy] : {std::pair{-p, -p}, std::pair{0.0, 0.0}, std::pair{p, p}}) {
            ellipse(cr, cx + dx, cy + dy, s * 0.07, s * 0.07);
            setSource(cr, hex(0xd01830));
            cairo_fill(cr);
        }
    };
    // One pass makes the normal pictures, the other the pressed ones, whose names carry "Click"
    // before the extension.
    for (bool p : {false, true}) {
        const std::string c = p ? "Click" : "";
        r["assets/menupage/lobbyBuyCoins" + c + ".png"] = lobbyButton("BUY COINS", hex(0x22b14c), p, coinIcon);
        r["assets/menupage/lobbyFreeCoins" + c + ".png"] = lobbyButton("FREE VIDEO", hex(0x7a3ad0), p, videoIcon);
        r["assets/menupage/lobbyCollectFreeCoins" + c + ".png"] = lobbyButton("COLLECT", hex(0xe8a818), p, giftIcon);
        r["assets/menupage/lobbyNextWorld" + c + ".png"] = lobbyButton("NEW GAME", hex(0x2a78e0), p, worldIcon);
        r["assets/menupage/lobbyMoreGames" + c + ".png"] = lobbyButton("MORE GAMES", hex(0xf08a14), p, diceIcon);
        // The loop variable is captured by value because the painter runs after the loop has
        // ended.
        r["assets/menupage/lobbyStar" + c + ".png"] = [p](cairo_t* cr, const assets::AssetEntry& e) {
            const double s = e.width;
            glossyDisc(cr, s / 2, s / 2 - 1, s / 2 - 4, hex(0xd8283a), p);
            goldStar(cr, s / 2, s / 2 - 1 + (p ? pressedOffset : 0), s * 0.3);
        };
    }

    r["assets/advertising/velloraFullPage.jpg"] = [](cairo_t* cr, const assets::AssetEntry& e) { fullPage(cr, e, hex(0x2a6ad0), 101); };
    r["assets/advertising/quillonFullPage.jpg"] = [](cairo_t* cr, const assets::AssetEntry& e) { fullPage(cr, e, hex(0xd0306a), 102); };
    r["assets/advertising/velloraMenuIcon.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { promoTile(cr, e, hex(0x2a6ad0), 103); };
    r["assets/advertising/quillonMenuIcon.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { promoTile(cr, e, hex(0xd0306a), 104); };
    // The paid tiles repeat the colour and seed of the unpaid ones, so the scene stays the same
    // and only the plate with its words changes when one replaces the other.
    r["assets/advertising/velloraMenuIconPaid.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { promoTile(cr, e, hex(0x2a6ad0), 103, true); };
    r["assets/advertising/quillonMenuIconPaid.png"] = [](cairo_t* cr, const assets::AssetEntry& e) { promoTile(cr, e, hex(0xd0306a), 104, true); };
}

} // namespace art
