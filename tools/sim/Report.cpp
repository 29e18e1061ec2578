/*
 * Turns a finished simulation result into a PAR sheet as JSON, plain text or an HTML page. Small
 * helpers work out means, intervals and event rates from the tally and set them beside the exact
 * figures carried in the result. The text is written straight from the result, while the page
 * builds the JSON first and reads many of its numbers back by key, adding two inline SVG charts.
 * Nothing here changes the result, and no state is kept between calls.
 */
#include "tools/sim/Report.h"

#include "machines/RoundRules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

// The default, zero with a zero half width, is what the functions below return when there is
// nothing to average.
struct Figure {
    double value = 0;
    double halfWidth = 0;  // of the 99 % interval
};

// Total bet of one paid spin in coins, the unit that turns coin amounts into bets.
double bet(const SimResult& r) {
    return static_cast<double>(machines::totalBet(*definitionOf(r.options.machine).data, r.options.lineMultiplier));
}

// Mean return in bets of one source per paid spin, with its interval.
Figure sourceRtp(const Tally& t, int source) {
    // Without spins or stake the divisions below would be by zero, so the figure stays at zero.
    if (t.spins == 0 || t.staked == 0) return {};
    const double n = static_cast<double>(t.spins);
    const double mean = static_cast<double>(t.returned[source]) / static_cast<double>(t.staked);
    // Mean of the squares less the square of the mean, with the squares summed in bets. Four spins
    // returning 0, 0, 0 and 4 bets have mean 1 and variance 16/4 - 1 = 3. Rounding can push a tiny
    // variance below zero, and the square root would then give NaN, hence the max.
    const double var = std::max(0.0, t.sumSq[source] / n - mean * mean);
    // The variance of a mean over n spins is var / n, so four times the spins halve the interval.
    return {mean, Z99 * std::sqrt(var / n)};
}

// Uses the sum of squares of whole-spin returns. Adding up the variances of the sources would
// ignore that they can pay on the same spin and so are not independent.
Figure totalRtp(const Tally& t) {
    if (t.spins == 0 || t.staked == 0) return {};
    const double n = static_cast<double>(t.spins);
    const double mean = static_cast<double>(t.totalReturned()) / static_cast<double>(t.staked);
    const double var = std::max(0.0, t.totalSumSq / n - mean * mean);
    return {mean, Z99 * std::sqrt(var / n)};
}

// The spread of a single spin's return in bets. Unlike the intervals above it is not divided by n,
// so it settles at a value and does not shrink as the run grows.
double standardDeviation(const Tally& t) {
    if (t.spins == 0) return 0;
    const double n = static_cast<double>(t.spins);
    const double mean = static_cast<double>(t.totalReturned()) / static_cast<double>(t.staked);
    return std::sqrt(std::max(0.0, t.totalSumSq / n - mean * mean));
}

// Takes the same source index as the tally's arrays, so the exact and simulated columns of a row
// describe the same source. A source not listed here shows 0.
double exactOf(const ExactFigures& e, int source) {
    switch (source) {
    case PlainLines: return e.plainLines;
    case BigWinLines: return e.bigWin;
    case FeatureLines: return e.feature;
    case FreeSpinLines: return e.freeSpins;
    case BonusPrizes: return e.bonus;
    default: return 0;
    }
}

