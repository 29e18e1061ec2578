/*
 * Checks path walks, star flights, falling pictures and shakes by stepping a simulated clock and
 * reading position, scale and opacity off the pictures. Each test starts an effect through the
 * shared effects object, moves time with advanceTo, then compares the pictures with figures worked
 * out from the layout. Frames fall every 100/3 ms, so in-between values are compared at frame
 * boundaries, while the end of a segment shows at its own exact time. Destroying the scene owner
 * cuts its effects short, and a zero count of active tweens shows that nothing is left running.
 */
#include "ui/UtilitySpecialEffect.h"
#include "ui/Relayout.h"

#include "UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ui::Path;
using ui::PathPoint;

class SpecialEffectTest : public uitest::UiTest {
protected:
    // The group receives the picture and the test keeps a plain pointer to it, so the pointer is
    // for reading and moving only.
    eng::Picture* picture(eng::Group& group, double x, double y) {
        eng::Picture* p = group.insert(eng::make<eng::Picture>("assets/box.png", 40, 20));
        p->setPosition(x, y);
        return p;
    }
    void advanceTo(double ms) { engine.advanceTo(eng::ms(ms)); }

    ui::UtilitySpecialEffect effects{engine, layout, random};
    // Stands for the screen an effect belongs to; tests destroy it to check that the effect's
    // remaining work goes with it.
    eng::OwnerId scene = engine.scheduler.createOwner("scene");
};

