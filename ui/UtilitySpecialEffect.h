#pragma once
// The animated decorations the screens share: stars flying along a curved
// path from one object to another, pictures falling endlessly across the
// screen, a one-time shower of falling pictures and a short shake.
//
// Everything is made of the engine's transitions. Contracts:
// - Segments of a path run one after the other at exact virtual times, each
//   starting where the previous one ended; the durations are all computed
//   at the call, so a path never drifts.
// - Every transition carries the caller's tag (when given) and dies with its
//   object and with the caller's owner (when given): nothing runs after the
//   screen is gone. Cancelling a segment (by tag, object or owner) stops the
//   rest of its path; pausing by tag pauses it.
// - Random draws come from the game's random source, whole numbers, both
//   ends included.
// The effects keep no state between calls; the engine, the layout table and
// the random source must outlive every effect started (the game's do).
#include "app/GameTables.h"
#include "engine/Display.h"
#include "engine/Scheduler.h"
#include "engine/Tween.h"
#include "ui/UtilityImage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Engine;
class Random;
} // namespace eng

namespace ui {

// One point of a path: the target of one segment.
struct PathPoint {
    double x = 0.0; // screen position, or offset from the start with `useDelta`
    double y = 0.0;
    std::optional<double> alpha, rotation, xScale, yScale; // reached at the segment's end
    std::optional<double> segmentTime;                     // ms; replaces the computed duration
    std::optional<eng::Easing> easingMethod;               // for this segment and every later one
    std::function<void()> onComplete;                      // when this segment ends
};
using Path = std::vector<PathPoint>;

struct PathOptions {
    bool useDelta = false;              // points are offsets from the object's position now
    std::optional<double> constantTime; // ms of the first segment; later ones at the same speed
    eng::Easing easingMethod = eng::Easing::Linear;
    std::string tag;
    double delay = 0.0;                 // ms before the first segment
    eng::OwnerId owner = eng::NoOwner;  // the segments also die with this owner
};

class UtilitySpecialEffect {
public:
    static constexpr double defaultSegmentTime = 500.0; // ms
    // Flight: the first segment takes a third of the total time; the
    // pictures leave one after another, 20 × i^1.5 ms apart from the start.
    static constexpr double flightFirstSegmentShare = 1.0 / 3.0;
    static constexpr double flightDelayFactor = 20.0;
    static constexpr double flightDelayExponent = 1.5;
    static constexpr double flightLastSegmentTime = 100.0; // ms
    // Falling pictures: the shower runs 1.2 half-heights above and below the
    // centre, so it starts and ends out of sight.
    static constexpr double showerHalfHeight = 216.0; // design units
    static constexpr double shakeMoveTime = 50.0;     // ms

    UtilitySpecialEffect(eng::Engine& engine, const app::GameTables& layout, eng::Random& random);

    // Moves the object through the path, one transition per point: 500 ms
    // each by default; with `constantTime` the first segment (from the
    // object's position to base + first point, which must differ) takes
    // that long and every later one moves at the same speed; a point's
    // `segmentTime` replaces its computed duration. Returns at once.
    void setPath(eng::DisplayObject& object, const Path& path, const PathOptions& options);

    // Sends every picture from the from-object's position on a curved flight
    // to the to-object and beyond. `path` is kept by the caller: when empty
    // it is filled from the two objects' positions now; later calls reuse
    // it as it is. Picture i (from 1) starts after 20 × i^1.5 ms at a size
    // of 0.6..0.9 design scale, fades in from its own opacity and grows to
    // design scale on the way. Positions are read as they stand, so the
    // pictures and both objects belong in groups with the same origin.
    void createFlyingObjects(const std::vector<eng::DisplayObject*>& objects, const eng::DisplayObject& fromObject,
                             const eng::DisplayObject& toObject, double totalTime, Path& path,
                             const std::string& tag, eng::OwnerId owner = eng::NoOwner);

    // Creates `count` pictures that fall from the design board's top edge to
    // its bottom edge, each in a time drawn from shortest..longest ms, and
    // start again with fresh draws, for as long as `owner` lives.
    std::vector<eng::Picture*> createRisingObject(eng::Group& group, const std::string& file, int count,
                                                  double shortestTime, double longestTime, eng::OwnerId owner);

    // Creates `count` pictures far below the visible area, for a later shower.
    std::vector<eng::Picture*> createOnetimeDroppingObject(eng::Group& group, const std::string& file, int count);
    // One shower: every picture falls once from 216 design units above the
    // centre to 216 below, all arrived by the longest time (+1 ms).
    void moveOnetimeDroppingObject(const std::vector<eng::Picture*>& objects, double shortestTime,
                                   double longestTime, eng::OwnerId owner = eng::NoOwner);

    // Shakes the object around its place in 50 ms moves for `duration` ms,
    // then puts it back exactly where it was. Stops with `owner` (the game's
    // owner when none is given).
    void shakeObject(eng::DisplayObject& object, double duration, eng::OwnerId owner);

private:
    // A random horizontal place on the design board, in screen units.
    double randomX() const;

    eng::Engine& engine_;
    const app::GameTables& layout_;
    eng::Random& random_;
};

} // namespace ui
