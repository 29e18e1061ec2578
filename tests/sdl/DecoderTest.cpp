// Pictures whose decoding is bounded: a corrupt header is refused before the
// decoder would fill what it claims, and nobody waits on a decoder past the
// deadline they give.
#include "engine/sdl/ImageDecoder.h"
#include "engine/sdl/Screenshot.h"
#include "SdlFixture.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

using namespace sdltest;

void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (24 - 8 * i)));
}

void chunk(std::vector<unsigned char>& b, const char* type, const std::vector<unsigned char>& data) {
    put32(b, std::uint32_t(data.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    b.insert(b.end(), typed.begin(), typed.end());
    put32(b, SDL_crc32(0, typed.data(), typed.size()));
}

// A PNG with a well-formed header of w × h RGBA pixels and the start of a
// compressed stream that ends long before its rows do: the PNG decoder
// fills every row it lacks, so its time and memory follow the header.
std::string truncatedPng(const TempAssets& assets, const std::string& name, std::uint32_t w, std::uint32_t h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(b, "IHDR", ihdr);
    chunk(b, "IDAT", {0x78, 0xDA, 0xED, 0xC1, 0x01, 0x0D, 0x00, 0x00, 0x00, 0xC2, 0xA0, 0xF7, 0x4F, 0x6D, 0x0E, 0x37});
    chunk(b, "IEND", {});
    const std::string path = assets.path() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

TEST(ImageDecoderBounds, aTakePastItsDeadlineLeavesThePicturePendingAndStillAskedFor) {
    TempAssets assets;
    // 4096 × 4096, within the bound: its 64 MB of rows take the worker a while.
    const std::string slow = truncatedPng(assets, "slow.png", 4096, 4096);
    sdl::ImageDecoder decoder(1);
    decoder.request(slow);
    bool pending = false;
    EXPECT_EQ(decoder.take(slow, true, &pending, sdl::ImageDecoder::Clock::now()), nullptr);
    EXPECT_TRUE(pending) << "the caller is not held past its deadline";
    EXPECT_TRUE(decoder.isRequested(slow));
    SDL_Surface* done = decoder.take(slow, true, &pending); // no deadline: waits for the worker
    EXPECT_FALSE(pending);
    if (done) SDL_FreeSurface(done);
    EXPECT_FALSE(decoder.isRequested(slow));
}

TEST(ImageDecoderBounds, aCorruptPictureOnAScreenIsAPlaceholderWithOneConsoleLine) {
    TempAssets assets;
    // 16000 × 16000: a side the engine takes, but a gigabyte of rows to fill.
    ASSERT_TRUE(eng::readImageSize(truncatedPng(assets, "corrupt.png", 16000, 16000)));
    eng::Engine engine{{.assetRoot = assets.path(), .windowWidth = 480, .windowHeight = 320}};
    std::vector<std::string> lines;
    engine.console.setSink([&](const std::string& line) { lines.push_back(line); });
    sdl::SoftwareCanvas canvas{engine, 480, 320};
    auto p = engine.sceneLayer().insert(eng::make<eng::Picture>("corrupt.png", 64, 64));
    p->setAnchor(0, 0);
    for (int i = 0; i < 3; ++i) canvas.draw();
    const SDL_Color got = canvas.pixel(4, 4);
    EXPECT_EQ(got.r, 255);
    EXPECT_EQ(got.g, 0);
    EXPECT_EQ(got.b, 255) << "the magenta of the checker";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("corrupt.png"), std::string::npos);
}

// The decoder converts each picture once, straight from what its file decoded
// to; the pixels must be those of SDL's own conversions taken step by step.
SDL_Surface* convertedStepByStep(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    const Uint32 format = loaded->format->Amask ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, format, 0);
    SDL_FreeSurface(loaded);
    if (format == SDL_PIXELFORMAT_ARGB8888 && sdl::ImageDecoder::isOpaque(s)) {
        SDL_Surface* opaque = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FreeSurface(s);
        s = opaque;
    }
    return s;
}

TEST(ImageDecoderFormats, eachPictureKindDecodesToTheSamePixelsAsSdlsConversions) {
    TempAssets assets;
    // A gradient with odd sides (rows not a multiple of 4 bytes in RGB) and,
    // where the kind has one, alpha that is opaque or not.
    const auto write = [&](const std::string& name, Uint32 format, int alphaLow, bool jpeg) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGBA(s->format, Uint8(x * 7), Uint8(y * 11), Uint8(x * y), Uint8(std::max(alphaLow, 255 - x * 5)));
        SDL_Surface* kind = SDL_ConvertSurfaceFormat(s, format, 0);
        const std::string path = assets.path() + "/" + name;
        EXPECT_EQ(jpeg ? IMG_SaveJPG(kind, path.c_str(), 90) : IMG_SavePNG(kind, path.c_str()), 0) << name;
        SDL_FreeSurface(kind);
        SDL_FreeSurface(s);
        return path;
    };
    const std::string files[] = {
        write("photo.jpg", SDL_PIXELFORMAT_RGB24, 255, true),
        write("opaque.png", SDL_PIXELFORMAT_ABGR8888, 255, false),
        write("clear.png", SDL_PIXELFORMAT_ABGR8888, 0, false),
        write("plain.png", SDL_PIXELFORMAT_RGB24, 255, false),
    };
    for (const std::string& file : files) {
        SDL_Surface* got = sdl::ImageDecoder::decode(file);
        SDL_Surface* want = convertedStepByStep(file);
        ASSERT_TRUE(got && want) << file;
        EXPECT_EQ(SDL_GetPixelFormatName(got->format->format), SDL_GetPixelFormatName(want->format->format)) << file;
        ASSERT_EQ(got->w, want->w);
        ASSERT_EQ(got->h, want->h);
        for (int y = 0; y < got->h; ++y)
            ASSERT_EQ(std::memcmp(static_cast<Uint8*>(got->pixels) + y * got->pitch,
                                  static_cast<Uint8*>(want->pixels) + y * want->pitch, std::size_t(got->w) * 4),
                      0)
                << file << " row " << y;
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
    }
}

} // namespace
