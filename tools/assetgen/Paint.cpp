/*
 * Draws artwork with cairo: colours, gradients, basic shapes, blurred shadows, text, and finished
 * pieces such as buttons, coins and gems built from them. Shape helpers only append to the current
 * path and gradient helpers only set the source, so a caller combines the two and then fills or
 * strokes. Shadows and glows are rendered on a scratch surface, blurred and composited in device
 * pixels, which clears the current path. Text uses a font face opened once per thread from a
 * shared file name, so setFontFile() has to run before the first text is measured or drawn.
 */
#include "tools/assetgen/Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace paint {

Rgb hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

void setSource(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

namespace {
void applyPattern(cairo_t* cr, cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.alpha);
    // The context takes its own reference here, so the destroy below only drops the one from
    // creation; in the other order the pattern would be gone before it was set. Callers hand over
    // a fresh pattern and must not use it afterwards.
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}
} // namespace

void linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    applyPattern(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void radial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops) {
    applyPattern(cr, cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1), stops);
}

// The radius is cut to half the shorter side: w 100, h 40 and r 30 give 20, a pill shape. The arcs
// run clockwise from the top right corner and cairo joins them with straight edges.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner vertices alternate, 36 degrees apart for five points. The -M_PI / 2 puts
        // the first tip straight up.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would make the matrix singular and put the context into an error state, after
    // which it draws nothing more.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path points are already fixed, so restoring the matrix now keeps a later stroke evenly
    // wide instead of squashed with the circle.
    cairo_restore(cr);
}

// Three box blurs in a row come close to a Gaussian. The blur works in place on 4-byte pixels and
// counts everything outside the surface as zero, so content needs an empty margin if it is not to
// fade at the border.
void blurSurface(cairo_surface_t* surface, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<int> line(std::max(w, h) * 4);
    std::vector<int> sums(4);
    const int window = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        // Horizontal.
        for (int y = 0; y < h; ++y) {
            unsigned char* row = data + y * stride;
            // The output overwrites the row while the window still needs the old values behind it,
            // so the sums read from a copy.
            for (int x = 0; x < w * 4; ++x) line[x] = row[x];
            std::fill(sums.begin(), sums.end(), 0);
            // Keeps a running sum over x - radius to x + radius: one pixel enters and one leaves
            // per step. Starting left of the row fills the window before the first write. With
            // radius 2, pixel 0 gets the sum of pixels 0 to 2 divided by 5. The sum never exceeds
            // 255 * window, so the cast cannot wrap.
            for (int x = -radius - 1; x < w + radius; ++x) {
                const int add = x + radius, sub = x - radius - 1;
                for (int c = 0; c < 4; ++c) {
                    if (add >= 0 && add < w) sums[c] += line[add * 4 + c];
                    if (sub >= 0 && sub < w) sums[c] -= line[sub * 4 + c];
                    if (x >= 0 && x < w) row[x * 4 + c] = static_cast<unsigned char>(sums[c] / window);
                }
            }
        }
        // Vertical.
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < 4; ++c) line[y * 4 + c] = data[y * stride + x * 4 + c];
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = -radius - 1; y < h + radius; ++y) {
                const int add = y + radius, sub = y - radius - 1;
                for (int c = 0; c < 4; ++c) {
                    if (add >= 0 && add < h) sums[c] += line[add * 4 + c];
                    if (sub >= 0 && sub < h) sums[c] -= line[sub * 4 + c];
                    if (y >= 0 && y < h)
                        data[y * stride + x * 4 + c] = static_cast<unsigned char>(sums[c] / window);
                }
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Treats the surface as a sheet of equal frames and fades each one towards its own four borders,
// so neighbouring frames meet at transparent pixels. The factors multiply, so a second call fades
// the ramp further.
void fadeEdges(cairo_surface_t* surface, int frameWidth, int frameHeight, int ramp) {
    if (ramp < 1 || frameWidth < 1 || frameHeight < 1) return;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        const int fy = y % frameHeight, dy = std::min(fy, frameHeight - 1 - fy);
        for (int x = 0; x < w; ++x) {
            const int fx = x % frameWidth, d = std::min({dy, fx, frameWidth - 1 - fx});
            if (d >= ramp) {
                // In a 64 pixel frame with ramp 8, x moves from column 8 by 47 to 55, and the
                // loop's increment makes it 56, where the distance is 7 again. The step is never
                // negative, because d >= ramp means fx is at most frameWidth - 1 - ramp.
                x += frameWidth - ramp - fx - 1;  // on to the frame's right-hand ramp
                continue;
            }
            // Smoothstep from 0 on the border pixel to 1 at `ramp` pixels in;
            // premultiplied, so every channel scales alike.
            const double t = static_cast<double>(d) / ramp, f = t * t * (3 - 2 * t);
            unsigned char* p = data + y * stride + x * 4;
            for (int c = 0; c < 4; ++c) p[c] = static_cast<unsigned char>(p[c] * f);
        }
    }
    cairo_surface_mark_dirty(surface);
}

