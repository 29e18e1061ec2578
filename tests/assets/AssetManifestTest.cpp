// The manifest, the generated tree and the generator's determinism.
#include "tests/assets/AssetPathList.h"
#include "tools/assetgen/AssetManifest.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path AssetRoot = MORVANE_ASSET_ROOT;

// AssetPathList holds one path per line; blank lines are dropped so that they are not looked up as
// paths.
std::vector<std::string> listedPaths() {
    std::vector<std::string> paths;
    std::istringstream in(AssetPathList);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) paths.push_back(line);
    return paths;
}

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string and no error, so callers have to notice emptiness themselves.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The defaults of -1 cannot equal a real picture size, so a header that is not understood fails
// the comparison in the caller.
struct Size {
    int width = -1, height = -1;
};

// The bytes go through an unsigned type first because char may be signed, and a byte of 0x80 or
// more would otherwise spread its sign bit over the higher bytes. The caller makes sure that four
// bytes are present.
std::uint32_t be32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}
int be16(const std::string& s, std::size_t at) { return (std::uint8_t(s[at]) << 8) | std::uint8_t(s[at + 1]); }

// Reads the pixel size from a PNG's IHDR or a JPEG's start-of-frame marker.
Size imageSize(const std::string& bytes) {
    // A PNG starts with an 8-byte signature, then the chunk length and the name IHDR at offset 12.
    // Width follows at 16 and height at 20, so the fields end at byte 23 and the length check
    // covers them.
    if (bytes.size() > 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && bytes.compare(12, 4, "IHDR") == 0)
        return {int(be32(bytes, 16)), int(be32(bytes, 20))};
    if (bytes.size() > 4 && std::uint8_t(bytes[0]) == 0xff && std::uint8_t(bytes[1]) == 0xd8) {
        std::size_t at = 2;
        // A JPEG is a chain of segments, each with 0xff, a marker byte and a two-byte length. The
        // bound keeps the furthest read, at + 8, inside the data, and a byte other than 0xff ends
        // the walk with no size found.
        while (at + 9 < bytes.size() && std::uint8_t(bytes[at]) == 0xff) {
            const int marker = std::uint8_t(bytes[at + 1]);
            const int length = be16(bytes, at + 2);
            // A frame header stores the height at offset 5, before the width at offset 7, hence
            // the swapped order here.
            if (marker >= 0xc0 && marker <= 0xc3) return {be16(bytes, at + 7), be16(bytes, at + 5)};
            // The stored length counts its own two bytes but not the two of the marker. A segment
            // at 2 with length 16 is therefore followed by one at 20.
            at += 2 + length;
        }
    }
    return {};
}

// The alpha channel of a PNG, one byte per pixel.
struct Alpha {
    int width = 0, height = 0;
    std::vector<std::uint8_t> values;
    // Rows are stored one after another from the top. There is no range check, so tests compare
    // the picture's size before they read from it.
    std::uint8_t at(int x, int y) const { return values[std::size_t(y) * width + x]; }
    // Largest alpha inside a rectangle.
    std::uint8_t maxIn(int x0, int y0, int x1, int y1) const {
        // The right and bottom limits are exclusive, and an empty rectangle gives 0.
        std::uint8_t m = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) m = std::max(m, at(x, y));
        return m;
    }
    std::uint8_t minIn(int x0, int y0, int x1, int y1) const {
        // Starts from fully opaque, so a single more transparent pixel lowers the result. An empty
        // rectangle gives 255.
        std::uint8_t m = 255;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) m = std::min(m, at(x, y));
        return m;
    }
};

// Cairo hands back a surface object even when loading fails, so the status decides and the surface
// is destroyed on both paths. On failure the result stays 0 by 0, which the callers' size checks
// catch.
Alpha readAlpha(const fs::path& file) {
    Alpha a;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        a.width = cairo_image_surface_get_width(s);
        a.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        // Each pixel is a 32-bit word in the machine's byte order with alpha in its top eight
        // bits, so the shift works on either byte order. Rows are reached through the stride,
        // since they may be padded beyond their pixels.
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                a.values.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] >> 24);
    }
    cairo_surface_destroy(s);
    return a;
}

// Throwing lets callers use the result as a plain reference: googletest turns the exception into a
// failure of the running test, with the path in its message.
const assets::AssetEntry& entry(std::string_view path) {
    const assets::AssetEntry* e = assets::find(path);
    if (!e) throw std::runtime_error("not in the manifest: " + std::string(path));
    return *e;
}

} // namespace

// ---- The manifest itself ----------------------------------------------------------