// The format must hold exactly one conversion for a double. Output beyond 63 characters is cut
// off, not written past the buffer.
std::string fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
// Takes a ratio, not a percentage: 0.9512 becomes 95.1200 %.
std::string pct(double v) { return fmt("%.4f %%", 100 * v); }
// 250 events in 1000 spins read as 1 in 4.0. A count of zero is caught first, since it is the
// divisor.
std::string oneIn(std::int64_t count, std::int64_t spins) {
    if (count == 0) return "never";
    return "1 in " + fmt("%.1f", static_cast<double>(spins) / static_cast<double>(count));
}
// The same wording from a rate per spin: 0.005 gives 1 in 200.0.
std::string oneInExact(double rate) { return rate > 0 ? "1 in " + fmt("%.1f", 1 / rate) : "never"; }
// Inserts commas from the right, so the positions still to come are not shifted: 1234567 becomes
// 1234,567 at i = 4 and then 1,234,567 at i = 1.
std::string grouped(std::int64_t v) {
    std::string s = std::to_string(v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
    return s;
}
const char* startName(Start s) { return s == Start::Fresh ? "fresh" : "steady"; }
const char* olvexName(OlvexStrategy s) { return s == OlvexStrategy::Optimal ? "optimal" : "take-first"; }
std::string title(MachineId id) { return std::string(definitionOf(id).data->title); }

struct Rate {
    const char* name;
    std::int64_t count;
    double exact;  // per paid spin, steady state; < 0 when not known
};

// The event rows shared by the three formats, in display order. Rows for a feature appear only
// when the machine's definition has it. An exact rate of -1 means none is known, as for the mega
// win, and differs from 0, which is a known rate of never.
std::vector<Rate> rates(const SimResult& r) {
    const Tally& t = r.tally;
    const ExactFigures& e = r.exact;
    const machines::MachineDefinition& def = definitionOf(r.options.machine);
    std::vector<Rate> out{{"free spins", t.freeSpinAwards, e.freeSpinRate}};
    if (def.hasPickBonus()) out.push_back({"bonus game", t.bonusGames, e.bonusRate});
    out.push_back({"big win", t.bigWins, e.bigWinRate});
    out.push_back({"mega win (3 x bet)", t.megaWins, -1});
    if (def.expandingWild.enabled) out.push_back({"expanding wild", t.expandingWilds, e.featureRate});
    if (def.superSpin.enabled) {
        out.push_back({"super spin (paid spins)", t.superSpinsPaid, e.featureRate});
        out.push_back({"super spin in free spins", t.superSpinsFree, e.freeSuperSpinRate});
    }
    return out;
}

} // namespace

