#include "tools/sim/Simulation.h"

#include "app/GameSettings.h"
#include "bonus/PickGames.h"
#include "engine/Console.h"
#include "engine/Random.h"
#include "machines/ExpandingWildRules.h"
#include "machines/RoundCore.h"
#include "machines/RoundLedger.h"
#include "machines/SuperSpinRules.h"
#include "tools/sim/FastEvaluator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sim {

using namespace machines;

namespace {

constexpr double FirstRunScore = 1.0;
constexpr std::uint64_t MainDomain = 1, FreshDomain = 2;
constexpr int ConvergencePoints = 200;

std::uint64_t mixBits(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

RoundState startState(const SimOptions& o) {
    RoundState s{.lineMultiplier = o.lineMultiplier, .totalScore = FirstRunScore, .useBoostNumber = o.boost};
    if (o.start == Start::Fresh) {
        s.spinCount = 0;
        s.bigWinFrequency = firstBigWinFrequency(o.machine);
        s.totalBoostTimes = 0;
    } else {
        // Past every scripted spin and the first-boost gift, N at its cap.
        s.spinCount = 1'000'000;
        s.bigWinFrequency = maxBigWinFrequency(o.machine);
        s.totalBoostTimes = 1;
    }
    return s;
}

std::size_t bucketOf(double bets) {
    if (bets <= 0) return 0;
    std::size_t i = 1;
    while (i + 1 < BucketFloors.size() && bets >= BucketFloors[i + 1]) ++i;
    return i;
}

} // namespace

const char* sourceName(Source s) {
    switch (s) {
    case PlainLines: return "plain lines";
    case BigWinLines: return "big-win outcomes";
    case FeatureLines: return "expanding wild / super spin";
    case FreeSpinLines: return "free spins";
    case BonusPrizes: return "bonus game";
    default: return "";
    }
}

std::string bucketName(std::size_t i) {
    auto num = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    if (i == 0) return "0";
    if (i + 1 == BucketFloors.size()) return num(BucketFloors[i]) + "+";
    return (i == 1 ? std::string("(0") : "[" + num(BucketFloors[i])) + ", " + num(BucketFloors[i + 1]) + ")";
}

void Tally::merge(const Tally& o) {
    spins += o.spins;
    staked += o.staked;
    for (int i = 0; i < SourceCount; ++i) {
        returned[i] += o.returned[i];
        sumSq[i] += o.sumSq[i];
    }
    totalSumSq += o.totalSumSq;
    hits += o.hits;
    bigWins += o.bigWins;
    freeSpinAwards += o.freeSpinAwards;
    bonusGames += o.bonusGames;
    megaWins += o.megaWins;
    expandingWilds += o.expandingWilds;
    superSpinsPaid += o.superSpinsPaid;
    superSpinsFree += o.superSpinsFree;
    freeSpinsPlayed += o.freeSpinsPlayed;
    gemsSpent += o.gemsSpent;
    largestWin = std::max(largestWin, o.largestWin);
    for (std::size_t i = 0; i < buckets.size(); ++i) buckets[i] += o.buckets[i];
}

std::int64_t Tally::totalReturned() const {
    std::int64_t t = 0;
    for (std::int64_t r : returned) t += r;
    return t;
}

std::uint64_t blockSeed(std::uint64_t seed, MachineId machine, std::uint64_t domain, std::uint64_t index) {
    return mixBits(mixBits(mixBits(seed + 0x9e3779b97f4a7c15ULL) ^ (static_cast<std::uint64_t>(machine) + 1)) ^
                   (domain << 56) ^ index);
}

// Plays paid spins of one profile with the game's round core and the bonus
// games' prize rules, and tallies them.
struct SpinPlayer {
    const SimOptions& options;
    const MachineDefinition& def;
    RoundState state;
    eng::Random rng;
    OlvexStopRule olvexRule;
    FastMachine* fast = nullptr;
    double inverseBet = 0;
    std::int64_t megaWinCoins = 0;
    // What recordPlain adds for each line pay of the fast path, worked out
    // once: the same doubles, without a division, square or bucket search
    // per spin. Valid while the spin's multiplier is plainFactor.
    std::vector<PlainFigure> plainFigures;
    std::int64_t plainFactor = 0;
    FastEvaluator plainLines{*def.data};  // the line pay of the core path's plain grids
    // Whole rounds on the core's path: the player's record, moved by the
    // round ledger as the board moves it, never saved; null otherwise.
    std::unique_ptr<app::GameSettings> profile;
    std::unique_ptr<eng::Console> console;

