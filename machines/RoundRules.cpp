#include "machines/RoundRules.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define MORVANE_VECTOR_LINES 1
#endif

namespace machines {

Grid drawGrid(const ReelTables& tables, eng::Random& rng) {
    // The generator's words stay in registers across the twenty draws; the
    // draws are the same. The common table sizes take a divisor fixed at
    // compile time.
    eng::Random::Words words = rng.words();
    Grid grid{};
    const auto column = [&words]<std::uint64_t Faces>(const int* faces, std::array<int, RowCount>& cells) {
        for (int& cell : cells) cell = faces[eng::Random::below<Faces>(words)];
    };
    for (int reel = 0; reel < ReelCount; ++reel) {
        const std::vector<int>& faces = tables[static_cast<std::size_t>(reel)].faces;
        std::array<int, RowCount>& cells = grid[reel];
        switch (faces.size()) {
        case 7: column.operator()<7>(faces.data(), cells); break;
        case 8: column.operator()<8>(faces.data(), cells); break;
        case 9: column.operator()<9>(faces.data(), cells); break;
        case 10: column.operator()<10>(faces.data(), cells); break;
        default:
            rng.setWords(words);
            for (int& cell : cells)
                cell = faces[static_cast<std::size_t>(rng.uniform(1, static_cast<std::int64_t>(faces.size())) - 1)];
            words = rng.words();
        }
    }
    rng.setWords(words);
    return grid;
}

Grid drawPlainOutcome(const MachineDefinition& def, eng::Random& rng) { return drawGrid(def.plainReels, rng); }

Grid drawFreeSpinOutcome(const MachineDefinition& def, eng::Random& rng) { return drawGrid(def.freeSpinReels, rng); }

Grid drawForcedOutcome(const MachineDefinition& def, const ForcedOutcome& outcome, eng::Random& rng) {
    assert(!outcome.empty());
    const std::size_t n = outcome.oneOf.size();
    const ForcedPlacement& p = n > 1 ? outcome.oneOf[static_cast<std::size_t>(rng.uniform(1, static_cast<std::int64_t>(n)) - 1)]
                                     : outcome.oneOf[0];
    Grid grid = drawPlainOutcome(def, rng);
    switch (p.place) {
    case Placement::OneRowOfEachReel:
        for (int reel : p.reels) grid[reel][rng.uniform(FirstVisibleRow, LastVisibleRow)] = p.symbol;
        break;
    case Placement::AllRowsOfEachReel:
        for (int reel : p.reels)
            for (int row = FirstVisibleRow; row <= LastVisibleRow; ++row) grid[reel][row] = p.symbol;
        break;
    case Placement::OnePayline: {
        const auto& lines = def.data->paylines;
        const auto& line = lines[static_cast<std::size_t>(rng.uniform(1, static_cast<std::int64_t>(lines.size())) - 1)];
        for (int reel : p.reels) grid[reel][line[static_cast<std::size_t>(reel)]] = p.symbol;
        break;
    }
    }
    return grid;
}

Grid drawForcedOutcome(const MachineDefinition& def, int symbol, std::span<const int> reels,
                       eng::Random& rng) {
    Grid grid = drawPlainOutcome(def, rng);
    for (int reel : reels)
        grid[reel][rng.uniform(FirstVisibleRow, LastVisibleRow)] = symbol;
    return grid;
}

Grid drawForcedWild(const MachineDefinition& def, eng::Random& rng) {
    return drawForcedOutcome(def, def.data->wildIndex, def.data->wildLineIndex, rng);
}

Grid drawForcedScatter(const MachineDefinition& def, eng::Random& rng) {
    return drawForcedOutcome(def, def.data->scatterIndex, def.data->scatterLineIndex, rng);
}

Grid drawForcedBonus(const MachineDefinition& def, eng::Random& rng) {
    return drawForcedOutcome(def, def.data->bonusIndex, def.data->bonusLineIndex, rng);
}

bool symbolOnReels(const Grid& grid, int symbol, std::span<const int> reels) {
    if (reels.empty()) return false;
    for (int reel : reels) {
        bool shown = false;
        for (int row = FirstVisibleRow; row <= LastVisibleRow && !shown; ++row)
            shown = grid[reel][row] == symbol;
        if (!shown) return false;
    }
    return true;
}

SpinOutcome chooseOutcome(const MachineDefinition& def, const SpinInput& input, eng::Random& rng) {
    SpinOutcome out{.bigWinFrequency = input.bigWinFrequency};
    if (input.isFreespin) {
        out.grid = drawFreeSpinOutcome(def, rng);
        out.source = OutcomeSource::FreeSpin;
        return out;
    }
    for (const ScriptedSpin& scripted : def.scriptedSpins) {
        if (scripted.spinCount == input.spinCount) {
            out.grid = drawForcedOutcome(def, scripted.outcome, rng);
            out.source = OutcomeSource::Scripted;
            return out;
        }
    }
    // A frequency below 1 can only come from a damaged profile; it is read as
    // 1 (a sure hit) rather than handed to the random source as an empty range.
    const int n = std::max(1, input.bigWinFrequency);
    if (!def.bigWinOutcome.empty() && rng.uniform(1, n) == 1) {
        out.grid = drawForcedOutcome(def, def.bigWinOutcome, rng);
        out.source = OutcomeSource::BigWin;
        // N never decreases, even when it already stands above the cap.
        out.bigWinFrequency = std::max(input.bigWinFrequency,
                                       std::min(n + def.bigWinIncrease, def.bigWinMaxFrequency));
        out.bigWinFrequencyChanged = out.bigWinFrequency != input.bigWinFrequency;
        return out;
    }
    if (!def.firstBoostGift.empty() && input.useBoostNumber > 1 && input.totalBoostTimes == 0) {
        out.grid = drawForcedOutcome(def, def.firstBoostGift, rng);
        out.source = OutcomeSource::FirstBoostGift;
        out.boostGiftTaken = true;
        return out;
    }
    out.grid = drawPlainOutcome(def, rng);
    out.source = OutcomeSource::Plain;
    return out;
}

RoundHits takeHits(const MachineData& data, const Grid& grid) {
    // Each reel's visible symbols as bits, once for the three questions.
    std::array<std::uint64_t, ReelCount> shown{};
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = FirstVisibleRow; row <= LastVisibleRow; ++row) {
            const auto cell = static_cast<std::uint64_t>(grid[reel][row]);
            shown[reel] |= cell < 64 ? std::uint64_t{1} << cell : 0;
        }
    const auto onReels = [&](int symbol, std::span<const int> reels) {
        if (symbol == 0 || reels.empty()) return false;
        if (symbol < 0 || symbol >= 64) return symbolOnReels(grid, symbol, reels);
        // No early way out: which reel lacks it is a guess the branch would miss.
        std::uint64_t onAll = ~std::uint64_t{0};
        for (int reel : reels) onAll &= shown[static_cast<std::size_t>(reel)];
        return ((onAll >> symbol) & 1) != 0;
    };
    // Gathered as bits first: built field by field on the stack, the result
    // is read back whole before its byte stores have landed.
    const unsigned hits = static_cast<unsigned>(onReels(data.bonusIndex, data.bonusLineIndex)) |
                          static_cast<unsigned>(onReels(data.scatterIndex, data.scatterLineIndex)) << 1 |
                          static_cast<unsigned>(onReels(data.wildIndex, data.wildLineIndex)) << 2;
    return RoundHits{.bonusHit = (hits & 1) != 0, .scatterHit = (hits & 2) != 0, .wildHit = (hits & 4) != 0};
}

