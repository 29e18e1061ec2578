// The software renderer's row blender against the blend it stands for,
// worked out in floating point: every alpha, opacity and row length that
// takes another path through it (empty, solid and mixed groups of four,
// the tail, sources without alpha).
#include "engine/sdl/Blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

unsigned channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }

std::uint32_t reference(std::uint32_t out, std::uint32_t src, unsigned opacity, bool sourceHasAlpha) {
    const double a = (sourceHasAlpha ? channel(src, 24) : 255) / 255.0 * opacity / 255.0;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= std::uint32_t(std::lround(channel(src, shift) * a + channel(out, shift) * (1 - a))) << shift;
    return result | std::uint32_t(std::lround(255 * (a + channel(out, 24) / 255.0 * (1 - a)))) << 24;
}

TEST(BlendRow, matchesTheBlendItStandsForWithinOneStep) {
    std::mt19937 random(7);
    const std::uint32_t alphas[] = {0, 0xFF, 0x80, 0x01, 0xFE};
    for (const bool sourceHasAlpha : {true, false})
        for (const unsigned opacity : {255u, 254u, 128u, 1u, 0u})
            for (const int count : {0, 1, 3, 4, 7, 16, 33}) {
                std::vector<std::uint32_t> src(count), out(count);
                for (int i = 0; i < count; ++i) {
                    // Runs of one alpha, so whole groups of four are empty or solid.
                    const std::uint32_t alpha = alphas[(i / 4 + random() % 2) % 5];
                    src[i] = alpha << 24 | (random() & 0xFFFFFF);
                    out[i] = random();
                }
                std::vector<std::uint32_t> got = out;
                sdl::blendRow(got.data(), src.data(), count, opacity, sourceHasAlpha);
                for (int i = 0; i < count; ++i) {
                    const std::uint32_t want = reference(out[i], src[i], opacity, sourceHasAlpha);
                    for (int shift = 0; shift < 32; shift += 8)
                        ASSERT_LE(std::abs(int(channel(got[i], shift)) - int(channel(want, shift))), 1)
                            << "pixel " << i << " of " << count << ", opacity " << opacity << ", alpha "
                            << (sourceHasAlpha ? "from the source" : "none") << ", channel at bit " << shift;
                }
            }
}

} // namespace
