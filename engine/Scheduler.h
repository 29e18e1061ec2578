#pragma once
// Timers and the per-frame event on the virtual clock.
//
// Contracts:
// - Every timer and frame listener has an owner. destroyOwner() cancels all
//   of them; no callback of a destroyed owner ever runs afterwards.
// - Handles are ids with a generation: a handle of a fired or cancelled
//   timer is simply stale, and pause/resume/cancel on it do nothing.
// - Cancelling, pausing or creating timers from inside any callback is safe.
// - Order within one instant: the frame event first (listeners in the order
//   they were added), then timers by due time, then by the order they were
//   started. A timer started with delay 0 from a callback runs in the same
//   instant, after the timers already due.
// - Cancelling never runs the callback.
#include "engine/Time.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

namespace eng {

struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0 = no handle
    explicit operator bool() const { return generation != 0; }
    bool operator==(const Handle&) const = default;
};
using TimerId = Handle;
using ListenerId = Handle;

using OwnerId = std::uint32_t; // 0 = no owner
inline constexpr OwnerId NoOwner = 0;

class Scheduler {
public:
    Scheduler();

    Ticks now() const { return now_; }

    OwnerId createOwner(std::string name);
    void destroyOwner(OwnerId owner);
    bool ownerAlive(OwnerId owner) const;
    // Called with the owner id whenever an owner is destroyed (tweens use it).
    void addOwnerDestroyedHook(std::function<void(OwnerId)> hook);

    // One-shot timer.
    TimerId after(OwnerId owner, Ticks delay, std::function<void()> fn);
    // Repeating timer: fires every period; count 0 repeats forever. The
    // callback receives the 1-based number of this firing.
    TimerId every(OwnerId owner, Ticks period, int count, std::function<void(int)> fn);

    void cancel(TimerId id);
    // Pause keeps the time left; resume restarts it from now. Both return
    // false on a stale handle (a timer that fired or was cancelled).
    bool pause(TimerId id);
    bool resume(TimerId id);
    bool isPending(TimerId id) const; // scheduled or paused
    bool isPaused(TimerId id) const;
    Ticks remaining(TimerId id) const;
    std::size_t pendingCount() const;

    ListenerId onFrame(OwnerId owner, std::function<void()> fn);
    void removeFrameListener(ListenerId id);

    // Driving (the engine's loop). nextDue() is INT64_MAX with no timers.
    Ticks nextDue();
    void setNow(Ticks t) { now_ = t; }
    void runDueTimers();
    void runFrameListeners();

private:
    struct Timer {
        std::uint32_t generation = 1;
        bool live = false;
        bool paused = false;
        OwnerId owner = NoOwner;
        Ticks due = 0;
        Ticks remaining = 0;
        Ticks period = 0;
        int count = 0;  // 0 = forever
        int fired = 0;
        std::uint64_t version = 0; // bumps whenever the queue entry goes stale
        std::uint64_t seq = 0;     // start order, kept across repeats and resumes
        std::function<void()> once;
        std::function<void(int)> repeat;
    };
    struct Entry {
        Ticks due;
        std::uint64_t seq;
        std::uint32_t slot;
        std::uint64_t version;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct Listener {
        ListenerId id;
        OwnerId owner;
        std::function<void()> fn;
        bool removed = false;
    };

    Timer* get(TimerId id);
    const Timer* get(TimerId id) const;
    TimerId allocate();
    void release(std::uint32_t slot);
    void enqueue(std::uint32_t slot);

    Ticks now_ = 0;
    std::uint64_t nextSeq_ = 1;
    std::vector<Timer> timers_;
    std::vector<std::uint32_t> freeSlots_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
    std::vector<Listener> listeners_;
    std::uint32_t nextListener_ = 1;
    std::vector<bool> ownerAlive_;
    std::vector<std::function<void(OwnerId)>> ownerHooks_;
};

} // namespace eng
