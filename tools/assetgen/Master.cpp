/*
 * Brings mono sound effects to a target loudness under a peak ceiling and returns them as 16-bit
 * samples. Data flows through master: optional fades, a loudness measurement, then trial rounds of
 * gain, limiting and re-measuring, and last the conversion to integers. Both the measurement and
 * the limiter take the sample rate, so their filters and windows keep the same length in time at
 * any rate. Nothing is shared between calls; filter state lives in locals.
 */
#include "tools/assetgen/Master.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace sound {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Second-order filter in transposed direct form II, with coefficients already divided by a0. z1
// and z2 carry the history from sample to sample, so each signal needs a fresh instance and its
// samples in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
        const double y = b0 * x + z1;
        // Must come before z2 is overwritten, since it needs the previous sample's z2.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting, designed for any sample rate from the
// analogue prototype of the 48 kHz coefficients.
Biquad highShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(Pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(Pi * f0 / rate);
    const double a0 = 1 + k / q + k * k;
    // The numerator is left undivided by a0; its terms sum to zero, so a constant offset is
    // removed entirely.
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double lufs(double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); }

} // namespace

double integratedLoudness(const std::vector<double>& samples, int rate) {
    // At 48000 Hz a block is 19200 samples and a step 4800, so one second gives seven blocks,
    // starting at 0 to 28800.
    const std::size_t block = static_cast<std::size_t>(rate * 0.4), step = block / 4;
    std::vector<double> weighted(std::max(samples.size(), block), 0.0);
    Biquad shelf = highShelf(rate), pass = highPass(rate);
    for (std::size_t i = 0; i < weighted.size(); ++i)
        weighted[i] = pass.run(shelf.run(i < samples.size() ? samples[i] : 0.0));
    // Running sums of squares give each block's power at once.
    std::vector<double> sum(weighted.size() + 1, 0.0);
    for (std::size_t i = 0; i < weighted.size(); ++i) sum[i + 1] = sum[i] + weighted[i] * weighted[i];
    std::vector<double> powers;
    for (std::size_t at = 0; at + block <= weighted.size(); at += step) {
        const double p = (sum[at + block] - sum[at]) / block;
        if (p > 0 && lufs(p) > -70) powers.push_back(p);
    }
    if (powers.empty()) return -200;
    double mean = 0;
    for (double p : powers) mean += p;
    mean /= powers.size();
    // The mean is taken over powers, not decibels. Powers 0.01 and 0.0001 average 0.00505, about
    // -23.7 LUFS, so the gate is -33.7; the second block, at -40.7, drops out and the result is
    // -20.7.
    const double relativeGate = lufs(mean) - 10;
    double gated = 0;
    std::size_t count = 0;
    for (double p : powers)
        if (lufs(p) > relativeGate) gated += p, ++count;
    return count ? lufs(gated / count) : -200;
}

double integratedLoudness(const std::vector<std::int16_t>& samples, int rate) {
    std::vector<double> d(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) d[i] = samples[i] / 32768.0;
    return integratedLoudness(d, rate);
}

