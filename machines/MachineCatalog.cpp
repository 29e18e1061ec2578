/*
 * Turns machine description files in JSON into definitions and keeps them in one catalog for the
 * whole program. A file's text goes through parseMachine, where MachineParser reads section after
 * section through a Reader that remembers the first fault; a fault discards the half-built
 * machine. A good machine has its texts bound to its data and joins the catalog, either with the
 * shipped set on the catalog's first use or later through useMachineFile, which may replace a
 * machine in place. The directory must be set before that first use. The functions at the end
 * derive names, spin times and pick-game limits from a definition.
 */
#include "machines/MachineCatalog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#ifndef MORVANE_CATALOG_DIR
// Used when the build defines no directory of its own. It is a relative path, so it is looked up
// from the program's working directory.
#define MORVANE_CATALOG_DIR "machines/catalog"
#endif

namespace machines {

namespace {

using nlohmann::json;

// The first fault found, as "<key>: <reason>"; the loader stops there.
struct Fault {
    // The key is the full path to the value, such as "payTable.x.5" or "paylines[2][4]", so the
    // message leads straight to the place in the file.
    std::string key, reason;
};

// The page's engine compiles a function the first time it runs, so the
// reader's helpers and the parser's steps stay out of line: each is compiled
// once instead of inlined into every key's read.
class Reader {
public:
    // The fault belongs to the parser and the reader holds a reference to it, so both see a
    // failure at once.
    explicit Reader(std::optional<Fault>& fault) : fault_(fault) {}

    bool failed() const { return fault_.has_value(); }
    [[gnu::noinline, gnu::cold]] void fail(std::string key, std::string reason) {
        // Later faults are dropped: once one value is bad, the reads after it return stand-by
        // values, and complaints about those would hide the real cause.
        if (!fault_) fault_ = Fault{std::move(key), std::move(reason)};
    }

    // Null has three causes: an earlier fault, a missing required key (now a fault) or a missing
    // optional key (no fault). Callers that must tell them apart ask failed(). The path serves
    // just the message; the lookup uses the key.
    [[gnu::noinline]] const json* member(const json& obj, std::string_view key, std::string_view path, bool required) {
        if (failed()) return nullptr;
        const auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) fail(std::string(path), "missing");
            return nullptr;
        }
        return &*it;
    }

    [[gnu::noinline]] std::string text(const json& obj, std::string_view key, std::string_view path = {}) {
        // For a top-level key the path is the key itself, so callers may leave it out.
        if (path.empty()) path = key;
        const json* v = member(obj, key, path, true);
        if (!v) return {};
        if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
            fail(std::string(path), "not a non-empty string");
            return {};
        }
        return v->get<std::string>();
    }

    // Returns lo on a fault, so the caller holds a value inside its range and can cast it to int
    // without a further check. Both bounds are inclusive. A number written as 2.0 is a float to
    // the JSON library and is refused.
    [[gnu::noinline]] std::int64_t whole(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi) {
        if (failed()) return lo;
        if (!v.is_number_integer()) {
            fail(path, "not a whole number");
            return lo;
        }
        // A value beyond the signed range reads as unsigned: out of any range.
        const bool tooBig = v.is_number_unsigned() && v.get<std::uint64_t>() >
                                                          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // The value is replaced by 0 before the signed read, because one above the signed maximum
        // would not fit; tooBig then makes the range test fail whatever lo and hi are.
        const std::int64_t n = tooBig ? 0 : v.get<std::int64_t>();
        if (tooBig || n < lo || n > hi) {
            fail(path, "must be " + std::to_string(lo) + " to " + std::to_string(hi));
            return lo;
        }
        return n;
    }

    [[gnu::noinline]] std::int64_t whole(const json& obj, std::string_view key, const std::string& path, std::int64_t lo,
                       std::int64_t hi) {
        const json* v = member(obj, key, path, true);
        return v ? whole(*v, path, lo, hi) : lo;
    }

    [[gnu::noinline]] const json* object(const json& obj, std::string_view key, const std::string& path, bool required) {
        const json* v = member(obj, key, path, required);
        if (v && !v->is_object()) {
            fail(path, "not an object");
            return nullptr;
        }
        return v;
    }

    // The size bounds are inclusive. Equal bounds ask for an exact length, and the message then
    // names one number instead of a range.
    [[gnu::noinline]] const json* array(const json& obj, std::string_view key, const std::string& path, bool required,
                      std::size_t minSize, std::size_t maxSize) {
        const json* v = member(obj, key, path, required);
        if (!v) return nullptr;
        if (!v->is_array()) {
            fail(path, "not an array");
            return nullptr;
        }
        if (v->size() < minSize || v->size() > maxSize) {
            fail(path, minSize == maxSize ? "must hold " + std::to_string(minSize) + " entries"
                                          : "must hold " + std::to_string(minSize) + " to " +
                                                std::to_string(maxSize) + " entries");
            return nullptr;
        }
        return v;
    }

private:
    std::optional<Fault>& fault_;
};

