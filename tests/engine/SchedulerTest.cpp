// Timers, frame listeners, owners and the exactness of virtual time.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::ms;

// Members are built from top to bottom: timers and owner both need the engine, and log comes
// before it so that it outlives callbacks the engine still holds when it is torn down.
class Clock : public ::testing::Test {
protected:
    void at(double milliseconds) { engine.advanceTo(ms(milliseconds)); }
    // The callback keeps its own copy of the text, because it runs long after the argument is
    // gone.
    auto note(std::string what) {
        return [this, what] { log.push_back(what); };
    }

    std::vector<std::string> log;
    eng::Engine engine{eng::Engine::Config{}};
    eng::Scheduler& timers = engine.scheduler;
    eng::OwnerId owner = timers.createOwner("test");
};

TEST_F(Clock, oneShotFiresOnceAtItsExactTimeAndItsHandleGoesStale) {
    eng::Ticks firedAt = -1;
    auto id = timers.after(owner, ms(100), [&] { firedAt = engine.now(); });
    at(99.9);
    EXPECT_EQ(firedAt, -1);
    EXPECT_TRUE(timers.isPending(id));
    // The clock is sent far past the due time, yet the callback must read exactly 100 ms:
    // advancing stops at each due time instead of jumping to the target.
    at(1000);
    EXPECT_EQ(firedAt, ms(100));
    EXPECT_FALSE(timers.isPending(id));
    EXPECT_FALSE(timers.pause(id));
    EXPECT_FALSE(timers.resume(id)); // resuming after the fire does nothing
    at(2000);
    EXPECT_EQ(firedAt, ms(100));
}

TEST_F(Clock, repeatingTimerFiresItsCountWithTheFiringNumber) {
    std::vector<std::pair<int, eng::Ticks>> fired;
    // Firing numbers count from 1. There is room for 20 firings by 1000 ms, so three entries show
    // that the count is kept.
    timers.every(owner, ms(50), 3, [&](int n) { fired.push_back({n, engine.now()}); });
    at(1000);
    EXPECT_EQ(fired, (std::vector<std::pair<int, eng::Ticks>>{{1, ms(50)}, {2, ms(100)}, {3, ms(150)}}));
}

TEST_F(Clock, pauseKeepsTheTimeLeftAndResumeRestartsItFromNow) {
    eng::Ticks firedAt = -1;
    auto id = timers.after(owner, ms(100), [&] { firedAt = engine.now(); });
    at(40);
    // At 40 ms, 60 of the 100 ms are left; resumed at 500 ms, the timer is due at 560 ms.
    ASSERT_TRUE(timers.pause(id));
    EXPECT_EQ(timers.remaining(id), ms(60));
    at(500);
    EXPECT_EQ(firedAt, -1);
    EXPECT_TRUE(timers.isPaused(id));
    timers.resume(id);
    at(559.9);
    EXPECT_EQ(firedAt, -1);
    at(600);
    EXPECT_EQ(firedAt, ms(560));
}

TEST_F(Clock, timersCanCancelThemselvesAndEachOtherFromCallbacks) {
    int selfCount = 0, victimCount = 0;
    // Both handles are declared ahead and captured by reference, since each is assigned after the
    // callback that cancels it has been created.
    eng::TimerId self, victim;
    self = timers.every(owner, ms(10), 0, [&](int n) {
        ++selfCount;
        if (n == 2) timers.cancel(self);
    });
    // Due in the same instant as the killer, but started after it.
    timers.after(owner, ms(30), [&] { timers.cancel(victim); });
    victim = timers.after(owner, ms(30), [&] { ++victimCount; });
    at(1000);
    EXPECT_EQ(selfCount, 2);
    EXPECT_EQ(victimCount, 0);
}