double length(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// ---- setPath ---------------------------------------------------------------

TEST_F(SpecialEffectTest, pathSegmentsTakeHalfASecondEachByDefaultAndRunInTurn) {
    eng::Group& group = freshGroup();
    eng::Picture* p = picture(group, 0, 0);
    int completed = 0;
    // The segments end at 500, 1000 and 1500 ms. The callback sits on the last point, so it must
    // fire once, at 1500.
    effects.setPath(*p, {{.x = 100, .y = 0}, {.x = 100, .y = 100, .alpha = 0.5}, {.x = 0, .y = 100, .onComplete = [&] { ++completed; }}},
                    {.tag = "walk"});
    advanceTo(500);
    EXPECT_EQ(p->x, 100);
    EXPECT_EQ(p->y, 0);
    advanceTo(700); // a frame boundary: the in-between value shows
    // 200 of the second segment's 500 ms have passed: y = 100 * 0.4 = 40, and alpha = 1 - 0.5 *
    // 0.4 = 0.8.
    EXPECT_DOUBLE_EQ(p->y, 40);
    EXPECT_DOUBLE_EQ(p->alpha, 0.8);
    advanceTo(1000);
    EXPECT_EQ(p->y, 100);
    EXPECT_EQ(p->alpha, 0.5);
    advanceTo(1499);
    EXPECT_EQ(completed, 0);
    advanceTo(1500);
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(engine.tweens.activeCount(), 0u);
}

TEST_F(SpecialEffectTest, segmentEndingBetweenFramesHandsItsExactEndToTheNext) {
    eng::Group& group = freshGroup();
    eng::Picture* p = picture(group, 0, 0);
    // 110 ms ends between two frames; the second segment must start from 90,
    // not from where the last frame showed the first one.
    effects.setPath(*p, {{.x = 90, .y = 0, .segmentTime = 110}, {.x = 190, .y = 0, .segmentTime = 100}}, {});
    advanceTo(500.0 / 3); // the fifth frame
    // The second segment covers 100 units in 100 ms, one unit per ms, so about 56.7 ms after its
    // start x is about 146.7. Starting from the value of the 100 ms frame, about 81.8, would give
    // a different position.
    EXPECT_NEAR(p->x, 90 + (500.0 / 3 - 110), 1e-9);
}

TEST_F(SpecialEffectTest, pathWithDeltaConstantTimeEasingDelayAndTag) {
    eng::Group& group = freshGroup();
    eng::Picture* p = picture(group, 10, 20);
    // With useDelta the points are offsets from the starting place (10, 20), so the first target
    // is (40, 60). constantTime is the time of the first segment, and the later ones keep its
    // speed. After the 100 ms delay the segments end at 200, 400 and 600 ms.
    effects.setPath(*p, {{.x = 30, .y = 40}, {.x = 30, .y = 140, .easingMethod = eng::Easing::InQuad}, {.x = 30, .y = 240}},
                    {.useDelta = true, .constantTime = 100, .tag = "t", .delay = 100});
    // First segment: 50 units in 100 ms; the others 100 units, so 200 ms each.
    advanceTo(100);
    EXPECT_EQ(p->x, 10);
    advanceTo(200);
    EXPECT_EQ(p->x, 40);
    EXPECT_EQ(p->y, 60);
    advanceTo(300);
    EXPECT_DOUBLE_EQ(p->y, 60 + 100 * 0.25); // half way, eased in
    engine.tweens.pauseTag("t");
    advanceTo(1000);
    EXPECT_DOUBLE_EQ(p->y, 85);
    engine.tweens.resumeTag("t");
    // The pause came at 300 ms, half way through the second segment. After resuming, 100 ms of it
    // remain, then the 200 ms of the third, so the walk ends at 1300 ms on y = 20 + 240.
    advanceTo(1000 + 100 + 200);
    EXPECT_EQ(p->y, 260);
    // Cancelling a tag whose walk has finished must leave the picture where it arrived.
    engine.tweens.cancelTag("t");
    advanceTo(5000);
    EXPECT_EQ(p->y, 260);
}

// ---- createFlyingObjects -------------------------------------------------------

class FlightTest : public SpecialEffectTest {
protected:
    static constexpr double total = 500;
    static constexpr double fromX = 100, fromY = 300, toX = 400, toY = 50;

    void SetUp() override {
        eng::Group& group = freshGroup();
        from = picture(group, fromX, fromY);
        to = picture(group, toX, toY);
        // The stars begin at (0, 0) and invisible, so the later checks on position and alpha can
        // only pass if the flight itself sets them.
        for (int i = 0; i < 10; ++i) {
            eng::Picture* star = picture(group, 0, 0);
            star->alpha = 0;
            stars.push_back(star);
        }
    }
    // When each of the eight segments of a flight ends, counted from its start.
    std::vector<double> segmentEnds() const {
        const double dx = toX - fromX, dy = toY - fromY;
        const double pts[5][2] = {{0, 0}, {0.1 * dx, 0.43 * dy}, {0.3 * dx, 0.76 * dy}, {0.6 * dx, 0.98 * dy}, {dx, 1.02 * dy}};
        // This is milliseconds per unit, not units per millisecond. The first segment takes a
        // third of the total: 166.7 ms for about 111.6 units, or about 1.49 ms per unit. The next
        // three segments use the same rate.
        const double speed = (total / 3) / length(0, 0, pts[1][0], pts[1][1]);
        std::vector<double> ends;
        double t = 0;
        for (int k = 1; k <= 4; ++k) ends.push_back(t += length(pts[k - 1][0], pts[k - 1][1], pts[k][0], pts[k][1]) * speed);
        // The last four segments have fixed times whatever their length, 450 ms together.
        for (double fixed : {100.0, 100.0, 150.0, 100.0}) ends.push_back(t += fixed);
        return ends;
    }

    eng::Picture *from = nullptr, *to = nullptr;
    std::vector<eng::DisplayObject*> stars;
    // Empty at first. The first call to createFlyingObjects fills it, and later calls with the
    // same path reuse it.
    Path path;
};

TEST_F(FlightTest, pathIsBuiltOnceFromTheOffsetAndItsSigns) {
    effects.createFlyingObjects(stars, *from, *to, total, path, "flyingObject", scene);
    ASSERT_EQ(path.size(), 8u);
    const double dx = 300, dy = -250;
    // For the offset (300, -250) the fourth point overshoots to y -255, the next two wobble around
    // the target, the seventh lands on it and the eighth goes on to twice the height.
    const double expected[8][2] = {{0.1 * dx, 0.43 * dy}, {0.3 * dx, 0.76 * dy}, {0.6 * dx, 0.98 * dy}, {dx, 1.02 * dy},
                                   {dx + 10, dy + 5},     {dx + 5, dy + 5},      {dx, dy},               {dx, 2 * dy}};
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(path[k].x, expected[k][0]) << k;
        EXPECT_DOUBLE_EQ(path[k].y, expected[k][1]) << k;
    }
    EXPECT_EQ(path[0].alpha, 1.0);
    EXPECT_EQ(path[3].xScale, layout.xScale);
    EXPECT_EQ(path[3].yScale, layout.yScale);
    EXPECT_EQ(path[4].segmentTime, 100);
    EXPECT_EQ(path[6].segmentTime, 150);
    EXPECT_EQ(path[7].segmentTime, 100);

    // The objects move, the kept path does not.
    const Path first = path;
    // The offset is now (-100, -300). A rebuilt path would start at x = -10, whereas the kept one
    // still starts at 30.
    to->setPosition(0, 0);
    effects.createFlyingObjects(stars, *from, *to, total, path, "flyingObject", scene);
    ASSERT_EQ(path.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(path[k].x, first[k].x);
}

TEST_F(FlightTest, starsLeaveInTurnAndPassEveryPointOnTime) {
    // The start of star i, as the machines' figures give it (ms).
    const double starts[10] = {20, 56.6, 103.9, 160, 223.6, 293.9, 370.4, 452.5, 540, 632.5};
    // Checks the table against its formula, 20 * i^1.5 with i counted from 1; star 4, for example,
    // leaves at 20 * 8 = 160 ms.
    for (int i = 1; i <= 10; ++i) EXPECT_NEAR(20 * std::pow(i, 1.5), starts[i - 1], 0.05);

    effects.createFlyingObjects(stars, *from, *to, total, path, "flyingObject", scene);
    for (eng::DisplayObject* s : stars) {
        EXPECT_EQ(s->x, fromX);
        EXPECT_EQ(s->y, fromY);
        EXPECT_GE(s->xScale, 0.6 * layout.xScale - 1e-12);
        EXPECT_LE(s->xScale, 0.9 * layout.xScale + 1e-12);
    }
    const std::vector<double> ends = segmentEnds();
    EXPECT_NEAR(ends[0], 166.7, 0.05);
    EXPECT_NEAR(ends[7] - ends[3], 450, 1e-9);

    // Sweep the clock tick by tick and note when each star stands exactly on
    // each point (segments end on exact times, frames only show in-betweens).
    std::vector<std::vector<double>> reached(stars.size());
    for (eng::Ticks t = 0; t <= eng::ms(2000); ++t) {
        engine.advanceTo(t);
        for (std::size_t i = 0; i < stars.size(); ++i) {
            const std::size_t k = reached[i].size();
            // Each star looks only for its next unreached point, so points count in order. Exact
            // equality works because a segment's end is set to the target itself; a near match
            // could accept an in-between frame.
            if (k < path.size() && stars[i]->x == fromX + path[k].x && stars[i]->y == fromY + path[k].y) {
                reached[i].push_back(eng::toMs(t));
                if (k == 0) { EXPECT_EQ(stars[i]->alpha, 1.0); }
                if (k == 3) { EXPECT_EQ(stars[i]->xScale, layout.xScale); }
            }
        }
    }
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // Must stop the test here on a mismatch, since the loop below indexes eight entries.
        ASSERT_EQ(reached[i].size(), 8u) << "star " << i + 1;
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_NEAR(reached[i][k], starts[i] + ends[k], 0.1) << "star " << i + 1 << " point " << k + 1;
    }
    advanceTo(starts[9] + ends[7] + 1);
    for (eng::DisplayObject* s : stars) {
        EXPECT_DOUBLE_EQ(s->x, toX);
        // The last point carries the stars past the target by the same height again: 300 + 2 *
        // (-250) = -200.
        EXPECT_DOUBLE_EQ(s->y, fromY + 2 * (toY - fromY));
    }
    EXPECT_EQ(engine.tweens.activeCount(), 0u);
}

