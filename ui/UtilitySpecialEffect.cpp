/*
 * Moves pictures along paths, drops them down the board and shakes objects in place by handing
 * target values to the engine's tweens and reacting when they complete. A call sets up the first
 * moves and returns; follow-up moves run from completion callbacks that hold weak references to
 * the display object, so a destroyed object ends its own effect. Flights are path moves with
 * staggered delays, while endless falls and shakes draw new random values before each move. The
 * one-time shower takes two calls: the first creates the pictures out of sight, the second lets
 * them fall.
 */
#include "ui/UtilitySpecialEffect.h"

#include "app/UtilityBasic.h"
#include "engine/Engine.h"
#include "engine/Random.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

namespace {

using app::GameTables;
using app::ScreenLayout;

// Half extents in design units, measured from the board's centre; they must be multiplied by the
// layout scale before they serve as screen distances.
constexpr double halfBoardWidth = ScreenLayout::boardBackgroundWidth / 2;   // 320
constexpr double halfBoardHeight = ScreenLayout::boardBackgroundHeight / 2; // 180

// Whole-number draws: a..b / 10.
double tenths(eng::Random& random, int lo, int hi) { return static_cast<double>(random.uniform(lo, hi)) / 10.0; }

// A fractional time (the Tavik machine passes 1487.5 ms) becomes a whole ms.
std::int64_t wholeMs(double ms) { return static_cast<std::int64_t>(std::llround(ms)); }

// The draw is in whole design units and is scaled afterwards, so the spread follows the window
// size. With xCenter 480 and xScale 1.5, a draw of 100 gives 630 and the extremes are 0 and 960.
double randomPlace(const GameTables& layout, eng::Random& random) {
    const auto half = static_cast<std::int64_t>(halfBoardWidth);
    return layout.xCenter + static_cast<double>(random.uniform(-half, half)) * layout.xScale;
}

// One path, computed in full at the call; its segments are started one by
// one as the previous one ends, at that exact virtual time. Starting each
// from its predecessor's completion (rather than from a timer of its own)
// makes its start values the predecessor's end values even when the two
// meet between frames.
struct PathChain {
    // Targets are stored as final screen positions, with any offset already added, so starting a
    // segment needs no base point.
    struct Segment {
        eng::TweenTargets to;
        eng::Ticks time = 0;
        eng::Easing easing = eng::Easing::Linear;
        std::function<void()> onComplete;
    };
    eng::Tweens* tweens = nullptr;
    // Weak, so that a path in progress does not keep a removed object alive.
    std::weak_ptr<eng::DisplayObject> object;
    std::string tag;
    eng::OwnerId owner = eng::NoOwner;
    // Filled completely before the first segment starts and left unchanged afterwards; the
    // callbacks rely on this when they look up a segment by index.
    std::vector<Segment> segments;
};

// Starts segment k and leaves the next one to its completion callback. The callback captures the
// shared chain, which keeps the path alive after setPath has returned. Only the first segment is
// given the caller's delay; successors pass 0 so that they follow without a gap. The index must be
// valid, which setPath ensures by returning early on an empty path.
void runSegment(const std::shared_ptr<PathChain>& chain, std::size_t k, eng::Ticks delay) {
    auto object = chain->object.lock();
    if (!object) return;
    const PathChain::Segment& seg = chain->segments[k];
    chain->tweens->to(object.get(), eng::TweenSpec{
                                        .to = seg.to,
                                        .time = seg.time,
                                        .delay = delay,
                                        .easing = seg.easing,
                                        .tag = chain->tag,
                                        .onComplete =
                                            [chain, k] {
                                                // The next segment is under way before the point's
                                                // own callback runs, which may cancel it by tag.
                                                if (k + 1 < chain->segments.size()) runSegment(chain, k + 1, 0);
                                                if (const auto& done = chain->segments[k].onComplete) done();
                                            },
                                        .owner = chain->owner,
                                    });
}

// Endless fall of one picture: fresh size, opacity, place and time each cycle.
struct FallCycle {
    // The cycle is copied into each completion callback and points straight at the tweens, layout
    // and random source, so a falling picture does not depend on the effect object that started
    // it.
    eng::Tweens* tweens;
    const GameTables* layout;
    eng::Random* random;
    eng::OwnerId owner;
    std::int64_t shortest, longest;
};

// Puts the picture back at the top edge, starts one fall, and calls itself again when that fall
// ends. The layout is read anew each time, so after a resize the next fall uses the new scale and
// centre, while one under way keeps its old target.
void fall(const std::weak_ptr<eng::DisplayObject>& picture, const FallCycle& cycle) {
    auto obj = picture.lock();
    if (!obj) return;
    const GameTables& layout = *cycle.layout;
    // A draw of 5..20 becomes a size of 0.5 to 2.0 times the design scale.
    const double f = tenths(*cycle.random, 5, 20);
    obj->setScale(f * layout.xScale, f * layout.yScale);
    obj->alpha = tenths(*cycle.random, 3, 10);
    obj->x = randomPlace(layout, *cycle.random);
    obj->y = layout.yCenter - halfBoardHeight * layout.yScale;
    const std::int64_t t = cycle.random->uniform(cycle.shortest, cycle.longest);
    cycle.tweens->to(obj.get(), eng::TweenSpec{
                                    .to = {.y = layout.yCenter + halfBoardHeight * layout.yScale},
                                    .time = eng::msExact(t),
                                    .onComplete = [picture, cycle] { fall(picture, cycle); },
                                    .owner = cycle.owner,
                                });
}

} // namespace