bool awardsFreeSpins(const RoundHits& hits) { return hits.scatterHit && !hits.bonusHit; }

namespace {

// What the evaluation looks up, made once per machine: the pay table
// flattened to [symbol][run] (0 for the specials and for runs too short to
// pay), and for each pair of visible rows on reels 1 and 2 the set of lines
// through it, so that only lines whose first two cells match are followed.
struct LineTables {
    std::array<std::array<int, ReelCount + 1>, 16> pays{};
    std::array<std::uint64_t, 9> linesThrough{};  // [(row on reel 1 - 1) * 3 + row on reel 2 - 1]
    // All lines in one pass where the pays fit a byte: per reel the grid
    // byte (reel * 4 + row) of each line, 63 (always 0) past the last line,
    // and the pay of a run of 2..5 of each payable symbol.
    bool vector = false;
    alignas(64) std::array<std::array<std::uint8_t, 64>, ReelCount> cellOfLine{};
    alignas(16) std::array<std::array<std::uint8_t, 16>, ReelCount - 1> payOfRun{};
};

LineTables makeTables(const MachineData& data, bool withVector) {
    LineTables t;
    for (int s = 1; s <= data.symbolCount && s < static_cast<int>(t.pays.size()); ++s) {
        if (s == data.scatterIndex || s == data.bonusIndex || s == data.wildIndex) continue;
        for (int run = 1; run <= ReelCount; ++run) t.pays[s][run] = linePay(data, s, run);
    }
    for (std::size_t i = 0; i < data.paylines.size() && i < 64; ++i) {
        const auto& rows = data.paylines[i];
        t.linesThrough[static_cast<std::size_t>((rows[0] - 1) * 3 + rows[1] - 1)] |= std::uint64_t{1} << i;
    }
    t.vector = withVector && data.paylines.size() <= 64 && data.wildIndex < 16;
    if (!t.vector) return t;
    for (int reel = 0; reel < ReelCount; ++reel)
        for (std::size_t i = 0; i < 64; ++i) {
            const int row = i < data.paylines.size() ? data.paylines[i][static_cast<std::size_t>(reel)] : -1;
            t.vector = t.vector && row < RowCount;
            t.cellOfLine[reel][i] = row < 0 ? 63 : static_cast<std::uint8_t>(reel * RowCount + row);
        }
    for (int s = 1; s < static_cast<int>(t.pays.size()); ++s) {
        if (t.pays[s][ReelCount] == 0) continue;  // as the line-by-line rule: a symbol pays if five of it do
        for (int run = 2; run <= ReelCount; ++run) {
            t.vector = t.vector && t.pays[s][run] >= 0 && t.pays[s][run] <= 255;
            t.payOfRun[run - 2][s] = static_cast<std::uint8_t>(t.pays[s][run]);
        }
    }
    return t;
}

#ifdef MORVANE_VECTOR_LINES
bool vectorLinesSupported() {
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    return supported;
}

// The lines of a grid whose cells are all symbols below 16, in one pass:
// per line the reel-1 symbol and how far it runs (the wild standing in), as
// byte lanes and masks. False, and nothing evaluated, for any other grid.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) bool evaluateLinesVector(
    const LineTables& t, int wildIndex, const Grid& grid, LineEvaluation& eval) {
    static_assert(sizeof(Grid) == 20 * sizeof(int));
    // Zero-masked forms throughout: the plain ones start from a register
    // this compiler calls uninitialised.
    constexpr __mmask64 All = ~__mmask64{0};
    const int* cells = grid[0].data();
    // Saturating narrowing: a cell beyond a byte cannot pass for a symbol.
    const __m128i low = _mm512_maskz_cvtusepi32_epi8(0xFFFF, _mm512_loadu_si512(cells));
    const __m128i high = _mm_maskz_cvtusepi32_epi8(0xF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 16)));
    // The twenty cells in bytes 0..19, zeros after.
    const __m512i bytes = _mm512_mask_broadcast_i32x4(_mm512_maskz_broadcast_i32x4(0x000F, low), 0x00F0, high);
    if (_mm512_cmpgt_epu8_mask(bytes, _mm512_set1_epi8(15)) != 0) return false;
    const __m512i wild = _mm512_set1_epi8(static_cast<char>(wildIndex != 0 ? wildIndex : 0xFF));
    const __m512i first = _mm512_maskz_permutexvar_epi8(All, _mm512_load_si512(t.cellOfLine[0].data()), bytes);
    __mmask64 matching = All;
    std::array<__mmask64, ReelCount - 1> atLeast{};  // [k]: the first k + 2 reels match
    for (int reel = 1; reel < ReelCount; ++reel) {
        const __m512i c =
            _mm512_maskz_permutexvar_epi8(All, _mm512_load_si512(t.cellOfLine[static_cast<std::size_t>(reel)].data()), bytes);
        matching &= _mm512_cmpeq_epi8_mask(c, first) | _mm512_cmpeq_epi8_mask(c, wild);
        atLeast[static_cast<std::size_t>(reel - 1)] = matching;
    }
    __m512i pay = _mm512_setzero_si512();
    for (int run = 2; run <= ReelCount; ++run) {
        const std::size_t k = static_cast<std::size_t>(run - 2);
        const __mmask64 isRun = run < ReelCount ? atLeast[k] & ~atLeast[k + 1] : atLeast[k];
        const __m512i pays =
            _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(t.payOfRun[k].data())));
        pay = _mm512_mask_shuffle_epi8(pay, isRun, pays, first);
    }
    std::uint64_t paying = _mm512_test_epi8_mask(pay, pay);
    if (paying == 0) return true;
    alignas(64) std::uint8_t firstOf[64], payOf[64];
    _mm512_store_si512(firstOf, first);
    _mm512_store_si512(payOf, pay);
    std::int64_t sum = 0;
    // In ascending line order, as the lines are numbered.
    while (paying != 0) {
        const int i = std::countr_zero(paying);
        paying &= paying - 1;
        int run = 1;
        for (const __mmask64 m : atLeast) run += static_cast<int>((m >> i) & 1);
        eval.wins.push_back({.line = i + 1, .symbol = firstOf[i], .run = run, .pay = payOf[i]});
        sum += payOf[i];
    }
    eval.linePaySum = sum;
    return true;
}
#endif