TEST_F(FlightTest, levelFlightWobblesOnlyAcross) {
    to->setPosition(500, fromY);
    effects.createFlyingObjects(stars, *from, *to, total, path, "flyingObject", scene);
    // With no vertical offset the sign of dy is zero, so the 5 unit vertical wobble vanishes too,
    // while the horizontal one stays at 10 and 5.
    for (const PathPoint& p : path) EXPECT_EQ(p.y, 0);
    EXPECT_EQ(path[4].x, 410);
    EXPECT_EQ(path[5].x, 405);
    // Across the whole width at the first segment's speed: ten times 166.7 ms.
    advanceTo(632.5 + 10 * total / 3 + 450 + 1);
    EXPECT_EQ(stars[9]->x, 500);
    EXPECT_EQ(stars[9]->y, fromY);
}

TEST_F(FlightTest, flightStopsWithItsOwner) {
    effects.createFlyingObjects(stars, *from, *to, total, path, "flyingObject", scene);
    // Six stars have left by now (the sixth at 293.9 ms) and four still wait, so destroying the
    // owner has to stop both running and waiting flights.
    advanceTo(300);
    const double y = stars[0]->y;
    engine.scheduler.destroyOwner(scene);
    advanceTo(2000);
    EXPECT_EQ(stars[0]->y, y);
    EXPECT_EQ(engine.tweens.activeCount(), 0u);
}

