/*
 * Runs one-shot and repeating timers, plus per-frame listeners, for a loop that moves the time
 * with setNow() and then calls the run methods. Timers live in slots of timers_, while queue_
 * holds copies of their due times; an entry counts only while its version equals its slot's, so
 * pausing or releasing never has to search the queue. Generations do the same for handles, so a
 * slot can be reused without an old handle reaching the new timer.
 */
#include "engine/Scheduler.h"

#include <cassert>
#include <limits>

namespace eng {

Scheduler::Scheduler() {
    ownerAlive_.push_back(false); // 0 is no owner
    timers_.reserve(256);
}

OwnerId Scheduler::createOwner(std::string) {
    // One bit an owner, never reused: a screen shown a thousand times in a
    // session leaves a thousand bits, and a stale id stays dead.
    ownerAlive_.push_back(true);
    return static_cast<OwnerId>(ownerAlive_.size() - 1);
}

bool Scheduler::ownerAlive(OwnerId owner) const {
    return owner < ownerAlive_.size() && ownerAlive_[owner];
}

void Scheduler::addOwnerDestroyedHook(std::function<void(OwnerId)> hook) {
    ownerHooks_.push_back(std::move(hook));
}

// The owner is marked dead first, so a hook that tries to add timers or listeners for it gets an
// empty handle. Listeners are only flagged, because this may run inside runFrameListeners(), which
// walks the vector by index.
void Scheduler::destroyOwner(OwnerId owner) {
    if (!ownerAlive(owner)) return;
    ownerAlive_[owner] = false;
    for (std::uint32_t slot = 0; slot < timers_.size(); ++slot) {
        if (timers_[slot].live && timers_[slot].owner == owner) release(slot);
    }
    for (auto& l : listeners_) {
        if (l.owner == owner) l.removed = true;
    }
    // Tweens run on timers of their own owner, which the loop above doesn't catch; their hook
    // releases them.
    for (auto& hook : ownerHooks_) hook(owner);
}

Scheduler::Timer* Scheduler::get(TimerId id) {
    if (!id || id.slot >= timers_.size()) return nullptr;
    Timer& t = timers_[id.slot];
    return (t.live && t.generation == id.generation) ? &t : nullptr;
}

const Scheduler::Timer* Scheduler::get(TimerId id) const {
    return const_cast<Scheduler*>(this)->get(id);
}

// The version isn't reset for a reused slot: entries of the former timer may still be queued, and
// a restarted count could match them again.
TimerId Scheduler::allocate() {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(timers_.size());
        timers_.emplace_back();
    }
    Timer& t = timers_[slot];
    t.live = true;
    t.paused = false;
    t.fired = 0;
    return {slot, t.generation};
}

void Scheduler::release(std::uint32_t slot) {
    Timer& t = timers_[slot];
    if (!t.live) return;
    t.live = false;
    ++t.generation;
    if (t.generation == 0) t.generation = 1;
    ++t.version;
    t.once = nullptr;
    t.repeat = nullptr;
    freeSlots_.push_back(slot);
}

void Scheduler::enqueue(std::uint32_t slot) {
    Timer& t = timers_[slot];
    // Raising the version makes an older entry of this slot stale, so a timer has at most one
    // valid entry however often it is resumed.
    ++t.version;
    queue_.push({t.due, t.seq, slot, t.version});
}

TimerId Scheduler::after(OwnerId owner, Ticks delay, std::function<void()> fn) {
    if (!ownerAlive(owner)) return {};
    TimerId id = allocate();
    Timer& t = timers_[id.slot];
    t.owner = owner;
    t.due = now_ + (delay < 0 ? 0 : delay);
    // Period 0 marks a one-shot for runDueTimers(), so every() must keep its period at 1 or more.
    t.period = 0;
    t.count = 1;
    t.once = std::move(fn);
    t.seq = nextSeq_++;
    enqueue(id.slot);
    return id;
}

