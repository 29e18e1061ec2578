#include "app/GameSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GameTables.h"
#include "app/UtilityBasic.h"
#include "engine/Console.h"
#include "machines/MachineCatalog.h"

namespace app {

namespace {

using nlohmann::json;

// What a stored value must satisfy beyond its type.
//  coins, gems: 0 or more (a negative one is repaired to 0), held to
//    MaxCoins / MaxGems;
//  count: 0..MaxCount (a negative one is repaired to 0);
//  frequency: 1..MaxFrequency;  time: within ±MaxClockSeconds, and never
//    after now (a future one is held to now);
//  score: a number of 0 or more, held to MaxTotalScore;
//  ladderRung: a rung of the bet ladder.
enum class Rule { any, coins, gems, count, frequency, time, score, ladderRung };

constexpr std::int64_t firstRunCoins = 300000;
constexpr std::int64_t firstRunGems = 10;
constexpr double firstRunScore = 1.0;
constexpr std::int64_t firstRunReviewFrequency = 5;
constexpr std::int64_t firstRunBuyAdFrequency = 10;
// A machine's first-run big-win N is its catalog file's.
std::int64_t firstRunBigWinFrequency(std::string_view machine) {
    return machines::machineNamed(machine).bigWinFirstFrequency;
}

// Every profile key, paired across two records (the one read or written and
// the first-run one), so the key list exists exactly once.
template <class A, class B, class Visitor>
void visitFields(A& a, B& b, Visitor&& v) {
    v("totalAmount", a.totalAmount, b.totalAmount, Rule::coins);
    v("totalGem", a.totalGem, b.totalGem, Rule::gems);
    v("totalScore", a.totalScore, b.totalScore, Rule::score);
    v("soundOn", a.soundOn, b.soundOn, Rule::any);
    v("startTime", a.startTime, b.startTime, Rule::time);
    v("menuBonusStartTime", a.menuBonusStartTime, b.menuBonusStartTime, Rule::time);
    v("firstTimeUser", a.firstTimeUser, b.firstTimeUser, Rule::any);
    v("firstTimePlay", a.firstTimePlay, b.firstTimePlay, Rule::any);
    v("showNewGameAd", a.showNewGameAd, b.showNewGameAd, Rule::any);
    v("showReview", a.showReview, b.showReview, Rule::any);
    v("showBuyAd", a.showBuyAd, b.showBuyAd, Rule::any);
    v("reviewFrequency", a.reviewFrequency, b.reviewFrequency, Rule::frequency);
    v("buyAdFrequency", a.buyAdFrequency, b.buyAdFrequency, Rule::frequency);
    v("lineMultiplier", a.lineMultiplier, b.lineMultiplier, Rule::ladderRung);
    v("tavikBigWinFrequency", a.tavikBigWinFrequency, b.tavikBigWinFrequency, Rule::frequency);
    v("olvexBigWinFrequency", a.olvexBigWinFrequency, b.olvexBigWinFrequency, Rule::frequency);
    v("rumelBigWinFrequency", a.rumelBigWinFrequency, b.rumelBigWinFrequency, Rule::frequency);
    v("skorraBigWinFrequency", a.skorraBigWinFrequency, b.skorraBigWinFrequency, Rule::frequency);
    v("totalBoostTimes", a.totalBoostTimes, b.totalBoostTimes, Rule::count);
    v("totalSpinTimes", a.totalSpinTimes, b.totalSpinTimes, Rule::count);
    v("unlockStage", a.unlockStage, b.unlockStage, Rule::any);
    v("showAd", a.showAd, b.showAd, Rule::any);
    v("showAdTotal", a.showAdTotal, b.showAdTotal, Rule::count);
    v("showRegionalAd", a.showRegionalAd, b.showRegionalAd, Rule::any);
    v("newGameBonus", a.newGameBonus, b.newGameBonus, Rule::any);
    v("firstStartTime", a.firstStartTime, b.firstStartTime, Rule::time);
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

// The size of a value as the profile writes it, and whether it is small and
// shallow enough to keep. Walked without recursion: a value from a damaged
// file may nest deeper than the stack allows.
bool smallAndShallow(const json& value) {
    std::vector<std::pair<const json*, int>> stack{{&value, 1}};
    std::size_t values = 0;
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        ++values;
        if (depth > MaxExtraDepth) return false;
        if (!node->is_structured()) continue;
        if (values + stack.size() + node->size() > MaxExtraValues) return false;
        for (const auto& child : *node) stack.emplace_back(&child, depth + 1);
    }
    return true;
}

std::size_t writtenSize(const json& value) {
    return value.dump(2, ' ', false, json::error_handler_t::replace).size();
}

// Repairs are reported one line each up to this many; a badly damaged file
// gets one more line with the count of the rest, not thousands.
constexpr int MaxNotes = 20;

struct Reader {
    const json& object;
    eng::Console& console;
    std::int64_t now = 0;
    std::set<std::string, std::less<>> known;
    std::string problem;            // why the last `parse` gave nothing
    int notes = 0;
    int unreported = 0;
    std::vector<std::string> dropped; // unknown keys and entries over the limits

