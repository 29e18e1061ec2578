/*
 * Turns short texts into the notes of a Score. A Harmony parses chord symbols into bars of chords;
 * the Writer's bass, chords and arpeggio ask it which chord sounds at a beat, reduce that chord to
 * pitch classes and pick keys from them, while pad walks the bars itself and melody needs only the
 * key. Every velocity passes through the Writer's one seed, so the order of calls matters: adding
 * or moving a part changes the velocities of the parts after it, though not their pitches or
 * times.
 */
#include "tools/assetgen/Compose.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace sound::compose {

namespace {

constexpr int MajorSteps[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int MinorSteps[7] = {0, 2, 3, 5, 7, 8, 10};

// Rounds down instead of towards zero, for positive `b`: floorDiv(-1, 7) is -1 where plain
// division gives 0. Degrees below the tonic depend on it.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Nearest key of pitch class `pc` to `centre`.
int nearest(int pc, int centre) {
    int k = centre - ((centre - pc) % 12 + 12) % 12;
    // So far `k` is at or below `centre`; when it is more than six semitones off, the octave above
    // is closer. Pitch class 0 about 67 gives 60 first, then 72. A tie of six stays below.
    if (centre - k > 6) k += 12;
    return k;
}

} // namespace

// Degree 0 has index -1, so octave -1 and step 6: one semitone under the tonic in major, two in
// minor.
int Key::degree(int d) const {
    const int index = d - 1;
    const int octave = floorDiv(index, 7);
    const int step = index - octave * 7;
    return tonic + 12 * octave + (mode == Mode::Major ? MajorSteps : MinorSteps)[step];
}

std::vector<int> Chord::pitchClasses(const Key& key) const {
    std::vector<int> pcs;
    for (int k = 0; k < (seventh ? 4 : 3); ++k) {
        int note = key.degree(degree + 2 * k);
        // Raises only a third that is three semitones wide, so the flag leaves a chord that is
        // already major alone. Degree 5 over tonic 57 in minor: 64, 67, 71 becomes 64, 68, 71.
        if (k == 1 && majorThird && ((note - key.degree(degree)) % 12 + 12) % 12 == 3) ++note;
        pcs.push_back((note % 12 + 12) % 12);
    }
    return pcs;
}

int Chord::root(const Key& key) const { return (key.degree(degree) % 12 + 12) % 12; }

Harmony::Harmony(Key k, double beats, std::initializer_list<std::string_view> symbols) : key(k), beatsPerBar(beats) {
    for (std::string_view bar : symbols) {
        std::vector<Chord> chords;
        std::size_t start = 0;
        // The `<=` gives even an empty bar text one chord, so no bar built here is without parts;
        // at() and pad() divide by their number.
        while (start <= bar.size()) {
            const std::size_t end = std::min(bar.find('|', start), bar.size());
            const std::string_view s = bar.substr(start, end - start);
            Chord c;
            c.degree = std::atoi(std::string(s).c_str());
            c.majorThird = s.find('M') != std::string_view::npos;
            c.seventh = s.find(":7") != std::string_view::npos;
            chords.push_back(c);
            start = end + 1;
        }
        bars.push_back(chords);
    }
}

// Needs at least one bar. With four bars of 4 beats, beat 18 wraps to 2; a first bar "1|5" then
// gives 2 / (4 / 2) = 1, the second chord. The min calls keep rounding at the end of a bar from
// running past the last index.
const Chord& Harmony::at(double beat) const {
    const double total = beats();
    double b = std::fmod(beat, total);
    if (b < 0) b += total;
    const int bar = std::min(barCount() - 1, static_cast<int>(b / beatsPerBar));
    const auto& parts = bars[bar];
    const double inBar = b - bar * beatsPerBar;
    const int part = std::min(static_cast<int>(parts.size()) - 1,
                              static_cast<int>(inBar / (beatsPerBar / parts.size())));
    return parts[part];
}

int Writer::vary(int velocity, int amount) {
    seed = seed * 1103515245u + 12345u;
    const int offset = static_cast<int>((seed >> 16) % (2 * amount + 1)) - amount;
    return std::clamp(velocity + offset, 1, 127);
}

void Writer::melody(int channel, double from, double stepBeats, std::string_view text, int octaveShift,
                    int velocity, double legato) {
    std::istringstream in{std::string(text)};
    double at = from;
    for (std::string token; in >> token;) {
        const auto colon = token.find(':');
        if (colon == std::string::npos) throw std::invalid_argument("melody token without length: " + token);
        const double length = std::atof(token.c_str() + colon + 1) * stepBeats;
        const std::string pitch = token.substr(0, colon);
        if (pitch != "r") {
            int key = harmony.key.degree(std::atoi(pitch.c_str())) + 12 * octaveShift;
            if (pitch.back() == '#') ++key;
            if (pitch.back() == 'b') --key;
            // The first note of a beat speaks a little louder.
            const bool onBeat = std::abs(at - std::round(at)) < 1e-9;
            score.add(channel, at, length * legato, key, vary(velocity + (onBeat ? 6 : 0)));
        }
        at += length;
    }
}

namespace {
// Calls `hit(step, length)` for every sounding step of `pattern`, each
// lasting until the next sounding step (held by '-').
template <class F> void eachStep(std::string_view pattern, F hit) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Held steps are passed over here, having been counted by the step they prolong; a '-'
        // after a rest prolongs nothing. "R--.F-" calls `hit` for steps 0 and 4 with lengths 3 and
        // 2.
        if (pattern[i] == '-' || pattern[i] == '.' || pattern[i] == ' ') continue;
        std::size_t j = i + 1;
        while (j < pattern.size() && pattern[j] == '-') ++j;
        hit(i, static_cast<double>(j - i), pattern[i]);
    }
}
} // namespace

