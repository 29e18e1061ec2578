#include "tools/sim/ExactRtp.h"

#include "bonus/OlvexRiskRules.h"
#include "bonus/PickBonusRules.h"
#include "bonus/SkorraPickRules.h"
#include "machines/RoundRules.h"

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
Dist afterSuperSpin(const Dist& first, const Dist& reDraw, int fire, int wild, int spins) {
    Dist cur = first;
    for (int i = 0; i < spins - 1; ++i) {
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
    const machines::SuperSpinSpec& spin = definitionOf(id).superSpin;
    if (!spin.enabled) return Rational(0);
    return power(plainDraw(id)[0][static_cast<std::size_t>(spin.symbol)], VisibleRows);
}

Rational superSpinChanceFree(MachineId id) {
    const machines::SuperSpinSpec& spin = definitionOf(id).superSpin;
    if (!spin.enabled) return Rational(0);
    return power(freeSpinDraw(id)[0][static_cast<std::size_t>(spin.symbol)], VisibleRows);
}

std::vector<Rational> pickWithStopsPrizeCountChances(int picks) {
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

std::vector<Rational> pickPrizeChances(int maxMultiplier) {
    const int outcomes = maxMultiplier + bonus::PickFlatOutcomes;
    std::vector<Rational> out(static_cast<std::size_t>(maxMultiplier), Rational(1, outcomes));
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
    const machines::PickBonusParams p = machines::pickBonusParams(def, lineMultiplier);
    switch (def.pickGame.kind) {
    case machines::PickGameKind::PickPrizes: {
        const std::vector<Rational> chances = pickPrizeChances(p.miniGameMaxMultiplier);
        Rational perPick(0);
        for (int r = 1; r <= p.miniGameMaxMultiplier; ++r) perPick += chances[r - 1] * Rational(r * p.miniGameMinBonus);
        perPick += chances.back() * Rational(bonus::PickFlatPrize);
        return rational(perPick * Rational(p.miniGameClick));
    }
    case machines::PickGameKind::PickWithStops: {
        const std::vector<Rational> counts = pickWithStopsPrizeCountChances(p.miniGameClick);
        Rational prizes(0);
        for (std::size_t n = 0; n < counts.size(); ++n) prizes += counts[n] * Rational(static_cast<std::int64_t>(n) + 1);
        const Rational meanPrize = Rational((1 + p.miniGameMaxMultiplier) * p.miniGameMinBonus, 2);
        return rational(prizes * meanPrize);
    }
    case machines::PickGameKind::RiskOrTake: {
        const OlvexStopRule rule = olvexStopRule(p.miniGameMinBonus, p.miniGameMaxBonus, p.miniGameClick);
        return strategy == OlvexStrategy::Optimal ? rule.optimalValue : rule.takeFirstValue;
    }
    case machines::PickGameKind::None: return 0;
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
    if (def.expandingWild.enabled) {
        // The big-win outcome is the wild forced onto its reels, which always
        // expands; the plain draw never shows the wild there.
        f.plainLines = rational(notBig * plainLineRtp(id) * B);
        ReelDists expanded = plain;
        for (int reel : data.wildLineIndex) expanded[static_cast<std::size_t>(reel)] = only(data.wildIndex);
        for (int reel : def.expandingWild.extraWildReels)
            expanded[static_cast<std::size_t>(reel)] = forcedCell(plain[static_cast<std::size_t>(reel)], data.wildIndex);
        f.feature = rational(p * lineExpectation(data, expanded) * B);
        f.featureRate = rational(p);
        // The expanding wild fills reel 3: no scatter or bonus hit follows it.
        const Hits h = hitChances(data, plain, 0);
        awards = notBig * h.freeSpinAward;
        bonuses = notBig * h.bonusHit;
        freeLine = freeSpinLineRtp(id);
    } else if (def.superSpin.enabled) {
        // The big-win outcome is the trigger column itself.
        const int fire = def.superSpin.symbol, wild = data.wildIndex, spinsOf = def.superSpin.spins;
        ReelDists triggered = plain;
        triggered[0] = only(fire);
        ReelDists held = triggered;
        for (int reel = 1; reel < ReelCount; ++reel) held[reel] = afterSuperSpin(plain[reel], plain[reel], fire, wild, spinsOf);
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
        for (int reel = 1; reel < ReelCount; ++reel) freeHeld[reel] = afterSuperSpin(free[reel], plain[reel], fire, wild, spinsOf);
        const Rational pTf = superSpinChanceFree(id);
        freeLine = freeSpinLineRtp(id) - pTf * lineExpectation(data, freeTriggered) + pTf * lineExpectation(data, freeHeld);
        f.freeSuperSpinRate = rational(awards * spins * pTf);
    } else {
        // No feature: the big-win outcome is one of its placements, each a
        // symbol forced onto one row of each of its reels.
        f.plainLines = rational(notBig * plainLineRtp(id) * B);
        const Hits h = hitChances(data, plain, 0);
        awards = notBig * h.freeSpinAward;
        bonuses = notBig * h.bonusHit;
        const auto& choices = def.bigWinOutcome.oneOf;
        Rational bigLines(0);
        for (const machines::ForcedPlacement& place : choices) {
            const Rational share(1, static_cast<std::int64_t>(choices.size()));
            const std::vector<int> reels(place.reels.begin(), place.reels.end());
            bigLines += share * lineExpectation(data, forcedDraw(plain, place.symbol, reels));
            // The hit rule below holds when the symbol is forced on its own hit reels.
            const Hits hf = hitChances(data, plain, place.symbol);
            awards += p * share * hf.freeSpinAward;
            bonuses += p * share * hf.bonusHit;
        }
        f.bigWin = rational(p * bigLines * B);
        freeLine = freeSpinLineRtp(id);
    }
    f.freeSpinRate = rational(awards);
    f.bonusRate = rational(bonuses);
    f.freeSpins = rational(awards * spins * freeLine * B);
    f.bonus = rational(bonuses) * bonusValue / bet;
    f.total = f.plainLines + f.bigWin + f.feature + f.freeSpins + f.bonus;
    return f;
}

} // namespace sim