namespace {
// Renders `path` filled with `color` on a scratch surface covering the
// path's device-space extents plus the blur margin, then blurs it. Returns
// the surface and its device-space origin.
struct Mask {
    // There is no destructor to free this. paintInDeviceSpace() destroys it, so a mask is painted
    // once and then dropped.
    cairo_surface_t* surface = nullptr;
    int x = 0, y = 0;
};

// The path function runs twice, first on cr to measure and then on the scratch surface, so it has
// to give the same shape both times. blur is in device pixels and does not grow with the context's
// scale. The current path of cr is lost, because save and restore do not cover it.
Mask blurredMask(cairo_t* cr, const PathFn& path, Rgb color, double blur) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    // Extents in device space: transform the four corners.
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    double dx1 = 1e9, dy1 = 1e9, dx2 = -1e9, dy2 = -1e9;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        dx1 = std::min(dx1, xs[i]); dx2 = std::max(dx2, xs[i]);
        dy1 = std::min(dy1, ys[i]); dy2 = std::max(dy2, ys[i]);
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_restore(cr);
    // The three blur passes spread the shape by three times the radius. A blur of 6 gives radius
    // 3, a spread of 9 and a margin of 14, so nothing is cut off at the edge.
    const int margin = static_cast<int>(std::ceil(blur * 2)) + 2;
    Mask mask;
    mask.x = static_cast<int>(std::floor(dx1)) - margin;
    mask.y = static_cast<int>(std::floor(dy1)) - margin;
    const int w = std::max(1, static_cast<int>(std::ceil(dx2)) + margin - mask.x);
    const int h = std::max(1, static_cast<int>(std::ceil(dy2)) + margin - mask.y);
    mask.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* s = cairo_create(mask.surface);
    // The later call applies to the points first: the path goes through m to device space and is
    // then shifted to the mask's origin. Swapping the two calls would scale and turn the shift as
    // well.
    cairo_translate(s, -mask.x, -mask.y);
    cairo_transform(s, &m);
    path(s);
    setSource(s, color);
    cairo_fill(s);
    cairo_destroy(s);
    blurSurface(mask.surface, std::max(1, static_cast<int>(std::lround(blur / 2))));
    return mask;
}

void paintInDeviceSpace(cairo_t* cr, const Mask& mask, double dx, double dy, double alpha) {
    cairo_save(cr);
    // With the identity matrix a mask pixel is as large as a device pixel, and dx and dy count
    // device pixels too, whatever scale or rotation cr has.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, mask.surface, mask.x + dx, mask.y + dy);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(mask.surface);
}
} // namespace

void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha) {
    paintInDeviceSpace(cr, blurredMask(cr, path, {0, 0, 0}, blur), dx, dy, alpha);
}

void glow(cairo_t* cr, const PathFn& path, Rgb color, double blur, double alpha) {
    paintInDeviceSpace(cr, blurredMask(cr, path, color, blur), 0, 0, alpha);
}

// This is SplitMix64: the state advances by a fixed odd constant, and the shifts and
// multiplications mix it into the output. Equal starting states give equal sequences. The helpers
// below use one step per draw, so an added draw shifts all later ones.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// The top 53 bits fit a double exactly, and dividing by 2^53 gives a value from 0 up to but not
// including 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// n must be positive, since 0 would divide by zero. The result lies between 0 and n - 1.
int Rng::below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

