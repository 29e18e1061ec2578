#pragma once
// Small stateless helpers shared by the screens: number and time texts, the
// level bar, the bet ladder, the random choice of a promotion, country
// matching and a few numeric helpers for the animations.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {
class Console;
class Random;
} // namespace eng

namespace app::UtilityBasic {

// A number with thousands separators: 4000000000 → "4,000,000,000",
// -1234567 → "-1,234,567". Reals are written in plain decimal, never in
// exponent form, whole ones without a decimal point (1234.5 → "1,234.5",
// 4e9 → "4,000,000,000"); the fractional part is left ungrouped. A real that
// is not finite comes back as "nan", "inf" or "-inf".
std::string comma(std::int64_t value);
std::string comma(double value);
// Other whole numbers go to the 64-bit form, not to the real one.
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, std::int64_t>)
std::string comma(T value) {
    return comma(static_cast<std::int64_t>(value));
}

// Seconds as "hh:mm:ss", each part at least two digits (3661 → "01:01:01";
// hours may grow past two digits). Callers show "now!" for 0 or less; a
// negative argument gives "00:00:00".
std::string printTime(std::int64_t seconds);

// Fill of the level bar for a score at a level: 0.1 at the start of the level,
// 1 once its 100 points are reached (never more, never less than 0.1).
double setFillRatio(double score, std::int64_t level);

// The bet ladder 100, 200, 500, 1000, … (mantissas 1, 2, 5). On a rung the
// result is the next rung up or down, in whole numbers (5,000,000 up →
// 10,000,000; 200 down → 100). The helpers know no bounds: callers check
// MinLineMultiplier / MaxLineMultiplier. Off the ladder they give the nearest
// value of the form 1, 2 or 5 × 10^k above (or below) the argument;
// decreasing 1 or less gives the argument back, as does increasing past the
// largest such value that fits 64 bits.
std::int64_t increaseLineMultiplier(std::int64_t lineMultiplier);
std::int64_t decreaseLineMultiplier(std::int64_t lineMultiplier);

// Whether the value is a rung between MinLineMultiplier and MaxLineMultiplier.
bool isLineMultiplier(std::int64_t value);

// The largest element of a list. Precondition: the list is not empty (an
// empty list gives 0).
std::int64_t max(std::span<const std::int64_t> values);
double max(std::span<const double> values);

// One of the keys whose value is true, each with chance 1/n, or nothing when
// none is true. Walks the map in its own order drawing 1..k at each true entry
// (k from n down); a 1 selects. Prints "ad <key>" per true entry, then
// "selected: ad <key>".
std::optional<std::string> randomSelect(const std::map<std::string, bool>& flags,
                                        eng::Random& random, eng::Console& console);

// Whether `text` contains any entry of `patterns`; an empty entry matches
// every text, including the empty one.
bool checkSubString(std::string_view text, std::span<const std::string> patterns);

// x clamped to low..high (high wins should it be below low).
double bound(double x, double low, double high);

// Euclidean distance between (x1, y1) and (x2, y2).
double distBetween(double x1, double y1, double x2, double y2);

// 1 if x > 0, -1 if x < 0, else 0.
int getSign(double x);

// Position (0-based) of the first element equal to `value`, or nothing.
template <class T, class U>
std::optional<std::size_t> indexOf(std::span<const T> list, const U& value) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return i;
    return std::nullopt;
}
template <class T, class U>
std::optional<std::size_t> indexOf(const std::vector<T>& list, const U& value) {
    return indexOf(std::span<const T>(list), value);
}

} // namespace app::UtilityBasic
