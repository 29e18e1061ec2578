// The renderer, checked on the pixels of the software canvas: one content
// unit is one pixel, so every expectation is a plain coordinate.
#include "engine/sdl/Screenshot.h"
#include "SdlFixture.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

namespace {
// Atomic because operator new may be called on the renderer's worker threads as well as on the
// test's own.
std::atomic<long> allocations{0};
}

// The replacements below pair malloc with free; GCC cannot see that once
// they are inlined into library code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts every allocation of the test binary, for the "no work on an
// unchanged frame" checks below.
void* operator new(std::size_t n) {
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a usable pointer even for size 0. One byte is asked for instead. Memory that SDL
    // takes through malloc directly is not counted.
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced new comes from malloc, so both the plain and the sized delete have to
// hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace eng;
using namespace sdltest;

// Compares each colour channel on its own and leaves alpha out. The 8-bit channels are widened to
// int before the subtraction, so a negative difference does not wrap.
bool near(SDL_Color got, SDL_Color want, int tolerance = 6) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}
constexpr SDL_Color Black{0, 0, 0, 255};

::testing::AssertionResult pixelIs(sdl::SoftwareCanvas& canvas, int x, int y, SDL_Color want, int tolerance = 6) {
    const SDL_Color got = canvas.pixel(x, y);
    if (near(got, want, tolerance)) return ::testing::AssertionSuccess();
    // The channels are cast to int because a stream would print a Uint8 as a character.
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g)
                                         << "," << int(got.b) << ", wanted " << int(want.r) << "," << int(want.g)
                                         << "," << int(want.b);
}

// Gives each test a temporary asset folder, an engine whose window is as large as the content, and
// a canvas to draw on. Members are built in the order they are declared, and that order matters:
// the engine takes its asset root from assets, and the canvas takes the engine.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() {
        assets.png("red.png", 20, 10, Red);
        assets.png("white.png", 40, 40, White);
        assets.png("square.png", 40, 40, Red);
        assets.png("up.png", 20, 20, Green);
        assets.png("down.png", 20, 20, Blue);
        // Four cells of 10 × 10 in two columns and two rows, filled row by row: red and green
        // above, blue and yellow below.
        assets.cells("sheet.png", 10, 10, 2, 2, {Red, Green, Blue, Yellow});
    }
    // Takes the size from the engine, so a picture is drawn at its natural size unless a test
    // scales it. A missing file gets a size this way too, which the checker test relies on.
    std::shared_ptr<Picture> picture(const std::string& file) {
        const ImageSize s = engine.imageSize(file);
        return make<Picture>(file, s.width, s.height);
    }
    Group& stage() { return engine.sceneLayer(); }

    TempAssets assets;
    Engine engine{{.assetRoot = assets.path(), .windowWidth = 480, .windowHeight = 320}};
    sdl::SoftwareCanvas canvas{engine, 480, 320};
};

// The top-left corner is the position less the anchor times the size: anchor (0.5, 0.5) gives 100
// - 10 = 90 and 50 - 5 = 45. Two points just inside opposite corners and three just outside pin
// the edges down.
TEST_F(RendererTest, pictureSitsWithItsAnchorOnItsPosition) {
    struct Case {
        double ax, ay;
        int left, top; // where the 20 × 10 picture placed at (100, 50) begins
    };
    for (const Case& c : {Case{0, 0, 100, 50}, Case{0.5, 0.5, 90, 45}, Case{1, 1, 80, 40}, Case{0, 0.5, 100, 45}}) {
        stage().clear();
        auto p = stage().insert(picture("red.png"));
        p->setAnchor(c.ax, c.ay);
        p->setPosition(100, 50);
        canvas.draw();
        SCOPED_TRACE(testing::Message() << "anchor " << c.ax << ", " << c.ay);
        EXPECT_TRUE(pixelIs(canvas, c.left + 1, c.top + 1, Red));
        EXPECT_TRUE(pixelIs(canvas, c.left + 18, c.top + 8, Red));
        EXPECT_TRUE(pixelIs(canvas, c.left - 2, c.top + 5, Black));
        EXPECT_TRUE(pixelIs(canvas, c.left + 22, c.top + 5, Black));
        EXPECT_TRUE(pixelIs(canvas, c.left + 10, c.top + 12, Black));
    }
}

// Turned about (200, 100), the picture covers x 190 to 200 and y 100 to 120. The point (215, 105)
// would be red without the turn, and (195, 115) would be black if it went the other way.
TEST_F(RendererTest, positiveRotationTurnsClockwiseAboutTheAnchor) {
    auto p = stage().insert(picture("red.png"));
    p->setAnchor(0, 0);
    p->setPosition(200, 100);
    p->rotation = 90; // the 20-wide picture now hangs down and to the left
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 195, 115, Red));
    EXPECT_TRUE(pixelIs(canvas, 215, 105, Black));
    EXPECT_TRUE(pixelIs(canvas, 195, 95, Black));
}

