#pragma once
// Drawing helpers over cairo shared by every picture of the generator:
// colours, gradients, rounded shapes, blurred shadows and glows, the game
// font and glossy buttons. Everything is deterministic: no clock, no global
// random state; callers that want variety pass a seeded `Rng`.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace paint {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// 0xRRGGBB.
Rgb hex(std::uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);  // towards white
Rgb darken(Rgb c, double t);   // towards black

void setSource(cairo_t* cr, Rgb c, double alpha = 1.0);

struct Stop {
    double offset;
    Rgb color;
    double alpha = 1.0;
};
// Sets a linear gradient from (x0, y0) to (x1, y1) as the source.
void linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
// Sets a radial gradient centred at (cx, cy) from radius r0 to r1 as the source.
void radial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops);

// Paths (they only build the path; the caller fills or strokes).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// A path drawing callback, used for shadows and glows.
using PathFn = std::function<void(cairo_t*)>;

// Fills `path` in black, blurs it by `blur` pixels and paints it offset by
// (dx, dy) at `alpha`, beneath whatever the caller draws next.
void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha);
// The same in a colour and without offset: a halo around the shape.
void glow(cairo_t* cr, const PathFn& path, Rgb color, double blur, double alpha);
// Fades the outermost `ramp` pixels of every frameWidth × frameHeight cell of
// an ARGB32 surface to transparent, so no picture ends on a hard edge.
void fadeEdges(cairo_surface_t* surface, int frameWidth, int frameHeight, int ramp);
// Blurs an ARGB32 image surface in place (three box passes, about a Gaussian).
void blurSurface(cairo_surface_t* surface, int radius);

// Small deterministic generator (splitmix64), so pictures never depend on a
// library's distribution code.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                      // [0, 1)
    double range(double lo, double hi);    // [lo, hi)
    int below(int n);                      // 0 .. n - 1
private:
    std::uint64_t state_;
};

// ---- Text in the game font ------------------------------------------------

// Loads the game font file once per thread; must be called before any text
// is drawn (the generator calls it with the path given on its command line).
void setFontFile(const std::string& path);
const std::string& fontFile();

struct TextStyle {
    double size = 20;
    Rgb top = hex(0xffffff);     // fill gradient, top to bottom
    Rgb bottom = hex(0xffffff);
    Rgb outline = hex(0x000000);
    double outlineWidth = 0;     // 0: no outline
    double shadowAlpha = 0.5;    // soft drop shadow; 0: none
    double shadowOffset = 2;
    double maxWidth = 0;         // shrink to fit when > 0
    double xStretch = 1;         // horizontal squeeze or stretch of the glyphs
    bool gloss = false;          // light band over the upper half
};

// The words a painter draws, at the em they were drawn at in the picture's
// own pixels (after shrinking to fit and any scale the painter set). The
// game's readability check paints a picture with a log set to learn what a
// player has to read in it; the generator never sets one.
struct DrawnText {
    std::string text;
    double em = 0;
    double x = 0, y = 0; // where it was drawn on the surface (a sheet's frame holds it)
};
// Every text drawn on this thread is appended to `log` while it is set (nullptr: off).
void logDrawnTexts(std::vector<DrawnText>* log);

// Draws `text` centred on (cx, cy) (visual centre of the ink).
void text(cairo_t* cr, std::string_view utf8, double cx, double cy, const TextStyle& style);
// Left-aligned at x, vertically centred on cy; returns the advance width.
double textLeft(cairo_t* cr, std::string_view utf8, double x, double cy, const TextStyle& style);
// Width of `text` at `size` (without outline).
double textWidth(cairo_t* cr, std::string_view utf8, double size);

// Thousands separators: 4000000000 -> "4,000,000,000".
std::string comma(std::int64_t value);
// A price with two decimals, e.g. 9.99 -> "$9.99".
std::string price(double value);

// ---- Composite pieces -------------------------------------------------------

// A glossy pill or rounded button body filling (x, y, w, h). Pressed: darker,
// inset, highlight dimmed; the caller offsets the label by pressedOffset.
void glossyBody(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base, bool pressed);
constexpr double pressedOffset = 2.0;
// A round glossy body (a disc) of radius r at (cx, cy).
void glossyDisc(cairo_t* cr, double cx, double cy, double r, Rgb base, bool pressed);

// A gold coin of radius r; a faceted gem of radius r in `color`.
void coin(cairo_t* cr, double cx, double cy, double r);
void gem(cairo_t* cr, double cx, double cy, double r, Rgb color);
// A shining gold star.
void goldStar(cairo_t* cr, double cx, double cy, double r);
// A four-point sparkle of radius r.
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb color, double alpha);
// A gold frame (bevelled rounded rectangle outline) of stroke width `width`.
void goldFrame(cairo_t* cr, double x, double y, double w, double h, double radius, double width);

// Gold text style used by titles and numbers.
TextStyle goldTitle(double size);

} // namespace paint
