/*
 * Turns numbers and times into display text, steps along the bet ladder, and offers small
 * matching, random-choice and numeric helpers. Nothing here keeps state between calls;
 * randomSelect draws from and prints to the objects it is handed. Both comma forms first write the
 * plain number as text and then pass it to groupThousands, so sign and grouping are handled in one
 * place. The two ladder steps search the same grid of mantissas and rely on its ascending order.
 */
#include "app/UtilityBasic.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/GameTables.h"
#include "engine/Console.h"
#include "engine/Random.h"
#include "machines/RoundRules.h"

namespace app::UtilityBasic {

namespace {

// Puts a comma between every three digits of the leading run of digits
// (after an optional minus sign), counted from the run's right end.
std::string groupThousands(std::string_view plain) {
    // Counting the minus sign as a digit would turn -123456 into -,123,456.
    const std::size_t start = (!plain.empty() && plain.front() == '-') ? 1 : 0;
    std::size_t end = start;
    while (end < plain.size() && plain[end] >= '0' && plain[end] <= '9') ++end;
    std::string out(plain.substr(0, start));
    const std::size_t digits = end - start;
    for (std::size_t i = 0; i < digits; ++i) {
        // A comma goes before a digit when the digits still to write, itself included, are a
        // multiple of three. For 1234567 that happens at i = 1 (6 left) and i = 4 (3 left); i > 0
        // keeps 123456 from starting with a comma.
        if (i > 0 && (digits - i) % 3 == 0) out += ',';
        out += plain[start + i];
    }
    out += plain.substr(end);
    return out;
}

#ifdef __EMSCRIPTEN__
// The browser build's C++ library has no floating-point to_chars: the same
// text from the shortest %e that reads back as the value, laid out fixed.
// Whole values print exactly, as to_chars does.
std::string shortestFixed(double value) {
    char buf[400];
    // Precision 16 means 17 significant digits, enough for any finite double to read back exactly,
    // so buf ends up holding a matching text.
    for (int precision = 0; precision <= 16; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    // At precision 0 the text has no point and the e sits at index 1, so there is no fraction to
    // take. 1.2345e+03 gives the digits 12345 and exponent 3.
    std::string digits = s.substr(0, 1) + (e > 1 ? s.substr(2, e - 2) : std::string());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // How many digits stand left of the point. 1234.5 has 4 and is cut into 1234 and 5; 0.05
    // (5e-02) has -1, so one zero goes between the point and the 5.
    const int before = exponent + 1;
    std::string out;
    if (before <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-before), '0') + digits;
    } else if (static_cast<std::size_t>(before) >= digits.size()) {
        // Padding the short digits with zeros would be inexact for large values, so the number is
        // printed afresh. Its sign is dropped because the return puts it back.
        std::snprintf(buf, sizeof buf, "%.0f", negative ? -value : value);
        out = buf;
    } else {
        out = digits.substr(0, static_cast<std::size_t>(before)) + "." + digits.substr(static_cast<std::size_t>(before));
    }
    return negative ? "-" + out : out;
}
#endif

} // namespace

std::string comma(std::int64_t value) {
    std::array<char, 32> buf{};
    // to_chars writes no terminating zero, so the length has to come from r.ptr. The longest
    // result, the lowest 64-bit value, takes 20 characters.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return groupThousands(std::string_view(buf.data(), r.ptr - buf.data()));
}

std::string comma(double value) {
    // Handled before any conversion: shortestFixed looks for an exponent in the text, and nan and
    // inf have none.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0.0) return "0";  // also -0.0
    // Shortest fixed-point text that reads back as the same double; whole
    // values come out without a decimal point. 1e308 needs 309 digits.
#ifdef __EMSCRIPTEN__
    return groupThousands(shortestFixed(value));
#else
    std::array<char, 400> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    return groupThousands(std::string_view(buf.data(), r.ptr - buf.data()));
#endif
}

std::string printTime(std::int64_t seconds) {
    constexpr std::int64_t secondsPerHour = 3600;
    constexpr std::int64_t secondsPerMinute = 60;
    const std::int64_t s = std::max<std::int64_t>(seconds, 0);
    const std::int64_t h = s / secondsPerHour;
    // Each part is taken from what the larger ones leave: 7325 gives h = 2, m = 125 / 60 = 2 and
    // rest = 5, so "02:02:05".
    const std::int64_t m = (s - secondsPerHour * h) / secondsPerMinute;
    const std::int64_t rest = s - secondsPerHour * h - secondsPerMinute * m;
    auto two = [](std::int64_t v) {
        std::string t = std::to_string(v);
        if (t.size() < 2) t.insert(t.begin(), '0');
        return t;
    };
    return two(h) + ":" + two(m) + ":" + two(rest);
}