// The key names are a contract with parSheetHtml, which reads rtp, levelUpBonus, freshProfile,
// olvexStopRule and others back from this object. Renaming a key here means changing it there too.
nlohmann::json parSheetJson(const SimResult& r) {
    const Tally& t = r.tally;
    nlohmann::json j;
    j["machine"] = machineName(r.options.machine);
    j["paylines"] = definitionOf(r.options.machine).data->paylines.size();
    j["lineMultiplier"] = r.options.lineMultiplier;
    j["totalBet"] = bet(r);
    j["boost"] = r.options.boost;
    j["start"] = startName(r.options.start);
    j["olvex"] = olvexName(r.options.olvex);
    j["spins"] = t.spins;
    j["seed"] = r.options.seed;
    j["evaluator"] = r.options.fast ? "fast" : "core";
    j["seconds"] = r.seconds;
    // The fraction is stored as a string beside its double, because a JSON number would lose the
    // exact value.
    j["drawLineRtp"] = {{"plain", {{"value", r.plainDrawRtp.toDouble()}, {"exact", r.plainDrawRtp.str()}}},
                        {"freeSpin", {{"value", r.freeDrawRtp.toDouble()}, {"exact", r.freeDrawRtp.str()}}}};
    nlohmann::json features = nlohmann::json::array();
    for (int s = 0; s < SourceCount; ++s) {
        const Figure f = sourceRtp(t, s);
        features.push_back({{"feature", sourceName(static_cast<Source>(s))},
                            {"exact", exactOf(r.exact, s)},
                            {"simulated", f.value},
                            {"interval99", f.halfWidth}});
    }
    // The total goes in as one more row after the sources, with an interval of its own and not the
    // sum of theirs.
    const Figure total = totalRtp(t);
    features.push_back({{"feature", "total"}, {"exact", r.exact.total}, {"simulated", total.value},
                        {"interval99", total.halfWidth}});
    j["rtp"] = features;
    // Level-up coins are reported outside the rtp rows. Counting at least one spin keeps the
    // divisor above zero for an empty run.
    j["levelUpBonus"] = {{"coins", r.levelUpBonus},
                         {"ofStake", r.levelUpBonus / (bet(r) * static_cast<double>(std::max<std::int64_t>(1, t.spins)))}};
    j["hitFrequency"] = t.spins ? static_cast<double>(t.hits) / static_cast<double>(t.spins) : 0;
    nlohmann::json freq = nlohmann::json::array();
    for (const Rate& rate : rates(r)) {
        // Here 0 stands for an event that did not occur, where the text formats write never.
        nlohmann::json e = {{"event", rate.name}, {"count", rate.count},
                            {"oneIn", rate.count ? static_cast<double>(t.spins) / static_cast<double>(rate.count) : 0}};
        // The key is left out when no exact rate is known; a known rate of 0 is written as 0, and
        // 0.005 as 200.
        if (rate.exact >= 0) e["exactOneIn"] = rate.exact > 0 ? 1 / rate.exact : 0;
        freq.push_back(e);
    }
    j["frequencies"] = freq;
    const double sd = standardDeviation(t);
    j["standardDeviation"] = sd;
    // The standard deviation scaled by the 90 % factor, so the index is in bets per spin and does
    // not depend on the length of the run.
    j["volatilityIndex"] = Z90 * sd;
    j["largestWinBets"] = t.largestWin;
    j["gemsPerSpin"] = t.spins ? static_cast<double>(t.gemsSpent) / static_cast<double>(t.spins) : 0;
    nlohmann::json buckets = nlohmann::json::array();
    for (std::size_t i = 0; i < t.buckets.size(); ++i)
        buckets.push_back({{"bets", bucketName(i)}, {"share", t.spins ? static_cast<double>(t.buckets[i]) / static_cast<double>(t.spins) : 0}});
    j["returnDistribution"] = buckets;
    nlohmann::json fresh = {{"players", r.fresh.players}};
    nlohmann::json points = nlohmann::json::array();
    // With no players the list stays empty, which also avoids dividing by the square root of zero.
    for (std::size_t c = 0; c < FreshCheckpoints.size() && r.fresh.players > 0; ++c)
        points.push_back({{"spins", FreshCheckpoints[c]}, {"rtp", r.fresh.meanRtp[c]},
                          {"interval99", Z99 * r.fresh.sdRtp[c] / std::sqrt(static_cast<double>(r.fresh.players))}});
    fresh["firstSpins"] = points;
    j["freshProfile"] = fresh;
    if (definitionOf(r.options.machine).pickGame.kind == machines::PickGameKind::RiskOrTake) {
        nlohmann::json thresholds = nlohmann::json::array();
        // The index into takeAt is the number of risks left. Entry 0 is not listed, and stopping
        // at 1 keeps the unsigned k from wrapping below zero. Thresholds are rounded up to the
        // smallest whole offer that reaches them, so 120.3 becomes 121.
        for (std::size_t k = r.olvexRule.takeAt.size() - 1; k >= 1; --k)
            thresholds.push_back({{"risksLeft", k}, {"takeAtLeast", std::ceil(r.olvexRule.takeAt[k])}});
        j["olvexStopRule"] = {{"thresholds", thresholds},
                              {"bonusValueTakeFirst", r.olvexRule.takeFirstValue},
                              {"bonusValueOptimal", r.olvexRule.optimalValue}};
    }
    nlohmann::json conv = nlohmann::json::array();
    // The two vectors run in parallel: convergenceAt holds the spin count at which the RTP of the
    // same index was taken.
    for (std::size_t i = 0; i < r.convergence.size(); ++i) conv.push_back({r.convergenceAt[i], r.convergence[i]});
    j["convergence"] = conv;
    return j;
}