// The four machines' tables are made once; any other data (a test's) on the spot.
const LineTables& lineTables(const MachineData& data) {
    static const std::array<LineTables, 4> known = [] {
        std::array<LineTables, 4> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = makeTables(*allMachineData()[i], true);
        return t;
    }();
    for (std::size_t i = 0; i < known.size(); ++i)
        if (allMachineData()[i] == &data) return known[i];
    // Made at each call, so without the one-pass tables, which cost more to
    // make than they save on one grid.
    thread_local LineTables other;
    other = makeTables(data, false);
    return other;
}

} // namespace

LineEvaluation evaluateLines(const MachineData& data, const Grid& grid) {
#ifdef MORVANE_VECTOR_LINES
    const LineTables& tables = lineTables(data);
    LineEvaluation eval;
    if (tables.vector && vectorLinesSupported() && evaluateLinesVector(tables, data.wildIndex, grid, eval)) return eval;
#endif
    return evaluateLinesOneByOne(data, grid);
}

LineEvaluation evaluateLinesOneByOne(const MachineData& data, const Grid& grid) {
    LineEvaluation eval;
    const LineTables& tables = lineTables(data);
    const auto& pays = tables.pays;
    const int wild = data.wildIndex != 0 ? data.wildIndex : -1;
    const auto payable = [&](int symbol) {
        return symbol > 0 && symbol < static_cast<int>(pays.size()) && pays[symbol][ReelCount] != 0;
    };
    // Lines whose reel-1 symbol pays and whose reel-2 cell matches it.
    std::uint64_t candidates = 0;
    for (int r0 = FirstVisibleRow; r0 <= LastVisibleRow; ++r0) {
        const int first = grid[0][r0];
        if (!payable(first)) continue;
        for (int r1 = FirstVisibleRow; r1 <= LastVisibleRow; ++r1) {
            const int next = grid[1][r1];
            if (next == first || next == wild) candidates |= tables.linesThrough[static_cast<std::size_t>((r0 - 1) * 3 + r1 - 1)];
        }
    }
    std::int64_t sum = 0;
    // In ascending line order, as the lines are numbered.
    while (candidates != 0) {
        const int i = std::countr_zero(candidates);
        candidates &= candidates - 1;
        const std::array<int, 5>& rows = data.paylines[static_cast<std::size_t>(i)];
        const int first = grid[0][rows[0]];
        int run = 2;
        while (run < ReelCount) {
            const int next = grid[run][rows[run]];
            if (next != first && next != wild) break;
            ++run;
        }
        const int pay = pays[first][run];
        if (pay == 0) continue;
        eval.wins.push_back({.line = i + 1, .symbol = first, .run = run, .pay = pay});
        sum += pay;
    }
    eval.linePaySum = sum;
    return eval;
}

