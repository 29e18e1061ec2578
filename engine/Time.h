#pragma once
// Virtual time. One tick is 1/30,000 s, so a frame of the 30 fps frame event
// is 1,000 ticks, a millisecond is 30 ticks, and the odd figures the game
// uses (3533⅓ ms, 1487.5 ms, 166⅔ ms) are whole numbers of ticks.
#include <cmath>
#include <cstdint>

namespace eng {

using Ticks = std::int64_t;

inline constexpr Ticks TicksPerSecond = 30000;
inline constexpr Ticks TicksPerMs = 30;
inline constexpr int FramesPerSecond = 30;
inline constexpr Ticks TicksPerFrame = TicksPerSecond / FramesPerSecond;

// Milliseconds (fractions allowed) to ticks, rounded to the nearest tick.
inline Ticks ms(double milliseconds) {
    return static_cast<Ticks>(std::llround(milliseconds * TicksPerMs));
}
constexpr Ticks msExact(std::int64_t milliseconds) { return milliseconds * TicksPerMs; }
inline double toMs(Ticks t) { return static_cast<double>(t) / TicksPerMs; }
constexpr Ticks frames(std::int64_t n) { return n * TicksPerFrame; }

} // namespace eng