// Formats straight from the result with the same helpers as the JSON, so a figure added to one has
// to be added to the other by hand.
std::string parSheetText(const SimResult& r) {
    const Tally& t = r.tally;
    std::ostringstream o;
    const machines::MachineData& data = *definitionOf(r.options.machine).data;
    o << "PAR sheet: " << title(r.options.machine) << " (" << data.paylines.size() << " lines)\n";
    o << "  line multiplier " << grouped(r.options.lineMultiplier) << ", total bet " << grouped(static_cast<std::int64_t>(bet(r)))
      << ", boost " << r.options.boost << ", start " << startName(r.options.start);
    if (definitionOf(r.options.machine).pickGame.kind == machines::PickGameKind::RiskOrTake) o << ", bonus " << olvexName(r.options.olvex);
    o << "\n  " << grouped(t.spins) << " paid spins, seed " << r.options.seed << ", "
      << (r.options.fast ? "fast evaluator" : "round core") << (r.options.wholeRounds ? ", whole rounds" : "") << ", " << fmt("%.1f", r.seconds) << " s\n\n";
    o << "  Line RTP of the draws (exact): plain " << pct(r.plainDrawRtp.toDouble()) << " = " << r.plainDrawRtp.str()
      << "\n                                 free spin " << pct(r.freeDrawRtp.toDouble()) << " = "
      << r.freeDrawRtp.str() << "\n\n";
    // One buffer is reused for the table rows. The header goes through the same column widths as
    // the rows below, and its percent sign is safe from being read as a conversion because it is
    // an argument, not part of the format.
    char line[160];
    std::snprintf(line, sizeof line, "  %-30s %12s %12s %12s\n", "RTP by feature", "exact", "simulated", "99% +/-");
    o << line;
    for (int s = 0; s < SourceCount; ++s) {
        const Figure f = sourceRtp(t, s);
        std::snprintf(line, sizeof line, "  %-30s %12s %12s %12s\n", sourceName(static_cast<Source>(s)),
                      pct(exactOf(r.exact, s)).c_str(), pct(f.value).c_str(), pct(f.halfWidth).c_str());
        o << line;
    }
    const Figure total = totalRtp(t);
    std::snprintf(line, sizeof line, "  %-30s %12s %12s %12s\n", "total", pct(r.exact.total).c_str(),
                  pct(total.value).c_str(), pct(total.halfWidth).c_str());
    o << line;
    if (r.options.start == Start::Fresh) o << "  (exact figures are those of the steady state)\n";
    // The stake of the whole run in coins, taken as at least one spin so that the share below can
    // be divided out.
    const double stake = bet(r) * static_cast<double>(std::max<std::int64_t>(1, t.spins));
    o << "  level-up bonus, apart: " << grouped(static_cast<std::int64_t>(r.levelUpBonus)) << " coins over "
      << grouped(t.spins) << " spins = " << pct(r.levelUpBonus / stake) << " of the stake\n\n";
    o << "  Hit frequency: " << pct(t.spins ? static_cast<double>(t.hits) / static_cast<double>(t.spins) : 0) << " ("
      << oneIn(t.hits, t.spins) << ")\n";
    for (const Rate& rate : rates(r)) {
        // The newline is left off so that the exact rate can follow on the same row when one is
        // known.
        std::snprintf(line, sizeof line, "  %-28s %-18s", rate.name, oneIn(rate.count, t.spins).c_str());
        o << line;
        if (rate.exact >= 0) o << "exact " << oneInExact(rate.exact);
        o << "\n";
    }
    const double sd = standardDeviation(t);
    o << "  Standard deviation: " << fmt("%.3f", sd) << " bets; volatility index (90 %): " << fmt("%.3f", Z90 * sd)
      << "\n  Largest win: " << fmt("%.1f", t.largestWin) << " bets\n";
    if (r.options.boost > 1)
        o << "  Gems: " << fmt("%.3f", t.spins ? static_cast<double>(t.gemsSpent) / static_cast<double>(t.spins) : 0)
          << " per paid spin\n";
    o << "\n  Round returns (bets)   share of paid spins\n";
    for (std::size_t i = 0; i < t.buckets.size(); ++i) {
        std::snprintf(line, sizeof line, "    %-18s %12s\n", bucketName(i).c_str(),
                      pct(t.spins ? static_cast<double>(t.buckets[i]) / static_cast<double>(t.spins) : 0).c_str());
        o << line;
    }
    // The interval divides by the square root of the number of players, so the block needs at
    // least one.
    if (r.fresh.players > 0) {
        o << "\n  A fresh profile (" << r.fresh.players << " players), RTP over its first spins:\n";
        for (std::size_t c = 0; c < FreshCheckpoints.size(); ++c) {
            std::snprintf(line, sizeof line, "    %-8s %12s  +/- %s\n", grouped(FreshCheckpoints[c]).c_str(),
                          pct(r.fresh.meanRtp[c]).c_str(),
                          pct(Z99 * r.fresh.sdRtp[c] / std::sqrt(static_cast<double>(r.fresh.players))).c_str());
            o << line;
        }
    }
    if (definitionOf(r.options.machine).pickGame.kind == machines::PickGameKind::RiskOrTake) {
        o << "\n  Olvex risk game, optimal stop rule:";
        // Same order and rounding as the thresholds in the JSON: most risks left first, down to 1,
        // each rounded up to whole coins.
        for (std::size_t k = r.olvexRule.takeAt.size() - 1; k >= 1; --k)
            o << "\n    with " << k << " risk" << (k > 1 ? "s" : "") << " left take an offer of at least "
              << grouped(static_cast<std::int64_t>(std::ceil(r.olvexRule.takeAt[k])));
        o << "\n    bonus value: take-first " << fmt("%.1f", r.olvexRule.takeFirstValue) << " coins ("
          << fmt("%.3f", r.olvexRule.takeFirstValue / bet(r)) << " bets), optimal "
          << fmt("%.1f", r.olvexRule.optimalValue) << " coins (" << fmt("%.3f", r.olvexRule.optimalValue / bet(r))
          << " bets)\n";
    }
    o << "\n";
    return o.str();
}

