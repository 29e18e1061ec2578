#pragma once
// The one random source of the game. Rules take it by reference so a seed
// reproduces a whole run; the draws are our own, not the standard library's
// distributions, so a seed gives the same game on every compiler.
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x6d6f7276616e65ULL) { reseed(seed); }

    void reseed(std::uint64_t seed);

    // A whole number uniform over lo..hi, both included (lo <= hi).
    std::int64_t uniform(std::int64_t lo, std::int64_t hi);

    // Raw 64 random bits (xoshiro256**).
    std::uint64_t next();

private:
    std::uint64_t s_[4];
};

} // namespace eng
