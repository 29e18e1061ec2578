#include "engine/sdl/Blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {

namespace {

// x / 255, rounded, for x up to 255 × 255.
inline std::uint32_t div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

inline std::uint32_t blendPixel(std::uint32_t d, std::uint32_t s, unsigned opacity, bool sourceHasAlpha) {
    const std::uint32_t a = div255((sourceHasAlpha ? s >> 24 : 255u) * opacity);
    if (a == 0) return d;
    if (a == 255) return s | 0xFF000000u;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= div255(sc * a + dc * (255 - a)) << shift;
    }
    return out | (a + div255((d >> 24) * (255 - a))) << 24;
}

} // namespace

void blendRow(std::uint32_t* out, const std::uint32_t* src, int count, unsigned opacity, bool sourceHasAlpha) {
    if (opacity == 0) return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i mod = _mm_set1_epi16(static_cast<short>(opacity));
    // a × b / 255, rounded, in 16-bit lanes (a × b at most 255 × 255).
    const auto mulDiv = [&](__m128i a, __m128i b) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), bias);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (!sourceHasAlpha) s = _mm_or_si128(s, alphaByte);
        const __m128i alphas = _mm_and_si128(s, alphaByte);
        if (opacity == 255) {
            // Whole spans of empty or solid pixels are common: nothing to mix.
            const int empty = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero));
            if (empty == 0xFFFF) continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaByte)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), s);
                continue;
            }
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        // The source's own alpha lane is mixed as if opaque, which gives the
        // output's alpha a + outA × (1 − a).
        const __m128i so = _mm_or_si128(s, alphaByte);
        __m128i result[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i s16 = half ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
            const __m128i so16 = half ? _mm_unpackhi_epi8(so, zero) : _mm_unpacklo_epi8(so, zero);
            const __m128i d16 = half ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
            // Each pixel's alpha into all four of its lanes.
            __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            if (opacity != 255) a = mulDiv(a, mod);
            const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(so16, a),
                                                          _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))),
                                            bias);
            result[half] = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(result[0], result[1]));
    }
#endif
    for (; i < count; ++i) out[i] = blendPixel(out[i], src[i], opacity, sourceHasAlpha);
}

} // namespace sdl
