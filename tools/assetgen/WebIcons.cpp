#include "tools/assetgen/WebIcons.h"

#include "tools/assetgen/Paint.h"

#include <cairo.h>

#include <cmath>
#include <system_error>

namespace assetgen {

namespace {

using namespace paint;

// The hall's night purple behind a gold coin marked with the game's initial.
// `inset` keeps the coin inside the safe zone of a maskable icon; a round
// cornered tile otherwise.
void icon(cairo_t* cr, double size, bool fullBleed) {
    if (!fullBleed) {
        roundedRect(cr, 0, 0, size, size, size * 0.2);
        cairo_clip(cr);
    }
    linear(cr, 0, 0, 0, size, {{0, hex(0x12042e)}, {0.6, hex(0x4a0a6a)}, {1, hex(0x1a0430)}});
    cairo_paint(cr);
    radial(cr, size / 2, size * 0.45, 0, size * 0.6, {{0, hex(0xffe0ff), 0.35}, {1, hex(0xffe0ff), 0}});
    cairo_paint(cr);
    const double r = size * (fullBleed ? 0.3 : 0.38);
    coin(cr, size / 2, size / 2, r);
    TextStyle style = goldTitle(r * 1.25);
    style.top = hex(0xfff6d0);
    style.bottom = hex(0xb86e10);
    style.outline = hex(0x5a2a00);
    style.outlineWidth = std::max(1.0, r * 0.05);
    style.shadowOffset = r * 0.03;
    text(cr, "M", size / 2, size / 2, style);
}

// The loading screen's title: coins and stars around the game's name in
// gold, on nothing (the page paints the night purple and its glow beneath).
void loadingTitle(cairo_t* cr, double w, double h) {
    const double r = h * 0.2;
    coin(cr, w * 0.09, h * 0.5, r);
    coin(cr, w * 0.91, h * 0.5, r);
    goldStar(cr, w * 0.2, h * 0.2, h * 0.09);
    goldStar(cr, w * 0.8, h * 0.8, h * 0.09);
    sparkle(cr, w * 0.3, h * 0.85, h * 0.07, hex(0xfff6d0), 0.9);
    sparkle(cr, w * 0.72, h * 0.14, h * 0.06, hex(0xfff6d0), 0.9);
    TextStyle style = goldTitle(h * 0.42);
    style.outline = hex(0x5a2a00);
    style.outlineWidth = h * 0.02;
    style.shadowOffset = h * 0.02;
    style.maxWidth = w * 0.66;
    style.gloss = true;
    text(cr, "Morvane Casino", w / 2, h * 0.5, style);
}

} // namespace

std::string drawWebIcons(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    struct Icon {
        const char* file;
        int size;
        bool fullBleed;
    };
    for (const Icon& i : {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
                          Icon{"icon-maskable-512.png", 512, true}}) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, i.size, i.size);
        cairo_t* cr = cairo_create(s);
        icon(cr, i.size, i.fullBleed);
        cairo_destroy(cr);
        const std::string file = (dir / i.file).string();
        const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(s);
        if (!ok) return "cannot write " + file;
    }
    // Shown at most 60vmin wide: 960 px covers a phone at dpr 3 (390 CSS px
    // high) without drawing more than the screen can show.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 240);
    cairo_t* cr = cairo_create(s);
    loadingTitle(cr, 960, 240);
    cairo_destroy(cr);
    const std::string file = (dir / "loading-title.png").string();
    const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) return "cannot write " + file;
    return {};
}

} // namespace assetgen