    void print(const std::string& line) {
        if (++notes <= MaxNotes) console.print(line);
        else ++unreported;
    }
    void note(std::string_view key, std::string_view what, const std::string& replacement) {
        print("Profile key " + std::string(key) + " " + std::string(what) + ", using " + replacement);
    }

    std::optional<std::int64_t> rejected(const char* why) {
        problem = why;
        return std::nullopt;
    }

    // The stored value to keep (a negative count repaired to 0, with a note),
    // or nothing when the value is not usable (`problem` says why).
    std::optional<std::int64_t> parse(std::string_view key, const json& value, Rule rule, std::int64_t) {
        problem = "is not usable";
        const auto v = wholeNumber(value);
        if (!v) return std::nullopt;
        switch (rule) {
        case Rule::any: return v;
        case Rule::coins:
        case Rule::gems:
        case Rule::count:
            if (*v < 0) {
                note(key, "is negative", "0");
                return 0;
            }
            if (rule == Rule::count && *v > MaxCount) return rejected("is out of range");
            if (const std::int64_t bound = rule == Rule::coins ? MaxCoins : MaxGems; rule != Rule::count && *v > bound) {
                note(key, "is beyond what play can reach", text(bound));
                return bound;
            }
            return v;
        case Rule::frequency:
            if (*v < 1) return std::nullopt;
            if (*v > MaxFrequency) return rejected("is out of range");
            return v;
        case Rule::time:
            if (*v < -MaxClockSeconds || *v > MaxClockSeconds) return rejected("is out of range");
            if (*v > now) {
                note(key, "is in the future", text(now) + " (now)");
                return now;
            }
            return v;
        case Rule::score: return v;
        case Rule::ladderRung: return UtilityBasic::isLineMultiplier(*v) ? v : std::nullopt;
        }
        return std::nullopt;
    }
    std::optional<bool> parse(std::string_view, const json& value, Rule, bool) {
        problem = "is not usable";
        if (value.is_boolean()) return value.get<bool>();
        return std::nullopt;
    }
    std::optional<double> parse(std::string_view key, const json& value, Rule rule, double) {
        problem = "is not usable";
        if (!value.is_number()) return std::nullopt;
        const double d = value.get<double>();
        if (rule != Rule::score) return d;
        if (!(d >= 0.0)) {
            problem = "is out of range";
            return std::nullopt;
        }
        if (d > MaxTotalScore) {
            note(key, "is beyond what play can reach", text(MaxTotalScore));
            return MaxTotalScore;
        }
        return d;
    }

    template <class T>
    T readEntry(std::string_view key, const json& value, const T& firstRun, Rule rule) {
        if (const auto v = parse(key, value, rule, firstRun)) return *v;
        note(key, problem, text(firstRun));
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
        std::size_t kept = 0;
        for (const auto& [entryKey, value] : it->items()) {
            const std::string full = std::string(key) + "." + entryKey;
            if (const auto first = firstRun.find(entryKey); first != firstRun.end()) {
                out[entryKey] = readEntry(full, value, first->second, rule);
            } else if (kept >= MaxExtraMapEntries || entryKey.size() > MaxExtraNameBytes) {
                dropped.push_back(full);
            } else if (const auto v = parse(full, value, rule, T{})) {
                out[entryKey] = *v;  // an entry of no first-run key, kept
                ++kept;
            } else {
                print("Profile key " + full + " " + problem + ", dropped");
            }
        }
        for (const auto& [entryKey, firstValue] : firstRun)
            if (!it->contains(entryKey)) note(std::string(key) + "." + entryKey, "missing", text(firstValue));
    }

    // Unknown keys are kept for a newer or older build, but only while they
    // stay small: the record is written whole on every change.
    void keepUnknown(const json& source, std::map<std::string, std::string>& extra) {
        std::size_t total = 0;
        for (const auto& [key, value] : source.items()) {
            if (known.contains(key)) continue;
            if (key.size() <= MaxExtraNameBytes && smallAndShallow(value)) {
                const std::size_t size = key.size() + writtenSize(value);
                if (size <= MaxExtraBytes && total + size <= MaxExtraTotalBytes) {
                    total += size;
                    extra[key] = value.dump();
                    continue;
                }
            }
            dropped.push_back(key);
        }
    }