TEST_F(RendererTest, ancestorsOpacityMultipliesAndTintColours) {
    auto group = stage().insert(make<Group>());
    group->alpha = 0.5;
    auto p = group->insert(picture("white.png"));
    p->setPosition(100, 100);
    p->alpha = 0.5;
    auto tinted = stage().insert(picture("white.png"));
    tinted->setPosition(200, 100);
    tinted->tint = {0, 1, 0, 1};
    canvas.draw();
    // White at 0.5 × 0.5 = 0.25 over black gives 255 / 4, about 64. The tint multiplies the
    // picture's colours, so white turns to the tint itself.
    EXPECT_TRUE(pixelIs(canvas, 100, 100, {64, 64, 64, 255}, 3));
    EXPECT_TRUE(pixelIs(canvas, 200, 100, Green));
}

// The children are visible and opaque themselves, so black pixels show that the group's state cuts
// off what it holds. A drag surface takes touches over the whole content but has nothing of its
// own to draw.
TEST_F(RendererTest, hiddenOrTransparentObjectsAndTheirChildrenDrawNothing) {
    auto hidden = stage().insert(make<Group>());
    hidden->isVisible = false;
    hidden->insert(picture("white.png"))->setPosition(100, 100);
    auto clear = stage().insert(make<Group>());
    clear->alpha = 0;
    clear->insert(picture("white.png"))->setPosition(200, 100);
    auto drag = stage().insert(make<DragSurface>(480, 320));
    drag->setPosition(240, 160);
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 100, 100, Black));
    EXPECT_TRUE(pixelIs(canvas, 200, 100, Black));
    EXPECT_TRUE(pixelIs(canvas, 240, 160, Black));
}

// At scale 2 the square covers 100 to 180 both ways. The top-right corner moves to (180, 120), so
// the top edge is near y = 119 at x = 177 and pixel (177, 104) lies above it. The bottom-left
// corner moves to (80, 180), which puts (84, 178) inside and (76, 178) outside.
TEST_F(RendererTest, cornerOffsetsMoveTheirCornersOnly) {
    auto p = stage().insert(picture("square.png"));
    p->setAnchor(0, 0);
    p->setPosition(100, 100);
    p->setScale(2, 2);           // offsets are before scale: 10 units become 20 pixels
    p->cornerOffset[3] = {0, 10}; // top-right corner pulled down
    p->cornerOffset[1] = {-10, 0}; // bottom-left corner pulled out
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 102, 102, Red));   // top-left where it was
    EXPECT_TRUE(pixelIs(canvas, 177, 104, Black)); // top-right corner has moved down
    EXPECT_TRUE(pixelIs(canvas, 177, 178, Red));   // bottom-right where it was
    EXPECT_TRUE(pixelIs(canvas, 84, 178, Red));    // bottom-left reaches out to 80
    EXPECT_TRUE(pixelIs(canvas, 76, 178, Black));
}

// The two sampled points are 8 pixels apart on one row and fall in squares of different colours.
// The file name is listed as missing once.
TEST_F(RendererTest, missingPictureDrawsAVisibleChecker) {
    auto p = stage().insert(picture("gone.png"));
    p->setAnchor(0, 0);
    p->setPosition(0, 0);
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 4, 4, {255, 0, 255, 255}));
    EXPECT_TRUE(pixelIs(canvas, 12, 4, {128, 128, 128, 255}));
    EXPECT_EQ(engine.missingAssets(), std::vector<std::string>{"gone.png"});
}

// Frames count from 1, so frame 3 is the first cell of the second row, blue. The drawn frame
// covers x 50 to 60, and pixel 61 would show the next cell if the source area were too wide.
TEST_F(RendererTest, spriteDrawsItsCurrentFrameInSheetOrder) {
    auto sprite = stage().insert(make<Sprite>(engine.sheet("sheet.png", 10, 10, 4), 400 * TicksPerMs, 0, &engine.scheduler));
    sprite->setAnchor(0, 0);
    sprite->setPosition(50, 50);
    const SDL_Color want[] = {Red, Green, Blue, Yellow};
    for (int frame = 1; frame <= 4; ++frame) {
        sprite->setFrame(frame);
        canvas.draw();
        EXPECT_TRUE(pixelIs(canvas, 55, 55, want[frame - 1])) << "frame " << frame;
        EXPECT_TRUE(pixelIs(canvas, 61, 55, Black)) << "frame " << frame; // nothing of the neighbour bleeds in
    }
}

TEST_F(RendererTest, scaledPicturesDrawTheSameOnceScaledAhead) {
    // The second frame at one size draws from a copy scaled once.
    auto sprite = stage().insert(make<Sprite>(engine.sheet("sheet.png", 10, 10, 4), 400 * TicksPerMs, 0, &engine.scheduler));
    sprite->setAnchor(0, 0);
    sprite->setPosition(50, 50);
    sprite->setScale(3, 3);
    const SDL_Color want[] = {Red, Green, Blue, Yellow};
    for (int frame = 1; frame <= 4; ++frame) {
        sprite->setFrame(frame);
        // The first pass is drawn by scaling directly and the second from the copy, so both ways
        // are held to the same pixels. At scale 3 a frame covers 50 to 80; 51 and 78 are just
        // inside, 82 is outside.
        for (int pass = 0; pass < 2; ++pass) {
            canvas.draw();
            SCOPED_TRACE(testing::Message() << "frame " << frame << " pass " << pass);
            EXPECT_TRUE(pixelIs(canvas, 51, 51, want[frame - 1]));
            EXPECT_TRUE(pixelIs(canvas, 78, 78, want[frame - 1])); // no neighbouring frame at the edge
            EXPECT_TRUE(pixelIs(canvas, 82, 60, Black));
        }
    }
    // One copy for each of the four frames, since a copy holds a single frame at a single size.
    EXPECT_EQ(canvas.renderer().stats().prescales, 4u);
    // A running scale transition is never scaled ahead.
    for (int i = 0; i < 10; ++i) {
        // The first step, at scale 3, finds the copy frame 4 already has. The nine sizes after it
        // are each drawn once, and a size has to come up a second time before a copy is made.
        sprite->setScale(3 + 0.1 * i, 3 + 0.1 * i);
        canvas.draw();
    }
    EXPECT_EQ(canvas.renderer().stats().prescales, 4u);
}

