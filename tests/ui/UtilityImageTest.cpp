/*
 * Pins down how the factory turns a Props record into engine objects: anchor, place, size,
 * visibility, opacity, text, handlers and frames. Each test fills a record, hands it with a new
 * group to one or more factory functions and reads the state of the objects that come back. The
 * functions share the record type but differ in which keys they honour, so many tests set keys
 * that are expected to have no effect. The fixture's pictures and layout supply the expected
 * numbers: a design offset is multiplied by 0.75 across and 0.8 down, then added to (240, 160)
 * unless the placement is relative.
 */
#include "ui/UtilityImage.h"

#include "UiFixture.h"

#include <gtest/gtest.h>

namespace {

using ui::Location;
using ui::LocationList;
using ui::LocationMatrix;
using ui::Props;

// The base class is constructed first, so its engine and layout exist before the factory is made
// from them. Google Test builds a new fixture for each test, so no object carries over.
class UtilityImageTest : public uitest::UiTest {
protected:
    ui::UtilityImage factory{engine, layout};
};

// ---- anchors -----------------------------------------------------------------

TEST_F(UtilityImageTest, alignSelectsAnchorExactlyAndEverythingElseIsTheCentre) {
    struct Case {
        const char* align;
        double ax, ay;
    };
    // Anchors are fractions of the object's size, from 0 at the left or top edge to 1 at the right
    // or bottom. Matching is exact: a capital or a leading space makes the word unknown, and
    // topright, bottomleft and bottomright also give the centre although topleft does not.
    const Case cases[] = {
        {"left", 0, 0.5},         {"right", 1, 0.5},        {"topleft", 0, 0},         {"lefttop", 0, 0},
        {"centerleft", 0, 0.5},   {"leftcenter", 0, 0.5},   {"centertop", 0.5, 0},     {"topcenter", 0.5, 0},
        {"centerright", 1, 0.5},  {"rightcenter", 1, 0.5},  {"bottomcenter", 0.5, 1},  {"centerbottom", 0.5, 1},
        {"center", 0.5, 0.5},     {"Center", 0.5, 0.5},     {"Left", 0.5, 0.5},        {"topright", 0.5, 0.5},
        {"bottomleft", 0.5, 0.5}, {"bottomright", 0.5, 0.5}, {"", 0.5, 0.5},           {" left", 0.5, 0.5},
    };
    eng::Group& group = freshGroup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        eng::Picture* pic =
            factory.createImage(group, {.file = "assets/box.png", .location = Location{0, 0}, .align = c.align});
        EXPECT_EQ(pic->anchorX, c.ax);
        EXPECT_EQ(pic->anchorY, c.ay);
    }
    eng::Picture* noAlign = factory.createImage(group, {.file = "assets/box.png", .location = Location{0, 0}});
    EXPECT_EQ(noAlign->anchorX, 0.5);
    EXPECT_EQ(noAlign->anchorY, 0.5);
}

TEST_F(UtilityImageTest, buttonsAreCentredWhateverAlignSays) {
    eng::Group& group = freshGroup();
    auto buttons = factory.newGeneralButtonArray(
        group, {.file = ui::ButtonFileList{{"assets/up.png", "assets/down.png"}},
                .name = {"Spin"},
                .location = LocationList{{0, 0}},
                .align = "topleft"});
    // Checked first and fatally, because operator[] on a missing name would add a null pointer and
    // the next line would follow it.
    ASSERT_EQ(buttons.count("Spin"), 1u);
    EXPECT_EQ(buttons["Spin"]->anchorX, 0.5);
    EXPECT_EQ(buttons["Spin"]->anchorY, 0.5);
}

// ---- placement ---------------------------------------------------------------

