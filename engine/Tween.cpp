/*
 * Animates display objects with two scheduler timers per transition: to() sets one for the delay,
 * start() reads the current values and sets the next, and finish() writes the end values, frees
 * the slot and calls onComplete. frame() only shows the values between and completes nothing. The
 * timers belong to one owner held by this class, so a plan's own owner is honoured through the
 * destroyed-owner hook instead.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

namespace eng {

double ease(Easing easing, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (easing) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return t * (2 - t);
    case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    // Overshoots and comes back: at t = 0.5, u is -0.5 and the result is about 1.088, so the
    // object passes its target before settling on it at t = 1.
    case Easing::OutBack: {
        const double s = 1.70158, u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    }
    return t;
}

Tweens::Tweens(Scheduler& scheduler) : scheduler_(scheduler), owner_(scheduler.createOwner("tweens")) {
    // The hook captures this and is never unregistered, so this object must stay in place and
    // alive for as long as the scheduler can destroy owners.
    scheduler_.addOwnerDestroyedHook([this](OwnerId owner) {
        for (std::uint32_t i = 0; i < tweens_.size(); ++i) {
            if (tweens_[i].live && tweens_[i].plan.owner == owner) release(i);
        }
    });
}

Tweens::Tween* Tweens::get(TweenId id) {
    if (!id || id.slot >= tweens_.size()) return nullptr;
    Tween& t = tweens_[id.slot];
    return t.live && t.generation == id.generation ? &t : nullptr;
}

const Tweens::Tween* Tweens::get(TweenId id) const { return const_cast<Tweens*>(this)->get(id); }

TweenId Tweens::to(DisplayObject* object, TweenSpec plan) {
    if (!object) return {};
    if (plan.owner != NoOwner && !scheduler_.ownerAlive(plan.owner)) return {};
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(tweens_.size());
        tweens_.emplace_back();
    }
    Tween& tw = tweens_[slot];
    tw.live = true;
    tw.running = false;
    tw.paused = false;
    tw.target = object->weak_from_this();
    tw.rawTarget = object;
    tw.plan = std::move(plan);
    if (tw.plan.time < 0) tw.plan.time = 0;
    const std::uint32_t gen = tw.generation;
    // The callback holds slot and generation, not a pointer: tweens_ may move its elements as it
    // grows, and the slot of a cancelled tween may already serve another. Even with delay 0 the
    // start waits for runDueTimers().
    tw.timer = scheduler_.after(owner_, tw.plan.delay, [this, slot, gen] { start(slot, gen); });
    return {slot, gen};
}

void Tweens::start(std::uint32_t slot, std::uint32_t generation) {
    Tween* tw = get({slot, generation});
    if (!tw) return;
    auto obj = tw->target.lock();
    if (!obj) {
        release(slot);
        return;
    }
    // A segment of the same object that ends at this very instant may not
    // have run its finish yet (timers of one instant run in start order):
    // finish it first, so this one starts from its exact end values.
    for (std::uint32_t i = 0; i < tweens_.size(); ++i) {
        Tween& other = tweens_[i];
        if (i == slot || !other.live || !other.running || other.paused || other.rawTarget != obj.get()) continue;
        // Take A with time 15000 and B with delay 15000, both made at tick 0. A's end timer is
        // only created when A starts, after B's start timer, so at tick 15000 B comes first and
        // must finish A here.
        if (other.startedAt + other.plan.time <= scheduler_.now()) finish(i, other.generation);
    }
    // The finished segment's onComplete may have cancelled this tween or added others and moved
    // the vector, so the pointer is looked up again.
    tw = get({slot, generation});
    if (!tw) return;
    // All six values are read, so apply() can dereference the start value of whichever property
    // the plan names.
    tw->from = {obj->x, obj->y, obj->xScale, obj->yScale, obj->alpha, obj->rotation};
    tw->running = true;
    tw->startedAt = scheduler_.now();
    tw->timer = scheduler_.after(owner_, tw->plan.time, [this, slot, generation] { finish(slot, generation); });
}

void Tweens::finish(std::uint32_t slot, std::uint32_t generation) {
    Tween* tw = get({slot, generation});
    if (!tw) return;
    auto obj = tw->target.lock();
    if (!obj) {
        release(slot);
        return;
    }
    apply(*tw, 1.0);
    auto done = std::move(tw->plan.onComplete);
    // When start() calls finish() early, the end timer is still queued; releasing cancels it, so
    // the completion can't run twice.
    release(slot); // finished before the callback, which may start new ones
    if (done) done();
}

void Tweens::release(std::uint32_t slot) {
    Tween& tw = tweens_[slot];
    if (!tw.live) return;
    scheduler_.cancel(tw.timer);
    tw.live = false;
    tw.target.reset();
    tw.rawTarget = nullptr;
    tw.plan = {};
    if (++tw.generation == 0) tw.generation = 1;
    free_.push_back(slot);
}

void Tweens::apply(Tween& tw, double progress) {
    auto obj = tw.target.lock();
    if (!obj) return;
    const double e = ease(tw.plan.easing, progress);
    auto mix = [e](double a, double b) { return a + (b - a) * e; };
    const TweenTargets& to = tw.plan.to;
    // At the end the target is assigned as given, since a + (b - a) can miss b by a rounding
    // error. The same holds for each property below.
    if (to.x) obj->x = progress >= 1 ? *to.x : mix(*tw.from.x, *to.x);
    if (to.y) obj->y = progress >= 1 ? *to.y : mix(*tw.from.y, *to.y);
    if (to.xScale) obj->xScale = progress >= 1 ? *to.xScale : mix(*tw.from.xScale, *to.xScale);
    if (to.yScale) obj->yScale = progress >= 1 ? *to.yScale : mix(*tw.from.yScale, *to.yScale);
    if (to.alpha) obj->alpha = progress >= 1 ? *to.alpha : mix(*tw.from.alpha, *to.alpha);
    if (to.rotation) obj->rotation = progress >= 1 ? *to.rotation : mix(*tw.from.rotation, *to.rotation);
}

void Tweens::frame() {
    const Ticks now = scheduler_.now();
    for (std::uint32_t i = 0; i < tweens_.size(); ++i) {
        Tween& tw = tweens_[i];
        if (!tw.live || !tw.running || tw.paused) continue;
        if (tw.target.expired()) {
            release(i);
            continue;
        }
        // A zero time would divide by zero, so it counts as complete. Otherwise 5000 ticks into a
        // time of 15000 gives p = 1/3.
        const double p = tw.plan.time == 0 ? 1.0 : static_cast<double>(now - tw.startedAt) / tw.plan.time;
        apply(tw, std::min(p, 1.0));
    }
}

void Tweens::cancel(TweenId id) {
    if (get(id)) release(id.slot);
}

void Tweens::pause(TweenId id) {
    Tween* tw = get(id);
    if (!tw || tw->paused) return;
    tw->paused = true;
    if (tw->running) tw->elapsedAtPause = scheduler_.now() - tw->startedAt;
    scheduler_.pause(tw->timer);
}

void Tweens::resume(TweenId id) {
    Tween* tw = get(id);
    if (!tw || !tw->paused) return;
    tw->paused = false;
    // The start is moved forward by the length of the pause. Started at 0 with time 1000, paused
    // at 300 and resumed at 1000, it now counts from 700; the scheduler kept 700 ticks for the end
    // timer, so both agree on 1700.
    if (tw->running) tw->startedAt = scheduler_.now() - tw->elapsedAtPause;
    scheduler_.resume(tw->timer);
}


void Tweens::cancelTag(const std::string& tag) {
    for (std::uint32_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].live && tweens_[i].plan.tag == tag) release(i);
}

void Tweens::pauseTag(const std::string& tag) {
    for (std::uint32_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].live && tweens_[i].plan.tag == tag) pause({i, tweens_[i].generation});
}

void Tweens::resumeTag(const std::string& tag) {
    for (std::uint32_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].live && tweens_[i].plan.tag == tag) resume({i, tweens_[i].generation});
}

// The raw pointer is only compared, never dereferenced; access to the object goes through the weak
// pointer.
void Tweens::cancelObject(const DisplayObject* object) {
    for (std::uint32_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].live && tweens_[i].rawTarget == object) release(i);
}

bool Tweens::isActive(TweenId id) const { return get(id) != nullptr; }

std::size_t Tweens::activeCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.live; }));
}

} // namespace eng
