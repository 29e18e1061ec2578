// Picture sizes read from file headers: a PNG's IHDR chunk is checked before
// its size is trusted, and no size a header claims overflows what is worked
// out from it (a sprite sheet's frames).
#include "engine/Engine.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The CRC-32 that PNG uses, worked out bit by bit: the register starts as all ones, bits go in
// lowest first, and the result is inverted. The range from `from` to `from + n` must lie within
// bytes.
std::uint32_t crc32(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + n; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Writes the highest byte first, as PNG stores its numbers: 640 becomes 00 00 02 80. It overwrites
// in place, so b must already reach at + 4.
void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// A PNG's signature and IHDR chunk (with a correct CRC unless spoiled later).
std::vector<unsigned char> pngHead(std::uint32_t w, std::uint32_t h, int depth = 8, int colour = 6) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 8 bytes of signature, 4 of length, 4 of type, 13 of data and 4 of CRC. The resize fills with
    // zeros, which leaves compression, filter and interlace at 0.
    b.resize(33);
    put32(b, 8, 13);
    b[12] = 'I', b[13] = 'H', b[14] = 'D', b[15] = 'R';
    put32(b, 16, w);
    put32(b, 20, h);
    b[24] = static_cast<unsigned char>(depth);
    b[25] = static_cast<unsigned char>(colour);
    // The CRC covers type and data, bytes 12 to 28, but not the length. It must come last, once
    // those fields are set.
    put32(b, 29, crc32(b, 12, 17));
    return b;
}

std::string write(const enginetest::TempFolder& dir, const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = dir.path() + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

TEST(ImageHeader, aPngSizeIsTakenOnlyFromAWholeWellFormedIhdrChunk) {
    enginetest::TempFolder dir;
    const auto good = pngHead(640, 360);
    auto wrongType = good;
    wrongType[12] = 'I', wrongType[13] = 'D', wrongType[14] = 'A', wrongType[15] = 'T'; // bytes 16–23 unchanged
    auto badCrc = good;
    badCrc[32] ^= 1;
    auto longChunk = good;
    // The length lies outside the CRC, which therefore still matches bytes 12 to 28.
    put32(longChunk, 8, 14);
    auto interlace = pngHead(640, 360);
    interlace[28] = 2;
    // PNG allows only 0 and 1 for interlace. With the CRC worked out again, the value 2 is the
    // only thing wrong.
    put32(interlace, 29, crc32(interlace, 12, 17));
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool readable;
    };
    // The sizes are tried on both sides of MaxImageSide and around 2^31, where a signed 32-bit
    // number would turn negative. A palette image may have at most 8 bits per pixel, so 4 passes
    // and 16 does not. The truncated file keeps just one byte of its CRC.
    const std::vector<Case> cases = {
        {"good", good, true},
        {"palette 4-bit", pngHead(16, 8, 4, 3), true},
        {"largest side", pngHead(eng::MaxImageSide, 1), true},
        {"not IHDR", wrongType, false},
        {"bad CRC", badCrc, false},
        {"wrong length", longChunk, false},
        {"truncated", std::vector<unsigned char>(good.begin(), good.begin() + 30), false},
        {"zero width", pngHead(0, 360), false},
        {"side too large", pngHead(eng::MaxImageSide + 1, 8), false},
        {"2^31 - 1 square", pngHead(2147483647, 2147483647), false},
        {"above 2^31", pngHead(0x80000000u, 8), false},
        {"16-bit palette", pngHead(16, 8, 16, 3), false},
        {"bad interlace", interlace, false},
    };
    for (const Case& c : cases) {
        const auto size = eng::readImageSize(write(dir, "p.png", c.bytes));
        EXPECT_EQ(size.has_value(), c.readable) << c.name;
        if (size && std::string(c.name) == "good") {
            EXPECT_EQ(size->width, 640);
            EXPECT_EQ(size->height, 360);
        }
    }
}

TEST(ImageHeader, aSheetWhoseHeaderClaimsAHugeSizeIsAPlaceholderWithOneLine) {
    enginetest::TempFolder dir;
    write(dir, "huge.png", pngHead(2147483647, 2147483647));
    write(dir, "tiles.png", pngHead(eng::MaxImageSide, eng::MaxImageSide));
    eng::Engine engine({.assetRoot = dir.path()});
    std::vector<std::string> lines;
    engine.console.setSink([&](const std::string& line) { lines.push_back(line); });

    const auto huge = engine.sheet("huge.png", 1, 1, 4);
    EXPECT_TRUE(huge->placeholder);
    EXPECT_EQ(huge->sheetWidth, 1);
    // Another frame size from the same file must not print a second line.
    engine.sheet("huge.png", 2, 2, 4);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("huge.png"), std::string::npos);

    // 16384² one-pixel frames: counted in full, so enough for any count asked.
    const auto tiles = engine.sheet("tiles.png", 1, 1, 200'000'000);
    // 16384 squared is 268,435,456 frames, more than the 200,000,000 asked for. The file holds no
    // pixel data, so the header alone decides this.
    EXPECT_FALSE(tiles->placeholder);
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