TEST_F(UtilityImageTest, designLocationsMapOntoTheScreenAndRelativeOntoTheGroupOrigin) {
    eng::Group& group = freshGroup();
    const Props centred{.file = "assets/box.png", .location = Location{0, 0}};
    eng::Picture* atCentre = factory.createImage(group, centred);
    EXPECT_EQ(atCentre->x, 240);
    EXPECT_EQ(atCentre->y, 160);

    // 80 × 0.75 = 60 and −45 × 0.8 = −36, giving (300, 124). With the factors swapped it would be
    // (304, 126.25), so both checks would fail.
    eng::Picture* offset = factory.createImage(group, {.file = "assets/box.png", .location = Location{80, -45}});
    EXPECT_DOUBLE_EQ(offset->x, 240 + 80 * 0.75);
    EXPECT_DOUBLE_EQ(offset->y, 160 - 45 * 0.8);

    // Relative placement leaves out the centre but keeps the factors, so the same offset ends at
    // (60, −36).
    Props relative = centred;
    relative.useRelativeLocation = true;
    eng::Picture* atOrigin = factory.createImage(group, relative);
    EXPECT_EQ(atOrigin->x, 0);
    EXPECT_EQ(atOrigin->y, 0);
    relative.location = Location{80, -45};
    eng::Picture* relOffset = factory.createImage(group, relative);
    EXPECT_DOUBLE_EQ(relOffset->x, 80 * 0.75);
    EXPECT_DOUBLE_EQ(relOffset->y, -45 * 0.8);

    // The same key is ignored where it is not honoured.
    relative.location = LocationList{{0, 0}};
    // createImageArray places from the centre in spite of the flag, while createImageMatrix below
    // follows it, so the two are not interchangeable inside a moved group.
    EXPECT_EQ(factory.createImageArray(group, relative)[0]->x, 240);
    relative.location = LocationMatrix{{{0, 0}}};
    EXPECT_EQ(factory.createImageMatrix(group, relative)[0][0]->x, 0);
}

TEST_F(UtilityImageTest, picturesKeepTheirPixelSizeTimesScaleInCreationOrder) {
    eng::Group& group = freshGroup();
    eng::Picture* first = factory.createImage(
        group, {.file = "assets/box.png", .location = Location{0, 0}, .scale = ui::Scale{0.75, 0.8}});
    eng::Picture* second = factory.createImage(group, {.file = "assets/wide.png", .location = Location{0, 0}});
    // width() and height() report the picture's own pixels and leave the scale out: 40 × 20 at
    // 0.75 and 0.8 covers 30 × 16.
    EXPECT_EQ(first->width(), 40);
    EXPECT_EQ(first->height(), 20);
    EXPECT_EQ(first->xScale, 0.75);
    EXPECT_EQ(first->yScale, 0.8);
    EXPECT_FALSE(first->placeholder);
    EXPECT_EQ(second->width(), 100);
    ASSERT_EQ(group.numChildren(), 2u);
    EXPECT_EQ(group.child(0), first);
    EXPECT_EQ(group.child(1), second);
}

// ---- families of pictures --------------------------------------------------------

TEST_F(UtilityImageTest, imageArrayNumbersItsPicturesFromOneInLocationOrder) {
    eng::Group& group = freshGroup();
    auto pics = factory.createImageArray(
        group, {.file = "assets/box.png", .location = LocationList{{-80, 0}, {0, 0}, {80, 0}}, .alpha = 0.25});
    ASSERT_EQ(pics.size(), 3u);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        EXPECT_EQ(pics[i]->id, std::to_string(i + 1));
        // The ids count from 1 while the vector counts from 0; the x values come to 180, 240 and
        // 300. The cast has to come before the subtraction, since an unsigned 0 − 1 would wrap to
        // a huge number.
        EXPECT_DOUBLE_EQ(pics[i]->x, 240 + (static_cast<double>(i) - 1) * 80 * 0.75);
        EXPECT_EQ(pics[i]->alpha, 0.25);
    }
}

TEST_F(UtilityImageTest, emptyLocationListsGiveNoObjects) {
    eng::Group& group = freshGroup();
    // The picture, frame and string keys are filled in, so that the empty location list is what
    // accounts for the empty results.
    const Props empty{.file = "assets/box.png", .location = LocationList{}, .width = 32, .height = 32,
                      .string = "x", .numFrames = 8};
    EXPECT_TRUE(factory.createImageArray(group, empty).empty());
    EXPECT_TRUE(factory.createTextArray(group, empty).empty());
    EXPECT_TRUE(factory.createSpriteArray(group, empty).empty());
    Props buttons = empty;
    buttons.file = ui::ButtonFileList{};
    EXPECT_TRUE(factory.newGeneralButtonArray(group, buttons).empty());
    Props matrix = empty;
    matrix.location = LocationMatrix{};
    EXPECT_TRUE(factory.createImageMatrix(group, matrix).empty());
    EXPECT_TRUE(factory.createSpriteMatrix(group, matrix).empty());
    EXPECT_EQ(group.numChildren(), 0u);
}