TEST(AssetManifest, holdsEveryPathTheGameNamesAndThePathsAreUnique) {
    for (const std::string& path : listedPaths()) EXPECT_NE(assets::find(path), nullptr) << path;
    std::set<std::string_view> seen;
    // insert() reports false for a path that is already in the set, which points at the duplicate
    // entry itself.
    for (const assets::AssetEntry& e : assets::manifest()) EXPECT_TRUE(seen.insert(e.path).second) << e.path;
    EXPECT_NE(assets::find("assets/fonts/Caribbean.otf"), nullptr);
    EXPECT_EQ(assets::find("assets/graphics/nothing.png"), nullptr);
    EXPECT_EQ(assets::find(""), nullptr);
}

TEST(AssetManifest, sheetsAreFullGridsAndPicturesAreOneFrame) {
    for (const assets::AssetEntry& e : assets::manifest()) {
        if (e.kind == assets::Kind::Sheet) {
            // Fatal on failure, because the remainder below would divide by zero.
            ASSERT_GT(e.frameWidth, 0) << e.path;
            EXPECT_EQ(e.width % e.frameWidth, 0) << e.path;
            EXPECT_EQ(e.height % e.frameHeight, 0) << e.path;
            // Equal areas mean that the grid has no unused cell. A sheet of ten 171 by 171 frames
            // in one column is 171 by 1710, and both sides come to 292410. The casts do the
            // multiplication in long.
            EXPECT_EQ(static_cast<long>(e.width) * e.height,
                      static_cast<long>(e.frameCount) * e.frameWidth * e.frameHeight) << e.path;
        } else if (e.kind == assets::Kind::Picture) {
            EXPECT_EQ(e.frameCount, 1) << e.path;
            EXPECT_EQ(e.frameWidth, e.width) << e.path;
            EXPECT_EQ(e.frameHeight, e.height) << e.path;
            EXPECT_GT(e.width * e.height, 0) << e.path;
        }
    }
}

TEST(AssetManifest, sizesTheRulesFixAreExact) {
    struct Case {
        std::string_view path;
        int frames, frameWidth, frameHeight;
    };
    // The single pictures in this table count as one frame, so their frame size is the size of the
    // whole picture.
    const Case cases[] = {
        {"assets/tavik/slotGraphics.png", 10, 171, 171},   {"assets/olvex/slotGraphics.png", 10, 171, 171},
        {"assets/rumel/slotGraphics.png", 10, 171, 171},   {"assets/skorra/slotGraphics.png", 10, 171, 171},
        {"assets/graphics/border.png", 30, 96, 96},        {"assets/tavik/wildSprite.png", 25, 96, 96},
        {"assets/tavik/sprite.png", 20, 96, 96},           {"assets/rumel/superSpinSprite.png", 30, 192, 192},
        {"assets/skorra/bonusSprite.png", 30, 96, 96},     {"assets/tavik/wildRotate.png", 1, 667, 520},
        {"assets/rumel/fireStackImage.png", 1, 177, 577},
    };
    for (const Case& c : cases) {
        const assets::AssetEntry& e = entry(c.path);
        EXPECT_EQ(e.frameCount, c.frames) << c.path;
        EXPECT_EQ(e.frameWidth, c.frameWidth) << c.path;
        EXPECT_EQ(e.frameHeight, c.frameHeight) << c.path;
    }
    // Symbol sheets are one column.
    EXPECT_EQ(entry("assets/tavik/slotGraphics.png").width, 171);
    for (std::string_view bar : {"assets/graphics/levelBar.png", "assets/graphics/levelBarBackground.png",
                                 "assets/graphics/levelBarFrame.png"})
        EXPECT_EQ(entry(bar).width, 110) << bar;
}

TEST(AssetManifest, pressedPicturesMatchTheirNormalPicture) {
    for (const assets::AssetEntry& e : assets::manifest()) {
        const std::string path(e.path);
        const auto at = path.find("Click.png");
        if (at == std::string::npos) continue;
        // The suffix is cut off and the extension put back, so spinClick.png is compared with
        // spin.png. A pressed picture without its normal one makes entry() throw, which fails the
        // test.
        const assets::AssetEntry& normal = entry(path.substr(0, at) + ".png");
        EXPECT_EQ(e.width, normal.width) << path;
        EXPECT_EQ(e.height, normal.height) << path;
    }
}

// ---- The generated tree --------------------------------------------------------------

