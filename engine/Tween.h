#pragma once
// Transitions: move, scale, turn or fade one object to target values over a
// time, after a delay, with an easing; optionally tagged so a group of them
// can be paused, resumed or cancelled together.
//
// Contracts:
// - Start values are read when the transition starts (after its delay), so
//   chained segments scheduled up front each begin where the last one ended.
// - Start and end fall on exact virtual times (timers), not on frames, so a
//   chain of segments does not drift; frames only show the values between.
// - A transition dies silently with its object or its owner. Cancelling
//   never runs the completion callback.
#include "engine/Display.h"
#include "engine/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutBack };
double ease(Easing easing, double t);

struct TweenTargets {
    std::optional<double> x, y, xScale, yScale, alpha, rotation;
};

struct TweenSpec {
    TweenTargets to;
    Ticks time = 500 * TicksPerMs;
    Ticks delay = 0;
    Easing easing = Easing::Linear;
    std::string tag;
    std::function<void()> onComplete;
    OwnerId owner = NoOwner; // optional: also dies with this owner
};

using TweenId = Handle;

class Tweens {
public:
    explicit Tweens(Scheduler& scheduler);

    TweenId to(DisplayObject* object, TweenSpec plan);

    void cancel(TweenId id);
    void pause(TweenId id);
    void resume(TweenId id);
    void cancelTag(const std::string& tag);
    void pauseTag(const std::string& tag);
    void resumeTag(const std::string& tag);
    void cancelObject(const DisplayObject* object);
    bool isActive(TweenId id) const;
    std::size_t activeCount() const;

    // Shows the in-between values at the current time (once per frame).
    void frame();

private:
    struct Tween {
        std::uint32_t generation = 1;
        bool live = false;
        bool running = false; // started (after its delay)
        bool paused = false;
        std::weak_ptr<DisplayObject> target;
        const DisplayObject* rawTarget = nullptr;
        TweenSpec plan;
        TweenTargets from;
        Ticks startedAt = 0;
        Ticks elapsedAtPause = 0;
        TimerId timer; // the pending start or end
    };
    Tween* get(TweenId id);
    const Tween* get(TweenId id) const;
    void start(std::uint32_t slot, std::uint32_t generation);
    void finish(std::uint32_t slot, std::uint32_t generation);
    void release(std::uint32_t slot);
    void apply(Tween& tw, double progress);

    Scheduler& scheduler_;
    OwnerId owner_;
    std::vector<Tween> tweens_;
    std::vector<std::uint32_t> free_;
};

} // namespace eng