UtilitySpecialEffect::UtilitySpecialEffect(eng::Engine& engine, const app::GameTables& layout,
                                           eng::Random& random)
    : engine_(engine), layout_(layout), random_(random) {}

double UtilitySpecialEffect::randomX() const { return randomPlace(layout_, random_); }

void UtilitySpecialEffect::setPath(eng::DisplayObject& object, const Path& path, const PathOptions& options) {
    if (path.empty()) return;
    using app::UtilityBasic::distBetween;
    // With useDelta all points are offsets from the object's position at the call, not from the
    // previous point. An object at (100, 50) with points (10, 20) and (30, 40) goes to (110, 70)
    // and then (130, 90).
    const eng::Point base = options.useDelta ? eng::Point{object.x, object.y} : eng::Point{0, 0};
    // Milliseconds per screen unit, fixed by the first segment: a first distance of 50 with a
    // constantTime of 500 gives 10, so a later segment of 30 units takes 300 ms.
    std::optional<double> speedFactor;
    if (options.constantTime)
        speedFactor = *options.constantTime /
                      distBetween(object.x, object.y, base.x + path.front().x, base.y + path.front().y);

    auto chain = std::make_shared<PathChain>();
    chain->tweens = &engine_.tweens;
    chain->object = object.weak_from_this();
    chain->tag = options.tag;
    chain->owner = options.owner;
    chain->segments.reserve(path.size());
    // Declared outside the loop because a point's easing carries over to the points after it.
    eng::Easing easing = options.easingMethod;
    eng::Point from{object.x, object.y};
    for (const PathPoint& p : path) {
        const eng::Point to{base.x + p.x, base.y + p.y};
        double duration = defaultSegmentTime;
        if (speedFactor) duration = distBetween(from.x, from.y, to.x, to.y) * *speedFactor;
        // Checked last, so an explicit time wins over both the default and the constant-speed
        // time. It does not change the speed used for the other segments.
        if (p.segmentTime) duration = *p.segmentTime;
        if (p.easingMethod) easing = *p.easingMethod;
        chain->segments.push_back({
            .to = {.x = to.x, .y = to.y, .xScale = p.xScale, .yScale = p.yScale, .alpha = p.alpha,
                   .rotation = p.rotation},
            .time = eng::ms(duration),
            .easing = easing,
            .onComplete = p.onComplete,
        });
        // Distances run between planned points, not from where the object happens to be, which
        // lets all durations be known before anything moves.
        from = to;
    }
    runSegment(chain, 0, eng::ms(options.delay));
}