TEST(GeneratedAssets, everyFileExistsWithTheListedPixelSize) {
    for (const assets::AssetEntry& e : assets::manifest()) {
        const fs::path file = AssetRoot / std::string(e.path);
        // Stops at the first missing file; in a tree that was not generated, every later entry
        // would fail as well.
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string bytes = readFile(file);
        switch (e.kind) {
        case assets::Kind::Picture:
        case assets::Kind::Sheet: {
            const Size size = imageSize(bytes);
            EXPECT_EQ(size.width, e.width) << e.path;
            EXPECT_EQ(size.height, e.height) << e.path;
            break;
        }
        case assets::Kind::Sound:
            // The plain WAV header takes 44 bytes, so a longer file has something after it. The
            // check also covers the byte reads below, the last of them at offset 34.
            ASSERT_GT(bytes.size(), 44u) << e.path;
            EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0) << e.path;
            EXPECT_EQ(bytes.compare(8, 8, "WAVEfmt "), 0) << e.path;
            EXPECT_EQ(std::uint8_t(bytes[22]), 1) << e.path << " is mono";
            // The sample rate is stored low byte first. Only its two lower bytes are read, which
            // is enough for 44100: 68 + 172 * 256.
            EXPECT_EQ(std::uint8_t(bytes[24]) | (std::uint8_t(bytes[25]) << 8), 44100) << e.path;
            EXPECT_EQ(std::uint8_t(bytes[34]), 16) << e.path;
            break;
        case assets::Kind::Font:
            // OTTO is the tag of OpenType fonts with CFF outlines; one with TrueType outlines
            // starts differently and would fail here.
            EXPECT_EQ(bytes.compare(0, 4, "OTTO"), 0) << e.path << " is an OpenType font";
            break;
        }
    }
}

TEST(GeneratedAssets, idleFramesAreClearSoEveryCellCanShowThem) {
    // The win border rests on frame 30 and the wild burst on frame 25 over
    // every cell of the board: those frames must be invisible.
    const Alpha border = readAlpha(AssetRoot / "assets/graphics/border.png");
    // Frames are stacked downwards, so frame 30, counted from one, fills rows 2784 to 2879. The
    // fatal size check also stops the test when the file could not be read, before its pixels are
    // indexed.
    ASSERT_EQ(border.height, 30 * 96);
    EXPECT_EQ(border.maxIn(0, 29 * 96, 96, 30 * 96), 0);
    // The first frame must be clearly visible, or a sheet that is blank throughout would satisfy
    // the check above.
    EXPECT_GT(border.maxIn(0, 0, 96, 96), 200);
    const Alpha burst = readAlpha(AssetRoot / "assets/tavik/wildSprite.png");
    ASSERT_EQ(burst.height, 25 * 96);
    EXPECT_EQ(burst.maxIn(0, 24 * 96, 96, 25 * 96), 0);
    EXPECT_GT(burst.maxIn(0, 0, 96, 96), 100);
}

namespace {
// Largest alpha on the ring `inset` pixels in from the edges of one frame.
std::uint8_t ringMax(const Alpha& a, int x0, int y0, int w, int h, int inset) {
    // These corners are inclusive while maxIn() takes exclusive limits, hence the + 1 in each
    // call. For a 96-pixel frame with inset 0 the right edge is column 95. The inset must be small
    // enough that opposite sides do not cross.
    const int l = x0 + inset, t = y0 + inset, r = x0 + w - 1 - inset, b = y0 + h - 1 - inset;
    return std::max({a.maxIn(l, t, r + 1, t + 1), a.maxIn(l, b, r + 1, b + 1), a.maxIn(l, t, l + 1, b + 1),
                     a.maxIn(r, t, r + 1, b + 1)});
}
} // namespace

TEST(GeneratedAssets, everyFloatingPictureAndFrameFadesToClearAtItsEdges) {
    // A glow, a shadow or a coin that reaches the border shows as a box or a
    // flat cut wherever the picture is drawn over the game.
    int checked = 0;
    for (const assets::AssetEntry& e : assets::manifest()) {
        if (e.kind != assets::Kind::Picture && e.kind != assets::Kind::Sheet) continue;
        // Only pictures that reachesEdges() names may touch their border. A JPEG has to be among
        // them, because readAlpha() loads PNG files only and the size check below would stop the
        // test.
        if (assets::reachesEdges(e.path)) continue;
        const Alpha a = readAlpha(AssetRoot / std::string(e.path));
        ASSERT_EQ(a.width, e.width) << e.path;
        // Each frame of a sheet is tested by itself, since each is drawn alone. A single picture
        // has a frame of its own size and goes through the loops once.
        for (int y0 = 0; y0 + e.frameHeight <= a.height; y0 += e.frameHeight)
            for (int x0 = 0; x0 + e.frameWidth <= a.width; x0 += e.frameWidth)
                ASSERT_EQ(ringMax(a, x0, y0, e.frameWidth, e.frameHeight, 0), 0)
                    << e.path << ", frame at (" << x0 << ", " << y0 << ")";
        ++checked;
    }
    // Guards against an exception list that grows until hardly a picture is tested.
    EXPECT_GT(checked, 100);
}