// ---- falling pictures --------------------------------------------------------------

TEST_F(SpecialEffectTest, fortyFiveStarsFallAcrossTheBoardForeverInFourToTenSeconds) {
    eng::Group& group = freshGroup();
    auto stars = effects.createRisingObject(group, "assets/box.png", 45, 4000, 10000, scene);
    ASSERT_EQ(stars.size(), 45u);
    ASSERT_EQ(group.numChildren(), 45u);
    // The board is 640 by 360 units around (240, 160), scaled by 0.75 and 0.8, which gives x from
    // 0 to 480 and y from 16 to 304.
    const double top = 160 - 180 * 0.8, bottom = 160 + 180 * 0.8;
    const double left = 240 - 320 * 0.75, right = 240 + 320 * 0.75;
    const double step = 200; // ms, six frames: samples show frame values
    // A fall covers 288 units, so in 200 ms the slowest star moves 5.76 units and the fastest
    // 14.4.
    const double minStep = (bottom - top) * step / 10000, maxStep = (bottom - top) * step / 4000;
    std::vector<double> lastY(stars.size());
    for (std::size_t i = 0; i < stars.size(); ++i) lastY[i] = stars[i]->y;
    int restarts = 0;
    for (double t = step; t <= 60000; t += step) {
        advanceTo(t);
        for (std::size_t i = 0; i < stars.size(); ++i) {
            const eng::DisplayObject& s = *stars[i];
            ASSERT_TRUE(s.x >= left && s.x <= right && s.y >= top && s.y <= bottom) << "star " << i << " at " << t;
            ASSERT_TRUE(s.alpha >= 0.3 - 1e-12 && s.alpha <= 1.0);
            ASSERT_TRUE(s.xScale >= 0.5 * 0.75 - 1e-12 && s.xScale <= 2.0 * 0.75 + 1e-12);
            const double dy = s.y - lastY[i];
            // A step that contains a restart mixes two cycles, so its distance says nothing about
            // speed and is only counted.
            if (dy < 0) {
                ++restarts; // a new cycle began in this step
            } else {
                ASSERT_GE(dy, minStep - 1e-6) << "star " << i << " at " << t;
                ASSERT_LE(dy, maxStep + 1e-6) << "star " << i << " at " << t;
            }
            lastY[i] = s.y;
        }
    }
    // In a minute every star has fallen at least five times.
    EXPECT_GE(restarts, 45 * 5);
    // One tween per star remains after a minute, so restarting a cycle does not pile up tweens.
    EXPECT_EQ(engine.tweens.activeCount(), 45u);
    engine.scheduler.destroyOwner(scene);
    EXPECT_EQ(engine.tweens.activeCount(), 0u);
}

TEST_F(SpecialEffectTest, showerFallsOnceBetweenTheOutOfSightLinesByTheLongestTime) {
    eng::Group& group = freshGroup();
    auto flowers = effects.createOnetimeDroppingObject(group, "assets/box.png", 90);
    ASSERT_EQ(flowers.size(), 90u);
    const double bottomEdge = 160 + 180 * 0.8;
    for (eng::Picture* f : flowers) {
        // Until the shower starts, the flowers wait with their top edge below the board's bottom
        // edge.
        EXPECT_GT(f->y - f->height() * f->yScale / 2, bottomEdge);
        EXPECT_EQ(f->xScale, 0.75);
    }
    // 216 is 1.2 times the half height of 180, so the fall runs from -12.8 to 332.8, beyond both
    // board edges.
    const double upper = 160 - 216 * 0.8, lower = 160 + 216 * 0.8;
    effects.moveOnetimeDroppingObject(flowers, 1487.5, 5950, scene);
    for (eng::Picture* f : flowers) {
        EXPECT_EQ(f->y, upper);
        EXPECT_TRUE(f->alpha >= 0.6 - 1e-12 && f->alpha <= 0.8 + 1e-12);
        EXPECT_TRUE(f->yScale >= 0.4 * 0.8 - 1e-12 && f->yScale <= 1.2 * 0.8 + 1e-12);
    }
    // Just before the shortest fall time of 1487.5 ms, so no flower may have arrived yet.
    advanceTo(1487);
    for (eng::Picture* f : flowers) EXPECT_LT(f->y, lower);
    advanceTo(5951);
    for (eng::Picture* f : flowers) {
        EXPECT_EQ(f->y, lower);
        EXPECT_EQ(f->alpha, 0); // arrived: hidden
    }
    EXPECT_EQ(engine.tweens.activeCount(), 0u);
}