TEST_F(RendererTest, scaledAheadOnlyTheVisiblePartsAreKeptAndTheyDrawTheSame) {
    // Opaque corners, see-through and half-transparent cells, the rest empty:
    // what the scaled copy keeps is much smaller than the picture, and it
    // draws, mirrored or not, what SDL's own scaled copy drew.
    constexpr SDL_Color Clear{0, 0, 0, 0}, Half{0, 0, 255, 128};
    assets.cells("frame.png", 20, 20, 6, 4,
                 {Red,   Clear, Clear, Clear, Clear, Green, //
                  Clear, Clear, Clear, Clear, Clear, Clear, //
                  Clear, Clear, Half,  Clear, Clear, Clear, //
                  Blue,  Clear, Clear, Clear, Clear, Yellow});
    assets.png("under.png", 480, 320, White);
    // The white picture beneath shows whether empty cells stay see-through and whether the
    // half-transparent one still blends, which a black canvas would partly hide.
    stage().insert(picture("under.png"))->setAnchor(0, 0);
    auto frame = stage().insert(picture("frame.png"));
    frame->setPosition(240, 160);
    // A negative x scale mirrors the picture about its anchor. At three times 120 × 80 it covers x
    // 60 to 420 and y 40 to 280 either way round.
    for (const double sx : {3.0, -3.0}) {
        frame->setScale(sx, 3);
        canvas.draw(); // scaled by SDL
        std::vector<SDL_Color> first;
        for (int y = 0; y < 320; y += 7)
            for (int x = 0; x < 480; x += 7) first.push_back(canvas.pixel(x, y));
        // Taken between the two draws, so the difference belongs to the second draw alone.
        const auto prescales = canvas.renderer().stats().prescales;
        canvas.draw(); // from the copy scaled ahead
        EXPECT_EQ(canvas.renderer().stats().prescales, prescales + 1);
        // The samples are read back in the order they were stored, row by row in steps of 7, so
        // both pairs of loops have to stay alike.
        std::size_t i = 0;
        for (int y = 0; y < 320; y += 7)
            for (int x = 0; x < 480; x += 7) {
                SCOPED_TRACE(testing::Message() << "scale x " << sx);
                ASSERT_TRUE(pixelIs(canvas, x, y, first[i++], 8));
            }
    }
    EXPECT_TRUE(pixelIs(canvas, 240 + 170, 160 - 110, Red)) << "mirrored: the red corner is on the right";
    // A full copy would hold 360 × 240 = 86,400 pixels. The two copies, one for each direction,
    // must together stay below that, so on average each keeps less than half.
    EXPECT_LT(canvas.renderer().prescaledPixels(), 2 * (360 * 240 / 2)) << "the empty cells are not kept (two copies)";
}

