#include "tools/sim/ExactRtp.h"

#include "bonus/OlvexRiskRules.h"
#include "bonus/PickBonusRules.h"
#include "bonus/SkorraPickRules.h"
#include "machines/RoundRules.h"
#include "machines/RumelRules.h"
#include "machines/SkorraRules.h"
#include "machines/TavikRules.h"

#include <algorithm>
#include <cmath>

namespace sim {

using machines::MachineData;
using machines::ReelCount;

namespace {

constexpr int VisibleRows = machines::LastVisibleRow - machines::FirstVisibleRow + 1;

Rational power(Rational x, int n) {
    Rational r(1);
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

Dist only(int symbol) {
    Dist d{};
    d[symbol] = Rational(1);
    return d;
}

// With chance p the cell is `a`, otherwise `b`.
Dist mix(const Dist& a, Rational p, const Dist& b) {
    Dist d{};
    for (std::size_t s = 0; s < d.size(); ++s) d[s] = p * a[s] + (Rational(1) - p) * b[s];
    return d;
}

// A forced row: one visible row of three, chosen uniformly, shows `symbol`.
Dist forcedCell(const Dist& d, int symbol) { return mix(only(symbol), Rational(1, VisibleRows), d); }

// The super spin's held cells after its re-draws: fire and wild stay, every
// other cell is drawn again with the cell draw.
Dist afterSuperSpin(const Dist& first, const Dist& reDraw, int fire, int wild) {
    Dist cur = first;
    for (int i = 0; i < machines::rumel::SuperSpinNumber - 1; ++i) {
        const Rational moving = Rational(1) - cur[fire] - cur[wild];
        Dist next{};
        for (std::size_t s = 1; s < next.size(); ++s) {
            const bool held = static_cast<int>(s) == fire || static_cast<int>(s) == wild;
            next[s] = (held ? cur[s] : Rational(0)) + moving * reDraw[s];
        }
        cur = next;
    }
    return cur;
}

// Chance that `symbol` shows in at least one of a reel's three visible rows;
// `forcedRows` of them already hold another symbol.
Rational shows(const Dist& d, int symbol, int freeRows = VisibleRows) {
    return Rational(1) - power(Rational(1) - d[symbol], freeRows);
}
// Chance that both symbols show on the reel.
Rational showsBoth(const Dist& d, int a, int b, int freeRows = VisibleRows) {
    return Rational(1) - power(Rational(1) - d[a], freeRows) - power(Rational(1) - d[b], freeRows) +
           power(Rational(1) - d[a] - d[b], freeRows);
}

struct Hits {
    Rational freeSpinAward;  // scatter hit without the bonus hit
    Rational bonusHit;
};

// Hit chances of a draw, `forcedSymbol` (0: none) fixed in one visible row of
// each of its reels.
Hits hitChances(const MachineData& data, const ReelDists& d, int forcedSymbol) {
    Hits h;
    if (data.scatterIndex == 0) return h;
    Rational scatter(1), both(1), bonus(1);
    for (int reel : data.scatterLineIndex) {
        const bool forcedHere = forcedSymbol != 0;
        const int freeRows = forcedHere ? VisibleRows - 1 : VisibleRows;
        const Rational s = forcedSymbol == data.scatterIndex ? Rational(1) : shows(d[reel], data.scatterIndex, freeRows);
        scatter *= s;
        if (data.bonusIndex != 0) {
            const Rational b = forcedSymbol == data.bonusIndex ? Rational(1) : shows(d[reel], data.bonusIndex, freeRows);
            const Rational sb = forcedSymbol == data.scatterIndex   ? b
                                : forcedSymbol == data.bonusIndex ? s
                                                                  : showsBoth(d[reel], data.scatterIndex, data.bonusIndex);
            both *= sb;
            bonus *= b;
        }
    }
    // Scatter and bonus use the same reels on every machine that has both.
    h.bonusHit = data.bonusIndex != 0 ? bonus : Rational(0);
    h.freeSpinAward = scatter - (data.bonusIndex != 0 ? both : Rational(0));
    return h;
}

ReelDists forcedDraw(const ReelDists& d, int symbol, const std::vector<int>& reels) {
    ReelDists out = d;
    for (int reel : reels) out[reel] = forcedCell(d[reel], symbol);
    return out;
}

double rational(const Rational& r) { return r.toDouble(); }

// E[max(X, c)] for X uniform over the whole numbers lo..hi.
long double expectedMax(std::int64_t lo, std::int64_t hi, long double c) {
    const long double n = static_cast<long double>(hi - lo + 1);
    long double t = std::floor(c);
    t = std::clamp(t, static_cast<long double>(lo - 1), static_cast<long double>(hi));
    const long double below = t - lo + 1;                       // offers not above c
    const long double above = (hi + t + 1) * (hi - t) / 2.0L;  // sum of offers above c
    return (below * c + above) / n;
}

} // namespace

Rational lineExpectation(const MachineData& data, const ReelDists& cells) {
    Rational total(0);
    for (int s = 1; s <= data.symbolCount; ++s) {
        if (s == data.scatterIndex || s == data.bonusIndex || s == data.wildIndex) continue;
        if (cells[0][s] == Rational(0)) continue;
        Rational reach(1);  // chance that reels 1..run all match
        Rational expected(0);
        for (int run = 1; run <= ReelCount; ++run) {
            const Rational stop = run < ReelCount
                                      ? Rational(1) - cells[run][s] - (data.wildIndex ? cells[run][data.wildIndex] : Rational(0))
                                      : Rational(1);
            const int pay = machines::linePay(data, s, run);
            if (pay != 0) expected += reach * stop * Rational(pay);
            if (run < ReelCount) reach *= Rational(1) - stop;
        }
        total += cells[0][s] * expected;
    }
    return total;
}

Rational plainLineRtp(MachineId id) { return lineExpectation(*definitionOf(id).data, plainDraw(id)); }
Rational freeSpinLineRtp(MachineId id) { return lineExpectation(*definitionOf(id).data, freeSpinDraw(id)); }

Rational superSpinChancePaid(MachineId id) {
    const MachineData& data = *definitionOf(id).data;
    if (!definitionOf(id).hasSuperSpin) return Rational(0);
    return power(plainDraw(id)[0][data.fireIndex], VisibleRows);
}

Rational superSpinChanceFree(MachineId id) {
    const MachineData& data = *definitionOf(id).data;
    if (!definitionOf(id).hasSuperSpin) return Rational(0);
    return power(freeSpinDraw(id)[0][data.fireIndex], VisibleRows);
}

std::vector<Rational> skorraPrizeCountChances() {
    const int picks = machines::skorra::MiniGameClick;
    const Rational stop(1, bonus::skorra::StopChance);
    std::vector<Rational> out;
    Rational goOn(1);
    for (int n = 1; n < picks; ++n) {
        out.push_back(goOn * stop);
        goOn *= Rational(1) - stop;
    }
    out.push_back(goOn);
    return out;
}

std::vector<Rational> tavikPickChances() {
    const int outcomes = machines::tavik::MiniGameMaxMultiplier + bonus::PickFlatOutcomes;
    std::vector<Rational> out(machines::tavik::MiniGameMaxMultiplier, Rational(1, outcomes));
    out.push_back(Rational(bonus::PickFlatOutcomes, outcomes));
    return out;
}

OlvexStopRule olvexStopRule(std::int64_t minBonus, std::int64_t maxBonus, int risks) {
    OlvexStopRule rule;
    rule.takeAt.assign(static_cast<std::size_t>(risks) + 1, 0.0);
    const long double mean = (static_cast<long double>(minBonus) + maxBonus) / 2.0L;
    rule.takeFirstValue = static_cast<double>(mean);
    // value[k]: a fresh offer seen with k risks left, played well.
    long double value = mean;
    for (int k = 1; k <= risks; ++k) {
        rule.takeAt[static_cast<std::size_t>(k)] = static_cast<double>(value);
        value = expectedMax(minBonus, maxBonus, value);
    }
    rule.optimalValue = static_cast<double>(value);
    return rule;
}

double bonusGameValue(MachineId id, std::int64_t lineMultiplier, OlvexStrategy strategy) {
    const machines::MachineDefinition& def = definitionOf(id);
    if (!def.pickBonusParams) return 0;
    const machines::PickBonusParams p = def.pickBonusParams(lineMultiplier);
    switch (id) {
    case MachineId::Tavik: {
        const std::vector<Rational> chances = tavikPickChances();
        Rational perPick(0);
        for (int r = 1; r <= p.miniGameMaxMultiplier; ++r) perPick += chances[r - 1] * Rational(r * p.miniGameMinBonus);
        perPick += chances.back() * Rational(bonus::PickFlatPrize);
        return rational(perPick * Rational(p.miniGameClick));
    }
    case MachineId::Skorra: {
        const std::vector<Rational> counts = skorraPrizeCountChances();
        Rational prizes(0);
        for (std::size_t n = 0; n < counts.size(); ++n) prizes += counts[n] * Rational(static_cast<std::int64_t>(n) + 1);
        const Rational meanPrize = Rational((1 + p.miniGameMaxMultiplier) * p.miniGameMinBonus, 2);
        return rational(prizes * meanPrize);
    }
    case MachineId::Olvex: {
        const OlvexStopRule rule = olvexStopRule(p.miniGameMinBonus, p.miniGameMaxBonus, p.miniGameClick);
        return strategy == OlvexStrategy::Optimal ? rule.optimalValue : rule.takeFirstValue;
    }
    case MachineId::Rumel: return 0;
    }
    return 0;
}

ExactFigures steadyFigures(MachineId id, std::int64_t lineMultiplier, int boost, OlvexStrategy strategy) {
    const machines::MachineDefinition& def = definitionOf(id);
    const MachineData& data = *def.data;
    const ReelDists plain = plainDraw(id), free = freeSpinDraw(id);
    const Rational p(1, maxBigWinFrequency(id));
    const Rational notBig = Rational(1) - p;
    const Rational B(boost);
    const Rational spins(def.freeSpinNumber);
    const double bet = static_cast<double>(machines::totalBet(data, lineMultiplier));
    const double bonusValue = bonusGameValue(id, lineMultiplier, strategy);

    ExactFigures f;
    f.bigWinRate = rational(p);
    Rational awards(0), bonuses(0), freeLine(0);
    switch (id) {
    case MachineId::Tavik: {
        f.plainLines = rational(notBig * plainLineRtp(id) * B);
        ReelDists expanded = plain;
        expanded[2] = only(data.wildIndex);
        for (int reel : machines::tavik::ExtraWildReels) expanded[reel] = forcedCell(plain[reel], data.wildIndex);
        f.feature = rational(p * lineExpectation(data, expanded) * B);
        f.featureRate = rational(p);
        // The expanding wild fills reel 3: no scatter or bonus hit follows it.
        const Hits h = hitChances(data, plain, 0);
        awards = notBig * h.freeSpinAward;
        bonuses = notBig * h.bonusHit;
        freeLine = freeSpinLineRtp(id);
        break;
    }
    case MachineId::Olvex:
    case MachineId::Skorra: {
        f.plainLines = rational(notBig * plainLineRtp(id) * B);
        const ReelDists withScatter = forcedDraw(plain, data.scatterIndex, data.scatterLineIndex);
        const ReelDists withBonus = forcedDraw(plain, data.bonusIndex, data.bonusLineIndex);
        const Rational half(1, 2);
        f.bigWin = rational(p * half * (lineExpectation(data, withScatter) + lineExpectation(data, withBonus)) * B);
        const Hits h = hitChances(data, plain, 0);
        const Hits hs = hitChances(data, plain, data.scatterIndex);
        const Hits hb = hitChances(data, plain, data.bonusIndex);
        awards = notBig * h.freeSpinAward + p * half * (hs.freeSpinAward + hb.freeSpinAward);
        bonuses = notBig * h.bonusHit + p * half * (hs.bonusHit + hb.bonusHit);
        freeLine = freeSpinLineRtp(id);
        break;
    }
    case MachineId::Rumel: {
        const int fire = data.fireIndex, wild = data.wildIndex;
        ReelDists triggered = plain;
        triggered[0] = only(fire);
        ReelDists held = triggered;
        for (int reel = 1; reel < ReelCount; ++reel) held[reel] = afterSuperSpin(plain[reel], plain[reel], fire, wild);
        const Rational pT = superSpinChancePaid(id);
        f.plainLines = rational(notBig * (plainLineRtp(id) - pT * lineExpectation(data, triggered)) * B);
        const Rational superSpins = notBig * pT + p;
        f.feature = rational(superSpins * lineExpectation(data, held) * B);
        f.featureRate = rational(superSpins);
        awards = notBig * hitChances(data, plain, 0).freeSpinAward;
        // A free spin may super-spin too: its re-draws take the cell draw.
        ReelDists freeTriggered = free;
        freeTriggered[0] = only(fire);
        ReelDists freeHeld = freeTriggered;
        for (int reel = 1; reel < ReelCount; ++reel) freeHeld[reel] = afterSuperSpin(free[reel], plain[reel], fire, wild);
        const Rational pTf = superSpinChanceFree(id);
        freeLine = freeSpinLineRtp(id) - pTf * lineExpectation(data, freeTriggered) + pTf * lineExpectation(data, freeHeld);
        f.freeSuperSpinRate = rational(awards * spins * pTf);
        break;
    }
    }
    f.freeSpinRate = rational(awards);
    f.bonusRate = rational(bonuses);
    f.freeSpins = rational(awards * spins * freeLine * B);
    f.bonus = rational(bonuses) * bonusValue / bet;
    f.total = f.plainLines + f.bigWin + f.feature + f.freeSpins + f.bonus;
    return f;
}

} // namespace sim