TEST_F(UtilityImageTest, multiByNameAndRollHonourVisibilityButNotOpacity) {
    eng::Group& group = freshGroup();
    // The first two functions take one location for all the files; createImageRoll pairs the nth
    // file with the nth location, which is why its copy of the record swaps in a list.
    const Props props{.file = ui::FileList{"assets/box.png", "assets/wide.png"},
                      .name = {"boxName", "wideName"},
                      .location = Location{10, 10},
                      .isVisible = false,
                      .alpha = 0.0};
    auto multi = factory.createImageMulti(group, props);
    auto byName = factory.createImageMultiByName(group, props);
    Props roll = props;
    roll.location = LocationList{{-80, 0}, {80, 0}};
    auto rolled = factory.createImageRoll(group, roll);

    ASSERT_EQ(multi.size(), 2u);
    ASSERT_EQ(byName.size(), 2u);
    ASSERT_EQ(rolled.size(), 2u);
    EXPECT_EQ(multi[1]->file(), "assets/wide.png");
    EXPECT_EQ(byName["wideName"]->file(), "assets/wide.png");
    EXPECT_EQ(rolled[1]->file(), "assets/wide.png");
    EXPECT_DOUBLE_EQ(rolled[1]->x, 240 + 80 * 0.75);
    // The record asked for alpha 0 and the pictures still come out at 1, so hiding such a family
    // through its record has to go through isVisible.
    for (eng::Picture* p : {multi[0], multi[1], byName["boxName"], rolled[0]}) {
        EXPECT_FALSE(p->isVisible);
        EXPECT_EQ(p->alpha, 1.0);
    }
}

TEST_F(UtilityImageTest, imageMatrixKeepsTheShapeOfItsLocations) {
    eng::Group& group = freshGroup();
    auto m = factory.createImageMatrix(
        group, {.file = "assets/box.png", .location = LocationMatrix{{{0, 0}, {80, 0}, {160, 0}}, {{0, 45}}}});
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].size(), 3u);
    ASSERT_EQ(m[1].size(), 1u);
    EXPECT_DOUBLE_EQ(m[1][0]->y, 160 + 45 * 0.8);
}

// ---- rectangles --------------------------------------------------------------

TEST_F(UtilityImageTest, rectangleDefaultsItsIdToOneSpaceAndIgnoresVisibilityAndOpacity) {
    eng::Group& group = freshGroup();
    eng::Rect* plain = factory.createRect(
        group, {.location = Location{0, 0}, .isVisible = false, .alpha = 0.0, .width = 100, .height = 50,
                .color = app::Palette::RouletteTransparent});
    // A rectangle without an id gets a single space, not an empty string, so code that compares
    // ids must expect that.
    EXPECT_EQ(plain->id, " ");
    EXPECT_TRUE(plain->isVisible);
    EXPECT_EQ(plain->alpha, 1.0);
    // The colour's own opacity, here 0.01, is kept. It is separate from the object's alpha, which
    // stays 1 although the record says 0.
    EXPECT_EQ(plain->fill, (eng::Color{0, 0, 0, 0.01}));
    EXPECT_EQ(plain->width(), 100);

    eng::Rect* named = factory.createRect(
        group, {.location = Location{0, 0}, .align = "topleft", .id = "row3", .width = 10, .height = 10});
    EXPECT_EQ(named->id, "row3");
    EXPECT_EQ(named->anchorX, 0);
}

// ---- texts -------------------------------------------------------------------

TEST_F(UtilityImageTest, textsAreAlwaysOpaqueAndUnscaled) {
    eng::Group& group = freshGroup();
    eng::Text* t = factory.createText(group, {.location = Location{0, 0},
                                              .scale = ui::Scale{3, 3},
                                              .alpha = 0.0,
                                              .color = app::Palette::RouletteGold,
                                              .string = 1234,
                                              .font = "Caribbean",
                                              .fontSize = 20});
    // The record's alpha of 0 and scale of 3 are dropped; a caller who wants either has to set it
    // on the returned object.
    EXPECT_EQ(t->alpha, 1.0);
    EXPECT_TRUE(t->effectivelyVisible());
    EXPECT_EQ(t->xScale, 1.0);
    EXPECT_EQ(t->yScale, 1.0);
    // A number is accepted as the string and written without separators; a text such as 2,500 has
    // to arrive already formatted.
    EXPECT_EQ(t->text(), "1234");
    EXPECT_EQ(t->fontSize(), 20);
    EXPECT_DOUBLE_EQ(t->color.r, 218.0 / 255.0);

    auto hidden = factory.createTextArray(
        group, {.location = LocationList{{0, 0}, {0, 45}}, .isVisible = false, .string = "x", .fontSize = 10});
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_FALSE(hidden[1]->isVisible);
    EXPECT_DOUBLE_EQ(hidden[1]->y, 160 + 45 * 0.8);
}