std::vector<int> LineEvaluation::winningLineIndex() const {
    std::vector<int> lines;
    lines.reserve(wins.size());
    for (const LineWin& w : wins) lines.push_back(w.line);
    return lines;
}

std::vector<Cell> LineEvaluation::borderVisibleIndex(const MachineData& data) const {
    std::vector<Cell> cells;
    for (const LineWin& w : wins) {
        const auto& rows = data.paylines[static_cast<std::size_t>(w.line - 1)];
        for (int reel = 0; reel < w.run; ++reel) cells.push_back({reel, rows[reel]});
    }
    return cells;
}

std::int64_t totalBet(const MachineData& data, std::int64_t lineMultiplier) {
    return data.totalLineBet * lineMultiplier;
}

std::int64_t totalWin(std::int64_t linePaySum, std::int64_t lineMultiplier, int useBoostNumber) {
    return linePaySum * lineMultiplier * useBoostNumber;
}

double scoreIncrement(std::int64_t bet, int previousLevel) {
    // A player's bet and level seldom change from one spin to the next: the
    // last logarithms are kept (per thread), the result is the same.
    thread_local std::int64_t lastBet = 0, lastLevel = 0;
    thread_local double logBet = 0, levelTerm = 0;
    if (bet != lastBet) {
        lastBet = bet;
        logBet = std::log(static_cast<double>(bet));
    }
    if (previousLevel != lastLevel) {
        lastLevel = previousLevel;
        levelTerm = 1.0 + 4.0 * std::log(static_cast<double>(previousLevel));
    }
    return logBet / levelTerm;
}