namespace {

// Replaces the characters that would be read as markup in element text. Quotes pass through
// unchanged, so the result belongs between tags, not inside an attribute value.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

// Draws one bar per return bucket. The plot area runs from y = 10 at the top to the baseline at y
// = 180, and bar heights follow the logarithm of the share, not the share itself.
std::string histogramSvg(const Tally& t) {
    const double w = 560, h = 220, left = 50, bottom = 40, top = 10;
    const std::size_t n = t.buckets.size();
    // The 500 units left after the margins are split evenly: 10 buckets would get 50 each, of
    // which 46 are painted and 4 are gap.
    const double barW = (w - left - 10) / static_cast<double>(n);
    std::ostringstream s;
    s << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "' viewBox='0 0 " << w << ' ' << h
      << "'><rect width='100%' height='100%' fill='#fff'/>";
    // Shares on a log scale, so the rare big returns still show.
    const double floor = 1e-7;
    // Maps a share of 1 to the top and 1e-7 or less to the baseline. A share of 0.001 has
    // logarithm -3, so it sits 3/7 of the way down, at about y = 82.9. Raising the share to the
    // floor first keeps log10 away from zero.
    auto y = [&](double share) {
        const double v = std::log10(std::max(share, floor));
        return top + (h - bottom - top) * (v / std::log10(floor));
    };
    // One grid line per power of ten from 1 down to 1e-7, placed by the same mapping as the bars.
    // The lower end has to match the floor above, or lines would pile up on the baseline or fall
    // short of it.
    for (int e = 0; e >= -7; --e) {
        const double yy = y(std::pow(10.0, e));
        s << "<line x1='" << left << "' y1='" << yy << "' x2='" << w - 10 << "' y2='" << yy << "' stroke='#ddd'/>"
          << "<text x='" << left - 4 << "' y='" << yy + 4 << "' font-size='10' text-anchor='end'>1e" << e << "</text>";
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double share = t.spins ? static_cast<double>(t.buckets[i]) / static_cast<double>(t.spins) : 0;
        // An empty bucket starts at the baseline and so has height 0, but its label is still
        // drawn.
        const double barTop = share > 0 ? y(share) : h - bottom;
        const double x = left + static_cast<double>(i) * barW;
        // SVG measures y downwards from the top, so the bar hangs from barTop and its height is
        // the baseline less barTop.
        s << "<rect x='" << x + 2 << "' y='" << barTop << "' width='" << barW - 4 << "' height='" << (h - bottom) - barTop
          << "' fill='#c0392b'/><text x='" << x + barW / 2 << "' y='" << h - bottom + 14
          << "' font-size='9' text-anchor='middle'>" << escape(bucketName(i)) << "</text>";
    }
    s << "<text x='" << w / 2 << "' y='" << h - 6 << "' font-size='11' text-anchor='middle'>round return in bets "
      << "(share of paid spins, log scale)</text></svg>";
    return s.str();
}

// Plots the running RTP against paid spins, with the exact total as a dashed line. Without
// convergence points only the empty frame is returned, since the scales need a last point to work
// from.
std::string convergenceSvg(const SimResult& r) {
    const double w = 560, h = 220, left = 60, bottom = 30, top = 10;
    std::ostringstream s;
    s << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "' viewBox='0 0 " << w << ' ' << h
      << "'><rect width='100%' height='100%' fill='#fff'/>";
    if (!r.convergence.empty()) {
        // Starting the range at the exact total keeps the dashed line in view even when the
        // simulated points lie well to one side of it. With 40 points the loop begins at index 10.
        double lo = r.exact.total, hi = r.exact.total;
        // The first points of a run swing widely: scale to the last three quarters.
        for (std::size_t i = r.convergence.size() / 4; i < r.convergence.size(); ++i) {
            lo = std::min(lo, r.convergence[i]);
            hi = std::max(hi, r.convergence[i]);
        }
        // Leaves a margin of a fifth of the range: 0.94 to 0.96 is widened by 0.004 at both ends.
        // The minimum keeps hi above lo when the points coincide, as py divides by their
        // difference.
        const double pad = std::max(1e-4, (hi - lo) * 0.2);
        lo -= pad;
        hi += pad;
        // The last point sets the horizontal scale and lands on the right edge, so the spin counts
        // must be in rising order.
        const double spins = static_cast<double>(r.convergenceAt.back());
        auto px = [&](double at) { return left + (w - left - 10) * at / spins; };
        // Puts hi at y = 10 and lo at y = 190. Early points outside the range are clamped and run
        // along the edge instead of leaving the chart.
        auto py = [&](double v) { return top + (h - top - bottom) * (1 - (std::clamp(v, lo, hi) - lo) / (hi - lo)); };
        s << "<line x1='" << left << "' y1='" << py(r.exact.total) << "' x2='" << w - 10 << "' y2='" << py(r.exact.total)
          << "' stroke='#2980b9' stroke-dasharray='4 3'/><text x='" << w - 12 << "' y='" << py(r.exact.total) + 14
          << "' font-size='10' text-anchor='end' fill='#2980b9'>exact " << pct(r.exact.total) << "</text>";
        s << "<polyline fill='none' stroke='#c0392b' stroke-width='1.5' points='";
        for (std::size_t i = 0; i < r.convergence.size(); ++i)
            s << px(static_cast<double>(r.convergenceAt[i])) << ',' << py(r.convergence[i]) << ' ';
        s << "'/>";
        // Labels the bottom, middle and top of the padded range, not round percentages.
        for (double v : {lo, (lo + hi) / 2, hi})
            s << "<text x='" << left - 4 << "' y='" << py(v) + 4 << "' font-size='10' text-anchor='end'>" << pct(v)
              << "</text>";
        s << "<text x='" << w / 2 << "' y='" << h - 8 << "' font-size='11' text-anchor='middle'>RTP after "
          << grouped(static_cast<std::int64_t>(spins)) << " paid spins</text>";
    }
    s << "</svg>";
    return s.str();
}

} // namespace

