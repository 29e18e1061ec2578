#include "engine/sdl/Stretch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define MORVANE_STRETCH_SSE2 1
#endif

namespace sdl {

namespace {

// a × (256 − f) + b × f, over 256 and rounded, per channel: two channels
// share a 32-bit lane pair, and no lane passes 16 bits (255 × 256 + 128).
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

// Each pixel of `a` mixed with the pixel below it in `b`, f / 256 of the way.
void mixRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t f, std::uint32_t* out, std::size_t n) {
    std::size_t i = 0;
#ifdef MORVANE_STRETCH_SSE2
    // In 16-bit lanes: 255 × 256 + 128 fits, so no lane overflows.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i wb = _mm_set1_epi16(short(f)), wa = _mm_set1_epi16(short(256 - f));
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const auto lanes = [&](__m128i x, __m128i y) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), half), 8);
        };
        const __m128i lo = lanes(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
        const __m128i hi = lanes(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) out[i] = mix(a[i], b[i], f);
}

} // namespace

LinearStretch::LinearStretch(const SDL_Surface* source, SDL_Rect from, int w, int h, int flip) {
    reset(source->pixels, source->pitch, from, w, h, flip);
}

void LinearStretch::reset(const void* pixels, int pitch, SDL_Rect from, int w, int h, int flip) {
    pixels_ = static_cast<const std::uint8_t*>(pixels) + from.y * pitch + from.x * 4;
    pitch_ = pitch;
    sw_ = std::max(from.w, 1), sh_ = std::max(from.h, 1), w_ = w, h_ = h;
    flipX_ = flip & SDL_FLIP_HORIZONTAL, flipY_ = flip & SDL_FLIP_VERTICAL;
    x0_ = x1_ = -1;
    acrossRow_[0] = acrossRow_[1] = -1;
}

LinearStretch::Tap LinearStretch::tap(int at, int to, int from, bool mirrored) {
    const std::int64_t o = mirrored ? to - 1 - at : at;
    // The output pixel's centre in source pixels, in 1/65536: (o + ½) × from / to − ½.
    const std::int64_t pos = ((2 * o + 1) * from * 65536) / (2 * std::int64_t(to)) - 32768;
    if (pos <= 0 || from == 1) return {0, 0};
    const int i = int(pos >> 16);
    // Past the last pixel's centre: all of the last pair's second pixel, so
    // that the pair read never runs off the row.
    if (i >= from - 1) return {from - 2, 256};
    return {i, unsigned((pos & 0xFFFF) >> 8)};
}

void LinearStretch::columns(int x0, int x1) {
    if (x0 == x0_ && x1 == x1_) return;
    x0_ = x0, x1_ = x1;
    taps_.resize(std::size_t(std::max(x1 - x0, 0)));
    for (int x = x0; x < x1; ++x) taps_[std::size_t(x - x0)] = tap(x, w_, sw_, flipX_);
    acrossRow_[0] = acrossRow_[1] = -1;
}

const std::uint32_t* LinearStretch::across(int sourceRow, int slot) {
    std::vector<std::uint32_t>& out = across_[slot];
    if (acrossRow_[slot] == sourceRow) return out.data();
    acrossRow_[slot] = sourceRow;
    out.resize(taps_.size());
    const auto* in = reinterpret_cast<const std::uint32_t*>(pixels_ + std::ptrdiff_t(sourceRow) * pitch_);
    std::size_t i = 0;
#ifdef MORVANE_STRETCH_SSE2
    // Two output pixels at a time, each from a pair of neighbours read at
    // once; a column's two channels values and their two weights meet in one
    // multiply-add. (Every tap's pair lies inside the row: see `tap`.)
    if (sw_ > 1) {
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(128);
        const auto pixel = [&](const Tap& t) {
            const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + t.index));
            const __m128i both = _mm_unpacklo_epi8(_mm_unpacklo_epi8(pair, _mm_srli_si128(pair, 4)), zero);
            const __m128i w = _mm_set1_epi32(int(t.weight << 16 | (256 - t.weight)));
            return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(both, w), half), 8);
        };
        for (; i + 2 <= taps_.size(); i += 2) {
            const __m128i two = _mm_packs_epi32(pixel(taps_[i]), pixel(taps_[i + 1]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out.data() + i), _mm_packus_epi16(two, two));
        }
    }
#endif
    for (; i < taps_.size(); ++i) {
        const Tap t = taps_[i];
        out[i] = t.weight ? mix(in[t.index], in[t.index + 1], t.weight) : in[t.index];
    }
    return out.data();
}

void LinearStretch::row(int y, int x0, int x1, std::uint32_t* out) {
    if (x1 <= x0) return;
    columns(x0, x1);
    const Tap t = tap(y, h_, sh_, flipY_);
    // Consecutive source rows sit in alternate slots, so both stay scaled
    // across while the output rows between them are made.
    const std::size_t n = taps_.size();
    if (t.weight == 0 || t.weight == 256) {
        const int only = t.index + (t.weight ? 1 : 0);
        std::memcpy(out, across(only, only & 1), n * 4);
        return;
    }
    const std::uint32_t* a = across(t.index, t.index & 1);
    const std::uint32_t* b = across(t.index + 1, (t.index + 1) & 1);
    mixRows(a, b, t.weight, out, n);
}

void modulateRow(std::uint32_t* row, int count, std::uint32_t colour, const SDL_PixelFormat& format) {
    const unsigned mod[4] = {colour >> 24, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    const unsigned shift[4] = {format.Rshift, format.Gshift, format.Bshift, format.Ashift};
    const int channels = format.Amask ? 4 : 3;
    for (int x = 0; x < count; ++x) {
        std::uint32_t p = row[x];
        for (int c = 0; c < channels; ++c) {
            const std::uint32_t v = (p >> shift[c]) & 0xFF;
            p = (p & ~(0xFFu << shift[c])) | ((v * mod[c] / 255) << shift[c]);
        }
        row[x] = p;
    }
}

} // namespace sdl
