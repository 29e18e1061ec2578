/*
 * Blends rows of 32-bit pixels into an output row in place. blendRow hands whole groups to a
 * vector loop, eight pixels wide when the CPU has AVX2 and otherwise four; each loop returns how
 * many pixels it finished, and the next narrower step carries on from there. blendPixel takes what
 * remains, or the whole row on other processors. The scalar and vector paths round alike, so a
 * pixel's result does not depend on its place in the row. blendFill feeds a single colour through
 * the same path.
 */
#include "engine/sdl/Blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVANE_BLEND_X86 1
#endif

namespace sdl {

namespace {

// x / 255, rounded, for x up to 255 × 255.
inline std::uint32_t div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

inline std::uint32_t blendPixel(std::uint32_t d, std::uint32_t s, unsigned opacity, bool sourceHasAlpha) {
    // Source alpha and opacity combine into one weight: 128 at opacity 128 gives 16384 / 255,
    // rounded to 64. Opacity must stay within 0 to 255 for the sums below to hold.
    const std::uint32_t a = div255((sourceHasAlpha ? s >> 24 : 255u) * opacity);
    if (a == 0) return d;
    // The top byte is forced because a source without alpha may hold anything there.
    if (a == 255) return s | 0xFF000000u;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= div255(sc * a + dc * (255 - a)) << shift;
    }
    // The sum cannot pass 255, since the second term is at most 255 − a, so nothing is lost in the
    // shift.
    return out | (a + div255((d >> 24) * (255 - a))) << 24;
}

#ifdef MORVANE_BLEND_X86

// The same blend as blendPixel, for 4 (SSE2) or 8 (AVX2) pixels at once, in
// 16-bit lanes: a × b + c × (255 − a) is at most 255 × 255, so no lane overflows.
// Groups whose pixels are all empty are skipped, all solid (at full
// opacity) copied. The source's own alpha lane is mixed as if opaque,
// which gives the output's alpha a + outA × (1 − a).

int blendSse2(std::uint32_t* out, const std::uint32_t* src, int count, unsigned opacity, bool sourceHasAlpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i bias = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
    const __m128i mod = _mm_set1_epi16(static_cast<short>(opacity));
    // div255 in each lane. Its largest intermediate, 65025 + 128 + 254, still fits 16 bits, and
    // the shifts must be logical because lanes above 32767 would count as negative.
    const auto div = [&](__m128i x) {
        x = _mm_add_epi16(x, bias);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (!sourceHasAlpha) s = _mm_or_si128(s, alphaByte);
        const __m128i alphas = _mm_and_si128(s, alphaByte);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) continue;
        // Solid pixels at a lower opacity still have to be mixed, hence the opacity test.
        if (opacity == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaByte)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i so = _mm_or_si128(s, alphaByte);
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i s16 = h ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
            const __m128i so16 = h ? _mm_unpackhi_epi8(so, zero) : _mm_unpacklo_epi8(so, zero);
            const __m128i d16 = h ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
            // Copies each pixel's alpha, its fourth lane, over all four of its lanes, so one
            // multiply weights every channel.
            __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            if (opacity != 255) a = div(_mm_mullo_epi16(a, mod));
            half[h] = div(_mm_add_epi16(_mm_mullo_epi16(so16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))));
        }
        // Every lane is at most 255 by now, so the saturating pack changes no value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(half[0], half[1]));
    }
    return i;
}

__attribute__((target("avx2"))) int blendAvx2(std::uint32_t* out, const std::uint32_t* src, int count,
                                                unsigned opacity, bool sourceHasAlpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i bias = _mm256_set1_epi16(128), full = _mm256_set1_epi16(255);
    const __m256i mod = _mm256_set1_epi16(static_cast<short>(opacity));
    // The lambda is a function of its own and needs the target attribute too.
    const auto div = [&](__m256i x) __attribute__((target("avx2"))) {
        x = _mm256_add_epi16(x, bias);
        return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
    };
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (!sourceHasAlpha) s = _mm256_or_si256(s, alphaByte);
        const __m256i alphas = _mm256_and_si256(s, alphaByte);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1) continue;
        if (opacity == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaByte)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        const __m256i so = _mm256_or_si256(s, alphaByte);
        __m256i half[2];
        for (int h = 0; h < 2; ++h) {
            // Unpacking works within each 128-bit half, so the low pass holds pixels 0, 1, 4, 5
            // and the high pass 2, 3, 6, 7. The pack below works by halves as well and restores
            // the order.
            const __m256i s16 = h ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
            const __m256i so16 = h ? _mm256_unpackhi_epi8(so, zero) : _mm256_unpacklo_epi8(so, zero);
            const __m256i d16 = h ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
            __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
            if (opacity != 255) a = div(_mm256_mullo_epi16(a, mod));
            half[h] = div(_mm256_add_epi16(_mm256_mullo_epi16(so16, a), _mm256_mullo_epi16(d16, _mm256_sub_epi16(full, a))));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(half[0], half[1]));
    }
    return i;
}

const bool HasAvx2 = __builtin_cpu_supports("avx2");

#endif

} // namespace

void blendRow(std::uint32_t* out, const std::uint32_t* src, int count, unsigned opacity, bool sourceHasAlpha) {
    if (opacity == 0) return;
    int i = 0;
#ifdef MORVANE_BLEND_X86
    i = HasAvx2 ? blendAvx2(out, src, count, opacity, sourceHasAlpha) : blendSse2(out, src, count, opacity, sourceHasAlpha);
    // Takes one more group of four from an AVX2 remainder: 15 pixels go as 8, 4 and then 3 singly.
    // After an SSE2 pass fewer than four are left and this adds 0.
    i += blendSse2(out + i, src + i, count - i, opacity, sourceHasAlpha);
#endif
    for (; i < count; ++i) out[i] = blendPixel(out[i], src[i], opacity, sourceHasAlpha);
}

void blendFill(std::uint32_t* out, int count, std::uint32_t colour, unsigned opacity) {
    // A row of the colour at that opacity, blended in spans of a fixed length.
    constexpr int Span = 64;
    std::uint32_t span[Span];
    // The span stays opaque; blendRow applies the opacity.
    for (std::uint32_t& p : span) p = colour | 0xFF000000u;
    // A count of 150 goes as 64, 64 and 22; zero draws nothing.
    for (int i = 0; i < count; i += Span) blendRow(out + i, span, count - i < Span ? count - i : Span, opacity, false);
}

} // namespace sdl