TEST_F(Clock, withinOneInstantFrameComesFirstThenStartOrderAndZeroDelayAfterThoseDue) {
    // 100 ms is exactly the third frame boundary.
    timers.after(owner, ms(100), [&] {
        log.push_back("first started");
        // Due at once but started last, so it waits behind the second timer; the time it prints,
        // 3000 ticks, shows that the clock did not move meanwhile.
        timers.after(owner, 0, [&] { log.push_back("zero delay @" + std::to_string(engine.now())); });
    });
    timers.after(owner, ms(100), note("second started"));
    timers.onFrame(owner, [&] {
        if (engine.now() == ms(100)) log.push_back("frame");
    });
    at(100);
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "first started", "second started",
                                             "zero delay @" + std::to_string(ms(100))}));
}

TEST_F(Clock, dueTimeOrdersTimersBeforeStartOrder) {
    timers.after(owner, ms(20), note("later"));
    timers.after(owner, ms(10), note("sooner"));
    // Advancing step by step would reach 10 ms and 20 ms separately and show nothing about the
    // order within a pass.
    timers.setNow(ms(30)); // both due in one pass
    timers.runDueTimers();
    EXPECT_EQ(log, (std::vector<std::string>{"sooner", "later"}));
}

TEST_F(Clock, noCallbackOfADestroyedOwnerEverRuns) {
    eng::DisplayObject* rect = engine.sceneLayer().insert(eng::make<eng::Rect>(10, 10));
    timers.after(owner, ms(100), note("timer"));
    timers.every(owner, ms(30), 0, [&](int) { log.push_back("repeat"); });
    timers.onFrame(owner, note("frame"));
    engine.tweens.to(rect, {.to = {.x = 50}, .time = ms(200), .onComplete = note("tween"), .owner = owner});
    timers.destroyOwner(owner);
    at(1000);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(timers.after(owner, 0, note("late")));
    EXPECT_FALSE(timers.onFrame(owner, note("late")));
    EXPECT_EQ(rect->x, 0);
}

TEST_F(Clock, anOwnerDestroyedFromItsOwnCallbackStopsItsOtherTimersDueThen) {
    timers.after(owner, ms(100), [&] {
        log.push_back("killer");
        timers.destroyOwner(owner);
    });
    timers.after(owner, ms(100), note("same instant"));
    timers.onFrame(owner, [&] {
        // The frame at exactly 100 ms comes before the killer and is allowed, hence the strict
        // comparison. Twelve more frames fall due by 500 ms.
        if (engine.now() > ms(100)) log.push_back("frame after");
    });
    at(500);
    EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
}

TEST(VirtualTime, oddMillisecondFiguresAreWholeTicks) {
    // A frame is 1000 ticks and a millisecond is 30, so 1487.5 ms is 1487.5 × 30 = 44625 ticks.
    // Thirds have no exact double, yet they must still land on the whole tick.
    EXPECT_EQ(eng::frames(1), 1000);
    EXPECT_EQ(eng::frames(126), ms(4200));
    EXPECT_EQ(ms(1487.5), 44625);
    EXPECT_EQ(ms(3533.0 + 1.0 / 3), 106000);
    EXPECT_EQ(ms(166.0 + 2.0 / 3), 5000);
}

TEST(VirtualTime, aTimerAt4200msSharesItsInstantWithFrame126) {
    eng::Engine engine{eng::Engine::Config{}};
    std::uint64_t frameSeen = 0;
    // The count is read inside the timer, so 126 means that the frame of this instant was counted
    // first.
    engine.scheduler.after(engine.gameOwner(), ms(4200), [&] { frameSeen = engine.frameCount(); });
    // Many uneven steps must add up to the same thing as one.
    for (int i = 0; i < 300; ++i) engine.advance(ms(14));
    // 300 steps of 420 ticks are 126000 ticks, which is 126 frames of 1000.
    EXPECT_EQ(engine.now(), ms(4200));
    EXPECT_EQ(engine.frameCount(), 126u);
    EXPECT_EQ(frameSeen, 126u);
}

} // namespace