    SpinPlayer(const SimOptions& o, std::uint64_t seed)
        : options(o), def(definitionOf(o.machine)), state(startState(o)), rng(seed) {
        const std::int64_t bet = totalBet(*def.data, o.lineMultiplier);
        inverseBet = 1.0 / static_cast<double>(bet);
        megaWinCoins = MegaWinBetMultiple * bet;
        if (def.pickGame.kind == PickGameKind::RiskOrTake && o.olvex == OlvexStrategy::Optimal) {
            const PickBonusParams p = pickBonusParams(def, o.lineMultiplier);
            olvexRule = olvexStopRule(p.miniGameMinBonus, p.miniGameMaxBonus, p.miniGameClick);
        }
    }

    // The bonus game played out by its own rule; the risk game takes the
    // optimal stop rule when asked for, its first offer otherwise.
    std::int64_t playBonus(const PickBonusParams& p) {
        return bonus::playOut(def.pickGame.kind, p, rng, olvexRule.takeAt);
    }

    // From here on every round the core plays goes through the ledger.
    void keepLedger() {
        profile = std::make_unique<app::GameSettings>();
        app::GameSettings& gs = *profile;
        // Room enough that no stake goes short and no payment saturates.
        gs.totalAmount = gs.totalGem = std::int64_t{1} << 60;
        gs.lineMultiplier = state.lineMultiplier;
        gs.totalScore = state.totalScore;
        gs.totalBoostTimes = state.totalBoostTimes;
        spinCountOf(gs, def) = state.spinCount;
        if (!def.bigWinOutcome.empty()) bigWinFrequencyOf(gs, def) = state.bigWinFrequency;
        console = std::make_unique<eng::Console>();
        console->setSink([](const std::string&) {});
    }

    // A round's start: with the ledger, on the count, N, gift and score the
    // record holds.
    SpinStart startPlayed() {
        if (profile) {
            const app::GameSettings& gs = *profile;
            state.spinCount = spinCountOf(*profile, def);
            if (!def.bigWinOutcome.empty()) state.bigWinFrequency = bigWinFrequencyIn(gs, def);
            state.totalBoostTimes = gs.totalBoostTimes;
            state.totalScore = gs.totalScore;
        }
        return startRound(def, state, rng);
    }

    // The round of start `s` to its paid evaluation, through any super-spin
    // re-spins; with the ledger, each spin staked into the record, the
    // stake's write settling it.
    RoundResult settlePlayed(const SpinStart& s) {
        if (!profile) return settle();
        RoundResult r = ledgerStakedAndSettled(*profile, def, s, state);
        while (r.held) r = ledgerStakedAndSettled(*profile, def, startPlayed(), state);
        return r;
    }

    // The coins a settled round's win pays: with the ledger, what it put in
    // the record less the level-up bonus (not part of the return).
    std::int64_t paid(const RoundResult& r) {
        if (!profile) return r.totalWin;
        const std::int64_t before = profile->totalAmount;
        ledgerSettled(*profile, def, r, state, *console);
        const std::int64_t levelUp = r.dispatch.kind == ResultCase::LevelUp ? r.dispatch.levelUpBonus : 0;
        return profile->totalAmount - before - levelUp;
    }

    // A bonus game's prize, credited to the record as the overlay does.
    std::int64_t prized(std::int64_t prize) {
        if (!profile) return prize;
        const std::int64_t before = profile->totalAmount;
        profile->totalAmount = app::saturatingAdd(before, prize);
        app::closePendingBonus(*profile);
        return profile->totalAmount - before;
    }

    PlayerFigures figures() {
        PlayerFigures f{state.spinCount, state.bigWinFrequency, state.totalBoostTimes, state.totalScore, 0};
        if (profile) {
            f.spinCount = spinCountOf(*profile, def);
            if (!def.bigWinOutcome.empty()) f.bigWinFrequency = bigWinFrequencyIn(*profile, def);
            f.totalBoostTimes = profile->totalBoostTimes;
            f.totalScore = profile->totalScore;
        }
        f.level = levelFromScore(f.totalScore);
        return f;
    }