    void finish() {
        if (!dropped.empty()) {
            std::string names;
            constexpr std::size_t named = 3;
            for (std::size_t i = 0; i < dropped.size() && i < named; ++i) {
                if (i > 0) names += ", ";
                names += dropped[i].size() <= 40 ? dropped[i] : dropped[i].substr(0, 40) + "…";
            }
            if (dropped.size() > named) names += " and " + std::to_string(dropped.size() - named) + " more";
            console.print("Profile keys too large or too deeply nested, dropped: " + names);
        }
        if (unreported > 0) console.print("Profile: " + std::to_string(unreported) + " more keys repaired");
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

// The pending round as the profile writes it, and read back with every
// figure checked: a record of a machine the game does not have, or with a
// figure out of range, is dropped with one line rather than paid.
json pendingJson(const PendingRound& p) {
    return json{{"machine", p.machine},
                {"settled", p.settled},
                {"win", p.win},
                {"levelUpBonus", p.levelUpBonus},
                {"scored", p.scored},
                {"totalScore", p.totalScore},
                {"lineMultiplier", p.lineMultiplier},
                {"useBoostNumber", p.useBoostNumber},
                {"freeSpinSeries", p.freeSpinSeries},
                {"freeSpinsLeft", p.freeSpinsLeft},
                {"freeSpinTotalWin", p.freeSpinTotalWin},
                {"bonusGame", p.bonusGame},
                {"bonusMaxMultiplier", p.bonusMaxMultiplier},
                {"bonusMinBonus", p.bonusMinBonus},
                {"bonusMaxBonus", p.bonusMaxBonus},
                {"bonusClicks", p.bonusClicks},
                {"bonusOffered", p.bonusOffered},
                {"bonusOffer", p.bonusOffer}};
}

std::optional<PendingRound> pendingFrom(const json& j) {
    if (!j.is_object()) return std::nullopt;
    PendingRound p;
    bool ok = true;
    const auto whole = [&](const char* key, std::int64_t& out, std::int64_t max) {
        const auto it = j.find(key);
        const auto v = it == j.end() ? std::nullopt : wholeNumber(*it);
        if (!v || *v < 0 || *v > max) ok = false;
        else out = *v;
    };
    const auto flag = [&](const char* key, bool& out) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_boolean()) ok = false;
        else out = it->get<bool>();
    };
    const auto name = [&](const char* key, std::string& out) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string()) ok = false;
        else out = it->get<std::string>();
    };
    name("machine", p.machine);
    flag("settled", p.settled);
    whole("win", p.win, MaxCoins);
    whole("levelUpBonus", p.levelUpBonus, MaxCoins);
    flag("scored", p.scored);
    if (const auto it = j.find("totalScore"); it != j.end() && it->is_number() && it->get<double>() >= 0.0)
        p.totalScore = std::min(it->get<double>(), MaxTotalScore);
    else ok = false;
    // Terms are kept both or neither (0: a record older than them).
    if (j.contains("lineMultiplier") || j.contains("useBoostNumber")) {
        whole("lineMultiplier", p.lineMultiplier, Economy::MaxLineMultiplier);
        whole("useBoostNumber", p.useBoostNumber, MaxBoostNumber);
        const bool none = p.lineMultiplier == 0 && p.useBoostNumber == 0;
        if (!none && (!UtilityBasic::isLineMultiplier(p.lineMultiplier) || p.useBoostNumber < 1)) ok = false;
    }
    flag("freeSpinSeries", p.freeSpinSeries);
    whole("freeSpinsLeft", p.freeSpinsLeft, 1000);
    whole("freeSpinTotalWin", p.freeSpinTotalWin, MaxCoins);
    name("bonusGame", p.bonusGame);
    whole("bonusMaxMultiplier", p.bonusMaxMultiplier, 1'000'000);
    whole("bonusMinBonus", p.bonusMinBonus, MaxCoins);
    whole("bonusMaxBonus", p.bonusMaxBonus, MaxCoins);
    whole("bonusClicks", p.bonusClicks, 1000);
    // A record written before the risk game kept its offer has none: it opens afresh.
    if (j.contains("bonusOffered") || j.contains("bonusOffer")) {
        flag("bonusOffered", p.bonusOffered);
        whole("bonusOffer", p.bonusOffer, MaxCoins);
    }
    // Any machine of the catalog, the ones a machine file adds included.
    if (!machines::catalog().findByScene(p.machine)) ok = false;
    if (!p.bonusGame.empty() && !p.bonusGame.starts_with("SceneMini")) ok = false;
    if (!ok) return std::nullopt;
    return p;
}

} // namespace

