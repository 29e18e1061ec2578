/*
 * Checks how font names become files, faces and text sizes. Each test builds its own sdl::Fonts on
 * a path for the game font: fileFor picks the file for a name, font opens a face at a pixel size
 * and keeps it, and measure returns a text's size in content units. Faces belong to the Fonts
 * object that opened them, so a test closes only those it opened itself. The tests also cover a
 * file that is no font, sizes out of range and more measures than are kept.
 */
#include "engine/sdl/Fonts.h"
#include "SdlFixture.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstring>

#include <fstream>

namespace {

using namespace sdltest;

// A real font is copied to the game font's path, as the choice depends on that file being there.
// Unknown names, "System" with a capital among them, get the game font.
TEST(Fonts, namesMapToTheGameFontTheSystemFontOrTheFallback) {
    TempAssets assets;
    const std::string game = assets.path() + "/assets/fonts/Caribbean.otf";
    std::filesystem::create_directories(assets.path() + "/assets/fonts");
    std::filesystem::copy_file(sdl::GameFontFallback, game);
    sdl::Fonts withAsset(game);
    EXPECT_EQ(withAsset.fileFor("Caribbean"), game);
    EXPECT_EQ(withAsset.fileFor("system"), sdl::SystemFontFile);
    EXPECT_EQ(withAsset.fileFor("Arial"), game);
    EXPECT_EQ(withAsset.fileFor("System"), game); // names match exactly

    // With no file at the given path, the game font's name leads to the fallback instead.
    sdl::Fonts withoutAsset(assets.path() + "/assets/fonts/none.otf");
    EXPECT_EQ(withoutAsset.fileFor("Caribbean"), sdl::GameFontFallback);
}

TEST(Fonts, measureIsInContentUnitsAndGrowsWithTextAndSize) {
    sdl::Fonts fonts(sdl::GameFontFallback);
    const eng::Point one = fonts.measure("system", 20, "0000");
    const eng::Point two = fonts.measure("system", 20, "00000000");
    const eng::Point big = fonts.measure("system", 40, "0000");
    EXPECT_GT(one.x, 20);
    EXPECT_LT(one.x, 60);
    EXPECT_NEAR(two.x, 2 * one.x, 1);
    EXPECT_NEAR(big.x, 2 * one.x, 1.5);
    EXPECT_NEAR(one.y, 20 * 1.16, 3); // DejaVu's line height
    // An empty text has no width but keeps its line height, so a layout does not collapse around
    // it.
    const eng::Point empty = fonts.measure("Caribbean", 20, "");
    EXPECT_EQ(empty.x, 0);
    EXPECT_GT(empty.y, 10);
    // Sizes measured once share their font.
    fonts.measure("system", 20, "another");
    // The three are "system" at 20 and 40 and "Caribbean" at 20; name and size together pick the
    // face.
    EXPECT_EQ(fonts.openFonts(), 3u);
}

TEST(Fonts, unopenableFontWarnsOnceAndMeasuresRoughly) {
    TempAssets assets;
    const std::string bad = assets.path() + "/broken.otf";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Fonts looks for them.
    std::ofstream(bad) << "not a font";
    std::vector<std::string> lines;
    sdl::Fonts fonts(bad, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(fonts.font("Caribbean", 20), nullptr);
    EXPECT_EQ(fonts.font("Caribbean", 30), nullptr);
    // Without a face, a character counts as half the size wide and the line as the size high: 4 ×
    // 10 / 2 = 20 by 10.
    const eng::Point p = fonts.measure("Caribbean", 10, "abcd");
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 10);
    EXPECT_EQ(lines, std::vector<std::string>{"Missing font: " + bad});
    EXPECT_NE(fonts.font("system", 20), nullptr);
}

// Faces open from the bytes read once; they must draw and measure exactly as
// faces opened from the file, and a kept measure must be the one measured.
TEST(Fonts, facesFromTheReadBytesDrawAndMeasureAsFromTheFile) {
    sdl::Fonts fonts(sdl::GameFontFallback);
    const char* text = "Morvane 1,234,567 WAVE";
    for (const char* name : {"Caribbean", "system"})
        for (int px : {13, 48}) {
            TTF_Font* kept = fonts.font(name, px);
            TTF_Font* direct = TTF_OpenFont(fonts.fileFor(name).c_str(), px);
            ASSERT_TRUE(kept && direct) << name;
            SDL_Surface* a = TTF_RenderUTF8_Blended(kept, text, SDL_Color{255, 255, 255, 255});
            SDL_Surface* b = TTF_RenderUTF8_Blended(direct, text, SDL_Color{255, 255, 255, 255});
            ASSERT_TRUE(a && b);
            ASSERT_EQ(a->w, b->w);
            ASSERT_EQ(a->h, b->h);
            // Rows are compared one by one over w × 4 bytes, because the pitch may be longer and
            // the padding after a row means nothing.
            for (int y = 0; y < a->h; ++y)
                ASSERT_EQ(std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                                      static_cast<std::size_t>(a->w) * 4),
                          0)
                    << name << " " << px << " row " << y;
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
            // Only the directly opened face is closed here; the kept one still belongs to fonts.
            TTF_CloseFont(direct);
        }
    const eng::Point first = fonts.measure("Caribbean", 12.5, text);
    EXPECT_EQ(fonts.measure("Caribbean", 12.5, text).x, first.x);
    EXPECT_NE(fonts.measure("system", 12.5, text).x, first.x) << "kept per font";
    EXPECT_NE(fonts.measure("Caribbean", 13, text).x, first.x) << "kept per size";
    // Past the kept number the measures start afresh, with the same figures.
    for (std::size_t i = 0; i <= sdl::Fonts::MaxKeptMeasures; ++i) fonts.measure("Caribbean", 12.5, std::to_string(i));
    EXPECT_EQ(fonts.measure("Caribbean", 12.5, text).x, first.x);
    EXPECT_EQ(fonts.measure("Caribbean", 12.5, text).y, first.y);
}

// Equal pointers show that sizes are clamped before the lookup, so -3 and MinPixelSize share one
// face instead of opening two.
TEST(Fonts, pixelSizesAreClampedSoTinyAndHugeWindowsStillDraw) {
    sdl::Fonts fonts(sdl::GameFontFallback);
    EXPECT_NE(fonts.font("system", 0), nullptr);
    EXPECT_EQ(fonts.font("system", -3), fonts.font("system", sdl::MinPixelSize));
    EXPECT_EQ(fonts.font("system", 100000), fonts.font("system", sdl::MaxPixelSize));
}

} // namespace