    // A round to its paid evaluation, through any super-spin re-spins.
    RoundResult settle() {
        RoundResult r = settleRound(def, state);
        while (r.held) {
            startRound(def, state, rng);
            r = settleRound(def, state);
        }
        return r;
    }

    // The free spins of an award, and the bonus game of a bonus hit.
    void followUp(const RoundResult& r, std::array<std::int64_t, SourceCount>& ret, Tally& t) {
        if (r.dispatch.kind == ResultCase::PickBonus) {
            ++t.bonusGames;
            ret[BonusPrizes] += prized(playBonus(r.dispatch.pickBonus));
        }
        if (r.freeSpinsAwarded) ++t.freeSpinAwards;
        while (state.freeSpins.isFreespin) {
            if (fast) {
                // A free spin without a hit only pays lines and counts one off.
                const FastSpin f = fast->freeSpin();
                ++t.freeSpinsPlayed;
                if (!f.needsCore) {
                    const std::int64_t win = f.linePay * state.lineMultiplier * state.useBoostNumber;
                    state.freeSpins = advanceFreeSpins(state.freeSpins, win).state;
                    ret[FreeSpinLines] += win;
                    continue;
                }
                if (!afterDrawnGrid(def, state, f.grid, rng).feature.empty()) ++t.superSpinsFree;
                ret[FreeSpinLines] += settle().totalWin;
                continue;
            }
            const SpinStart s = startPlayed();
            const RoundResult free = settlePlayed(s);
            if (s.started(superspin::Name)) ++t.superSpinsFree;
            ++t.freeSpinsPlayed;
            ret[FreeSpinLines] += paid(free);
        }
    }

    void record(Tally& t, std::int64_t stake, const std::array<std::int64_t, SourceCount>& ret,
                std::int64_t roundWin) {
        const double bet = static_cast<double>(totalBet(*def.data, state.lineMultiplier));
        t.spins += 1;
        t.staked += stake;
        std::int64_t total = 0;
        for (int i = 0; i < SourceCount; ++i) {
            // A source that returned nothing would add 0.0: no division for it.
            if (ret[i] == 0) continue;
            t.returned[i] += ret[i];
            const double b = static_cast<double>(ret[i]) / bet;
            t.sumSq[i] += b * b;
            total += ret[i];
        }
        if (total == 0) {
            ++t.buckets[0];
            return;
        }
        const double bets = static_cast<double>(total) / bet;
        t.totalSumSq += bets * bets;
        if (total > 0) ++t.hits;
        if (roundWin >= MegaWinBetMultiple * static_cast<std::int64_t>(bet)) ++t.megaWins;
        t.largestWin = std::max(t.largestWin, bets);
        ++t.buckets[bucketOf(bets)];
    }

    // record() for a spin that paid plain lines only: the fast path's common case.
    void recordPlain(Tally& t, std::int64_t stake, std::int64_t win) {
        t.spins += 1;
        t.staked += stake;
        t.returned[PlainLines] += win;
        if (win == 0) {
            ++t.buckets[0];
            return;
        }
        const double bets = static_cast<double>(win) * inverseBet;
        t.sumSq[PlainLines] += bets * bets;
        t.totalSumSq += bets * bets;
        ++t.hits;
        if (win >= megaWinCoins) ++t.megaWins;
        t.largestWin = std::max(t.largestWin, bets);
        ++t.buckets[bucketOf(bets)];
    }

    // Whether the round core's draw is now the steady one the fast path
    // plays: every scripted spin past, N at its cap, no first-boost gift due.
    bool steadyReached() const {
        for (const ScriptedSpin& scripted : def.scriptedSpins)
            if (scripted.spinCount >= state.spinCount) return false;
        if (state.bigWinFrequency != def.bigWinMaxFrequency) return false;
        return def.firstBoostGift.empty() || state.useBoostNumber <= 1 || state.totalBoostTimes != 0;
    }