void UtilitySpecialEffect::createFlyingObjects(const std::vector<eng::DisplayObject*>& objects,
                                               const eng::DisplayObject& fromObject,
                                               const eng::DisplayObject& toObject, double totalTime, Path& path,
                                               const std::string& tag, eng::OwnerId owner) {
    // The filled path holds offsets and the design scale of this moment. A caller whose objects or
    // layout have changed must clear it to get a new curve.
    if (path.empty()) {
        using app::UtilityBasic::getSign;
        const double dx = toObject.x - fromObject.x, dy = toObject.y - fromObject.y;
        // The signs make the overshoot continue in the direction of flight: with dx = -100 the
        // wobble reaches x = -110 before it returns to -100.
        const double sx = getSign(dx), sy = getSign(dy);
        // Mostly along y first, bending toward the target, a small overshoot,
        // a wobble past it and back, then on along y as far again.
        path = {
            {.x = 0.1 * dx, .y = 0.43 * dy, .alpha = 1.0},
            {.x = 0.3 * dx, .y = 0.76 * dy},
            {.x = 0.6 * dx, .y = 0.98 * dy},
            {.x = dx, .y = 1.02 * dy, .xScale = layout_.xScale, .yScale = layout_.yScale},
            {.x = dx + 10 * sx, .y = dy - 5 * sy, .segmentTime = 0.2 * totalTime},
            {.x = dx + 5 * sx, .y = dy - 5 * sy, .segmentTime = 0.2 * totalTime},
            {.x = dx, .y = dy, .segmentTime = 0.3 * totalTime},
            {.x = dx, .y = 2 * dy, .segmentTime = flightLastSegmentTime},
        };
    }
    for (std::size_t n = 0; n < objects.size(); ++n) {
        eng::DisplayObject& obj = *objects[n];
        const double i = static_cast<double>(n + 1);
        const double f = tenths(random_, 6, 9);
        // Position must be set before setPath, which takes it as the base of the offsets and as
        // the start of the first distance.
        obj.setPosition(fromObject.x, fromObject.y);
        obj.setScale(f * layout_.xScale, f * layout_.yScale);
        // The total time sets the pace rather than the exact length: 1500 ms gives the first
        // segment 500 ms and the filled path's wobble steps 300, 300 and 450 ms. Delays grow with
        // the index: picture 1 waits 20 ms, picture 4 waits 160 ms, picture 9 waits 540 ms.
        setPath(obj, path,
                {.useDelta = true,
                 .constantTime = totalTime * flightFirstSegmentShare,
                 .tag = tag,
                 .delay = flightDelayFactor * std::pow(i, flightDelayExponent),
                 .owner = owner});
    }
}

// A negative count is treated as zero and yields an empty list. The location and scale given at
// creation are placeholders, since the first fall replaces them before the function returns.
std::vector<eng::Picture*> UtilitySpecialEffect::createRisingObject(eng::Group& group, const std::string& file,
                                                                    int count, double shortestTime,
                                                                    double longestTime, eng::OwnerId owner) {
    UtilityImage factory(engine_, layout_);
    std::vector<eng::Picture*> pictures = factory.createImageArray(
        group, {.file = file,
                .location = LocationList(static_cast<std::size_t>(std::max(count, 0)), Location{0, 0}),
                .scale = Scale{layout_.xScale, layout_.yScale}});
    const FallCycle cycle{.tweens = &engine_.tweens,
                          .layout = &layout_,
                          .random = &random_,
                          .owner = owner,
                          .shortest = wholeMs(shortestTime),
                          .longest = wholeMs(longestTime)};
    // All pictures start at the top together; their separately drawn fall times spread them out.
    for (eng::Picture* p : pictures) fall(p->weak_from_this(), cycle);
    return pictures;
}

std::vector<eng::Picture*> UtilitySpecialEffect::createOnetimeDroppingObject(eng::Group& group,
                                                                             const std::string& file, int count) {
    // Well below the board until the shower places them.
    constexpr double outOfSight = 2 * ScreenLayout::boardBackgroundHeight;
    UtilityImage factory(engine_, layout_);
    return factory.createImageArray(
        group, {.file = file,
                .location = LocationList(static_cast<std::size_t>(std::max(count, 0)), Location{0, outOfSight}),
                .scale = Scale{layout_.xScale, layout_.yScale}});
}

