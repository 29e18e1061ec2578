// Transitions and sprite sequences on the virtual clock.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using eng::ms;

// The layer owns the rectangle and rect is a plain pointer to it, which dangles once the object is
// removed. The engine must be declared first, as rect is created through it.
class Motion : public ::testing::Test {
protected:
    void at(double milliseconds) { engine.advanceTo(ms(milliseconds)); }

    eng::Engine engine{eng::Engine::Config{}};
    eng::Rect* rect = engine.sceneLayer().insert(eng::make<eng::Rect>(10, 10));
};

TEST_F(Motion, startValuesAreReadWhenTheDelayEnds) {
    // The transition runs from 100 to 300 ms. Halfway it stands at 40 + (100 - 40) / 2 = 70; had
    // the start been read at the call, it would be 50.
    engine.tweens.to(rect, {.to = {.x = 100}, .time = ms(200), .delay = ms(100)});
    at(50);
    rect->x = 40; // moved by someone else before the transition starts
    at(200);      // halfway
    EXPECT_DOUBLE_EQ(rect->x, 70);
    at(300);
    EXPECT_DOUBLE_EQ(rect->x, 100);
}

TEST_F(Motion, aChainOfSegmentsEndsExactlyOnTimeEachStartingWhereTheLastEnded) {
    // 1487.5 ms does not fall on a frame: only timers can keep this exact.
    const eng::Ticks seg = ms(1487.5);
    std::vector<std::pair<eng::Ticks, double>> ends;
    for (int k = 0; k < 3; ++k) {
        // Each delay ends on the very tick at which the segment before it finishes, so the earlier
        // one must write its end value before the later one reads its start. The ends fall at
        // 44625, 89250 and 133875 ticks, all between frames of 1000.
        engine.tweens.to(rect, {.to = {.x = 10.0 * (k + 1), .alpha = k == 2 ? 0.0 : 1.0},
                                .time = seg,
                                .delay = k * seg,
                                .easing = eng::Easing::InOutQuad,
                                .onComplete = [&] { ends.push_back({engine.now(), rect->x}); }});
    }
    at(10000);
    ASSERT_EQ(ends.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ends[k].first, (k + 1) * seg);
        // The callback itself recorded x, so the end value must be in place before onComplete
        // runs.
        EXPECT_DOUBLE_EQ(ends[k].second, 10.0 * (k + 1));
    }
    EXPECT_EQ(rect->alpha, 0);
}

TEST_F(Motion, tagsPauseResumeAndCancelTheirGroupOnly) {
    auto* other = engine.sceneLayer().insert(eng::make<eng::Rect>(10, 10));
    bool aDone = false, bDone = false;
    eng::Ticks aDoneAt = 0;
    engine.tweens.to(rect, {.to = {.x = 100}, .time = ms(200), .tag = "a", .onComplete = [&] {
                                aDone = true;
                                aDoneAt = engine.now();
                            }});
    engine.tweens.to(other, {.to = {.x = 100}, .time = ms(200), .tag = "b", .onComplete = [&] { bDone = true; }});
    at(100);
    engine.tweens.pauseTag("a");
    // Stored at the pause, to show that the 900 ms which follow don't move the object.
    const double heldAt = rect->x;
    at(1000);
    EXPECT_TRUE(bDone);
    EXPECT_FALSE(aDone);
    EXPECT_EQ(rect->x, heldAt);
    engine.tweens.resumeTag("a");
    engine.advanceTo(ms(1000) + eng::TicksPerFrame); // goes on from where it was held
    // 3000 ticks ran before the pause and one frame of 1000 after it, out of 6000: x is about
    // 66.67.
    EXPECT_NEAR(rect->x, 100.0 * (ms(100) + eng::TicksPerFrame) / ms(200), 1e-9);
    at(2000);
    EXPECT_TRUE(aDone);
    EXPECT_EQ(aDoneAt, ms(1100)); // the 100 ms left, from the resume
    EXPECT_EQ(rect->x, 100);
}

// Each way of cancelling gets its own round with a new transition on the same object, reset to x =
// 0.
TEST_F(Motion, cancellingNeverRunsTheCompletionCallback) {
    enum Way { ById, ByTag, ByObject };
    for (Way way : {ById, ByTag, ByObject}) {
        bool done = false;
        rect->x = 0;
        auto id = engine.tweens.to(rect, {.to = {.x = 100}, .time = ms(100), .tag = "t", .onComplete = [&] { done = true; }});
        engine.advance(ms(50));
        if (way == ById) engine.tweens.cancel(id);
        if (way == ByTag) engine.tweens.cancelTag("t");
        if (way == ByObject) engine.tweens.cancelObject(rect);
        // The object stays where cancelling found it, going neither back to the start nor on to
        // the end.
        const double stoppedAt = rect->x;
        engine.advance(ms(500));
        EXPECT_FALSE(done) << way;
        EXPECT_EQ(rect->x, stoppedAt) << way;
        EXPECT_FALSE(engine.tweens.isActive(id)) << way;
    }
}