void limit(std::vector<double>& x, double ceiling, bool loop, int rate) {
    const std::size_t n = x.size();
    if (n == 0) return;
    const std::size_t ahead = std::max<std::size_t>(1, static_cast<std::size_t>(rate * 0.0015));
    const double release = 1 - std::exp(-1.0 / (rate * 0.08));
    auto at = [&](std::size_t i) -> std::size_t { return loop ? i % n : std::min(i, n - 1); };
    std::vector<double> wanted(n);
    // With ceiling 0.5, a sample of 0.8 wants gain 0.625 and one of 0.2 wants 1. The tiny floor
    // avoids dividing by zero on silence.
    for (std::size_t i = 0; i < n; ++i) wanted[i] = std::min(1.0, ceiling / std::max(std::abs(x[i]), 1e-12));
    // The least gain wanted over the next `ahead` samples (a sliding minimum).
    std::vector<double> hold(n);
    // Holds rising positions whose wanted gains also rise from front to back, so the front is the
    // minimum. Positions stay unwrapped past n, which keeps the expiry test right across a loop's
    // seam.
    std::deque<std::size_t> window;
    const std::size_t span = n + ahead;
    for (std::size_t j = 0; j < span; ++j) {
        const std::size_t k = j;
        while (!window.empty() && wanted[at(window.back())] >= wanted[at(k)]) window.pop_back();
        window.push_back(k);
        if (j >= ahead) {
            const std::size_t i = j - ahead;
            while (window.front() < i) window.pop_front();
            hold[i] = wanted[at(window.front())];
        }
    }
    // Falls at once, recovers slowly; a loop goes round twice so its start
    // knows its end.
    std::vector<double> gain(n);
    double g = 1;
    for (std::size_t pass = 0; pass < (loop ? 2u : 1u); ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            g = std::min(hold[i], g + (1 - g) * release);
            gain[i] = g;
        }
    // Averaged over the look-ahead: still at or below what every sample in
    // reach wanted, and without steps. Before the start a one-shot has unit
    // gain and a loop its own end.
    auto before = [&](std::size_t back, std::size_t i) { return loop ? gain[(i + n - back) % n] : 1.0; };
    double running = 0;
    for (std::size_t k = 1; k <= ahead; ++k) running += before(k, 0);
    std::vector<double> out(n);
    // running covers the gains from i - ahead to i. Each was held down by sample i's wish, so
    // their average is too.
    for (std::size_t i = 0; i < n; ++i) {
        running += gain[i];
        out[i] = x[i] * running / (ahead + 1);
        running -= i >= ahead ? gain[i - ahead] : before(ahead - i, 0);
    }
    x.swap(out);
}

std::vector<std::int16_t> master(std::vector<double> samples, double targetLufs, double ceiling, bool loop,
                                 int rate) {
    // Faded before it is measured, so the fades cost none of the loudness.
    if (!loop) {
        // A quarter of the length at most, so the two fades cannot overlap in a very short sound.
        const std::size_t fade = std::min(samples.size() / 4, static_cast<std::size_t>(rate * 0.003));
        for (std::size_t i = 0; i < fade; ++i) {
            const double f = static_cast<double>(i) / fade;
            samples[i] *= f;
            samples[samples.size() - 1 - i] *= f;
        }
    }
    const double measured = integratedLoudness(samples, rate);
    // Silence keeps 0 dB; correcting from -200 would ask for an enormous gain.
    double gainDb = measured > -150 ? targetLufs - measured : 0;
    std::vector<double> shaped;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Each round restarts from the unlimited samples, so limiting never compounds. Only gainDb
        // carries over: with a target of -16 and -17.5 reached, it rises by 1.5. After six rounds
        // the last result stands.
        shaped = samples;
        const double g = std::pow(10.0, gainDb / 20);
        for (double& v : shaped) v *= g;
        limit(shaped, ceiling, loop, rate);
        const double reached = integratedLoudness(shaped, rate);
        if (reached < -150 || std::abs(reached - targetLufs) < 0.05) break;
        gainDb += targetLufs - reached;
    }
    std::vector<std::int16_t> out(shaped.size());
    // Rounded down so that rounding a sample cannot lift it over the ceiling: 0.9 gives 29490.
    const double limitValue = std::floor(ceiling * 32767);
    for (std::size_t i = 0; i < shaped.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::round(shaped[i] * 32767), -limitValue, limitValue));
    return out;
}

double peak(const std::vector<std::int16_t>& samples) {
    int m = 0;
    // Widened to int because the magnitude of -32768 does not fit in 16 bits; that sample yields
    // exactly 1.0, and an empty sound 0.
    for (std::int16_t s : samples) m = std::max(m, std::abs(static_cast<int>(s)));
    return m / 32768.0;
}

} // namespace sound