TEST_F(SpecialEffectTest, showerLeavesNothingOnScreenWhenTheWindowGrowsTallerMidway) {
    eng::Group& group = freshGroup();
    auto flowers = effects.createOnetimeDroppingObject(group, "assets/box.png", 90);
    effects.moveOnetimeDroppingObject(flowers, 1487.5, 5950, scene);
    advanceTo(1000);
    // The window doubles in height: the layout the shower was started in no
    // longer puts its bottom line out of sight.
    const app::GameTables before = layout;
    layout.yCenter *= 2;
    layout.yScale *= 2;
    ui::Relayout::apply(group, before, layout);
    advanceTo(5951);
    // The new bottom edge is 320 + 180 * 1.6 = 608, so the old end line at 332.8 would now be in
    // plain view. A flower passes if it lies below the edge or is hidden.
    const double bottomEdge = layout.yCenter + 180 * layout.yScale;
    for (eng::Picture* f : flowers) {
        const bool outOfSight = f->y - f->height() * f->yScale / 2 > bottomEdge;
        EXPECT_TRUE(outOfSight || f->alpha == 0) << "a flower lies on screen at y " << f->y;
    }
}

// ---- shake -------------------------------------------------------------------

TEST_F(SpecialEffectTest, shakeAlternatesAroundThePlaceAndEndsExactlyThere) {
    eng::Group& group = freshGroup();
    eng::Picture* bg = picture(group, 240, 160);
    effects.shakeObject(*bg, 1000, scene);
    // A 1000 ms shake makes 20 moves of 50 ms. Odd moves go left and up, even ones right and down,
    // by 1 to 5 units across and 1 to 3 down; the twentieth returns to the starting place.
    for (int k = 1; k <= 19; ++k) {
        advanceTo(50.0 * k);
        const double side = k % 2 == 1 ? -1 : 1;
        const double a = side * (bg->x - 240), b = side * (bg->y - 160);
        EXPECT_TRUE(a >= 1 && a <= 5) << "move " << k << " x " << bg->x;
        EXPECT_TRUE(b >= 1 && b <= 3) << "move " << k << " y " << bg->y;
    }
    advanceTo(1000);
    EXPECT_EQ(bg->x, 240);
    EXPECT_EQ(bg->y, 160);
    advanceTo(1500);
    EXPECT_EQ(bg->x, 240);
    EXPECT_EQ(bg->y, 160);
    EXPECT_EQ(engine.tweens.activeCount(), 0u);
    EXPECT_EQ(engine.scheduler.pendingCount(), 0u);
}

TEST_F(SpecialEffectTest, shakeOfAGoneScreenNeverTouchesItsObjectAgain) {
    eng::Group& group = freshGroup();
    eng::Picture* bg = picture(group, 240, 160);
    effects.shakeObject(*bg, 1000, scene);
    // Half way through the second move, so a tween is running when the owner goes.
    advanceTo(75);
    engine.scheduler.destroyOwner(scene);
    const double x = bg->x;
    advanceTo(2000);
    EXPECT_EQ(bg->x, x);

    // An object removed mid-shake is simply let go.
    const eng::OwnerId other = engine.scheduler.createOwner("other");
    eng::Picture* gone = picture(group, 10, 10);
    effects.shakeObject(*gone, 500, other);
    advanceTo(2100);
    // The shake began at 2000 ms and would last until 2500, so the picture leaves in the middle of
    // it. From here on only the tween count is read, not the removed picture.
    gone->removeSelf();
    advanceTo(3000);
    EXPECT_EQ(engine.tweens.activeCount(), 0u);
}

} // namespace