TEST_F(RendererTest, aLargePictureScaledAheadOnTheWorkerDrawsTheSame) {
    // Over a quarter of a million pixels once scaled: prepared on a thread,
    // drawn by SDL until it is there, then from the copy. A mostly empty one
    // is made in parts; one kept whole is scaled into its own texture.
    constexpr SDL_Color Clear{0, 0, 0, 0};
    const struct {
        const char* file;
        std::vector<SDL_Color> cells;
    } cases[] = {{"sparse.png", {Red, Clear, Green, Clear, Clear, Blue, Clear, Yellow}},
                 {"full.png", {Red, Blue, Green, Yellow, Yellow, Blue, Green, Red}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A copy of the figures, not a reference, so the counts of this case can be set against
        // those from before it.
        const sdl::Renderer::Stats before = canvas.renderer().stats();
        assets.cells(c.file, 60, 40, 4, 2, c.cells);
        auto wide = stage().insert(picture(c.file));
        wide->setAnchor(0, 0);
        // The picture is 240 × 80 and becomes 960 × 320, or 307,200 pixels. Its right half lies
        // beyond the canvas, so the samples cover the left half.
        wide->setScale(4, 4);
        canvas.draw();
        std::vector<SDL_Color> first;
        for (int y = 0; y < 320; y += 5)
            for (int x = 0; x < 480; x += 5) first.push_back(canvas.pixel(x, y));
        // The copy is taken up during a draw, so the loop has to go on drawing while it waits. It
        // gives up after 500 rounds of 2 ms, so a worker that never finishes fails the test
        // instead of hanging it.
        for (int i = 0; i < 500 && canvas.renderer().stats().prescales == before.prescales; ++i) {
            SDL_Delay(2);
            canvas.draw();
        }
        ASSERT_EQ(canvas.renderer().stats().prescales, before.prescales + 1);
        // One more draw after the count went up, so that the pixels compared come from the
        // finished copy.
        canvas.draw();
        std::size_t i = 0;
        for (int y = 0; y < 320; y += 5)
            for (int x = 0; x < 480; x += 5) ASSERT_TRUE(pixelIs(canvas, x, y, first[i++], 8));
        // The next case starts with an empty stage, and no second scaled picture can add to the
        // count it watches.
        wide->removeSelf();
    }
}

TEST_F(RendererTest, picturesDecodedAheadInSlicesLeaveTheFirstDrawNothingToDecode) {
    // However small the slice, each call takes a picture more: the host's
    // loop always ends, and the frame it then draws decodes nothing.
    for (const char* file : {"red.png", "white.png", "square.png", "up.png"})
        stage().insert(picture(file))->setAnchor(0, 0);
    int calls = 1;
    EXPECT_FALSE(canvas.renderer().decodeAhead(std::chrono::milliseconds(0))) << "four pictures, one a call";
    // A zero slice is the hardest case, as progress then rests on each call taking at least one
    // picture. The limit turns a loop that would not end into a failure.
    while (!canvas.renderer().decodeAhead(std::chrono::milliseconds(0)) && calls < 5000) {
        ++calls;
        SDL_Delay(1); // pictures asked of the decoding threads arrive meanwhile
    }
    EXPECT_LT(calls, 5000);
    // Four loads for four files, and the draw below must leave the count there: it finds the
    // textures ready.
    const auto loads = canvas.renderer().stats().textureLoads;
    EXPECT_EQ(loads, 4u);
    canvas.draw();
    EXPECT_EQ(canvas.renderer().stats().textureLoads, loads);
    EXPECT_TRUE(pixelIs(canvas, 10, 10, Green)) << "the last picture inserted is on top";
}

TEST_F(RendererTest, buttonShowsItsPressedPictureWhileHeld) {
    auto b = stage().insert(make<Button>("up.png", "down.png", 20, 20));
    b->setPosition(100, 100);
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 100, 100, Green));
    // Touches are given in content units, which are pixels here, so (100, 100) is the button's
    // centre. A touch changes the button's state, and the pixels follow at the next draw.
    engine.touch(TouchPhase::Began, 100, 100);
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 100, 100, Blue));
    engine.touch(TouchPhase::Ended, 100, 100);
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 100, 100, Green));
}

// The rectangle covers x 100 to 200 and y 100 to 150. Half of the 6 lies on either side of an
// edge, so the top stroke runs from y 97 to 103 and the right one from x 197 to 203.
TEST_F(RendererTest, rectangleStrokeStraddlesItsEdge) {
    auto r = stage().insert(make<Rect>(100, 50));
    r->setAnchor(0, 0);
    r->setPosition(100, 100);
    r->fill = {0, 0, 1, 1};
    r->stroke = {1, 1, 1, 1};
    r->strokeWidth = 6;
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 150, 125, Blue));
    EXPECT_TRUE(pixelIs(canvas, 150, 98, White));  // outside half of the top edge
    EXPECT_TRUE(pixelIs(canvas, 150, 102, White)); // inside half
    EXPECT_TRUE(pixelIs(canvas, 150, 95, Black));
    EXPECT_TRUE(pixelIs(canvas, 202, 125, White));
}

// Scaled by 2 from (50, 50), the corners are (50, 50), (250, 50) and (250, 250). A stroke 4 wide
// covers y 48 to 52 along the first segment and x 248 to 252 along the second.
TEST_F(RendererTest, polylineStrokeWidthIgnoresTheLinesOwnScale) {
    auto line = stage().insert(make<Polyline>(std::vector<Point>{{0, 0}, {100, 0}, {100, 100}}));
    line->setPosition(50, 50);
    line->setScale(2, 2); // points double, the stroke stays 4 wide
    line->strokeWidth = 4;
    line->color = {1, 1, 0, 1};
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 150, 50, Yellow));
    EXPECT_TRUE(pixelIs(canvas, 150, 51, Yellow));
    EXPECT_TRUE(pixelIs(canvas, 150, 54, Black));
    EXPECT_TRUE(pixelIs(canvas, 250, 200, Yellow)); // second segment, after the corner
    EXPECT_TRUE(pixelIs(canvas, 255, 200, Black));
}

TEST_F(RendererTest, spinnerDrawsItsRingOfDots) {
    auto s = stage().insert(make<Spinner>(100));
    s->setPosition(240, 160);
    s->start();
    // The spinner is started and given a few frames before it is drawn.
    engine.advance(frames(3));
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 240, 160, Black)); // the middle is empty
    // Counts lit pixels over the spinner's 100 × 100 box instead of checking single dots, whose
    // places and brightness depend on how far it has turned.
    int lit = 0;
    for (int x = 190; x < 290; ++x)
        for (int y = 110; y < 210; ++y) lit += canvas.pixel(x, y).r > 40;
    EXPECT_GT(lit, 100);
}

