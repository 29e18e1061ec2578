// The linear scaler that draws scaled copies a row at a time, and the two
// ways a picture is scaled ahead with it: whole, or a band at a time.
#include "engine/sdl/Prescaler.h"
#include "engine/sdl/Stretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Pixels = std::vector<std::uint32_t>;

// A source whose pixel buffer is exactly its size, so a read past its last
// pixel is a fault the address sanitizer reports.
struct Source {
    Source(int w, int h, Uint32 format, unsigned seed) : pixels(std::size_t(w) * h) {
        std::mt19937 random(seed);
        for (auto& p : pixels) p = random();
        surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, format);
    }
    ~Source() { SDL_FreeSurface(surface); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    Pixels pixels;
    SDL_Surface* surface = nullptr;
};

Pixels whole(sdl::LinearStretch& s) {
    Pixels out(std::size_t(s.width()) * s.height());
    for (int y = 0; y < s.height(); ++y) s.row(y, 0, s.width(), out.data() + std::size_t(y) * s.width());
    return out;
}

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

struct Size {
    int sw, sh, w, h;
};
// Up and down, by whole and odd factors, one pixel wide, and single pixels.
const Size Sizes[] = {{9, 7, 33, 26}, {40, 30, 17, 12}, {12, 10, 12, 10}, {1, 5, 4, 9}, {6, 1, 11, 3}, {1, 1, 5, 5}, {3, 4, 2, 1}};

TEST(LinearStretch, looksLikeSdlsLinearScaling) {
    for (const Size& z : Sizes) {
        SCOPED_TRACE(testing::Message() << z.sw << "x" << z.sh << " to " << z.w << "x" << z.h);
        Source source(z.sw, z.sh, SDL_PIXELFORMAT_ARGB8888, 3);
        sdl::LinearStretch stretch(source.surface, {0, 0, z.sw, z.sh}, z.w, z.h, 0);
        const Pixels ours = whole(stretch);
        SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, z.w, z.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect from{0, 0, z.sw, z.sh};
        ASSERT_EQ(SDL_SoftStretchLinear(source.surface, &from, theirs, nullptr), 0);
        int most = 0;
        for (int y = 0; y < z.h; ++y)
            for (int x = 0; x < z.w; ++x)
                most = std::max(most, channelDifference(ours[std::size_t(y) * z.w + x],
                                                        static_cast<const Uint32*>(theirs->pixels)[y * theirs->pitch / 4 + x]));
        SDL_FreeSurface(theirs);
        EXPECT_LE(most, 8) << "pixel centres line up, and only rounding differs";
    }
}

TEST(LinearStretch, anyPartAskedForIsThatPartOfTheWholeMirroredOrNot) {
    // A scaled copy is made only where it shows: the rows and columns of a
    // window, in any order, are those of the whole picture.
    for (const Size& z : Sizes)
        for (const int flip : {0, int(SDL_FLIP_HORIZONTAL), int(SDL_FLIP_VERTICAL), int(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)}) {
            SCOPED_TRACE(testing::Message() << z.sw << "x" << z.sh << " to " << z.w << "x" << z.h << " flip " << flip);
            Source source(z.sw + 2, z.sh + 1, SDL_PIXELFORMAT_ARGB8888, 5);
            const SDL_Rect from{1, 1, z.sw, z.sh}; // a part of the source, as sheets ask
            sdl::LinearStretch all(source.surface, from, z.w, z.h, flip);
            const Pixels full = whole(all);
            sdl::LinearStretch part(source.surface, from, z.w, z.h, flip);
            const int x0 = z.w / 3, x1 = std::max(x0 + 1, z.w - 1);
            Pixels row(std::size_t(x1 - x0));
            for (int y = z.h - 1; y >= 0; y -= 2) {
                part.row(y, x0, x1, row.data());
                for (int x = x0; x < x1; ++x) ASSERT_EQ(row[std::size_t(x - x0)], full[std::size_t(y) * z.w + x]) << x << "," << y;
            }
            if (flip == SDL_FLIP_HORIZONTAL) {
                sdl::LinearStretch plain(source.surface, from, z.w, z.h, 0);
                const Pixels unflipped = whole(plain);
                for (int x = 0; x < z.w; ++x) ASSERT_EQ(full[std::size_t(x)], unflipped[std::size_t(z.w - 1 - x)]);
            }
        }
}

// Makes a 96 × 96 picture one of see-through and opaque cells (4 × 4 of
// 24 px) on an empty ground.
void intoCells(Source& s) {
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const int cell = (y / 24) * 4 + x / 24;
            std::uint32_t& p = s.pixels[std::size_t(y) * 96 + x];
            p = cell % 5 == 0 ? (p | 0xFF000000u) : cell % 7 == 3 ? (p & 0x00FFFFFFu) | 0x80000000u : 0;
        }
}

TEST(PrepareInParts, keepsWhatScalingTheWholePictureKeeps) {
    // Made a band at a time on the worker, or whole on the main thread: the
    // same parts, the same pixels.
    const Uint32 colours[] = {0xFFFFFFFFu, 0xC08040B0u};
    for (const bool sparse : {true, false})
        for (const int flip : {0, int(SDL_FLIP_HORIZONTAL)})
            for (const Uint32 colour : colours) {
                SCOPED_TRACE(testing::Message() << "sparse " << sparse << " flip " << flip << " colour " << std::hex << colour);
                Source source(96, 96, sparse ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888, 9);
                if (sparse) intoCells(source);
                const int w = 301, h = 233;
                SDL_Surface* into = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source.surface->format->format);
                sdl::Prepared once = sdl::prepare(source.surface, {0, 0, 96, 96}, into, flip, colour);
                sdl::Prepared parts;
                SDL_Surface* kept = sdl::prepareInParts(source.surface, {0, 0, 96, 96}, w, h, flip, colour, parts);
                ASSERT_TRUE(once.ok && parts.ok);
                EXPECT_EQ(parts.alphaLeft, once.alphaLeft);
                EXPECT_EQ(!parts.packed, !once.packed) << "packed alike";
                EXPECT_EQ(sparse, parts.packed != nullptr);
                ASSERT_EQ(parts.runs.size(), once.runs.size());
                SDL_Surface* a = once.packed ? once.packed : into;
                SDL_Surface* b = parts.packed ? parts.packed : kept;
                ASSERT_TRUE(b);
                ASSERT_EQ(a->w, b->w);
                ASSERT_EQ(a->h, b->h);
                for (std::size_t i = 0; i < once.runs.size(); ++i) {
                    const sdl::PrescaleRun& r = once.runs[i];
                    const sdl::PrescaleRun& q = parts.runs[i];
                    ASSERT_TRUE(r.x == q.x && r.y == q.y && r.opaque == q.opaque && SDL_RectEquals(&r.from, &q.from));
                    for (int y = r.from.y; y < r.from.y + r.from.h; ++y)
                        for (int x = r.from.x; x < r.from.x + r.from.w; ++x)
                            ASSERT_EQ(static_cast<const Uint32*>(a->pixels)[y * a->pitch / 4 + x],
                                      static_cast<const Uint32*>(b->pixels)[y * b->pitch / 4 + x])
                                << "run " << i << " at " << x << "," << y;
                }
                if (once.packed) SDL_FreeSurface(once.packed);
                if (parts.packed) SDL_FreeSurface(parts.packed);
                if (kept) SDL_FreeSurface(kept);
                SDL_FreeSurface(into);
            }
}

} // namespace
