#pragma once
// The one random source of the game. Rules take it by reference so a seed
// reproduces a whole run; the draws are our own, not the standard library's
// distributions, so a seed gives the same game on every compiler.
#include <cassert>
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x6d6f7276616e65ULL) { reseed(seed); }

    void reseed(std::uint64_t seed);

    // A whole number uniform over lo..hi, both included (lo <= hi).
    std::int64_t uniform(std::int64_t lo, std::int64_t hi) {
        assert(lo <= hi);
        const std::uint64_t range = static_cast<std::uint64_t>(hi - lo) + 1;
        // The small ranges of the rules take a constant divisor, which the
        // compiler turns into a multiplication; the draws are the same.
        switch (range) {
        case 2: return lo + static_cast<std::int64_t>(below<2>());
        case 3: return lo + static_cast<std::int64_t>(below<3>());
        case 4: return lo + static_cast<std::int64_t>(below<4>());
        case 5: return lo + static_cast<std::int64_t>(below<5>());
        case 6: return lo + static_cast<std::int64_t>(below<6>());
        case 7: return lo + static_cast<std::int64_t>(below<7>());
        case 8: return lo + static_cast<std::int64_t>(below<8>());
        case 9: return lo + static_cast<std::int64_t>(below<9>());
        case 10: return lo + static_cast<std::int64_t>(below<10>());
        default: return uniformSlow(lo, range);
        }
    }

    // uniform(lo, lo + Range - 1) with the range known where it is called:
    // the same draw, without the choice of divisor.
    template <std::uint64_t Range> std::int64_t uniformOver(std::int64_t lo) {
        return lo + static_cast<std::int64_t>(below<Range>());
    }

    // Two streams are equal when they will draw the same from here on.
    friend bool operator==(const Random&, const Random&) = default;

    // Raw 64 random bits (xoshiro256**).
    std::uint64_t next() {
        Words w = words();
        const std::uint64_t result = next(w);
        setWords(w);
        return result;
    }

    // A run of draws with the state in registers: take the words, draw from
    // them, put them back. (A copy of the whole object moves them as wide
    // words, which wait for the narrow stores that last wrote them.)
    struct Words {
        std::uint64_t s0, s1, s2, s3;
    };
    Words words() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void setWords(const Words& w) {
        s_[0] = w.s0;
        s_[1] = w.s1;
        s_[2] = w.s2;
        s_[3] = w.s3;
    }
    static std::uint64_t next(Words& w) {
        const std::uint64_t result = rotl(w.s1 * 5, 7) * 9;
        const std::uint64_t t = w.s1 << 17;
        w.s2 ^= w.s0;
        w.s3 ^= w.s1;
        w.s1 ^= w.s2;
        w.s0 ^= w.s3;
        w.s2 ^= t;
        w.s3 = rotl(w.s3, 45);
        return result;
    }
    // uniformOver<Range>(0) drawn from the words.
    template <std::uint64_t Range> static std::uint64_t below(Words& w) {
        // Rejection sampling keeps every value equally likely.
        constexpr std::uint64_t limit = UINT64_MAX - UINT64_MAX % Range;
        std::uint64_t r;
        do { r = next(w); } while (r >= limit);
        return r % Range;
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    template <std::uint64_t Range> std::uint64_t below() {
        Words w = words();
        const std::uint64_t r = below<Range>(w);
        setWords(w);
        return r;
    }
    std::int64_t uniformSlow(std::int64_t lo, std::uint64_t range);

    std::uint64_t s_[4];
};

} // namespace eng