TEST(RendererMapping, contentIsMappedOntoTheVisiblePartOfTheOutput) {
    TempAssets assets;
    assets.png("red.png", 20, 10, Red);
    // A wide window: the content area is cut at the top and bottom, 2 pixels a unit.
    Engine engine({.assetRoot = assets.path(), .windowWidth = 960, .windowHeight = 320});
    // The scale is the larger of 960 / 480 = 2 and 320 / 320 = 1. The height then shows 160 of 320
    // units, so 80 are cut off at the top and as many at the bottom.
    ASSERT_DOUBLE_EQ(engine.content().visibleY, 80);
    auto p = engine.sceneLayer().insert(make<Picture>("red.png", 20, 10));
    p->setAnchor(0, 0);
    // Placed on the first visible row, so its top-left corner falls on output row 0.
    p->setPosition(240, 80);
    for (int scale : {1, 2}) { // a screenshot of another size scales the same mapping
        // The canvases are 480 × 160 and 960 × 320, both with the window's proportions, so scale
        // is also the number of canvas pixels a unit takes.
        sdl::SoftwareCanvas canvas(engine, 960 * scale / 2, 320 * scale / 2);
        canvas.draw();
        SCOPED_TRACE(scale);
        EXPECT_TRUE(pixelIs(canvas, 240 * scale + 1, 1, Red));
        EXPECT_TRUE(pixelIs(canvas, 240 * scale + 19 * scale, 9 * scale, Red));
        EXPECT_TRUE(pixelIs(canvas, 240 * scale - 2, 1, Black));
        // toPixels goes by the window and not by the canvas: (240, 80) is (240 × 2, 0) in both
        // rounds.
        const Point px = engine.toPixels({240, 80});
        EXPECT_DOUBLE_EQ(px.x, 480);
        EXPECT_DOUBLE_EQ(px.y, 0);
    }
}

// Paints the whole content white, so a pixel's brightness shows directly how much a curtain
// darkens it.
class Plain : public Scene {
public:
    void create(const Params&) override {
        auto bg = view().insert(make<Rect>(480, 320));
        bg->fill = {1, 1, 1, 1};
        bg->setPosition(240, 160);
    }
};

// Both scenes look the same, so the result does not depend on which of them lies under the curtain
// when the pixel is read.
TEST_F(RendererTest, fadeCurtainDarkensEverythingBeneathIt) {
    engine.scenes.registerScene("A", [] { return std::make_unique<Plain>(); });
    engine.scenes.registerScene("B", [] { return std::make_unique<Plain>(); });
    engine.scenes.gotoScene("A");
    engine.advance(frames(2));
    canvas.draw();
    ASSERT_TRUE(pixelIs(canvas, 10, 10, White));
    engine.scenes.gotoScene("B", {.effect = "fade", .time = 600 * TicksPerMs});
    engine.advance(frames(4));
    const double a = engine.scenes.curtainAlpha();
    // These bounds make sure the fade is under way; at either end the check below would prove
    // little.
    ASSERT_GT(a, 0.1);
    ASSERT_LT(a, 0.99);
    canvas.draw();
    // A black curtain of opacity a leaves 1 - a of the white: with a = 0.4 the pixel would be 255
    // × 0.6 = 153.
    const int expected = static_cast<int>(std::lround(255 * (1 - a)));
    EXPECT_TRUE(pixelIs(canvas, 10, 10, SDL_Color{Uint8(expected), Uint8(expected), Uint8(expected), 255}, 3));
}

// ---- texts ------------------------------------------------------------------

class TextRenderTest : public RendererTest {
protected:
    // The measuring function has to be installed before the text is made, because the text is
    // handed engine.measureText when it is built.
    TextRenderTest() {
        sdl::installTextMeasure(engine, fonts);
        text = make<Text>(engine.measureText, "12,345", "system", 20);
        text->setPosition(240, 160);
        stage().insertObject(text);
    }
    std::shared_ptr<sdl::Fonts> fonts = std::make_shared<sdl::Fonts>(sdl::SystemFontFile);
    // The fixture holds the text as well as the stage, so taking it off the stage does not destroy
    // it.
    std::shared_ptr<Text> text;
};

TEST_F(TextRenderTest, rendersAgainOnlyWhenContentOrPixelSizeChanges) {
    const auto renders = [&] { return canvas.renderer().stats().textRenders; };
    canvas.draw();
    canvas.draw();
    EXPECT_EQ(renders(), 1u);
    // Setting the same string again must not count as a change, so code may call setText each
    // frame without paying for a rendering.
    text->setText("12,345");
    text->color = {1, 0, 0, 1}; // colour comes from the vertices, not the texture
    canvas.draw();
    EXPECT_EQ(renders(), 1u);
    text->setText("12,346");
    canvas.draw();
    EXPECT_EQ(renders(), 2u);
    // The string stays the same here, so the third rendering comes from the new pixel size alone.
    // The layout is committed before the draw so that the new window size is in force.
    engine.setWindowSize(960, 320); // twice the pixels per unit
    engine.commitLayout();
    canvas.draw();
    EXPECT_EQ(renders(), 3u);
    canvas.draw();
    EXPECT_EQ(renders(), 3u);
}