// Takes pictures made earlier and resets size, opacity and place for each, so the same pictures
// can be used for another shower after the last one hid them.
void UtilitySpecialEffect::moveOnetimeDroppingObject(const std::vector<eng::Picture*>& objects,
                                                     double shortestTime, double longestTime, eng::OwnerId owner) {
    const double upper = layout_.yCenter - showerHalfHeight * layout_.yScale;
    const double lower = layout_.yCenter + showerHalfHeight * layout_.yScale;
    const std::int64_t shortest = wholeMs(shortestTime), longest = wholeMs(longestTime);
    for (eng::Picture* obj : objects) {
        const double f = tenths(random_, 4, 12);
        obj->setScale(f * layout_.xScale, f * layout_.yScale);
        obj->alpha = tenths(random_, 6, 8);
        obj->x = randomX();
        obj->y = upper;
        const std::int64_t t = random_.uniform(shortest, longest);
        // The delay uses up only the time the fall leaves over. With a longest time of 3000, a
        // fall of 2000 waits 1..1000 ms; a fall of 3000 leaves nothing, so the lower limit of 1
        // applies and it arrives at 3001.
        const std::int64_t delay = random_.uniform(1, std::max<std::int64_t>(1, longest - t));
        // A picture that has arrived is hidden: the bottom line is out of
        // sight only for the layout the shower started in, and a window
        // resized meanwhile would otherwise leave it lying on screen.
        engine_.tweens.to(obj, eng::TweenSpec{.to = {.y = lower},
                                              .time = eng::msExact(t),
                                              .delay = eng::msExact(delay),
                                              .onComplete = [picture = obj->weak_from_this()] {
                                                  if (auto p = picture.lock()) p->alpha = 0;
                                              },
                                              .owner = owner});
    }
}

// The position at the call is the place the object swings around and returns to. Each target is
// computed from that place and not from the previous target, so random offsets cannot add up to a
// drift.
void UtilitySpecialEffect::shakeObject(eng::DisplayObject& object, double duration, eng::OwnerId owner) {
    struct Shake {
        eng::Tweens* tweens;
        eng::Random* random;
        std::weak_ptr<eng::DisplayObject> object;
        eng::OwnerId owner;
        double x0, y0;
        // Replaced at each move, so the stop timer can cancel the one then under way.
        eng::TweenId current;
        bool stopped = false;
    };
    auto shake = std::make_shared<Shake>(Shake{.tweens = &engine_.tweens,
                                               .random = &random_,
                                               .object = object.weak_from_this(),
                                               .owner = owner,
                                               .x0 = object.x,
                                               .y0 = object.y,
                                               .current = {}});
    // Moves alternate to the upper left and the lower right of the start,
    // with a fresh offset each time.
    auto move = std::make_shared<std::function<void(int)>>();
    *move = [shake, weakMove = std::weak_ptr<std::function<void(int)>>(move)](int k) {
        auto obj = shake->object.lock();
        if (!obj || shake->stopped) return;
        const double side = k % 2 == 0 ? -1.0 : 1.0;
        // Offsets are 1..5 across and 1..3 down in screen units, not scaled by the layout. An even
        // k with draws 4 and 2 aims at (x0 - 4, y0 - 2).
        const double a = static_cast<double>(shake->random->uniform(1, 5));
        const double b = static_cast<double>(shake->random->uniform(1, 3));
        shake->current = shake->tweens->to(
            obj.get(), eng::TweenSpec{.to = {.x = shake->x0 + side * a, .y = shake->y0 + side * b},
                                      .time = eng::ms(shakeMoveTime),
                                      .onComplete =
                                          [weakMove, k] {
                                              // The function refers to itself weakly, because a
                                              // strong reference inside its own closure would keep
                                              // it alive forever. Once the timer's copy is gone,
                                              // the lock fails and no further move starts.
                                              if (auto next = weakMove.lock()) (*next)(k + 1);
                                          },
                                      .owner = shake->owner});
    };
    (*move)(0);
    // The stop timer keeps the move function alive for the whole shake.
    engine_.scheduler.after(owner != eng::NoOwner ? owner : engine_.gameOwner(), eng::ms(duration), [shake, move] {
        // The flag and the cancellation come before the position is restored, so that no remaining
        // move can shift the object again afterwards.
        shake->stopped = true;
        shake->tweens->cancel(shake->current);
        if (auto obj = shake->object.lock()) obj->setPosition(shake->x0, shake->y0);
    });
}

} // namespace ui
