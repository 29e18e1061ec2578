/*
 * Expands one 64-bit seed into the generator's four state words, and draws bounded integers for
 * ranges known only at run time.
 */
#include "engine/Random.h"

namespace eng {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
} // namespace

void Random::reseed(std::uint64_t seed) {
    for (auto& s : s_) s = splitmix(seed);
}

std::int64_t Random::uniformSlow(std::int64_t lo, std::uint64_t range) {
    if (range == 0) return static_cast<std::int64_t>(next()); // the full 64-bit span
    // The largest usable multiple of range: for 10 the top six values are redrawn, as they would
    // favour remainders 0 to 5.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t r;
    do { r = next(); } while (r >= limit);
    return lo + static_cast<std::int64_t>(r % range);
}

} // namespace eng