TEST(GeneratedAssets, popupGlowsAndCoinsEndInsideThePicture) {
    // The last pixels are faded for every picture; these pop-ups' glows, rays
    // and coins must already be nearly gone a little further in, or the fade
    // would only soften a box or a cut coin.
    for (const char* path : {"assets/graphics/megaWin.png", "assets/graphics/freeSpinsWon.png",
                             "assets/graphics/bonusGame.png", "assets/tavik/wildHeader.png"}) {
        const Alpha a = readAlpha(AssetRoot / path);
        ASSERT_GT(a.width, 0) << path;
        // The ring lies 8 pixels inside the border, and an alpha below 40 out of 255 is under 16
        // percent opacity.
        EXPECT_LT(ringMax(a, 0, 0, a.width, a.height, 8), 40) << path;
    }
}

TEST(GeneratedAssets, boardFrameHidesTheRowAboveTheWindowAndLeavesTheReelsClear) {
    // Reel columns span 95..547 pixels; the hidden row ends 22.5 pixels from the
    // top and the lowest visible row at 312.75.
    const Alpha frame = readAlpha(AssetRoot / "assets/graphics/backgroundFrame.png");
    ASSERT_EQ(frame.width, 640);
    // The smallest alpha is used because one see-through pixel would let the hidden row show. The
    // lower limit of 23 takes in pixel row 22, which the hidden row covers only by half.
    EXPECT_EQ(frame.minIn(95, 0, 547, 23), 255);
    EXPECT_EQ(frame.minIn(95, 318, 547, 360), 255);
    // Inside the window only the bars' soft shadow falls on the reels, and the
    // middle is untouched.
    EXPECT_LE(frame.maxIn(100, 30, 540, 310), 64);
    // This rectangle starts 30 rows further in at the top and bottom than the one before, beyond
    // the reach of the shadow, so not even a faint alpha is allowed.
    EXPECT_EQ(frame.maxIn(100, 60, 540, 280), 0);
}

// ---- The generator ------------------------------------------------------------------

namespace {
// Returns the raw status of std::system(), where zero means success; other values are not plain
// exit codes. The generator's output is discarded to keep the test log short.
int runGenerator(const std::string& arguments) {
    const std::string command = std::string(ASSETGEN_PATH) + " --font " + MORVANE_FONT_SOURCE + " " + arguments +
                                " > /dev/null 2>&1";
    return std::system(command.c_str());
}

// A small selection keeps the two runs short while still covering PNG sheets and pictures, a JPEG,
// a sound and the font.
const char* const Subset[] = {
    "assets/tavik/slotGraphics.png", "assets/graphics/spin.png",         "assets/graphics/border.png",
    "assets/rumel/paytablePanel.png",   "assets/advertising/quillonFullPage.jpg",
    "assets/sound/winLineSound.wav", "assets/fonts/Caribbean.otf",
};
} // namespace

TEST(Assetgen, sameSourcesGiveByteIdenticalFilesAcrossRunsAndThreadCounts) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("assetgen-test-" + std::to_string(::getpid()));
    std::string only;
    for (const char* path : Subset) only += std::string(" --only ") + path;
    ASSERT_EQ(runGenerator("--out " + (base / "a").string() + " --jobs 1" + only), 0);
    ASSERT_EQ(runGenerator("--out " + (base / "b").string() + " --jobs 4" + only), 0);
    for (const char* path : Subset) {
        const std::string a = readFile(base / "a" / path);
        // Two missing files would both read as empty and compare equal, so emptiness is ruled out
        // first.
        EXPECT_FALSE(a.empty()) << path;
        // Compared as booleans: a byte dump of a picture helps nobody.
        EXPECT_TRUE(a == readFile(base / "b" / path)) << path << " differs between runs";
        // Comparing with the build's tree as well shows that making only a few files gives the
        // same bytes as the build did.
        EXPECT_TRUE(a == readFile(AssetRoot / path)) << path << " differs from the build's tree";
    }
    fs::remove_all(base);
}

TEST(Assetgen, unknownPathFailsTheRunAndNamesIt) {
    const fs::path base = fs::temp_directory_path() / ("assetgen-bad-" + std::to_string(::getpid()));
    const std::string log = (base.string() + ".log");
    // runGenerator() throws the output away, so the command is built here with both output streams
    // sent to a log. The log lies beside the output folder, not in it, because the shell opens it
    // before the generator has had a chance to create that folder.
    const std::string command = std::string(ASSETGEN_PATH) + " --font " + MORVANE_FONT_SOURCE + " --out " +
                                base.string() + " --only assets/graphics/nothing.png > " + log + " 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(readFile(log).find("assets/graphics/nothing.png"), std::string::npos);
    fs::remove(log);
    // Removing a folder that does not exist is not an error, so this also works when the failed
    // run created nothing.
    fs::remove_all(base);
}