TEST_F(TextRenderTest, unchangedTextAndFrameAllocateNothing) {
    stage().insert(picture("white.png"))->setPosition(100, 100);
    canvas.draw(); // loads and renders once
    // Read after the first draw, which may allocate while it loads the picture and renders the
    // text. From here on a single allocation, on any thread that uses operator new, fails the
    // test.
    const long before = allocations.load();
    for (int i = 0; i < 30; ++i) {
        // The string is short enough to fit inside a std::string in the common libraries, so
        // passing it does not itself allocate.
        text->setText("12,345");
        canvas.draw();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(canvas.renderer().stats().textRenders, 1u);
}

TEST_F(TextRenderTest, destroyedTextFreesItsTexture) {
    canvas.draw();
    EXPECT_EQ(canvas.renderer().cachedTexts(), 1u);
    // Both owners have to let go: the stage through removeSelf and the fixture through reset. The
    // cached texture is gone after the next draw.
    text->removeSelf();
    text.reset();
    canvas.draw();
    EXPECT_EQ(canvas.renderer().cachedTexts(), 0u);
    // A new text (perhaps at the same address) gets its own rendering.
    auto again = stage().insert(make<Text>(engine.measureText, "again", "system", 20));
    again->setPosition(240, 160);
    canvas.draw();
    // A count of 2 shows that the new text did not take over the rendering of the destroyed one.
    EXPECT_EQ(canvas.renderer().stats().textRenders, 2u);
}

TEST_F(TextRenderTest, textIsColouredAndPlacedByItsAnchor) {
    text->setAnchor(0, 0.5);
    text->setPosition(100, 160);
    text->color = {0, 1, 0, 1};
    canvas.draw();
    // Finds the leftmost and rightmost columns with a clearly green pixel. With the anchor at 0
    // the text starts at x = 100; the few pixels of tolerance leave room for the blank space
    // beside the glyphs.
    int first = -1, last = -1;
    for (int x = 0; x < 480; ++x)
        for (int y = 150; y < 170; ++y)
            if (canvas.pixel(x, y).g > 128) {
                if (first < 0) first = x;
                last = x;
            }
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first, 100, 3);
    EXPECT_NEAR(last, 100 + text->width(), 4);
    EXPECT_LT(canvas.pixel(first, 160).r, 60); // green, not white
}

TEST_F(TextRenderTest, aNumberPutTogetherFromItsGlyphsLooksLikeItsWholeRendering) {
    // A count-up's numbers are made of glyphs rendered once; they look as
    // the whole text's rendering does, in either font: each glyph within two
    // pixels of where the shaper, rounding its place in the whole text, puts it.
    auto game = std::make_shared<sdl::Fonts>(std::string(sdl::GameFontFallback));
    for (const auto& [fonts, name] : {std::pair{this->fonts, "system"}, std::pair{game, sdl::GameFontName}}) {
        for (const double size : {14.0, 40.0}) {
            // Each font and size gets its own engine and canvas, so the counts start from zero and
            // the measuring uses the same fonts as the drawing.
            Engine e{{.assetRoot = assets.path(), .windowWidth = 480, .windowHeight = 320}};
            sdl::installTextMeasure(e, fonts);
            sdl::SoftwareCanvas c{e, 480, 320, fonts};
            auto number = e.sceneLayer().insert(make<Text>(e.measureText, "1,234,567.890", name, size));
            number->setAnchor(0, 0);
            number->setPosition(10, 10);
            c.draw();
            // The number has 13 characters but 12 different ones, as the comma comes twice.
            EXPECT_EQ(c.renderer().stats().ttfRenders, 12u) << "its twelve glyphs, once each";
            TTF_Font* font = fonts->font(name, int(std::lround(size)));
            ASSERT_NE(font, nullptr);
            SDL_Surface* whole = TTF_RenderUTF8_Blended(font, "1,234,567.890", SDL_Color{255, 255, 255, 255});
            ASSERT_NE(whole, nullptr);
            long off = 0;
            for (int y = 0; y < whole->h; ++y) {
                // The blended surface has 32-bit pixels with alpha, the glyph's coverage, in the
                // top byte. White text on a black canvas shows that coverage as its red value, so
                // the two can be compared directly.
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(whole->pixels) + y * whole->pitch);
                for (int x = 0; x < whole->w; ++x) {
                    // Starts at 255, the largest possible difference, and keeps the best match
                    // within two pixels to either side, so a slightly shifted glyph costs little
                    // while a wrong or absent one adds up.
                    long nearest = 255;
                    for (int dx = -2; dx <= 2; ++dx)
                        nearest = std::min(nearest, std::abs(long(row[x] >> 24) - long(c.pixel(10 + x + dx, 10 + y).r)));
                    off += nearest;
                }
            }
            // The average difference over the text's area has to stay below one step out of 255.
            EXPECT_LT(double(off) / (whole->w * whole->h), 1.0) << name << " at " << size;
            SDL_FreeSurface(whole);
            // Another number in the same texture: no glyph rendered again.
            number->setText("98,765");
            c.draw();
            EXPECT_EQ(c.renderer().stats().ttfRenders, 12u);
            EXPECT_EQ(c.renderer().stats().textRenders, 2u);
            EXPECT_FALSE(pixelIs(c, 10 + int(number->width()) + 8, 30, White)) << "nothing left of the longer number";
        }
    }
}

// ---- screenshots ------------------------------------------------------------