TEST_F(UtilityImageTest, updateTextChangesTheTextInPlaceAndSkipsUnchangedContent) {
    eng::Group& group = freshGroup();
    eng::Text* t = factory.createText(group, {.location = Location{0, 0}, .string = "100", .fontSize = 20});
    const std::size_t children = group.numChildren();

    Props hud{.location = Location{80, 45}, .align = "right", .color = app::Palette::RouletteWhite,
              .string = "2,500", .font = "Caribbean", .fontSize = 24};
    EXPECT_EQ(factory.updateText(*t, hud), t);
    EXPECT_EQ(t->text(), "2,500");
    EXPECT_EQ(t->fontSize(), 24);
    EXPECT_EQ(t->anchorX, 1.0);
    EXPECT_DOUBLE_EQ(t->x, 240 + 80 * 0.75);
    EXPECT_DOUBLE_EQ(t->y, 160 + 45 * 0.8);

    // Taken after the first update, so that change is not counted. The 30 repeats must leave the
    // revision where it is: a step would mean that equal content had been written again. The child
    // count then rules out a replacement object.
    const auto revision = t->revision();
    for (int frame = 0; frame < 30; ++frame) factory.updateText(*t, hud);
    EXPECT_EQ(t->revision(), revision);
    EXPECT_EQ(group.numChildren(), children);
}

// ---- buttons -----------------------------------------------------------------

TEST_F(UtilityImageTest, buttonRowNamesItsButtonsAndWiresOneHandlerEach) {
    eng::Group& group = freshGroup();
    std::vector<std::string> seen;
    // The handler writes to seen through a reference, so seen has to outlive any touch sent to the
    // buttons that hold a copy.
    auto record = [&seen](const eng::ButtonEvent& e) { seen.push_back(e.phase + ":" + e.target->name); };
    auto buttons = factory.newGeneralButtonArray(
        group, {.file = ui::ButtonFileList{{"assets/up.png", "assets/down.png"}, {"assets/box.png", "assets/wide.png"}},
                .name = {"PlusBet", "MinusBet"},
                .location = LocationList{{-80, 0}, {80, 0}},
                .isVisible = false,
                .alpha = 0.0,
                .event = {record, record}});
    ASSERT_EQ(buttons.size(), 2u);
    eng::Button* plus = buttons["PlusBet"];
    EXPECT_EQ(plus->pressedFile(), "assets/down.png");
    EXPECT_EQ(plus->width(), 60);
    EXPECT_FALSE(plus->isVisible);
    EXPECT_EQ(plus->alpha, 1.0);
    EXPECT_DOUBLE_EQ(buttons["MinusBet"]->x, 240 + 80 * 0.75);

    // onTouch is called directly, so the press arrives though the button is hidden. The start
    // point equals the current point, as for a finger that has just gone down.
    plus->onTouch(eng::TouchEvent{.phase = eng::TouchPhase::Began, .x = plus->x, .y = plus->y,
                                  .xStart = plus->x, .yStart = plus->y, .target = plus});
    EXPECT_EQ(seen, std::vector<std::string>{"began:PlusBet"});

    // A button without a name gets the empty identifier.
    auto unnamed = factory.newGeneralButtonArray(
        group, {.file = ui::ButtonFileList{{"assets/up.png", "assets/down.png"}}, .location = LocationList{{0, 0}}});
    ASSERT_EQ(unnamed.count(""), 1u);
    EXPECT_EQ(unnamed[""]->name, "");
}

// ---- sprites -----------------------------------------------------------------