TimerId Scheduler::every(OwnerId owner, Ticks period, int count, std::function<void(int)> fn) {
    if (!ownerAlive(owner)) return {};
    TimerId id = allocate();
    Timer& t = timers_[id.slot];
    t.owner = owner;
    t.period = period < 1 ? 1 : period; // a zero period would never let time move on
    t.due = now_ + t.period;
    t.count = count < 0 ? 0 : count;
    t.repeat = std::move(fn);
    t.seq = nextSeq_++;
    enqueue(id.slot);
    return id;
}

void Scheduler::cancel(TimerId id) {
    if (get(id)) release(id.slot);
}

bool Scheduler::pause(TimerId id) {
    Timer* t = get(id);
    if (!t || t->paused) return t != nullptr;
    t->paused = true;
    // With due 5000 and now 2000, 3000 ticks are kept; resuming at 9000 makes it due at 12000.
    t->remaining = t->due - now_;
    ++t->version; // its queue entry is now stale
    return true;
}

bool Scheduler::resume(TimerId id) {
    Timer* t = get(id);
    if (!t) return false;
    if (!t->paused) return true;
    t->paused = false;
    t->due = now_ + t->remaining;
    enqueue(id.slot);
    return true;
}

bool Scheduler::isPending(TimerId id) const { return get(id) != nullptr; }

bool Scheduler::isPaused(TimerId id) const {
    const Timer* t = get(id);
    return t && t->paused;
}

Ticks Scheduler::remaining(TimerId id) const {
    const Timer* t = get(id);
    if (!t) return 0;
    return t->paused ? t->remaining : t->due - now_;
}

std::size_t Scheduler::pendingCount() const {
    std::size_t n = 0;
    for (const auto& t : timers_) n += t.live ? 1 : 0;
    return n;
}

// Stale entries are dropped only when they reach the top. The valid one stays queued, and
// runDueTimers() relies on finding it there.
Ticks Scheduler::nextDue() {
    while (!queue_.empty()) {
        const Entry& e = queue_.top();
        const Timer& t = timers_[e.slot];
        if (t.live && !t.paused && t.version == e.version) return e.due;
        queue_.pop();
    }
    return std::numeric_limits<Ticks>::max();
}

void Scheduler::runDueTimers() {
    while (nextDue() <= now_) {
        Entry e = queue_.top();
        queue_.pop();
        Timer& t = timers_[e.slot];
        if (t.period == 0) {
            auto fn = std::move(t.once);
            release(e.slot); // fired: the handle is stale before the callback runs
            if (fn) fn();
        } else {
            const int n = ++t.fired;
            const bool last = t.count != 0 && n >= t.count;
            auto fn = t.repeat; // the callback may cancel its own timer
            if (last) {
                release(e.slot);
            } else {
                // Counting from the due time, not from now_, keeps repeats from drifting. With
                // period 1000 and a jump to 3500, the firings due at 1000, 2000 and 3000 run in
                // one call and 4000 stays queued.
                t.due = e.due + t.period;
                enqueue(e.slot);
            }
            // t must not be used after the call: a callback that adds a timer may make timers_
            // grow and leave the reference dangling.
            if (fn) fn(n);
        }
    }
}

ListenerId Scheduler::onFrame(OwnerId owner, std::function<void()> fn) {
    if (!ownerAlive(owner)) return {};
    // Listeners have no slots; a running number in the generation field tells them apart, and
    // starting at 1 keeps the handle from reading as empty.
    ListenerId id{0, nextListener_++};
    listeners_.push_back({id, owner, std::move(fn), false});
    return id;
}

void Scheduler::removeFrameListener(ListenerId id) {
    for (auto& l : listeners_) {
        if (l.id == id) l.removed = true;
    }
}

void Scheduler::runFrameListeners() {
    // Listeners added during the pass wait for the next frame; removed ones
    // are swept afterwards.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (listeners_[i].removed) continue;
        auto fn = listeners_[i].fn; // the vector may grow during the call
        fn();
    }
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

} // namespace eng