// The index in a path counts from 0 as in JSON, so a fault in the second payline reads
// "paylines[1]".
[[gnu::noinline]] std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The machine's symbols in file order. The position gives the number used everywhere else: with
// names {"a", "b"}, "b" is 2. Keeping 0 free lets an index of 0 stand for "this machine has no
// such symbol".
struct Symbols {
    std::vector<std::string> names;
    // 1-based symbol number of a name, 0 when unknown.
    int number(std::string_view name) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i) + 1;
        return 0;
    }
};

class MachineParser {
public:
    // The reader takes a reference to this parser's own fault. A copied parser would have a reader
    // that still reports into the first one, so a parser is made, run once and dropped.
    MachineParser(const json& root, LoadedMachine& out) : root_(root), out_(out), r_(fault_) {}

    // The order of the steps matters. The symbols come first because later sections name them, and
    // the hit symbols come before the pay table, the features and the pick game, which test
    // against them. There is no check between steps: after a fault the reader hands out null, so
    // the remaining steps fall through and the first fault is returned.
    std::optional<Fault> run() {
        if (!root_.is_object()) {
            r_.fail("(file)", "not a JSON object");
            return fault_;
        }
        header();
        symbols();
        hitSymbols();
        paylines();
        payTable();
        reels();
        outcomes();
        timing();
        features();
        pickGame();
        crossChecks();
        return fault_;
    }

private:
    [[gnu::noinline]] void header() {
        MachineDefinition& def = out_.def;
        // Read first, since the scene names and the big-win key below are built from it.
        def.name = r_.text(root_, "name");
        if (!r_.failed() &&
            !std::all_of(def.name.begin(), def.name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
            r_.fail("name", "only lower-case letters and digits");
        // Every machine keeps its N under its own key, a big-win rule or not.
        def.bigWinFrequencyKey = bigWinFrequencyKeyOf(def.name);
        // The slots of texts are matched by number in bindTexts, so a slot changed here must
        // change there too.
        out_.texts[0] = derivedScene("scene", boardSceneOf(def.name));
        out_.texts[1] = r_.text(root_, "theme");
        out_.texts[2] = r_.text(root_, "title");
        out_.texts[3] = r_.text(root_, "symbolSheet");
        out_.texts[4] = {};  // the pick game's scene, read with it
        out_.texts[5] = derivedScene("infoScene", infoSceneOf(def.name));
        if (r_.member(root_, "tile", "tile", false)) out_.texts[6] = r_.text(root_, "tile");
    }

    // A board's scene names follow from its machine's name, so its profile
    // entries and its lobby tile can be found from the name alone; the file
    // may spell them out, but only as they follow.
    [[gnu::noinline]] std::string derivedScene(std::string_view key, std::string derived) {
        // Presence is tested with an optional lookup first, because text() would report a missing
        // key as a fault.
        if (r_.failed() || !r_.member(root_, key, key, false)) return derived;
        if (r_.text(root_, key) != derived && !r_.failed())
            r_.fail(std::string(key), "must be \"" + derived + "\", from the name");
        return derived;
    }

    [[gnu::noinline]] void symbols() {
        const json* list = r_.array(root_, "symbols", "symbols", true, 1, 15);
        if (!list) return;
        for (std::size_t i = 0; i < list->size() && !r_.failed(); ++i) {
            const json& s = (*list)[i];
            if (!s.is_string() || s.get_ref<const std::string&>().empty()) {
                r_.fail(at("symbols", i), "not a non-empty string");
                return;
            }
            // A repeated name is refused because number() returns the first match, so the second
            // symbol could not be reached by name.
            if (symbols_.number(s.get_ref<const std::string&>()) != 0) {
                r_.fail(at("symbols", i), "named twice");
                return;
            }
            symbols_.names.push_back(s.get<std::string>());
        }
        out_.data.symbolCount = static_cast<int>(symbols_.names.size());
    }

    // Returns 0 on a fault. As 0 also means "no symbol", callers check failed() before they rely
    // on the result.
    [[gnu::noinline]] int symbolOf(const json& v, const std::string& path) {
        if (r_.failed()) return 0;
        if (!v.is_string()) {
            r_.fail(path, "not a symbol name");
            return 0;
        }
        const int n = symbols_.number(v.get_ref<const std::string&>());
        if (n == 0) r_.fail(path, "\"" + v.get<std::string>() + "\" is not one of the symbols");
        return n;
    }

    // Reel numbers 1..5 in the file, 0-based in the machine.
    template <class List>
    [[gnu::noinline]] void reelList(const json& v, const std::string& path, List& out, bool nonEmpty) {
        // Appends to out in file order, and that order is kept because the expanding wild lands
        // its extra wilds in it. A file's [3, 5] becomes {2, 4}.
        if (r_.failed()) return;
        if (!v.is_array() || v.size() > static_cast<std::size_t>(ReelCount) || (nonEmpty && v.empty())) {
            r_.fail(path, nonEmpty ? "not a list of 1 to 5 reel numbers" : "not a list of at most 5 reel numbers");
            return;
        }
        for (std::size_t i = 0; i < v.size() && !r_.failed(); ++i) {
            const int reel = static_cast<int>(r_.whole(v[i], at(path, i), 1, ReelCount)) - 1;
            if (r_.failed()) return;
            // Compares 0-based numbers, as out already holds converted ones. With duplicates
            // refused, a list can't grow past the 5 reels.
            if (std::find(out.begin(), out.end(), reel) != out.end()) {
                r_.fail(at(path, i), "reel listed twice");
                return;
            }
            out.push_back(reel);
        }
    }

    [[gnu::noinline]] void hitSymbols() {
        // Reads one optional hit symbol. Without the section the index and the reel list keep
        // their defaults; with it, the symbol is required but the reels are not, and an absent
        // list stays empty. Features that depend on hit reels test for that themselves.
        const auto hit = [&](std::string_view key, int& index, std::vector<int>& reels) {
            const std::string path(key);
            const json* h = r_.object(root_, key, path, false);
            if (!h) return;
            const json* s = r_.member(*h, "symbol", path + ".symbol", true);
            if (s) index = symbolOf(*s, path + ".symbol");
            if (const json* list = r_.member(*h, "reels", path + ".reels", false)) reelList(*list, path + ".reels", reels, false);
        };
        hit("scatter", out_.data.scatterIndex, out_.data.scatterLineIndex);
        hit("bonus", out_.data.bonusIndex, out_.data.bonusLineIndex);
        hit("wild", out_.data.wildIndex, out_.data.wildLineIndex);
        MachineData& d = out_.data;
        if (r_.failed()) return;
        // The tests for non-zero let a machine go without two of these symbols: both indexes are
        // then 0, which is not a clash.
        if ((d.scatterIndex && (d.scatterIndex == d.bonusIndex || d.scatterIndex == d.wildIndex)) ||
            (d.bonusIndex && d.bonusIndex == d.wildIndex))
            r_.fail("wild", "the scatter, the bonus and the wild must be different symbols");
    }

    [[gnu::noinline]] void paylines() {
        const json* list = r_.array(root_, "paylines", "paylines", true, 1, 40);
        if (!list) return;
        for (std::size_t i = 0; i < list->size() && !r_.failed(); ++i) {
            const json& line = (*list)[i];
            const std::string path = at("paylines", i);
            if (!line.is_array() || line.size() != static_cast<std::size_t>(ReelCount)) {
                r_.fail(path, "not a list of 5 rows");
                return;
            }
            std::array<int, 5> rows{};
            for (int reel = 0; reel < ReelCount && !r_.failed(); ++reel) {
                const json& row = line[static_cast<std::size_t>(reel)];
                // Gives an out-of-range row a message of its own. The read below then finds the
                // fault already set and adds nothing; a row that is no whole number passes here
                // and is reported there.
                if (row.is_number_integer() && (row.get<std::int64_t>() < FirstVisibleRow || row.get<std::int64_t>() > LastVisibleRow))
                    r_.fail(at(path, static_cast<std::size_t>(reel)), "off the grid: rows are 1 to 3");
                rows[static_cast<std::size_t>(reel)] =
                    static_cast<int>(r_.whole(row, at(path, static_cast<std::size_t>(reel)), FirstVisibleRow, LastVisibleRow));
            }
            out_.data.paylines.push_back(rows);
        }
        // One unit is bet per line, so 20 paylines give a total line bet of 20. pickBonusParams
        // multiplies this by the line multiplier to get the whole bet.
        out_.data.totalLineBet = static_cast<int>(out_.data.paylines.size());
    }

    // Callers pass a known symbol's number, from 1 up. A hit symbol the machine lacks has index 0
    // and so matches none of them.
    bool special(int s) const {
        const MachineData& d = out_.data;
        return s == d.scatterIndex || s == d.bonusIndex || s == d.wildIndex;
    }

    [[gnu::noinline]] void payTable() {
        const json* table = r_.object(root_, "payTable", "payTable", true);
        if (!table) return;
        // Gives a symbol without an entry in the table the row {0}. Later steps can then read
        // element 0 of a row, the pay for a run of 5, and take 0 to mean that the symbol does not
        // pay by line.
        out_.data.payoffTable.assign(symbols_.names.size(), std::vector<int>{0});
        int paying = 0;
        for (auto it = table->begin(); it != table->end() && !r_.failed(); ++it) {
            const std::string path = "payTable." + it.key();
            const int s = symbols_.number(it.key());
            if (s == 0) {
                r_.fail(path, "\"" + it.key() + "\" is not one of the symbols");
                return;
            }
            if (special(s)) {
                r_.fail(path, "the scatter, the bonus and the wild pay by no line");
                return;
            }
            if (!it.value().is_object() || it.value().empty()) {
                r_.fail(path, "not an object of run lengths (\"2\" to \"5\") and pays");
                return;
            }
            // Entries pay runs of 5, 4, 3, 2 reels, in that order; a row stops
            // at its shortest paying run.
            std::array<int, 4> byRun{};  // [5 - run]
            // Starts at the longest run and drops to the shortest one listed; it decides how long
            // the stored row is.
            int shortest = ReelCount;
            for (auto run = it.value().begin(); run != it.value().end() && !r_.failed(); ++run) {
                const std::string& k = run.key();
                if (k.size() != 1 || k[0] < '2' || k[0] > '5') {
                    r_.fail(path + "." + k, "runs are \"2\" to \"5\" reels");
                    return;
                }
                const int length = k[0] - '0';
                // The simulator's fast path keeps a line's pay in a byte.
                byRun[static_cast<std::size_t>(ReelCount - length)] = static_cast<int>(r_.whole(run.value(), path + "." + k, 0, 255));
                shortest = std::min(shortest, length);
            }
            if (r_.failed()) return;
            // Element 0 tells paying symbols from the others in the count below and in
            // crossChecks, so a row with pays for shorter runs alone would be taken for a symbol
            // that does not pay.
            if (byRun[0] == 0) {
                r_.fail(path + ".5", "a symbol that pays must pay a run of 5");
                return;
            }
            // Keeps the entries from 5 down to the shortest listed run. Pays of {"5": 100, "3":
            // 10} give byRun {100, 0, 10, 0} and shortest 3, so 5 - 3 + 1 = 3 entries are stored:
            // {100, 0, 10}. The unlisted run of 4 pays 0.
            out_.data.payoffTable[static_cast<std::size_t>(s - 1)].assign(byRun.begin(), byRun.begin() + (ReelCount - shortest + 1));
            paying = std::max(paying, s);
        }
        // Symbols 1..regularTotal pay by line on every machine we ship; the
        // number only names how many there are.
        int count = 0;
        for (int s = 1; s <= out_.data.symbolCount; ++s) count += out_.data.payoffTable[static_cast<std::size_t>(s - 1)][0] != 0;
        out_.data.regularTotal = count;
    }

    [[gnu::noinline]] void reelTables(const json& list, const std::string& path, ReelTables& out) {
        if (!list.is_array() || list.size() != static_cast<std::size_t>(ReelCount)) {
            r_.fail(path, "not a list of 5 reel tables");
            return;
        }
        for (int reel = 0; reel < ReelCount && !r_.failed(); ++reel) {
            const json& t = list[static_cast<std::size_t>(reel)];
            const std::string reelPath = at(path, static_cast<std::size_t>(reel));
            if (!t.is_object()) {
                r_.fail(reelPath, "not an object of symbols and weights");
                return;
            }
            // Indexed by symbol number, hence one slot more than there are symbols; slot 0 stays
            // unused. Symbols the file leaves out keep weight 0 and get no face.
            std::vector<int> weight(symbols_.names.size() + 1, 0);
            // Summed in 64 bits and checked after the loop, since single weights within the limit
            // can still add up to more than it.
            std::int64_t total = 0;
            for (auto it = t.begin(); it != t.end() && !r_.failed(); ++it) {
                const int s = symbols_.number(it.key());
                if (s == 0) {
                    r_.fail(reelPath + "." + it.key(), "\"" + it.key() + "\" is not one of the symbols");
                    return;
                }
                weight[static_cast<std::size_t>(s)] = static_cast<int>(r_.whole(it.value(), reelPath + "." + it.key(), 0, MaxReelWeight));
                total += weight[static_cast<std::size_t>(s)];
            }
            if (r_.failed()) return;
            if (total == 0) {
                r_.fail(reelPath, "the weights sum to zero");
                return;
            }
            if (total > MaxReelWeight) {
                r_.fail(reelPath, "the weights sum above " + std::to_string(MaxReelWeight));
                return;
            }
            // Faces in symbol order, whatever the order of the file's keys.
            std::vector<int>& faces = out[static_cast<std::size_t>(reel)].faces;
            // A symbol appears as many times as its weight says, so its share of the faces is
            // weight / total. Weights of 2 for symbol 1 and 1 for symbol 2 give {1, 1, 2}. The
            // file's key order must not matter here, because an index into the faces would then
            // mean another symbol.
            for (int s = 1; s < static_cast<int>(weight.size()); ++s) faces.insert(faces.end(), static_cast<std::size_t>(weight[static_cast<std::size_t>(s)]), s);
        }
    }

    [[gnu::noinline]] void reels() {
        // Must be read before the free-spin reels, which may be given as the string "plainReels"
        // and are then a copy of these tables.
        if (const json* plain = r_.member(root_, "plainReels", "plainReels", true)) reelTables(*plain, "plainReels", out_.def.plainReels);
        if (const json* free = r_.member(root_, "freeSpinReels", "freeSpinReels", true)) {
            if (free->is_string() && free->get_ref<const std::string&>() == "plainReels") out_.def.freeSpinReels = out_.def.plainReels;
            else if (!r_.failed()) reelTables(*free, "freeSpinReels", out_.def.freeSpinReels);
        }
    }

    // Reads one forced placement: a symbol, where it goes and on which reels. All three keys are
    // required, and the reel list must name at least one reel.
    [[gnu::noinline]] ForcedPlacement placement(const json& v, const std::string& path) {
        ForcedPlacement p;
        if (!v.is_object()) {
            r_.fail(path, "not an outcome object");
            return p;
        }
        if (const json* s = r_.member(v, "symbol", path + ".symbol", true)) p.symbol = symbolOf(*s, path + ".symbol");
        if (const json* on = r_.member(v, "on", path + ".on", true)) {
            const std::string where = on->is_string() ? on->get<std::string>() : "";
            if (where == "oneRowOfEachReel") p.place = Placement::OneRowOfEachReel;
            else if (where == "allRowsOfEachReel") p.place = Placement::AllRowsOfEachReel;
            else if (where == "onePayline") p.place = Placement::OnePayline;
            else r_.fail(path + ".on", "must be oneRowOfEachReel, allRowsOfEachReel or onePayline");
        }
        if (const json* list = r_.member(v, "reels", path + ".reels", true)) reelList(*list, path + ".reels", p.reels, true);
        return p;
    }

    [[gnu::noinline]] ForcedOutcome outcome(const json& v, const std::string& path) {
        ForcedOutcome o;
        if (r_.failed()) return o;
        // An outcome is either one placement or a "oneOf" list of 1 to 8 of them. Both end up as a
        // list, so a single placement is a list of one and users of the outcome need no second
        // case. When "oneOf" is present, other keys beside it are not read.
        if (v.is_object() && v.contains("oneOf")) {
            const json* list = r_.array(v, "oneOf", path + ".oneOf", true, 1, 8);
            if (!list) return o;
            for (std::size_t i = 0; i < list->size() && !r_.failed(); ++i) o.oneOf.push_back(placement((*list)[i], at(path + ".oneOf", i)));
            return o;
        }
        o.oneOf.push_back(placement(v, path));
        return o;
    }

    [[gnu::noinline]] void outcomes() {
        MachineDefinition& def = out_.def;
        if (const json* list = r_.array(root_, "scriptedSpins", "scriptedSpins", false, 0, 64)) {
            for (std::size_t i = 0; i < list->size() && !r_.failed(); ++i) {
                const json& s = (*list)[i];
                const std::string path = at("scriptedSpins", i);
                if (!s.is_object()) {
                    r_.fail(path, "not an object");
                    return;
                }
                ScriptedSpin spin;
                // Accepts 0 and up. The spins are stored in file order and are neither sorted nor
                // checked for repeated numbers.
                spin.spinCount = r_.whole(s, "spin", path + ".spin", 0, std::numeric_limits<std::int64_t>::max());
                if (const json* o = r_.member(s, "outcome", path + ".outcome", true)) spin.outcome = outcome(*o, path + ".outcome");
                def.scriptedSpins.push_back(spin);
            }
        }
        if (const json* big = r_.object(root_, "bigWin", "bigWin", false)) {
            // Like the scene names, this key may be spelled out in the file but must match the one
            // derived from the machine's name. The last test keeps an unreadable value's own fault
            // as the one reported.
            if (r_.member(*big, "frequencyKey", "bigWin.frequencyKey", false) &&
                r_.text(*big, "frequencyKey", "bigWin.frequencyKey") != def.bigWinFrequencyKey && !r_.failed())
                r_.fail("bigWin.frequencyKey", "must be \"" + def.bigWinFrequencyKey + "\", from the name");
            def.bigWinFirstFrequency = static_cast<int>(r_.whole(*big, "firstFrequency", "bigWin.firstFrequency", 1, 1'000'000));
            def.bigWinIncrease = static_cast<int>(r_.whole(*big, "increase", "bigWin.increase", 0, 1'000'000));
            def.bigWinMaxFrequency = static_cast<int>(r_.whole(*big, "maxFrequency", "bigWin.maxFrequency", 1, 1'000'000));
            if (const json* o = r_.member(*big, "outcome", "bigWin.outcome", true)) def.bigWinOutcome = outcome(*o, "bigWin.outcome");
        }
        if (const json* gift = r_.member(root_, "firstBoostGift", "firstBoostGift", false)) def.firstBoostGift = outcome(*gift, "firstBoostGift");
        // The member lookup reports a missing key, and the value is read just when the key is
        // there.
        if (r_.member(root_, "freeSpinsPerAward", "freeSpinsPerAward", true))
            def.freeSpinNumber = static_cast<int>(r_.whole(root_, "freeSpinsPerAward", "freeSpinsPerAward", 0, 1000));
    }

    [[gnu::noinline]] void timing() {
        const json* t = r_.object(root_, "reelTiming", "reelTiming", true);
        if (!t) return;
        ReelTiming& rt = out_.def.reels;
        rt.framePerSecond = static_cast<int>(r_.whole(*t, "framesPerSecond", "reelTiming.framesPerSecond", 1, 240));
        rt.oneCircleTravelFrame = static_cast<int>(r_.whole(*t, "framesPerTurn", "reelTiming.framesPerTurn", 1, 1000));
        // Reads one number per reel; the length must be exactly 5. Delays may be 0, but a reel
        // must make at least one turn.
        const auto perReel = [&](std::string_view key, std::array<int, ReelCount>& out, int lo) {
            const std::string path = "reelTiming." + std::string(key);
            const json* list = r_.array(*t, key, path, true, ReelCount, ReelCount);
            for (std::size_t i = 0; list && i < list->size() && !r_.failed(); ++i)
                out[i] = static_cast<int>(r_.whole((*list)[i], at(path, i), lo, 1000));
        };
        perReel("startDelayFrames", rt.spinStartDelay, 0);
        perReel("turns", rt.totalCircleNumber, 1);
        // Derived once both lists are read. After a fault the value means nothing, but the machine
        // is then discarded. The lower limit of 1 on framesPerSecond keeps the division in
        // totalSpinTimeMs away from zero.
        out_.def.spinTimeMs = totalSpinTimeMs(rt);
    }

    [[gnu::noinline]] void features() {
        const json* f = r_.object(root_, "features", "features", false);
        if (!f) return;
        MachineDefinition& def = out_.def;
        // An unknown key is a fault, so a misspelt feature name stops the load instead of leaving
        // the feature off unnoticed.
        for (auto it = f->begin(); it != f->end() && !r_.failed(); ++it) {
            const std::string path = "features." + it.key();
            if (!it.value().is_object()) {
                r_.fail(path, "not an object");
                return;
            }
            const json& v = it.value();
            if (it.key() == "expandingWild") {
                ExpandingWildSpec& w = def.expandingWild;
                w.enabled = true;
                w.timeMs = static_cast<int>(r_.whole(v, "timeMs", path + ".timeMs", 0, 60'000));
                if (const json* list = r_.member(v, "extraWildReels", path + ".extraWildReels", true))
                    reelList(*list, path + ".extraWildReels", w.extraWildReels, false);
                // A wild with no hit reels could never start the feature or fill a reel. This
                // relies on hitSymbols having run.
                if (!r_.failed() && (out_.data.wildIndex == 0 || out_.data.wildLineIndex.empty()))
                    r_.fail(path, "needs a wild with hit reels (wild.reels)");
            } else if (it.key() == "superSpin") {
                SuperSpinSpec& s = def.superSpin;
                s.enabled = true;
                if (const json* sym = r_.member(v, "symbol", path + ".symbol", true)) s.symbol = symbolOf(*sym, path + ".symbol");
                s.spins = static_cast<int>(r_.whole(v, "spins", path + ".spins", 1, 100));
                s.showMs = static_cast<int>(r_.whole(v, "showMs", path + ".showMs", 0, 60'000));
                s.shakeMs = static_cast<int>(r_.whole(v, "shakeMs", path + ".shakeMs", 0, 60'000));
                // The failed() test comes first because a bad name leaves the symbol at 0, which
                // special() would match against an absent hit symbol.
                if (!r_.failed() && (special(s.symbol) || out_.data.wildIndex == 0))
                    r_.fail(path + ".symbol", "must be a line symbol, and the machine needs a wild");
                out_.data.fireIndex = s.symbol;
            } else {
                r_.fail(path, "unknown feature (expandingWild, superSpin)");
            }
        }
    }

    [[gnu::noinline]] void pickGame() {
        const json* p = r_.object(root_, "pickGame", "pickGame", false);
        if (!p) return;
        PickGameSpec& g = out_.def.pickGame;
        const std::string name = r_.text(*p, "name", "pickGame.name");
        out_.texts[4] = r_.text(*p, "scene", "pickGame.scene");
        if (r_.failed()) return;
        // These two games share their limits and differ in kind alone. The other game has limits
        // in terms of the bet, so it reads other keys.
        if (name == "pickPrizes" || name == "pickWithStops") {
            g.kind = name == "pickPrizes" ? PickGameKind::PickPrizes : PickGameKind::PickWithStops;
            g.maxMultiplier = static_cast<int>(r_.whole(*p, "maxMultiplier", "pickGame.maxMultiplier", 1, 1000));
            g.minBonusPerLineMultiplier = r_.whole(*p, "minBonusPerLineMultiplier", "pickGame.minBonusPerLineMultiplier", 0, 1'000'000);
        } else if (name == "riskOrTake") {
            g.kind = PickGameKind::RiskOrTake;
            g.minBonusBetDivisor = r_.whole(*p, "minBonusBetDivisor", "pickGame.minBonusBetDivisor", 1, 1'000'000);
            g.maxBonusBets = r_.whole(*p, "maxBonusBets", "pickGame.maxBonusBets", 1, 1000);
        } else {
            r_.fail("pickGame.name", "unknown pick game (pickPrizes, pickWithStops, riskOrTake)");
            return;
        }
        g.picks = static_cast<int>(r_.whole(*p, "picks", "pickGame.picks", 1, 100));
        // Checked last, so faults inside the section are reported before the missing bonus symbol.
        if (!r_.failed() && (out_.data.bonusIndex == 0 || out_.data.bonusLineIndex.empty()))
            r_.fail("pickGame", "needs a bonus symbol with hit reels (bonus.reels)");
    }

    // Faults that only show across keys.
    [[gnu::noinline]] void crossChecks() {
        // Needs complete data: the loop reads a pay row for symbols 1 to symbolCount, and those
        // rows exist just when payTable got through.
        if (r_.failed()) return;
        const MachineData& d = out_.data;
        for (int s = 1; s <= d.symbolCount; ++s) {
            if (d.payoffTable[static_cast<std::size_t>(s - 1)][0] == 0) continue;
            bool drawn = false;
            for (const ReelTable& t : out_.def.plainReels)
                drawn = drawn || std::find(t.faces.begin(), t.faces.end(), s) != t.faces.end();
            // One plain reel that carries the symbol is enough. The free-spin reels are not looked
            // at here.
            if (!drawn) {
                r_.fail("payTable." + symbols_.names[static_cast<std::size_t>(s - 1)], "pays, but no reel of plainReels has a weight for it");
                return;
            }
        }
        if (d.regularTotal == 0) r_.fail("payTable", "no symbol pays");
    }

    const json& root_;
    LoadedMachine& out_;
    std::optional<Fault> fault_;
    Reader r_;
    Symbols symbols_;
};

// The error is one console line whatever the file holds: control characters
// of its keys and names become '?', and a very long line is cut.
std::string oneLine(std::string text) {
    // The cast matters where char is signed: a byte of a UTF-8 letter would be negative there,
    // count as below 0x20 and turn into '?'.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    constexpr std::size_t MaxLine = 300;
    if (text.size() > MaxLine) text = text.substr(0, MaxLine) + "...";
    return text;
}

// Cuts at the last '/', so "a/b/c.json" gives "c.json"; a path without one is returned whole.
std::string baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Fills the data's text fields from the machine's own texts and points the definition at the
// machine's own data. It must run again whenever texts, data or def are replaced.
void bindTexts(LoadedMachine& m) {
    m.data.sceneName = m.texts[0];
    m.data.theme = m.texts[1];
    m.data.title = m.texts[2];
    m.data.symbolSheet = m.texts[3];
    m.data.bonusSceneName = m.texts[4];
    m.data.infoSceneName = m.texts[5];
    m.data.tilePicture = m.texts[6];
    m.def.data = &m.data;
}

// A static inside the function, so it is ready at its first use even if that comes from another
// static's setup.
std::string& directorySlot() {
    static std::string dir = MORVANE_CATALOG_DIR;
    return dir;
}

// Loads the shipped machines on the first call and returns the same catalog afterwards. A fault in
// one of them ends the program with status 2 after one line on stderr, so callers get no
// half-filled catalog. Changing the directory after this call does not reload anything.
MachineCatalog& installed() {
    static MachineCatalog* c = [] {
        auto* made = new MachineCatalog;  // lives as long as the program
        std::string error;
        if (!made->loadDirectory(directorySlot(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(2);
        }
        return made;
    }();
    return *c;
}

} // namespace

MachineLoad parseMachine(std::string_view text, std::string_view fileName) {
    MachineLoad out;
    const std::string file = oneLine(baseName(fileName));
    if (text.size() > MaxCatalogFileBytes) {
        out.error = file + ": (file): larger than " + std::to_string(MaxCatalogFileBytes) + " bytes";
        return out;
    }
    // With exceptions off, bad JSON comes back as a discarded value, which is why the result is
    // tested instead of caught.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        out.error = file + ": (file): not valid JSON";
        return out;
    }
    auto machine = std::make_unique<LoadedMachine>();
    const std::optional<Fault> fault = MachineParser(root, *machine).run();
    if (fault) {
        out.error = oneLine(file + ": " + fault->key + ": " + fault->reason);
        return out;
    }
    // The machine lives on the heap and just its pointer moves from here on, so the address bound
    // here stays right.
    bindTexts(*machine);
    out.machine = std::move(machine);
    return out;
}

MachineLoad loadMachineFile(const std::string& path) {
    // C's stdio rather than a stream: the page already runs it for every
    // other file, and a stream's first use costs the page milliseconds.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return MachineLoad{.machine = nullptr, .error = oneLine(baseName(path)) + ": (file): cannot be read"};
    std::string text;
    char buffer[16384];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        text.append(buffer, got);
        // Stops one buffer past the limit at most, so a huge file is not read whole. The text is
        // then already too long, and parseMachine reports it.
        if (text.size() > MaxCatalogFileBytes) break;
    }
    std::fclose(in);
    return parseMachine(text, path);
}

bool MachineCatalog::loadDirectory(const std::string& dir, std::string& error) {
    // Filled aside and moved in at the end: if one file fails, the catalog keeps what it had and
    // error names the fault.
    std::vector<std::unique_ptr<LoadedMachine>> loaded;
    for (std::string_view name : ShippedMachines) {
        MachineLoad load = loadMachineFile(dir + "/" + std::string(name) + ".json");
        if (!load.machine) {
            error = std::move(load.error);
            return false;
        }
        // The file is opened by the shipped name but found later by the name inside it, so the two
        // must agree.
        if (load.machine->def.name != name) {
            error = std::string(name) + ".json: name: \"" + load.machine->def.name + "\" is not the file's name";
            return false;
        }
        loaded.push_back(std::move(load.machine));
    }
    // Frees the machines held before, so pointers that find() gave out earlier must not be used
    // after a reload.
    machines_ = std::move(loaded);
    return true;
}

// Takes over a loaded machine, replacing the one of the same name or adding a new one. A failed
// load passes its error on and leaves the catalog unchanged.
bool MachineCatalog::use(MachineLoad load, std::string& error) {
    if (!load.machine) {
        error = std::move(load.error);
        return false;
    }
    for (auto& m : machines_) {
        if (m->def.name != load.machine->def.name) continue;
        // In place: whoever holds the machine's data or definition keeps it.
        m->data = std::move(load.machine->data);
        m->def = std::move(load.machine->def);
        m->texts = std::move(load.machine->texts);
        // Needed after the moves: the definition just taken still points at the data inside
        // load.machine, which goes away with load, and the texts have moved too.
        bindTexts(*m);
        return true;
    }
    // A new name is a new machine; its scene names follow from the name, so
    // they are as new as it is.
    machines_.push_back(std::move(load.machine));
    return true;
}

// Returns null for an unknown name. The definition belongs to the catalog and is not to be freed
// by the caller.
const MachineDefinition* MachineCatalog::find(std::string_view name) const {
    for (const auto& m : machines_)
        if (m->def.name == name) return &m->def;
    return nullptr;
}

const MachineDefinition* MachineCatalog::findByScene(std::string_view sceneName) const {
    for (const auto& m : machines_)
        if (m->data.sceneName == sceneName) return &m->def;
    return nullptr;
}

// Takes effect only if it comes before the first catalog() or useMachineFile() call, which loads
// from the directory set by then.
void setCatalogDirectory(std::string dir) { directorySlot() = std::move(dir); }
const std::string& catalogDirectory() { return directorySlot(); }

const MachineCatalog& catalog() { return installed(); }

bool useMachineFile(const std::string& path, std::string& error) {
    return installed().use(loadMachineFile(path), error);
}

// For names that must exist: an unknown one aborts the program, so the result needs no check. Use
// find() where a miss is possible.
const MachineDefinition& machineNamed(std::string_view name) {
    const MachineDefinition* def = catalog().find(name);
    if (!def) {
        // A string_view need not end in a zero byte, so its length is passed along with it.
        std::fprintf(stderr, "machine catalog: no machine named %.*s\n", static_cast<int>(name.size()), name.data());
        std::abort();
    }
    return *def;
}

// Raises the first letter alone; a leading digit or an empty name is left as it is. Machine names
// hold just lower-case letters and digits, so two different names can't end up the same.
std::string titleCaseOf(std::string_view name) {
    std::string out(name);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// For a machine named "tavik" these three give "SceneBoardTavik", "SceneInfoTavik" and
// "tavikBigWinFrequency". The parser refuses a file that spells them differently, so a changed
// pattern here also changes what files may say.
std::string boardSceneOf(std::string_view name) { return "SceneBoard" + titleCaseOf(name); }
std::string infoSceneOf(std::string_view name) { return "SceneInfo" + titleCaseOf(name); }
std::string bigWinFrequencyKeyOf(std::string_view name) { return std::string(name) + "BigWinFrequency"; }

// The longest turn count and the longest delay are taken separately, even from different reels, so
// the result covers the slowest reel. With 20 frames a turn, at most 5 turns and at most 12 frames
// of delay it is 20 * 5 + 12 + 2 = 114 frames.
int totalSpinFrames(const ReelTiming& timing) {
    const int turns = *std::max_element(timing.totalCircleNumber.begin(), timing.totalCircleNumber.end());
    const int delay = *std::max_element(timing.spinStartDelay.begin(), timing.spinStartDelay.end());
    return timing.oneCircleTravelFrame * turns + delay + 2;
}

double totalSpinTimeMs(const ReelTiming& timing) {
    // 1000.0 keeps the division in floating point: 114 frames at 60 per second are 1900 ms, where
    // whole numbers would give 16 * 114 = 1824.
    return 1000.0 / timing.framePerSecond * totalSpinFrames(timing);
}

// Scales the pick game's limits to the bet of this spin. Fields that the game's kind does not use
// are set to 0, and a machine without a pick game gets a default result.
PickBonusParams pickBonusParams(const MachineDefinition& def, std::int64_t lineMultiplier) {
    const PickGameSpec& g = def.pickGame;
    switch (g.kind) {
    case PickGameKind::PickPrizes:
    case PickGameKind::PickWithStops:
        return PickBonusParams{.miniGameMaxMultiplier = g.maxMultiplier,
                               .miniGameMinBonus = g.minBonusPerLineMultiplier * lineMultiplier,
                               .miniGameMaxBonus = 0,
                               .miniGameClick = g.picks};
    case PickGameKind::RiskOrTake: {
        // Widened before multiplying, so the product is formed in 64 bits. With 20 lines and a
        // multiplier of 5 the bet is 100; a divisor of 8 gives a minimum of 12, as the division
        // drops the fraction, and maxBonusBets of 50 gives a maximum of 5000. The parser keeps the
        // divisor at 1 or more.
        const std::int64_t bet = static_cast<std::int64_t>(def.data->totalLineBet) * lineMultiplier;
        return PickBonusParams{.miniGameMaxMultiplier = 0,
                               .miniGameMinBonus = bet / g.minBonusBetDivisor,
                               .miniGameMaxBonus = g.maxBonusBets * bet,
                               .miniGameClick = g.picks};
    }
    case PickGameKind::None: break;
    }
    return {};
}

} // namespace machines