TEST(RenderToPng, writesAPngOfTheAskedSizeWithoutADisplay) {
    // With both variables unset SDL can find no screen, as on a build machine.
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    TempAssets assets;
    Engine engine({.assetRoot = assets.path(), .windowWidth = 480, .windowHeight = 320});
    // Width and height below 1 are raised to 1, so (0, -5) gives a picture of 1 × 1. The rounds
    // write to the same path, so each one also replaces an existing file.
    for (auto [w, h] : {std::pair{640, 360}, std::pair{1, 1}, std::pair{0, -5}}) {
        const std::string path = assets.path() + "/shot.png";
        ASSERT_TRUE(sdl::renderToPng(engine, path, w, h));
        SDL_Surface* s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, std::max(1, w));
        EXPECT_EQ(s->h, std::max(1, h));
        SDL_FreeSurface(s);
    }
    // The folder does not exist, and a failed write is reported through the return value.
    EXPECT_FALSE(sdl::renderToPng(engine, assets.path() + "/no/such/folder/shot.png", 10, 10));
}


// ---- what is not drawn ---------------------------------------------------------

class LayersTest : public RendererTest {
protected:
    LayersTest() {
        assets.png("cover.png", 480, 320, Green); // saved with an alpha channel, every pixel opaque
        assets.png("glass.png", 480, 320, SDL_Color{0, 0, 255, 128});
        assets.png("wall.png", 480, 320, White);
    }
    // Places a picture by its top-left corner. The stage is its owner, so the returned pointer is
    // good only while the picture stays there and must not be used after clear().
    Picture* at(const std::string& file, double x, double y) {
        auto p = stage().insert(picture(file));
        p->setAnchor(0, 0);
        p->setPosition(x, y);
        return p;
    }
};

TEST_F(LayersTest, anOpaquePictureOverTheWholeOutputHidesWhatIsBeneathIt) {
    at("red.png", 10, 10);
    at("cover.png", 0, 0);
    at("up.png", 100, 100);
    // Two draws come before the count, so that one-time work on the new pictures is not part of
    // the difference.
    canvas.draw();
    canvas.draw();
    const auto quads = canvas.renderer().stats().quads;
    canvas.draw();
    EXPECT_EQ(canvas.renderer().stats().quads - quads, 2u) << "the cover and the picture over it";
    EXPECT_TRUE(pixelIs(canvas, 12, 12, Green));
    EXPECT_TRUE(pixelIs(canvas, 110, 110, SDL_Color{0, 255, 0, 255}));

    // A cover that lets light through hides nothing.
    stage().clear();
    at("red.png", 10, 10);
    at("glass.png", 0, 0);
    for (int i = 0; i < 2; ++i) canvas.draw();
    // The glass has an opacity of 128 / 255, about half, so red keeps 127 and blue adds 128. A
    // pure blue pixel would mean that the picture beneath had been skipped.
    EXPECT_TRUE(pixelIs(canvas, 12, 12, SDL_Color{127, 0, 128, 255}, 8));
}

// A renderer may reuse what it drew of layers that stay the same, so this changes one of them
// after eight frames of rest and expects the new look in the very next draw.
TEST_F(LayersTest, aChangeBeneathWhatMovesShowsAtOnce) {
    at("wall.png", 0, 0);
    Picture* middle = at("red.png", 50, 50);
    at("down.png", 120, 50);
    Picture* moving = at("up.png", 200, 200);
    for (int i = 0; i < 8; ++i) {
        moving->x = 200 + i; // moves every frame above layers that stay
        canvas.draw();
    }
    EXPECT_TRUE(pixelIs(canvas, 55, 55, Red));
    EXPECT_TRUE(pixelIs(canvas, 125, 55, Blue));
    EXPECT_TRUE(pixelIs(canvas, 210, 210, Green));

    // Red times a blue tint leaves no light in any channel, so black shows that the new tint was
    // used.
    middle->tint = {0, 0, 1, 1}; // a change beneath: shown at once
    moving->x = 300;
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 55, 55, Black));
    EXPECT_TRUE(pixelIs(canvas, 205, 205, White)) << "where the moving picture was";
    EXPECT_TRUE(pixelIs(canvas, 310, 210, Green));
    EXPECT_TRUE(pixelIs(canvas, 125, 55, Blue));
    // Hiding the picture has to bring back the wall beneath it while its neighbour stays as it
    // was.
    middle->isVisible = false;
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 55, 55, White));
    EXPECT_TRUE(pixelIs(canvas, 125, 55, Blue));
}

TEST_F(LayersTest, pictureTexturesStayWithinTheirBudgetAndComeBackWhenShownAgain) {
    // Pictures of 1000 × 1000 pixels, 4 MB each: twelve are more than the cache keeps.
    static_assert(12 * 4'000'000 > sdl::PictureCacheBytes);
    constexpr int Count = 12;
    std::vector<Picture*> pictures;
    for (int i = 0; i < Count; ++i) {
        const std::string file = "big" + std::to_string(i) + ".png";
        assets.png(file, 1000, 1000, i % 2 ? Red : Blue);
        pictures.push_back(at(file, 0, 0));
        // Drawn at the canvas size, but the texture still holds 1000 × 1000 pixels, and it is the
        // texture that counts towards the budget.
        pictures.back()->setSize(480, 320);
    }
    for (int i = 0; i < Count; ++i) {
        // One picture is shown at a time, so the others are free to be released. The budget is
        // checked after each draw and not just at the end.
        for (auto* p : pictures) p->isVisible = p == pictures[static_cast<std::size_t>(i)];
        canvas.draw();
        EXPECT_LE(canvas.renderer().pictureBytes(), sdl::PictureCacheBytes);
    }
    EXPECT_GT(canvas.renderer().stats().evictions, 0u);
    // The first picture went longest without being drawn. Even numbers are blue, so blue shows the
    // right one came back.
    for (auto* p : pictures) p->isVisible = p == pictures[0];
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 100, 100, Blue)) << "a released picture is loaded again";
}

