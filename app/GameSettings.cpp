#include "app/GameSettings.h"

#include <cmath>
#include <optional>
#include <set>
#include <string_view>

#include "app/GlobalVariable.h"
#include "app/UtilityBasic.h"
#include "engine/Console.h"

namespace app {

namespace {

using nlohmann::json;

// What a stored whole number must satisfy beyond fitting 64 bits.
enum class Rule { any, nonNegative, atLeastOne, ladderRung };

constexpr std::int64_t firstRunCoins = 300000;
constexpr std::int64_t firstRunGems = 10;
constexpr double firstRunScore = 1.0;
constexpr std::int64_t firstRunReviewFrequency = 5;
constexpr std::int64_t firstRunBuyAdFrequency = 10;
constexpr std::int64_t firstRunTavikBigWinFrequency = 6;
constexpr std::int64_t firstRunOlvexBigWinFrequency = 5;
constexpr std::int64_t firstRunRumelBigWinFrequency = 4;
constexpr std::int64_t firstRunSkorraBigWinFrequency = 5;

// Every profile key, paired across two records (the one read or written and
// the first-run one), so the key list exists exactly once.
template <class A, class B, class Visitor>
void visitFields(A& a, B& b, Visitor&& v) {
    v("totalAmount", a.totalAmount, b.totalAmount, Rule::nonNegative);
    v("totalGem", a.totalGem, b.totalGem, Rule::nonNegative);
    v("totalScore", a.totalScore, b.totalScore, Rule::any);
    v("soundOn", a.soundOn, b.soundOn, Rule::any);
    v("startTime", a.startTime, b.startTime, Rule::any);
    v("menuBonusStartTime", a.menuBonusStartTime, b.menuBonusStartTime, Rule::any);
    v("firstTimeUser", a.firstTimeUser, b.firstTimeUser, Rule::any);
    v("firstTimePlay", a.firstTimePlay, b.firstTimePlay, Rule::any);
    v("showNewGameAd", a.showNewGameAd, b.showNewGameAd, Rule::any);
    v("showReview", a.showReview, b.showReview, Rule::any);
    v("showBuyAd", a.showBuyAd, b.showBuyAd, Rule::any);
    v("reviewFrequency", a.reviewFrequency, b.reviewFrequency, Rule::atLeastOne);
    v("buyAdFrequency", a.buyAdFrequency, b.buyAdFrequency, Rule::atLeastOne);
    v("lineMultiplier", a.lineMultiplier, b.lineMultiplier, Rule::ladderRung);
    v("tavikBigWinFrequency", a.tavikBigWinFrequency, b.tavikBigWinFrequency, Rule::atLeastOne);
    v("olvexBigWinFrequency", a.olvexBigWinFrequency, b.olvexBigWinFrequency, Rule::atLeastOne);
    v("rumelBigWinFrequency", a.rumelBigWinFrequency, b.rumelBigWinFrequency, Rule::atLeastOne);
    v("skorraBigWinFrequency", a.skorraBigWinFrequency, b.skorraBigWinFrequency, Rule::atLeastOne);
    v("totalBoostTimes", a.totalBoostTimes, b.totalBoostTimes, Rule::nonNegative);
    v("totalSpinTimes", a.totalSpinTimes, b.totalSpinTimes, Rule::nonNegative);
    v("unlockStage", a.unlockStage, b.unlockStage, Rule::any);
    v("showAd", a.showAd, b.showAd, Rule::any);
    v("showAdTotal", a.showAdTotal, b.showAdTotal, Rule::nonNegative);
    v("showYbrantAdd", a.showYbrantAdd, b.showYbrantAdd, Rule::any);
    v("newGameBonus", a.newGameBonus, b.newGameBonus, Rule::any);
    v("firstStartTime", a.firstStartTime, b.firstStartTime, Rule::any);
}

std::optional<std::int64_t> wholeNumber(const json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // Some writers spell whole numbers as reals ("300000.0"); accept those
        // that are exact and in range. 2^63 itself is out of range.
        const double d = value.get<double>();
        constexpr double limit = 9223372036854775808.0;
        if (std::isfinite(d) && d == std::trunc(d) && d >= -limit && d < limit)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::string text(std::int64_t v) { return std::to_string(v); }
std::string text(bool v) { return v ? "true" : "false"; }
std::string text(double v) { return json(v).dump(); }

struct Reader {
    const json& object;
    eng::Console& console;
    std::set<std::string, std::less<>> known;

    void note(std::string_view key, std::string_view problem, const std::string& replacement) {
        console.print("Profile key " + std::string(key) + " " + std::string(problem) + ", using " + replacement);
    }

    // The stored value to keep (a negative count repaired to 0, with a note),
    // or nothing when the value is not usable.
    std::optional<std::int64_t> parse(std::string_view key, const json& value, Rule rule, std::int64_t) {
        const auto v = wholeNumber(value);
        if (!v) return std::nullopt;
        switch (rule) {
        case Rule::any: return v;
        case Rule::nonNegative:
            if (*v < 0) {
                note(key, "is negative", "0");
                return 0;
            }
            return v;
        case Rule::atLeastOne: return *v >= 1 ? v : std::nullopt;
        case Rule::ladderRung: return UtilityBasic::isLineMultiplier(*v) ? v : std::nullopt;
        }
        return std::nullopt;
    }
    std::optional<bool> parse(std::string_view, const json& value, Rule, bool) {
        if (value.is_boolean()) return value.get<bool>();
        return std::nullopt;
    }
    std::optional<double> parse(std::string_view, const json& value, Rule, double) {
        if (value.is_number()) return value.get<double>();
        return std::nullopt;
    }

    template <class T>
    T readEntry(std::string_view key, const json& value, const T& firstRun, Rule rule) {
        if (const auto v = parse(key, value, rule, firstRun)) return *v;
        note(key, "is not usable", text(firstRun));
        return firstRun;
    }

    template <class T>
    void operator()(std::string_view key, T& out, const T& firstRun, Rule rule) {
        known.emplace(key);
        const auto it = object.find(key);
        if (it == object.end()) {
            note(key, "missing", text(firstRun));
            out = firstRun;
            return;
        }
        out = readEntry(key, *it, firstRun, rule);
    }

    template <class T>
    void operator()(std::string_view key, std::map<std::string, T>& out,
                    const std::map<std::string, T>& firstRun, Rule rule) {
        known.emplace(key);
        out = firstRun;
        const auto it = object.find(key);
        if (it == object.end()) {
            note(key, "missing", "the first-run entries");
            return;
        }
        // An empty map may come back as an empty array from other writers.
        if (it->is_array() && it->empty()) return;
        if (!it->is_object()) {
            note(key, "is not usable", "the first-run entries");
            return;
        }
        for (const auto& [entryKey, value] : it->items()) {
            const std::string full = std::string(key) + "." + entryKey;
            if (const auto first = firstRun.find(entryKey); first != firstRun.end()) {
                out[entryKey] = readEntry(full, value, first->second, rule);
            } else if (const auto v = parse(full, value, rule, T{})) {
                out[entryKey] = *v;  // an entry of no first-run key, kept
            } else {
                console.print("Profile key " + full + " is not usable, dropped");
            }
        }
        for (const auto& [entryKey, firstValue] : firstRun)
            if (!it->contains(entryKey)) note(std::string(key) + "." + entryKey, "missing", text(firstValue));
    }
};

struct Writer {
    json& object;

    template <class T>
    void operator()(std::string_view key, const T& value, const T&, Rule) {
        object[std::string(key)] = value;
    }
    template <class T>
    void operator()(std::string_view key, const std::map<std::string, T>& value,
                    const std::map<std::string, T>&, Rule) {
        json map = json::object();
        for (const auto& [k, v] : value) map[k] = v;
        object[std::string(key)] = std::move(map);
    }
};

} // namespace

GameSettings firstRunSettings(std::int64_t nowSeconds) {
    GameSettings s{
        .totalAmount = firstRunCoins,
        .totalGem = firstRunGems,
        .totalScore = firstRunScore,
        .soundOn = true,
        // Twice the interval back, so both timed bonuses are due at once.
        .startTime = nowSeconds - 2 * GlobalVariable::bonusInterval,
        .menuBonusStartTime = nowSeconds - 2 * GlobalVariable::menuBonusInterval,
        .firstTimeUser = true,
        .firstTimePlay = true,
        .showNewGameAd = true,
        .showReview = true,
        .showBuyAd = true,
        .reviewFrequency = firstRunReviewFrequency,
        .buyAdFrequency = firstRunBuyAdFrequency,
        .lineMultiplier = GlobalVariable::MinLineMultiplier,
        .tavikBigWinFrequency = firstRunTavikBigWinFrequency,
        .olvexBigWinFrequency = firstRunOlvexBigWinFrequency,
        .rumelBigWinFrequency = firstRunRumelBigWinFrequency,
        .skorraBigWinFrequency = firstRunSkorraBigWinFrequency,
        .totalBoostTimes = 0,
        .totalSpinTimes = {},
        .unlockStage = {},
        .showAd = {{std::string(GlobalVariable::houseOfFun), true},
                   {std::string(GlobalVariable::slotomania), true}},
        .showAdTotal = {{std::string(GlobalVariable::houseOfFun), 0},
                        {std::string(GlobalVariable::slotomania), 0}},
        .showYbrantAdd = {},
        .newGameBonus = true,
        .firstStartTime = nowSeconds,
    };
    for (const auto scene : GlobalVariable::machineScenes) {
        s.totalSpinTimes.emplace(scene, 0);
        s.unlockStage.emplace(scene, false);
    }
    return s;
}

json toJson(const GameSettings& settings) {
    json object = settings.extra.is_object() ? settings.extra : json::object();
    visitFields(settings, settings, Writer{object});
    return object;
}

GameSettings fromJson(const json& object, std::int64_t nowSeconds, eng::Console& console) {
    static const json empty = json::object();
    const json& source = object.is_object() ? object : empty;
    const GameSettings firstRun = firstRunSettings(nowSeconds);
    GameSettings result;
    Reader reader{.object = source, .console = console, .known = {}};
    visitFields(result, firstRun, reader);
    for (const auto& [key, value] : source.items())
        if (!reader.known.contains(key)) result.extra[key] = value;
    return result;
}

} // namespace app