void Writer::drums(int key, double stepBeats, std::string_view pattern, int velocity, int fromBar, int toBar,
                   double length) {
    const int last = toBar < 0 ? harmony.barCount() : toBar;
    for (int bar = fromBar; bar < last; ++bar)
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c != 'X' && c != 'x' && c != 'o') continue;
            const int v = c == 'X' ? velocity + 20 : c == 'x' ? velocity : velocity - 30;
            score.add(DrumChannel, bar * harmony.beatsPerBar + i * stepBeats, length, key, vary(v));
        }
}

void Writer::bass(int channel, double stepBeats, std::string_view pattern, int octave, int velocity, int fromBar,
                  int toBar) {
    const int last = toBar < 0 ? harmony.barCount() : toBar;
    const int base = 12 * (octave + 1);  // C of `octave`
    for (int bar = fromBar; bar < last; ++bar)
        eachStep(pattern, [&](std::size_t step, double steps, char c) {
            const double at = bar * harmony.beatsPerBar + step * stepBeats;
            // The small push keeps a step that falls on a chord change from being rounded into the
            // chord before.
            const Chord& chord = harmony.at(at + 1e-6);
            const auto pcs = chord.pitchClasses(harmony.key);
            int key = base + pcs[0];
            if (c == 'F') key = base + pcs[0] + ((pcs[2] - pcs[0] + 12) % 12);
            else if (c == 'T') key = base + pcs[0] + ((pcs[1] - pcs[0] + 12) % 12);
            else if (c == 'O') key = base + pcs[0] + 12;
            else if (c == 'A') {
                // The target is the first chord of the next bar, even if this bar still changes
                // chord; after the last bar at() wraps to the first. From 36 towards a root of 5,
                // nearest gives 41, so 40 is played.
                const Chord& next = harmony.at((bar + 1) * harmony.beatsPerBar + 1e-6);
                key = nearest(next.root(harmony.key), base + pcs[0]) - 1;
            }
            score.add(channel, at, steps * stepBeats * 0.9, key, vary(velocity));
        });
}

void Writer::chords(int channel, double stepBeats, std::string_view pattern, int centre, int velocity, int fromBar,
                    int toBar, int voices) {
    const int last = toBar < 0 ? harmony.barCount() : toBar;
    for (int bar = fromBar; bar < last; ++bar)
        eachStep(pattern, [&](std::size_t step, double steps, char c) {
            const double at = bar * harmony.beatsPerBar + step * stepBeats;
            // Each tone goes to its own nearest key, so `centre` decides the inversion: pitch
            // classes 0, 4, 7 about 60 give 60, 64, 55. With three voices a seventh chord loses
            // its seventh, which comes last.
            const auto pcs = harmony.at(at + 1e-6).pitchClasses(harmony.key);
            const int v = c == 'X' ? velocity + 12 : velocity;
            for (int k = 0; k < std::min<int>(voices, pcs.size()); ++k)
                score.add(channel, at, steps * stepBeats * 0.9, nearest(pcs[k], centre), vary(v, 4));
        });
}

void Writer::arpeggio(int channel, double stepBeats, std::string_view pattern, int low, int velocity, int fromBar,
                      int toBar) {
    const int last = toBar < 0 ? harmony.barCount() : toBar;
    for (int bar = fromBar; bar < last; ++bar) {
        int up = 0, down = 0;
        eachStep(pattern, [&](std::size_t step, double steps, char c) {
            const double at = bar * harmony.beatsPerBar + step * stepBeats;
            const auto pcs = harmony.at(at + 1e-6).pitchClasses(harmony.key);
            // The chord's tones from `low` up over two octaves.
            std::vector<int> tones;
            // Two octaves hold each pitch class twice: six tones for a triad, eight for a seventh
            // chord, so `n` is never 0. `low` must not be negative, or k % 12 would be negative
            // too and match nothing.
            for (int k = low; k < low + 24; ++k)
                if (std::find(pcs.begin(), pcs.end(), k % 12) != pcs.end()) tones.push_back(k);
            const int n = static_cast<int>(tones.size());
            const int key = c == 'd' ? tones[(n - 1 - down++ % n + n) % n] : tones[up++ % n];
            score.add(channel, at, steps * stepBeats * 0.95, key, vary(velocity));
        });
    }
}

void Writer::pad(int channel, int centre, int velocity, int fromBar, int toBar, int voices) {
    const int last = toBar < 0 ? harmony.barCount() : toBar;
    for (int bar = fromBar; bar < last; ++bar) {
        // Indexes the bars directly, so `toBar` must not exceed barCount(); the parts that go
        // through at() would wrap instead.
        const auto& parts = harmony.bars[bar];
        const double part = harmony.beatsPerBar / parts.size();
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const auto pcs = parts[p].pitchClasses(harmony.key);
            for (int k = 0; k < std::min<int>(voices, pcs.size()); ++k)
                score.add(channel, bar * harmony.beatsPerBar + p * part, part * 0.98, nearest(pcs[k], centre),
                          vary(velocity, 3));
        }
    }
}

} // namespace sound::compose