// A scene with a single picture stretched to 480 × 320. The files used with it have other sizes,
// so it is drawn scaled and gets a scaled copy once it is drawn again.
struct OnePicture : Scene {
    explicit OnePicture(std::string file) : file(std::move(file)) {}
    void create(const Params&) override { view().insert(make<Picture>(file, 480, 320))->setAnchor(0, 0); }
    std::string file;
};

TEST_F(LayersTest, aNewScreenReleasesThePicturesOnlyTheLastOneDrew) {
    // Both screens' art is never held together: the last screen's goes as
    // the new one is first drawn, well within the budget.
    assets.png("first.png", 600, 400, Red);
    assets.png("second.png", 600, 400, Blue);
    engine.scenes.registerScene("First", [] { return std::make_unique<OnePicture>("first.png"); });
    engine.scenes.registerScene("Second", [] { return std::make_unique<OnePicture>("second.png"); });
    engine.scenes.gotoScene("First");
    engine.advance(100 * TicksPerMs);
    canvas.draw();
    canvas.draw(); // scaled ahead too
    // The two files have the same size, so an equal figure after the change means that one picture
    // is held, not two.
    const auto bytes = canvas.renderer().pictureBytes();
    EXPECT_GE(bytes, 600 * 400 * 4);
    EXPECT_GT(canvas.renderer().prescaledPixels(), 0);
    engine.scenes.gotoScene("Second");
    engine.advance(100 * TicksPerMs);
    canvas.draw();
    EXPECT_EQ(canvas.renderer().pictureBytes(), bytes) << "the first screen's picture gone, the second's come";
    // Zero because the first screen's copy is gone and the second screen has been drawn once,
    // which is too early for a copy of its own.
    EXPECT_EQ(canvas.renderer().prescaledPixels(), 0) << "with its scaled copy";
    EXPECT_TRUE(pixelIs(canvas, 200, 100, Blue));
    engine.scenes.gotoScene("First");
    engine.advance(100 * TicksPerMs);
    canvas.draw();
    EXPECT_TRUE(pixelIs(canvas, 200, 100, Red)) << "and loaded again when its screen comes back";
}

TEST_F(LayersTest, aClosedOverlayReleasesItsPicturesAndTheirScaledCopies) {
    // An overlay's art (a pick game, an advert card) goes as it closes,
    // however far the budget is: the screen beneath keeps its own.
    assets.png("board.png", 600, 400, Red);
    assets.png("card.png", 300, 200, Blue);
    engine.scenes.registerScene("Board", [] { return std::make_unique<OnePicture>("board.png"); });
    engine.scenes.registerScene("Card", [] { return std::make_unique<OnePicture>("card.png"); });
    engine.scenes.gotoScene("Board");
    engine.advance(100 * TicksPerMs);
    canvas.draw();
    canvas.draw();
    // The board's own figures are noted after two draws, when its scaled copy exists, so they can
    // be expected back unchanged once the card closes.
    const auto boardBytes = canvas.renderer().pictureBytes();
    const auto boardScaled = canvas.renderer().prescaledPixels();
    engine.scenes.showOverlay("Card");
    engine.advance(100 * TicksPerMs);
    for (int i = 0; i < 3; ++i) canvas.draw(); // drawn, and scaled ahead
    // The card adds 300 × 200 × 4 = 240,000 bytes on top of the board, which is still held since
    // it stays on screen beneath.
    ASSERT_EQ(canvas.renderer().pictureBytes(), boardBytes + 300 * 200 * 4);
    ASSERT_GT(canvas.renderer().prescaledPixels(), boardScaled);
    EXPECT_TRUE(pixelIs(canvas, 200, 100, Blue));
    engine.scenes.hideOverlay();
    engine.advance(100 * TicksPerMs);
    // Closing the overlay is not enough by itself; the figures are read after a frame has been
    // drawn without it.
    canvas.draw();
    EXPECT_EQ(canvas.renderer().pictureBytes(), boardBytes) << "the card's picture is gone, the board's stays";
    EXPECT_EQ(canvas.renderer().prescaledPixels(), boardScaled) << "with the card's scaled copy";
    EXPECT_EQ(canvas.renderer().cachedPictures(), 1u);
    EXPECT_TRUE(pixelIs(canvas, 200, 100, Red));

    // A card drawn straight into the overlay layer (an advert) is one too.
    auto card = engine.overlayLayer().insert(make<Picture>("card.png", 300, 200));
    card->setAnchor(0, 0);
    for (int i = 0; i < 3; ++i) canvas.draw();
    ASSERT_EQ(canvas.renderer().pictureBytes(), boardBytes + 300 * 200 * 4);
    card->removeSelf();
    canvas.draw();
    EXPECT_EQ(canvas.renderer().pictureBytes(), boardBytes) << "the advert card's picture is gone";
}

} // namespace