std::int64_t settlePendingRound(GameSettings& s) {
    if (!s.pendingRound) return 0;
    PendingRound& p = *s.pendingRound;
    std::int64_t paid = 0;
    if (!p.settled) {
        const std::int64_t before = s.totalAmount;
        s.totalAmount = saturatingAdd(saturatingAdd(s.totalAmount, p.win), p.levelUpBonus);
        paid = s.totalAmount - before;
        if (p.scored) s.totalScore = p.totalScore;
        p.settled = true;
        p.win = p.levelUpBonus = 0;
    }
    if (p.done()) s.pendingRound.reset();
    return paid;
}

void closePendingBonus(GameSettings& s) {
    if (!s.pendingRound) return;
    s.pendingRound->bonusGame.clear();
    s.pendingRound->bonusOffered = false;
    s.pendingRound->bonusOffer = 0;
    if (s.pendingRound->done()) s.pendingRound.reset();
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

GameSettings firstRunSettings(std::int64_t nowSeconds) {
    GameSettings s{
        .totalAmount = firstRunCoins,
        .totalGem = firstRunGems,
        .totalScore = firstRunScore,
        .soundOn = true,
        // Twice the interval back, so both timed bonuses are due at once.
        .startTime = nowSeconds - 2 * Economy::bonusInterval,
        .menuBonusStartTime = nowSeconds - 2 * Economy::menuBonusInterval,
        .firstTimeUser = true,
        .firstTimePlay = true,
        .showNewGameAd = true,
        .showReview = true,
        .showBuyAd = true,
        .reviewFrequency = firstRunReviewFrequency,
        .buyAdFrequency = firstRunBuyAdFrequency,
        .lineMultiplier = Economy::MinLineMultiplier,
        .tavikBigWinFrequency = firstRunBigWinFrequency("tavik"),
        .olvexBigWinFrequency = firstRunBigWinFrequency("olvex"),
        .rumelBigWinFrequency = firstRunBigWinFrequency("rumel"),
        .skorraBigWinFrequency = firstRunBigWinFrequency("skorra"),
        .moreBigWinFrequencies = {},
        .totalBoostTimes = 0,
        .totalSpinTimes = {},
        .unlockStage = {},
        .showAd = {{std::string(Promotions::vellora), true},
                   {std::string(Promotions::quillon), true}},
        .showAdTotal = {{std::string(Promotions::vellora), 0},
                        {std::string(Promotions::quillon), 0}},
        .showRegionalAd = {},
        .newGameBonus = true,
        .firstStartTime = nowSeconds,
    };
    for (const auto scene : MachineLineup::machineScenes) {
        s.totalSpinTimes.emplace(scene, 0);
        s.unlockStage.emplace(scene, false);
    }
    return s;
}

json toJson(const GameSettings& settings) {
    json object = json::object();
    for (const auto& [key, text] : settings.extra) {
        json value = json::parse(text, nullptr, false);
        if (!value.is_discarded()) object[key] = std::move(value);
    }
    // Before the known keys, which always win over an entry of the same name.
    for (const auto& [key, n] : settings.moreBigWinFrequencies) object[key] = n;
    visitFields(settings, settings, Writer{object});
    object.erase("pendingRound");
    if (settings.pendingRound) object["pendingRound"] = pendingJson(*settings.pendingRound);
    return object;
}

GameSettings fromJson(const json& object, std::int64_t nowSeconds, eng::Console& console) {
    static const json empty = json::object();
    const json& source = object.is_object() ? object : empty;
    const GameSettings firstRun = firstRunSettings(nowSeconds);
    GameSettings result;
    Reader reader{.object = source, .console = console, .now = nowSeconds, .known = {}, .problem = {}, .notes = 0,
                  .unreported = 0, .dropped = {}};
    visitFields(result, firstRun, reader);
    // The N of a machine beyond the four above is kept while the catalog
    // holds that machine (else it stays an unknown key, written back as it
    // was). Missing, it is simply not played yet: the first-run N applies.
    for (std::size_t i = 0; i < machines::catalog().size(); ++i) {
        const machines::MachineDefinition& def = machines::catalog().at(i);
        if (reader.known.contains(def.bigWinFrequencyKey)) continue;  // a field of its own, read above
        const auto it = source.find(def.bigWinFrequencyKey);
        if (it == source.end()) continue;
        reader.known.emplace(def.bigWinFrequencyKey);
        result.moreBigWinFrequencies[def.bigWinFrequencyKey] = reader.readEntry(
            def.bigWinFrequencyKey, *it, std::int64_t{std::max(1, def.bigWinFirstFrequency)}, Rule::frequency);
    }
    reader.known.emplace("pendingRound");
    if (const auto it = source.find("pendingRound"); it != source.end()) {
        result.pendingRound = pendingFrom(*it);
        if (!result.pendingRound) reader.print("Profile key pendingRound is not usable, dropped");
    }
    reader.keepUnknown(source, result.extra);
    reader.finish();
    return result;
}

} // namespace app