TEST_F(Motion, aTransitionDiesSilentlyWithItsObject) {
    bool done = false;
    // A weak reference is taken while rect is still valid; after removeSelf the plain pointer
    // can't be used.
    std::weak_ptr<eng::DisplayObject> watch = rect->weak_from_this();
    engine.tweens.to(rect, {.to = {.x = 100}, .time = ms(200), .delay = ms(50), .onComplete = [&] { done = true; }});
    engine.tweens.to(rect, {.to = {.y = 100}, .time = ms(200), .onComplete = [&] { done = true; }});
    at(100);
    rect->removeSelf();
    // Checked first, because a transition that kept its object alive would make the rest of the
    // test meaningless.
    ASSERT_TRUE(watch.expired());
    at(1000);
    EXPECT_FALSE(done);
    EXPECT_EQ(engine.tweens.activeCount(), 0u);
}

// ---- sprites ----------------------------------------------------------------

class Sprites : public Motion {
protected:
    // By default four frames share a pass of 400 ms, 100 ms each. A loop count of 0 repeats
    // without end. The sheet is 128 wide, just enough for four frames of 32.
    eng::Sprite* sprite(int loops, int frames = 4, double passMs = 400) {
        auto sheet = std::make_shared<eng::SheetInfo>(eng::SheetInfo{
            .file = "sheet.png", .frameWidth = 32, .frameHeight = 32, .numFrames = frames, .sheetWidth = 128, .sheetHeight = 32});
        return engine.sceneLayer().insert(eng::make<eng::Sprite>(sheet, ms(passMs), loops, &engine.scheduler));
    }
};

TEST_F(Sprites, framesFollowThePassTimeAndRepeatForever) {
    auto* s = sprite(0);
    EXPECT_EQ(s->frame(), 1);
    s->play();
    // 1500 ms is three passes of 400 plus 300, which is the start of frame 4; at 400 ms the
    // sequence has wrapped to frame 1.
    const std::pair<double, int> table[] = {{0, 1}, {100, 2}, {200, 3}, {300, 4}, {400, 1}, {1500, 4}};
    for (auto [t, frame] : table) {
        at(t);
        EXPECT_EQ(s->frame(), frame) << t << " ms";
    }
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(Sprites, aLoopCountStopsOnTheLastFrame) {
    auto* s = sprite(2);
    s->play();
    at(700);
    EXPECT_EQ(s->frame(), 4);
    EXPECT_TRUE(s->isPlaying());
    // Two passes end at 800 ms. The sprite must hold frame 4 there instead of wrapping to frame 1
    // as an endless one does.
    at(800);
    EXPECT_EQ(s->frame(), 4);
    EXPECT_FALSE(s->isPlaying());
    at(2000);
    EXPECT_EQ(s->frame(), 4);
    s->play(); // a finished sequence starts over
    at(2100);
    EXPECT_EQ(s->frame(), 2);
}

TEST_F(Sprites, anInitialFrameIsShownAtRestAndPlayGoesOnFromIt) {
    auto* s = sprite(1);
    s->setFrame(3);
    at(1000);
    EXPECT_EQ(s->frame(), 3);
    EXPECT_FALSE(s->isPlaying());
    // Starting from frame 3 leaves two frames of the single pass, so it ends after 200 ms and not
    // after 400.
    s->play();
    at(1100);
    EXPECT_EQ(s->frame(), 4);
    at(1200);
    EXPECT_FALSE(s->isPlaying());
    s->setFrame(99); // out of range is clamped
    EXPECT_EQ(s->frame(), 4);
}

TEST_F(Sprites, pauseHoldsTheFrameAndPlayResumesFromIt) {
    auto* s = sprite(0);
    s->play();
    at(100);
    // Frame 2 has just begun, so after the resume at 1000 ms it lasts its full 100 ms and frame 3
    // follows at 1100.
    s->pause();
    at(1000);
    EXPECT_EQ(s->frame(), 2);
    s->play();
    at(1100);
    EXPECT_EQ(s->frame(), 3);
}

} // namespace