// ---- Font -------------------------------------------------------------------

namespace {
// Read without a lock when a thread first uses the font, so set it before drawing threads start. A
// thread that already has its font open keeps it when the name changes.
std::string g_fontFile;

struct ThreadFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    ThreadFont() {
        if (g_fontFile.empty()) throw std::runtime_error("no font file set");
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType init failed");
        if (FT_New_Face(library, g_fontFile.c_str(), 0, &face) != 0)
            throw std::runtime_error("cannot open font " + g_fontFile);
        // The cairo face only refers to the FreeType face and does not free it, so the destructor
        // releases the three objects in reverse order.
        cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    ~ThreadFont() {
        // The cairo face may outlive this thread's surfaces only briefly; all
        // drawing of the thread is finished when it ends.
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

cairo_font_face_t* threadFace() {
    // Built on a thread's first call and destroyed when the thread ends. If the constructor
    // throws, the next call tries again.
    thread_local ThreadFont font;
    return font.cairoFace;
}

// Leaves the font, size and options set on cr. textWidth() saves and restores around this call;
// textPath() does not.
void selectFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, threadFace());
    cairo_set_font_size(cr, size);
    // Unhinted outlines so the output never depends on a hinting setting.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Unrounded metrics grow in proportion to the size, which fitSize() relies on when it scales
    // by a ratio.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Builds the path of `text` with its ink centred on (cx, cy) or left-aligned
// at x; returns the advance width in user units.
double textPath(cairo_t* cr, std::string_view utf8, double x, double cy, double size, double xStretch,
                bool centred) {
    const std::string s(utf8);
    selectFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_save(cr);
    cairo_translate(cr, x, cy);
    cairo_scale(cr, xStretch, 1);
    // Moves the start back by the centre of the ink box: a bearing of 2 and a width of 40 give
    // -22, so the ink runs from -20 to 20. The scale comes after the translation, so stretching
    // happens about x.
    const double ox = centred ? -(ext.x_bearing + ext.width / 2) : -ext.x_bearing;
    const double oy = -(ext.y_bearing + ext.height / 2);
    cairo_move_to(cr, ox, oy);
    cairo_text_path(cr, s.c_str());
    cairo_restore(cr);
    // This is the ink width after stretching; side bearings and surrounding spaces are not in it.
    return ext.width * xStretch;
}

// Null means no logging. The list belongs to the caller and has to stay alive until logging is
// switched off with logDrawnTexts(nullptr). Text drawn by other threads is not recorded in it.
thread_local std::vector<DrawnText>* t_drawnTexts = nullptr;

// Text is only shrunk, never enlarged. With no outline, text of size 40 that measures 240 against
// a maxWidth of 180 gets size 30. A maxWidth of 0 means no limit.
double fitSize(cairo_t* cr, std::string_view utf8, const TextStyle& style) {
    double size = style.size;
    if (style.maxWidth > 0) {
        const double w = textWidth(cr, utf8, size) * style.xStretch + style.outlineWidth;
        if (w > style.maxWidth) size *= style.maxWidth / w;
    }
    return size;
}

double drawTextImpl(cairo_t* cr, std::string_view utf8, double x, double cy, const TextStyle& style,
                    bool centred) {
    const double size = fitSize(cr, utf8, style);
    if (t_drawnTexts) {
        // The em's height on the surface: the painter may have scaled or turned the context.
        double dx = 0, dy = size;
        // A distance ignores the translation, and its length survives rotation: size 30 under a
        // scale of 2 is logged as 60.
        cairo_user_to_device_distance(cr, &dx, &dy);
        double px = x, py = cy;
        cairo_user_to_device(cr, &px, &py);
        t_drawnTexts->push_back({std::string(utf8), std::hypot(dx, dy), px, py});
    }
    auto path = [&](cairo_t* c) { textPath(c, utf8, x, cy, size, style.xStretch, centred); };
    // The shadow goes first because the outline and fill belong on top of it, and because it
    // clears the current path.
    if (style.shadowAlpha > 0) {
        softShadow(cr, [&](cairo_t* c) {
            path(c);
            if (style.outlineWidth > 0) {
                cairo_set_line_width(c, style.outlineWidth);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(c);
            }
        }, style.shadowOffset * 0.6, style.shadowOffset, std::max(2.0, size / 10), style.shadowAlpha);
    }
    cairo_new_path(cr);
    const double advance = textPath(cr, utf8, x, cy, size, style.xStretch, centred);
    double x1, y1, x2, y2;
    // The gradients below span the actual height of these letters, so the top and bottom colours
    // are both reached whatever the text is.
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    if (style.outlineWidth > 0) {
        setSource(cr, style.outline);
        cairo_set_line_width(cr, style.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The stroke is centred on the letter edges and the fill is painted over its inner half,
        // so an outlineWidth of 8 shows 4 outside the letters.
        cairo_stroke_preserve(cr);
    }
    linear(cr, 0, y1, 0, y2, {{0, style.top}, {1, style.bottom}});
    cairo_fill_preserve(cr);
    if (style.gloss) {
        cairo_save(cr);
        // Clipping uses up the path that the fill preserved. The restore below lifts the clip
        // again.
        cairo_clip(cr);
        linear(cr, 0, y1, 0, y2, {{0, {1, 1, 1}, 0.65}, {0.45, {1, 1, 1}, 0.15}, {0.5, {1, 1, 1}, 0}});
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    return advance;
}
} // namespace

void setFontFile(const std::string& path) { g_fontFile = path; }
void logDrawnTexts(std::vector<DrawnText>* log) { t_drawnTexts = log; }
const std::string& fontFile() { return g_fontFile; }

double textWidth(cairo_t* cr, std::string_view utf8, double size) {
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t ext;
    const std::string s(utf8);
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_restore(cr);
    return ext.width;
}

void text(cairo_t* cr, std::string_view utf8, double cx, double cy, const TextStyle& style) {
    drawTextImpl(cr, utf8, cx, cy, style, true);
}

double textLeft(cairo_t* cr, std::string_view utf8, double x, double cy, const TextStyle& style) {
    return drawTextImpl(cr, utf8, x, cy, style, false);
}

std::string comma(std::int64_t value) {
    // The sign is taken off first so that only digits are counted; -123 would otherwise become
    // "-,123".
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in when a multiple of three digits remains: in 1234567 that is before the 2
        // and before the 5.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string price(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "$%.2f", value);
    return buf;
}

// ---- Composite pieces ---------------------------------------------------------

void glossyBody(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base, bool pressed) {
    // A pressed body is darker, has no drop shadow, gets an inner shadow along its top edge and a
    // weaker gloss, so it looks pushed in. Later layers cover earlier ones, so the order from
    // shadow to bright line matters.
    const Rgb body = pressed ? darken(base, 0.28) : base;
    if (!pressed)
        softShadow(cr, [&](cairo_t* c) { roundedRect(c, x + 1, y + 2, w - 2, h - 3, radius); }, 0, 2.5,
                   std::max(3.0, h / 10), 0.55);
    // Rim.
    roundedRect(cr, x, y, w, h, radius);
    linear(cr, 0, y, 0, y + h, {{0, darken(body, 0.35)}, {1, darken(body, 0.65)}});
    cairo_fill(cr);
    // Body.
    const double rim = std::max(2.0, h * 0.06);
    roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, radius - rim);
    linear(cr, 0, y + rim, 0, y + h - rim,
           {{0, lighten(body, pressed ? 0.08 : 0.35)}, {0.5, body}, {1, darken(body, 0.3)}});
    cairo_fill(cr);
    if (pressed) {
        // Inset: a shadow along the top edge inside the body.
        cairo_save(cr);
        roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, radius - rim);
        cairo_clip(cr);
        linear(cr, 0, y + rim, 0, y + rim + h * 0.35, {{0, {0, 0, 0}, 0.5}, {1, {0, 0, 0}, 0}});
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Gloss on the upper half.
    const double gx = x + rim + w * 0.04, gw = w - 2 * rim - w * 0.08;
    const double gy = y + rim + 1, gh = (h - 2 * rim) * 0.46;
    roundedRect(cr, gx, gy, gw, gh, std::max(1.0, radius - rim - 1));
    linear(cr, 0, gy, 0, gy + gh,
           {{0, {1, 1, 1}, pressed ? 0.16 : 0.55}, {1, {1, 1, 1}, pressed ? 0.02 : 0.08}});
    cairo_fill(cr);
    // A thin bright line just inside the rim.
    roundedRect(cr, x + rim * 0.5, y + rim * 0.5, w - rim, h - rim, radius - rim * 0.5);
    setSource(cr, lighten(body, 0.6), pressed ? 0.15 : 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void glossyDisc(cairo_t* cr, double cx, double cy, double r, Rgb base, bool pressed) {
    // A square of side 2r with corner radius r is a circle, so the rim comes out round.
    glossyBody(cr, cx - r, cy - r, 2 * r, 2 * r, r, base, pressed);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    const Rgb gold = hex(0xf5c242);
    ellipse(cr, cx, cy, r, r);
    linear(cr, cx - r, cy - r, cx + r, cy + r, {{0, hex(0xfff0a0)}, {0.5, hex(0xe0a020)}, {1, hex(0x9a5a00)}});
    cairo_fill(cr);
    ellipse(cr, cx, cy, r * 0.8, r * 0.8);
    linear(cr, cx + r, cy + r, cx - r, cy - r, {{0, hex(0xfff3b0)}, {0.5, gold}, {1, hex(0xb87800)}});
    cairo_fill(cr);
    ellipse(cr, cx, cy, r * 0.8, r * 0.8);
    setSource(cr, hex(0x8a5200), 0.7);
    cairo_set_line_width(cr, std::max(0.6, r * 0.06));
    cairo_stroke(cr);
    // A star emboss in the middle.
    star(cr, cx, cy + r * 0.03, r * 0.5, r * 0.22, 5);
    setSource(cr, hex(0xa86a00), 0.85);
    cairo_fill(cr);
    // The lighter star is a little smaller and shifted up and left, which leaves the dark one
    // showing as a lower edge.
    star(cr, cx - r * 0.04, cy - r * 0.02, r * 0.46, r * 0.2, 5);
    setSource(cr, hex(0xffe680));
    cairo_fill(cr);
    ellipse(cr, cx - r * 0.32, cy - r * 0.42, r * 0.22, r * 0.1);
    setSource(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void gem(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    // A brilliant-cut gem seen from the front: a table, crown and pavilion.
    const double top = cy - r * 0.62, mid = cy - r * 0.18, bottom = cy + r * 0.85;
    const double tw = r * 0.55, cw = r;
    auto outline = [&](cairo_t* c) {
        cairo_move_to(c, cx - tw, top);
        cairo_line_to(c, cx + tw, top);
        cairo_line_to(c, cx + cw, mid);
        cairo_line_to(c, cx, bottom);
        cairo_line_to(c, cx - cw, mid);
        cairo_close_path(c);
    };
    outline(cr);
    linear(cr, cx, top, cx, bottom, {{0, lighten(color, 0.5)}, {0.45, color}, {1, darken(color, 0.5)}});
    cairo_fill(cr);
    // Facets.
    auto facet = [&](std::initializer_list<std::pair<double, double>> pts, Rgb c, double a) {
        bool first = true;
        for (auto [px, py] : pts) {
            if (first) cairo_move_to(cr, px, py); else cairo_line_to(cr, px, py);
            first = false;
        }
        cairo_close_path(cr);
        setSource(cr, c, a);
        cairo_fill(cr);
    };
    // The facets share their corner points and so meet without gaps. Those on the left are
    // lightened and those on the right darkened, as if lit from the left.
    facet({{cx - tw, top}, {cx + tw, top}, {cx + tw * 0.55, mid}, {cx - tw * 0.55, mid}}, lighten(color, 0.6), 0.55);
    facet({{cx - tw, top}, {cx - cw, mid}, {cx - tw * 0.55, mid}}, lighten(color, 0.3), 0.5);
    facet({{cx + tw, top}, {cx + cw, mid}, {cx + tw * 0.55, mid}}, darken(color, 0.2), 0.5);
    facet({{cx - cw, mid}, {cx - tw * 0.55, mid}, {cx, bottom}}, lighten(color, 0.2), 0.35);
    facet({{cx + cw, mid}, {cx + tw * 0.55, mid}, {cx, bottom}}, darken(color, 0.35), 0.5);
    outline(cr);
    setSource(cr, darken(color, 0.6), 0.8);
    cairo_set_line_width(cr, std::max(0.6, r * 0.05));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    sparkle(cr, cx - tw * 0.5, top + r * 0.12, r * 0.35, {1, 1, 1}, 0.9);
}

void goldStar(cairo_t* cr, double cx, double cy, double r) {
    star(cr, cx, cy, r, r * 0.48, 5);
    linear(cr, cx, cy - r, cx, cy + r, {{0, hex(0xfff6b0)}, {0.5, hex(0xffc21a)}, {1, hex(0xc06a00)}});
    cairo_fill_preserve(cr);
    setSource(cr, hex(0x8a4a00), 0.9);
    cairo_set_line_width(cr, std::max(0.8, r * 0.07));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Bevel: the left half of each arm lighter.
    star(cr, cx, cy, r * 0.62, r * 0.3, 5);
    setSource(cr, hex(0xffef90), 0.6);
    cairo_fill(cr);
    ellipse(cr, cx - r * 0.2, cy - r * 0.3, r * 0.22, r * 0.12);
    setSource(cr, {1, 1, 1}, 0.6);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb color, double alpha) {
    radial(cr, cx, cy, 0, r * 0.6, {{0, color, alpha}, {1, color, 0}});
    ellipse(cr, cx, cy, r * 0.6, r * 0.6);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - r);
    // Both control points sit near the centre, so the side bends inwards and the tips stay thin.
    cairo_curve_to(cr, cx + r * 0.08, cy - r * 0.08, cx + r * 0.08, cy - r * 0.08, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.08, cy + r * 0.08, cx + r * 0.08, cy + r * 0.08, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.08, cy + r * 0.08, cx - r * 0.08, cy + r * 0.08, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.08, cy - r * 0.08, cx - r * 0.08, cy - r * 0.08, cx, cy - r);
    cairo_close_path(cr);
    setSource(cr, color, alpha);
    cairo_fill(cr);
}

void goldFrame(cairo_t* cr, double x, double y, double w, double h, double radius, double width) {
    cairo_set_line_width(cr, width);
    // A stroke straddles its path, so the path is inset by half the width: with width 10 it lies
    // at 5 and the gold covers 0 to 10. The thin dark lines then run at 2 and 8.5, just inside the
    // edges of the band.
    roundedRect(cr, x + width / 2, y + width / 2, w - width, h - width, radius);
    linear(cr, 0, y, 0, y + h,
           {{0, hex(0xfff2a8)}, {0.25, hex(0xf0b830)}, {0.55, hex(0xa86a10)}, {0.8, hex(0xf5cc50)}, {1, hex(0x8a5408)}});
    cairo_stroke(cr);
    cairo_set_line_width(cr, std::max(0.8, width * 0.18));
    roundedRect(cr, x + width * 0.2, y + width * 0.2, w - width * 0.4, h - width * 0.4, radius + width * 0.3);
    setSource(cr, hex(0x5a3000), 0.8);
    cairo_stroke(cr);
    roundedRect(cr, x + width * 0.85, y + width * 0.85, w - width * 1.7, h - width * 1.7,
                std::max(0.0, radius - width * 0.35));
    setSource(cr, hex(0x5a3000), 0.6);
    cairo_stroke(cr);
}

// The outline is an eighth of the size but at least 2: size 40 gets 5, and sizes under 16 get the
// minimum. The named fields must stay in the order in which TextStyle declares them.
TextStyle goldTitle(double size) {
    return TextStyle{.size = size, .top = hex(0xfff4b0), .bottom = hex(0xe09a10), .outline = hex(0x5a2a00),
                     .outlineWidth = std::max(2.0, size / 8), .shadowAlpha = 0.6,
                     .shadowOffset = std::max(1.5, size / 14), .gloss = true};
}

} // namespace paint