    void preparePlainFigures(std::int64_t maxLinePay) {
        plainFactor = state.lineMultiplier * state.useBoostNumber;
        plainFigures.resize(static_cast<std::size_t>(maxLinePay) + 1);
        for (std::int64_t pay = 0; pay <= maxLinePay; ++pay) {
            const std::int64_t win = pay * plainFactor;
            const double bets = static_cast<double>(win) * inverseBet;
            plainFigures[static_cast<std::size_t>(pay)] = {
                bets, bets * bets, static_cast<std::uint32_t>(bucketOf(bets)), win >= megaWinCoins};
        }
    }

    void recordPlainPay(Tally& t, std::int64_t linePay) {
        if (plainFactor != state.lineMultiplier * state.useBoostNumber ||
            linePay >= static_cast<std::int64_t>(plainFigures.size())) [[unlikely]] {
            recordPlain(t, fast->stake(), linePay * state.lineMultiplier * state.useBoostNumber);
            return;
        }
        t.spins += 1;
        t.staked += fast->stake();
        t.returned[PlainLines] += linePay * plainFactor;
        if (linePay == 0) {
            ++t.buckets[0];
            return;
        }
        tallyPlainHit(t, plainFigures[static_cast<std::size_t>(linePay)]);
    }

    void playPaidSpin(Tally& t) {
        if (!fast) {
            if (options.wholeRounds || !playPlainCoreSpin(t)) playCoreSpin(t);
            return;
        }
        playFastSpin(t, fast->spin());
    }

    // Whether every feature of the machine is one whose draw and settle
    // playPlainCoreSpin knows to leave a plain grid alone.
    bool knownFeaturesOnly() const {
        for (const RoundFeature* f : roundFeatures())
            if (f->usedBy(def) && f->name() != expanding::Name && f->name() != superspin::Name) return false;
        return true;
    }
    bool plainCoreKnown = knownFeaturesOnly();

    // The round core's paid spin where its outcome is a plain grid that hits
    // nothing: the same draws from the same stream and the same steps of the
    // stake and settle (count, lines, score), without the round's records.
    // Any other spin is left untouched, stream included, for playCoreSpin.
    bool playPlainCoreSpin(Tally& t) {
        const RoundTerms& terms = state.terms;
        if (!plainCoreKnown || !terms.fixed || !isPaidSpin(state) || state.feature.triggered ||
            terms.lineMultiplier != state.lineMultiplier || terms.useBoostNumber != state.useBoostNumber)
            return false;
        for (const ScriptedSpin& scripted : def.scriptedSpins)
            if (scripted.spinCount == state.spinCount) return false;
        // The draws as chooseOutcome takes them, on a copy until they prove plain.
        eng::Random probe = rng;
        if (!def.bigWinOutcome.empty() && probe.uniform(1, std::max(1, static_cast<int>(state.bigWinFrequency))) == 1)
            return false;
        if (!def.firstBoostGift.empty() && state.useBoostNumber > 1 && state.totalBoostTimes == 0) return false;
        const Grid grid = drawPlainOutcome(def, probe);
        const RoundHits hits = takeHits(*def.data, grid);
        if (hits.bonusHit || hits.scatterHit || expanding::starts(def, grid) || superspin::triggers(def, grid))
            return false;
        rng.setWords(probe.words());
        state.spinCount += 1;
        // (The grid the round pays on is not kept: every round start sets it.)
        const std::int64_t win =
            totalWin(plainLines.linePaySumOf(grid), terms.lineMultiplier, terms.useBoostNumber);
        state.totalScore += scoreIncrement(terms.totalBet, levelFromScore(state.totalScore));
        t.gemsSpent += terms.useBoostNumber > 1 ? terms.useBoostNumber : 0;
        recordCorePlain(t, terms, win);
        return true;
    }

    // What record() adds for a round that paid `win` in plain lines alone,
    // per line pay at the round's multiplier: the same divisions, made once.
    std::vector<PlainFigure> coreFigures;
    std::int64_t coreFactor = 0, coreBet = 0;