namespace {

int levelOfScore(double totalScore) {
    const double level = std::ceil(totalScore / ScoreToLevelRatio);
    // NaN fails the comparison and lands on level 1; the cap keeps the cast defined.
    constexpr double cap = std::numeric_limits<int>::max();
    return !(level > 1.0) ? 1 : level >= cap ? std::numeric_limits<int>::max() : static_cast<int>(level);
}

} // namespace

int levelFromScore(double totalScore) {
    // A level is an interval of scores (lo, hi], the quotient's rounding
    // included: the last one is kept per thread, a level's bounds found once.
    thread_local double lo = 0, hi = -1;
    thread_local int lastLevel = 1;
    if (lo < totalScore && totalScore <= hi) return lastLevel;
    const int level = levelOfScore(totalScore);
    if (level >= (1 << 30)) return level;
    constexpr double inf = std::numeric_limits<double>::infinity();
    double top = ScoreToLevelRatio * level;  // exact, and of this level
    while (levelOfScore(std::nextafter(top, inf)) == level) top = std::nextafter(top, inf);
    double below = -inf;
    if (level > 1) {
        below = ScoreToLevelRatio * (level - 1);
        while (levelOfScore(std::nextafter(below, inf)) < level) below = std::nextafter(below, inf);
    }
    lo = below;
    hi = top;
    lastLevel = level;
    return level;
}

std::int64_t levelUpBonus(int level) {
    return std::min(LevelUpMaxBonus, LevelUpBonusMultiplier * (level - 1));
}

int nextSpinWaitMs(int winningLines) {
    return std::clamp(winningLines * EachLineTimeMs, MinLineTimeMs, MaxLineTimeMs);
}

FreeSpinStart startFreeSpins(const FreeSpinState& state, int freeSpinNumber) {
    FreeSpinStart out{.state = state};
    if (!state.isFreespin) {
        out.state.isFreespin = true;
        out.state.freeSpinTotalWin = 0;
        out.started = true;
    }
    out.state.freespinLeft += freeSpinNumber;
    return out;
}

FreeSpinStep advanceFreeSpins(const FreeSpinState& state, std::int64_t win) {
    FreeSpinStep out{.state = state};
    if (!state.isFreespin) return out;
    out.state.freespinLeft -= 1;
    out.state.freeSpinTotalWin += win;
    if (out.state.freespinLeft < 0) {
        out.state.isFreespin = false;
        out.state.freespinLeft = 0;
        out.ended = true;
    }
    return out;
}

ReviewDecision decideReviewPrompt(const ReviewInput& input, eng::Random& rng) {
    ReviewDecision out{.reviewFrequency = input.reviewFrequency};
    if (input.isFreespin || input.isAutospin || !input.showReview || input.totalWin <= 0 ||
        input.spinCount <= ReviewMinSpinTimes)
        return out;
    if (rng.uniform(1, std::max(1, input.reviewFrequency)) != 1) return out;
    out.schedule = true;
    out.reviewFrequency =
        std::min(input.reviewFrequency + ReviewFrequencyIncrease, MaxReviewFrequency);
    return out;
}

ResultDispatch dispatchResult(const MachineDefinition& def, const DispatchInput& input) {
    ResultDispatch out;
    if (input.bonusHit && def.hasPickBonus()) {
        out.kind = ResultCase::PickBonus;
        out.overlay = def.data->bonusSceneName;
        out.pickBonus = pickBonusParams(def, input.lineMultiplier);
    } else if (input.freeSpinsAwarded) {
        out.kind = ResultCase::FreeSpinsAwarded;
        out.overlay = SceneBonusFreeSpin;
        out.freeSpinNumber = def.freeSpinNumber;
    } else if (input.freeSpinsEnded) {
        out.kind = ResultCase::FreeSpinsEnded;
        out.overlay = SceneBonusFreeSpinTotalWin;
        out.playMegaWinSound = input.freeSpinTotalWin > 0;
        out.freeSpinTotalWin = input.freeSpinTotalWin;
    } else if (input.level > input.previousLevel) {
        out.kind = ResultCase::LevelUp;
        out.overlay = SceneBonusLevelClear;
        out.playMegaWinSound = true;
        out.levelUpBonus = levelUpBonus(input.level);
    } else if (input.totalWin >= MegaWinBetMultiple * totalBet(*def.data, input.lineMultiplier)) {
        out.kind = ResultCase::MegaWin;
        out.overlay = SceneBonusMegaWin;
        out.playMegaWinSound = true;
    }
    return out;
}

} // namespace machines