// Builds one page with a section per result, in the order given. Styles and charts are written
// inline, so the page can be opened on its own.
std::string parSheetHtml(const std::vector<SimResult>& results) {
    std::ostringstream o;
    o << "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Morvane Casino PAR sheets</title><style>"
         "body{font-family:sans-serif;margin:24px;color:#222;background:#f6f3ee}"
         "section{background:#fff;border-radius:8px;padding:16px 24px;margin-bottom:24px;box-shadow:0 1px 4px #0002}"
         "table{border-collapse:collapse;margin:8px 0 16px}td,th{padding:3px 10px;text-align:right;border-bottom:1px solid #eee}"
         "td:first-child,th:first-child{text-align:left}h2{margin-top:0}.charts{display:flex;flex-wrap:wrap;gap:16px}"
         "</style></head><body><h1>Morvane Casino PAR sheets</h1>";
    for (const SimResult& r : results) {
        // Most table figures are read back from this object, so they agree with the JSON output.
        // The getters throw if a key is absent or has another type.
        const nlohmann::json j = parSheetJson(r);
        const Tally& t = r.tally;
        o << "<section><h2>" << title(r.options.machine) << "</h2><p>" << j["paylines"].get<int>() << " lines, line multiplier "
          << grouped(r.options.lineMultiplier) << ", total bet " << grouped(static_cast<std::int64_t>(bet(r))) << ", boost "
          << r.options.boost << ", start " << startName(r.options.start) << ", " << grouped(t.spins)
          << " paid spins, seed " << r.options.seed << ".</p>";
        o << "<table><tr><th>RTP by feature</th><th>exact</th><th>simulated</th><th>99 % ±</th></tr>";
        for (const auto& f : j["rtp"])
            o << "<tr><td>" << escape(f["feature"].get<std::string>()) << "</td><td>" << pct(f["exact"].get<double>())
              << "</td><td>" << pct(f["simulated"].get<double>()) << "</td><td>" << pct(f["interval99"].get<double>())
              << "</td></tr>";
        o << "</table><table><tr><th>Frequency</th><th>simulated</th><th>exact</th></tr><tr><td>hit</td><td>"
          << oneIn(t.hits, t.spins) << "</td><td></td></tr>";
        // The exact cell stays blank when no exact rate is known, as the key is left out in the
        // JSON.
        for (const Rate& rate : rates(r))
            o << "<tr><td>" << escape(rate.name) << "</td><td>" << oneIn(rate.count, t.spins) << "</td><td>"
              << (rate.exact >= 0 ? oneInExact(rate.exact) : "") << "</td></tr>";
        o << "</table><p>Standard deviation " << fmt("%.3f", j["standardDeviation"].get<double>())
          << " bets, volatility index " << fmt("%.3f", j["volatilityIndex"].get<double>()) << ", largest win "
          << fmt("%.1f", t.largestWin) << " bets, level-up bonus apart "
          << pct(j["levelUpBonus"]["ofStake"].get<double>()) << " of the stake.</p>";
        // Same condition under which the JSON fills firstSpins, so the table is not shown with a
        // heading and no rows.
        if (r.fresh.players > 0) {
            o << "<table><tr><th>Fresh profile, first spins</th><th>RTP</th><th>99 % ±</th></tr>";
            for (const auto& p : j["freshProfile"]["firstSpins"])
                o << "<tr><td>" << grouped(p["spins"].get<std::int64_t>()) << "</td><td>" << pct(p["rtp"].get<double>())
                  << "</td><td>" << pct(p["interval99"].get<double>()) << "</td></tr>";
            o << "</table>";
        }
        // Must match the condition in parSheetJson, because olvexStopRule exists only for this
        // kind of pick game. Its thresholds are already rounded up there, so the cast to an
        // integer drops no fraction.
        if (definitionOf(r.options.machine).pickGame.kind == machines::PickGameKind::RiskOrTake) {
            o << "<table><tr><th>Risk game, risks left</th><th>take an offer of at least</th></tr>";
            for (const auto& th : j["olvexStopRule"]["thresholds"])
                o << "<tr><td>" << th["risksLeft"].get<int>() << "</td><td>"
                  << grouped(static_cast<std::int64_t>(th["takeAtLeast"].get<double>())) << "</td></tr>";
            o << "</table><p>Bonus value: take-first " << fmt("%.1f", r.olvexRule.takeFirstValue) << " coins, optimal "
              << fmt("%.1f", r.olvexRule.optimalValue) << " coins.</p>";
        }
        o << "<div class='charts'>" << histogramSvg(t) << convergenceSvg(r) << "</div></section>";
    }
    o << "</body></html>\n";
    return o.str();
}

} // namespace sim