    void recordCorePlain(Tally& t, const RoundTerms& terms, std::int64_t win) {
        const std::int64_t factor = terms.lineMultiplier * terms.useBoostNumber;
        if (factor != coreFactor || terms.totalBet != coreBet) {
            coreFactor = factor;
            coreBet = terms.totalBet;
            const double bet = static_cast<double>(coreBet);
            coreFigures.resize(static_cast<std::size_t>(maxPlainLinePay()) + 1);
            for (std::size_t pay = 0; pay < coreFigures.size(); ++pay) {
                const std::int64_t coins = static_cast<std::int64_t>(pay) * factor;
                const double bets = static_cast<double>(coins) / bet;
                coreFigures[pay] = {bets, bets * bets, static_cast<std::uint32_t>(bucketOf(bets)),
                                    coins >= MegaWinBetMultiple * static_cast<std::int64_t>(bet)};
            }
        }
        const std::int64_t pay = win / factor;
        if (pay * factor != win || pay >= static_cast<std::int64_t>(coreFigures.size())) [[unlikely]] {
            std::array<std::int64_t, SourceCount> ret{};
            ret[PlainLines] = win;
            record(t, terms.totalBet, ret, win);
            return;
        }
        t.spins += 1;
        t.staked += terms.totalBet;
        if (win == 0) {
            ++t.buckets[0];
            return;
        }
        t.returned[PlainLines] += win;
        tallyPlainHit(t, coreFigures[static_cast<std::size_t>(pay)]);
    }

    // A plain grid's win, from the figures worked out once per line pay.
    static void tallyPlainHit(Tally& t, const PlainFigure& f) {
        t.sumSq[PlainLines] += f.square;
        t.totalSumSq += f.square;
        ++t.hits;
        t.megaWins += f.mega;
        t.largestWin = std::max(t.largestWin, f.bets);
        ++t.buckets[f.bucket];
    }

    // The most a grid's lines can pay, in line credits.
    std::int64_t maxPlainLinePay() const {
        const MachineData& data = *def.data;
        std::int64_t most = 0;
        for (int symbol = 1; symbol <= data.symbolCount; ++symbol)
            for (int run = 2; run <= ReelCount; ++run) most = std::max<std::int64_t>(most, linePay(data, symbol, run));
        return most * static_cast<std::int64_t>(data.paylines.size());
    }

    // A spin the fast path drew: a plain one is tallied, the others go to the core.
    void playFastSpin(Tally& t, const FastSpin& f) {
        if (f.bigWin) {
            // The fast draw said "big win": the core plays it with a sure hit.
            const std::int64_t n = state.bigWinFrequency;
            state.bigWinFrequency = 1;
            playCoreSpin(t);
            state.bigWinFrequency = n;
            return;
        }
        std::array<std::int64_t, SourceCount> ret{};
        t.gemsSpent += state.useBoostNumber > 1 ? state.useBoostNumber : 0;
        if (!f.needsCore) {
            recordPlainPay(t, f.linePay);
            return;
        }
        // A hit on a plain grid: the round core settles it.
        const bool feature = !afterDrawnGrid(def, state, f.grid, rng).feature.empty();
        if (feature) ++t.superSpinsPaid;
        const RoundResult r = settle();
        ret[feature ? FeatureLines : PlainLines] = r.totalWin;
        followUp(r, ret, t);
        record(t, fast->stake(), ret, r.totalWin);
    }

    void playCoreSpin(Tally& t) {
        std::array<std::int64_t, SourceCount> ret{};
        const std::int64_t coins = profile ? profile->totalAmount : 0, gems = profile ? profile->totalGem : 0;
        const SpinStart s = startPlayed();
        const RoundResult r = settlePlayed(s);
        const std::int64_t stake = profile ? coins - profile->totalAmount : s.stake;
        t.gemsSpent += profile ? gems - profile->totalGem : s.gems;
        const bool forced = s.source == OutcomeSource::BigWin || s.source == OutcomeSource::Scripted ||
                            s.source == OutcomeSource::FirstBoostGift;
        if (s.source == OutcomeSource::BigWin) ++t.bigWins;
        if (s.started(expanding::Name)) ++t.expandingWilds;
        if (s.started(superspin::Name)) ++t.superSpinsPaid;
        const bool feature = !s.feature.empty();
        const std::int64_t win = paid(r);
        ret[feature ? FeatureLines : forced ? BigWinLines : PlainLines] = win;
        followUp(r, ret, t);
        record(t, stake, ret, win);
    }

