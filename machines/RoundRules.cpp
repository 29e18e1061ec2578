#include "machines/RoundRules.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

namespace machines {

Grid drawGrid(const ReelTables& tables, eng::Random& rng) {
    // The generator's state is worked on in a local copy, which the compiler
    // keeps in registers across the twenty draws; the draws are the same.
    // The common table sizes take a divisor fixed at compile time.
    eng::Random local = rng;
    Grid grid{};
    const auto column = [&local]<std::uint64_t Faces>(const int* faces, std::array<int, RowCount>& cells) {
        for (int& cell : cells) cell = faces[local.uniformOver<Faces>(0)];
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
            for (int& cell : cells)
                cell = faces[static_cast<std::size_t>(local.uniform(1, static_cast<std::int64_t>(faces.size())) - 1)];
        }
    }
    rng = local;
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
    return RoundHits{
        .bonusHit = data.bonusIndex != 0 && symbolOnReels(grid, data.bonusIndex, data.bonusLineIndex),
        .scatterHit =
            data.scatterIndex != 0 && symbolOnReels(grid, data.scatterIndex, data.scatterLineIndex),
        .wildHit = data.wildIndex != 0 && symbolOnReels(grid, data.wildIndex, data.wildLineIndex),
    };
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
};

LineTables makeTables(const MachineData& data) {
    LineTables t;
    for (int s = 1; s <= data.symbolCount && s < static_cast<int>(t.pays.size()); ++s) {
        if (s == data.scatterIndex || s == data.bonusIndex || s == data.wildIndex) continue;
        for (int run = 1; run <= ReelCount; ++run) t.pays[s][run] = linePay(data, s, run);
    }
    for (std::size_t i = 0; i < data.paylines.size() && i < 64; ++i) {
        const auto& rows = data.paylines[i];
        t.linesThrough[static_cast<std::size_t>((rows[0] - 1) * 3 + rows[1] - 1)] |= std::uint64_t{1} << i;
    }
    return t;
}

// The four machines' tables are made once; any other data (a test's) on the spot.
const LineTables& lineTables(const MachineData& data) {
    static const std::array<LineTables, 4> known = [] {
        std::array<LineTables, 4> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = makeTables(*allMachineData()[i]);
        return t;
    }();
    for (std::size_t i = 0; i < known.size(); ++i)
        if (allMachineData()[i] == &data) return known[i];
    thread_local LineTables other;
    other = makeTables(data);
    return other;
}

} // namespace

LineEvaluation evaluateLines(const MachineData& data, const Grid& grid) {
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

int levelFromScore(double totalScore) {
    // The round asks for the level of the same score twice a spin (before
    // and after scoring): the last answer is kept per thread.
    thread_local double lastScore = 1.0;
    thread_local int lastLevel = 1;
    if (totalScore == lastScore) return lastLevel;
    const double level = std::ceil(totalScore / ScoreToLevelRatio);
    // NaN fails the comparison and lands on level 1; the cap keeps the cast defined.
    constexpr double cap = std::numeric_limits<int>::max();
    const int out = !(level > 1.0) ? 1 : level >= cap ? std::numeric_limits<int>::max() : static_cast<int>(level);
    lastScore = totalScore;
    lastLevel = out;
    return out;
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