double setFillRatio(double score, std::int64_t level) {
    constexpr double emptyFill = 0.1;
    const double ratio = machines::ScoreToLevelRatio;
    // Level 1 starts at score 0. With 100 points a level, score 250 at level 3 is (250 - 200) /
    // 100 = 0.5, which fills 0.1 + 0.9 × 0.5 = 0.55.
    const double progress =
        std::clamp((score - static_cast<double>(level - 1) * ratio) / ratio, 0.0, 1.0);
    return emptyFill + (1.0 - emptyFill) * progress;
}

std::int64_t increaseLineMultiplier(std::int64_t lineMultiplier) {
    // Walk the values g × 10^k upward; for a rung this is "1 → 2 → 5 → 10".
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10;
    for (std::int64_t decade = 1;; decade *= 10) {
        for (const std::int64_t g : Economy::LineMultiplierGrid)
            if (g * decade > lineMultiplier) return g * decade;
        // Checked before decade grows, so decade * 10 cannot overflow. The last decade tried is
        // 10^18, where 5 × 10^18 still fits.
        if (decade > limit) return lineMultiplier;
    }
}

std::int64_t decreaseLineMultiplier(std::int64_t lineMultiplier) {
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10;
    // Starts as the argument, so that is the answer when even the smallest grid value is not below
    // it.
    std::int64_t below = lineMultiplier;
    for (std::int64_t decade = 1;; decade *= 10) {
        for (const std::int64_t g : Economy::LineMultiplierGrid) {
            // The test is >= so that a rung stops at itself and gives the one before: 200 gives
            // 100. Off the ladder, 300 stops at 500 and gives 200.
            if (g * decade >= lineMultiplier) return below;
            below = g * decade;
        }
        if (decade > limit) return below;
    }
}

bool isLineMultiplier(std::int64_t value) {
    if (value < Economy::MinLineMultiplier || value > Economy::MaxLineMultiplier)
        return false;
    // Dividing and multiplying back rejects values that are not whole multiples: 150 gives 1, then
    // 100. The range check above keeps the mantissa from being 0, on which the loop that strips
    // zeros would never end. 5000 becomes 50, then 5, which is on the grid.
    std::int64_t mantissa = value / Economy::MinLineMultiplier;
    if (mantissa * Economy::MinLineMultiplier != value) return false;
    while (mantissa % 10 == 0) mantissa /= 10;
    return indexOf(std::span<const std::int64_t>(Economy::LineMultiplierGrid), mantissa)
        .has_value();
}

std::int64_t max(std::span<const std::int64_t> values) {
    // max_element returns the end iterator for an empty list, which must not be dereferenced.
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double max(std::span<const double> values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

std::optional<std::string> randomSelect(const std::map<std::string, bool>& flags,
                                        eng::Random& random, eng::Console& console) {
    std::int64_t k = 0;
    for (const auto& [key, on] : flags) {
        if (!on) continue;
        ++k;
        console.print("ad " + key);
    }
    // Leaves before any draw, so the random sequence does not move on when there is nothing to
    // choose.
    if (k == 0) return std::nullopt;
    for (const auto& [key, on] : flags) {
        if (!on) continue;
        // At k = 1 the draw is always 1, so the last true entry always ends the walk.
        if (random.uniform(1, k) == 1) {
            console.print("selected: ad " + key);
            return key;
        }
        // k stays the number of true entries not yet offered, which makes the chances equal. With
        // three, the first wins 1/3, the second 2/3 × 1/2 = 1/3, and the last takes the remaining
        // 1/3.
        --k;
    }
    return std::nullopt;  // not reached
}

// The match is case-sensitive, and an empty pattern list gives false.
bool checkSubString(std::string_view text, std::span<const std::string> patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return text.find(p) != std::string_view::npos; });
}

// The upper limit is applied last, which is why high wins when the limits are crossed; std::clamp
// would be undefined there.
double bound(double x, double low, double high) { return std::min(std::max(x, low), high); }

double distBetween(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

int getSign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

} // namespace app::UtilityBasic