    // `spins` paid spins, as many playPaidSpin calls: the fast path plays its
    // runs of plain spins in one loop and hands the rest over spin by spin.
    void playSpins(Tally& t, std::int64_t spins) {
        const std::int64_t gemsPerSpin = state.useBoostNumber > 1 ? state.useBoostNumber : 0;
        while (spins > 0) {
            if (!fast || options.wholeRounds || plainFactor != state.lineMultiplier * state.useBoostNumber) {
                playPaidSpin(t);
                --spins;
                continue;
            }
            PlainTally run{.sumSq = t.sumSq[PlainLines],
                           .totalSumSq = t.totalSumSq,
                           .largestWin = t.largestWin,
                           .buckets = t.buckets.data()};
            FastSpin stop;
            fast->playPlainRun(spins, plainFigures.data(), plainFactor, run, stop);
            t.spins += run.spins;
            t.staked += run.spins * fast->stake();
            t.returned[PlainLines] += run.returned;
            t.hits += run.hits;
            t.megaWins += run.megaWins;
            t.sumSq[PlainLines] = run.sumSq;
            t.totalSumSq = run.totalSumSq;
            t.largestWin = run.largestWin;
            t.gemsSpent += run.spins * gemsPerSpin;
            spins -= run.spins;
            if (stop.needsCore) {
                playFastSpin(t, stop);
                --spins;
            }
        }
    }
};

Tally playBlock(const SimOptions& options, std::int64_t spins, std::uint64_t streamSeed, PlayerFigures* end) {
    SpinPlayer player(options, streamSeed);
    std::unique_ptr<FastMachine> fast;
    if (options.fast && options.start == Start::Steady && FastMachine::supports(player.def)) {
        fast = std::make_unique<FastMachine>(options.machine, options.lineMultiplier,
                                             player.rng.next());
        player.fast = fast.get();
        player.preparePlainFigures(fast->maxLinePay());
    }
    if (options.wholeRounds && !player.fast) player.keepLedger();
    Tally t;
    player.playSpins(t, spins);
    if (end) *end = player.figures();
    return t;
}

double levelUpBonusOver(std::int64_t spins, std::int64_t bet) {
    double score = FirstRunScore;
    double bonusTotal = 0;
    std::int64_t played = 0;
    int level = levelFromScore(score);
    while (played < spins) {
        // Spins at this level until the score passes the next hundred.
        const double step = scoreIncrement(bet, level);
        const double target = ScoreToLevelRatio * level;
        std::int64_t n = static_cast<std::int64_t>(std::floor((target - score) / step)) + 1;
        n = std::max<std::int64_t>(1, std::min(n, spins - played));
        score += step * static_cast<double>(n);
        played += n;
        const int next = levelFromScore(score);
        // The rounding of the jump may leave it a spin short or over.
        if (next > level) {
            for (int l = level + 1; l <= next; ++l) bonusTotal += static_cast<double>(levelUpBonus(l));
            level = next;
        }
    }
    return bonusTotal;
}

SimResult simulate(const SimOptions& options, const std::function<void(std::int64_t, std::int64_t)>& progress) {
    const auto started = std::chrono::steady_clock::now();
    SimResult result;
    result.options = options;
    const MachineDefinition& def = definitionOf(options.machine);
    result.exact = steadyFigures(options.machine, options.lineMultiplier, options.boost, options.olvex);
    result.plainDrawRtp = plainLineRtp(options.machine);
    result.freeDrawRtp = freeSpinLineRtp(options.machine);
    if (def.pickGame.kind == PickGameKind::RiskOrTake) {
        const PickBonusParams p = pickBonusParams(def, options.lineMultiplier);
        result.olvexRule = olvexStopRule(p.miniGameMinBonus, p.miniGameMaxBonus, p.miniGameClick);
    }

    const std::int64_t blocks = (options.spins + BlockSpins - 1) / BlockSpins;
    const std::int64_t freshJobs = options.freshPlayers;
    std::vector<Tally> tallies(static_cast<std::size_t>(blocks));
    std::vector<std::array<double, FreshCheckpoints.size()>> freshRtp(static_cast<std::size_t>(freshJobs));
    std::atomic<std::int64_t> nextJob{0}, doneSpins{0};
    const std::int64_t totalJobs = blocks + freshJobs;
    const std::int64_t totalSpins = options.spins + freshJobs * FreshPlayerSpins;

    auto worker = [&] {
        for (;;) {
            const std::int64_t job = nextJob.fetch_add(1);
            if (job >= totalJobs) return;
            if (job < blocks) {
                const std::int64_t spins = std::min(BlockSpins, options.spins - job * BlockSpins);
                tallies[static_cast<std::size_t>(job)] =
                    playBlock(options, spins, blockSeed(options.seed, options.machine, MainDomain, job));
                doneSpins += spins;
            } else {
                const std::int64_t player = job - blocks;
                SimOptions fresh = options;
                fresh.start = Start::Fresh;
                fresh.fast = false;
                SpinPlayer p(fresh, blockSeed(options.seed, options.machine, FreshDomain, player));
                // With --fast, a fresh player takes the fast path once its
                // scripted spins and N's climb are behind it.
                std::unique_ptr<FastMachine> fast;
                const bool mayGoFast = options.fast && FastMachine::supports(p.def);
                if (options.wholeRounds && !mayGoFast) p.keepLedger();
                Tally t;
                std::size_t checkpoint = 0;
                std::int64_t played = 0;
                while (played < FreshPlayerSpins) {
                    if (mayGoFast && !fast && p.steadyReached()) {
                        fast = std::make_unique<FastMachine>(options.machine, options.lineMultiplier, p.rng.next());
                        p.fast = fast.get();
                        p.preparePlainFigures(fast->maxLinePay());
                    }
                    // On the fast path, whole stretches up to the next checkpoint.
                    const std::int64_t upTo =
                        checkpoint < FreshCheckpoints.size() ? FreshCheckpoints[checkpoint] : FreshPlayerSpins;
                    const std::int64_t n = fast ? upTo - played : 1;
                    p.playSpins(t, n);
                    played += n;
                    if (checkpoint < FreshCheckpoints.size() && played == FreshCheckpoints[checkpoint]) {
                        freshRtp[static_cast<std::size_t>(player)][checkpoint++] =
                            static_cast<double>(t.totalReturned()) / static_cast<double>(t.staked);
                    }
                }
                doneSpins += FreshPlayerSpins;
            }
        }
    };
    const int threads = std::max(1, options.threads);
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
    if (progress) {
        // The calling thread reports while the others work, and is woken as
        // soon as the last one ends rather than at its next report.
        std::mutex m;
        std::condition_variable ended;
        bool over = false;
        std::thread last([&] {
            worker();
            std::lock_guard lock(m);
            over = true;
            ended.notify_one();
        });
        std::unique_lock lock(m);
        while (!ended.wait_for(lock, std::chrono::milliseconds(250), [&] { return over; })) {
            lock.unlock();
            progress(doneSpins.load(), totalSpins);
            lock.lock();
        }
        lock.unlock();
        last.join();
    } else {
        worker();
    }
    for (std::thread& t : pool) t.join();

    // Merged in block order: the same figures for any thread count.
    const std::int64_t every = std::max<std::int64_t>(1, blocks / ConvergencePoints);
    for (std::int64_t b = 0; b < blocks; ++b) {
        result.tally.merge(tallies[static_cast<std::size_t>(b)]);
        if ((b + 1) % every == 0 || b + 1 == blocks) {
            result.convergenceAt.push_back(result.tally.spins);
            result.convergence.push_back(static_cast<double>(result.tally.totalReturned()) /
                                         static_cast<double>(std::max<std::int64_t>(1, result.tally.staked)));
        }
    }
    result.fresh.players = static_cast<int>(freshJobs);
    for (std::size_t c = 0; c < FreshCheckpoints.size() && freshJobs > 0; ++c) {
        double sum = 0, sq = 0;
        for (const auto& r : freshRtp) {
            sum += r[c];
            sq += r[c] * r[c];
        }
        const double n = static_cast<double>(freshJobs);
        result.fresh.meanRtp[c] = sum / n;
        result.fresh.sdRtp[c] = std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
    }
    // A round that awards free spins scores nothing: those spins are left out.
    const auto scoring = static_cast<std::int64_t>(
        std::llround(static_cast<double>(options.spins) * (1.0 - result.exact.freeSpinRate)));
    result.levelUpBonus = levelUpBonusOver(scoring, totalBet(*def.data, options.lineMultiplier));
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace sim