TEST_F(UtilityImageTest, spriteFamilySharesOneSheetStandsStillAndStaysVisible) {
    eng::Group& group = freshGroup();
    // Here the keys work the other way round from createImageMulti: alpha is honoured and
    // isVisible is not. Relative placement counts too, so the third sprite stands at x = 120
    // rather than 360.
    auto sprites = factory.createSpriteArray(group, {.file = "assets/sheet.png",
                                                      .location = LocationList{{0, 0}, {80, 0}, {160, 0}},
                                                      .useRelativeLocation = true,
                                                      .isVisible = false,
                                                      .alpha = 0.0,
                                                      .width = 32,
                                                      .height = 32,
                                                      .numFrames = 8,
                                                      .initialFrame = 8});
    ASSERT_EQ(sprites.size(), 3u);
    for (eng::Sprite* s : sprites) {
        EXPECT_EQ(s->sheetPtr(), sprites[0]->sheetPtr());
        EXPECT_TRUE(s->isVisible);
        EXPECT_EQ(s->alpha, 0.0);
        // Frames count from 1: a 128 × 64 sheet cut into 32 × 32 pieces has 4 × 2 = 8, so this is
        // the last one.
        EXPECT_EQ(s->frame(), 8);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->sequence, "seq");
        EXPECT_EQ(s->width(), 32);
    }
    EXPECT_DOUBLE_EQ(sprites[2]->x, 160 * 0.75);

    auto matrix = factory.createSpriteMatrix(group, {.file = "assets/sheet.png",
                                                      .location = LocationMatrix{{{0, 0}}, {{0, 45}, {80, 45}}},
                                                      .width = 32,
                                                      .height = 32,
                                                      .numFrames = 8});
    ASSERT_EQ(matrix.size(), 2u);
    EXPECT_EQ(matrix[1][1]->sheetPtr(), matrix[0][0]->sheetPtr());
    EXPECT_EQ(matrix[1][1]->frame(), 1);
}

TEST_F(UtilityImageTest, spritePlaysItsSequenceInTheGivenTime) {
    eng::Group& group = freshGroup();
    const Props props{.file = "assets/sheet.png", .location = Location{0, 0}, .isVisible = false, .width = 32,
                      .height = 32, .numFrames = 8, .time = 800, .loop = 1};
    eng::Sprite* s = factory.createSprite(group, props);
    // Unlike the array, a single sprite honours isVisible. It stands on frame 1 until play() is
    // called, and being hidden does not stop the sequence.
    EXPECT_FALSE(s->isVisible);
    EXPECT_EQ(s->frame(), 1);
    s->play();
    // 800 ms over 8 frames is 100 ms each, so after 400 ms four have passed and the fifth shows.
    // The next 500 ms make 900, past the end of the single loop, and the sprite stops on its last
    // frame instead of returning to the first.
    engine.advance(eng::ms(400));
    EXPECT_EQ(s->frame(), 5);
    engine.advance(eng::ms(500));
    EXPECT_EQ(s->frame(), 8);
    EXPECT_FALSE(s->isPlaying());

    // Without a time, each frame lasts one 30 fps frame.
    Props untimed = props;
    untimed.time.reset();
    untimed.loop = 0;
    eng::Sprite* u = factory.createSprite(group, untimed);
    u->play();
    engine.advance(eng::frames(3));
    EXPECT_EQ(u->frame(), 4);
}

// ---- lines -------------------------------------------------------------------

TEST_F(UtilityImageTest, linePointsArePlacedAndItsStrokeIsNotScaled) {
    eng::Group& group = freshGroup();
    eng::Polyline* line = factory.createLine(group, {.location = LocationList{{-320, 0}, {0, -45}, {320, 0}},
                                                     .scale = ui::Scale{4, 4},
                                                     .alpha = 0.5,
                                                     .width = 3,
                                                     .color = eng::Color{1, 0, 0, 1}});
    // Offsets of −320 and 320 become −240 and 240, so the line runs from x = 0 to x = 480, with
    // its middle point at y = 124.
    ASSERT_EQ(line->points.size(), 3u);
    EXPECT_DOUBLE_EQ(line->points[0].x, 0);
    EXPECT_DOUBLE_EQ(line->points[1].y, 160 - 45 * 0.8);
    EXPECT_DOUBLE_EQ(line->points[2].x, 480);
    // For a line, width is the stroke. The record's scale of 4 reaches neither the stroke nor the
    // object, while alpha is kept.
    EXPECT_EQ(line->strokeWidth, 3);
    EXPECT_EQ(line->xScale, 1);
    EXPECT_EQ(line->alpha, 0.5);
    EXPECT_EQ(line->color, (eng::Color{1, 0, 0, 1}));
}

TEST_F(UtilityImageTest, missingPictureBecomesAPlaceholderAndARecordWithoutItsKeyAborts) {
    eng::Group& group = freshGroup();
    // The fixture writes no such file. The call still returns a usable object, marked as a
    // placeholder and 64 wide.
    eng::Picture* pic = factory.createImage(group, {.file = "assets/none.png", .location = Location{0, 0}});
    EXPECT_TRUE(pic->placeholder);
    EXPECT_EQ(pic->width(), 64);
    // EXPECT_DEATH runs the call in a child process and searches its error output for this text,
    // so the abort does not end the test run. Rewording the message breaks the check.
    EXPECT_DEATH(factory.createImage(group, {.file = "assets/box.png"}), "createImage: `location`");
}

} // namespace
