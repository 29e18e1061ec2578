#include "tools/assetgen/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace sound {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double FreeSpinLoopSeconds = 6.0;  // 12 beats at 120 per minute
constexpr double LobbyLoopSeconds = 8.0;     // 12 beats at 90 per minute
// Peak levels: effects at 0.7; what plays on every spin or under the play
// (reel sound, line chime, music) quieter, so it does not tire.
constexpr double EffectPeak = 0.7;
constexpr double FrequentPeak = 0.5;
constexpr double MusicPeak = 0.42;

using Buffer = std::vector<double>;

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Rounds a frequency to a whole number of cycles in `seconds`, so a tone held
// through a loop meets itself at the seam.
double cyclesIn(double frequency, double seconds) { return std::round(frequency * seconds) / seconds; }

Buffer silence(double seconds) { return Buffer(static_cast<std::size_t>(std::lround(seconds * SampleRate)), 0.0); }

// Deterministic white noise.
struct Noise {
    std::uint32_t state = 22222;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }
};

// Adds a note: partials (harmonic number, relative level) under an envelope
// of attack and exponential decay, cut to zero with a short release before
// `length` so it never spills past its slot.
void addNote(Buffer& b, double start, double length, double frequency, double level,
             std::initializer_list<std::pair<double, double>> partials, double attack = 0.005,
             double decay = 0.4) {
    const std::size_t from = static_cast<std::size_t>(start * SampleRate);
    const std::size_t count = static_cast<std::size_t>(length * SampleRate);
    const double release = std::min(0.03, length * 0.3);
    for (std::size_t i = 0; i < count && from + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        if (t > length - release) env *= std::max(0.0, (length - t) / release);
        double v = 0;
        for (auto [harmonic, amp] : partials) v += amp * std::sin(2 * Pi * frequency * harmonic * t);
        b[from + i] += level * env * v;
    }
}

// A bell: slightly inharmonic partials, long decay.
void bell(Buffer& b, double start, double length, double frequency, double level) {
    addNote(b, start, length, frequency, level, {{1, 1.0}, {2.01, 0.45}, {3.0, 0.2}, {4.2, 0.12}, {5.4, 0.05}},
            0.002, length * 0.35);
}

// A soft plucked tone.
void pluck(Buffer& b, double start, double length, double frequency, double level) {
    addNote(b, start, length, frequency, level, {{1, 1.0}, {2, 0.35}, {3, 0.15}, {4, 0.06}}, 0.003, length * 0.3);
}

// A brassy tone for the fanfare.
void brass(Buffer& b, double start, double length, double frequency, double level) {
    addNote(b, start, length, frequency, level,
            {{1, 1.0}, {2, 0.6}, {3, 0.45}, {4, 0.3}, {5, 0.2}, {6, 0.12}, {7, 0.07}}, 0.03, length * 1.5);
}

// A sustained pad held over the whole loop: whole cycles, gentle tremolo of
// a whole number of periods too.
void loopPad(Buffer& b, double seconds, std::initializer_list<int> notes, double level) {
    for (int n : notes) {
        const double f = cyclesIn(midi(n), seconds);
        const double f2 = cyclesIn(midi(n) * 1.003, seconds);  // a slow chorus
        const double trem = 2.0 / seconds;
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            const double amp = 0.75 + 0.25 * std::sin(2 * Pi * trem * t);
            b[i] += level * amp * (0.6 * std::sin(2 * Pi * f * t) + 0.4 * std::sin(2 * Pi * f2 * t) +
                                   0.12 * std::sin(2 * Pi * 2 * f * t));
        }
    }
}

// Band-limited noise through a one-pole low-pass whose cutoff follows `sweep`.
void whoosh(Buffer& b, double start, double length, double level, const std::function<double(double)>& sweep) {
    Noise noise;
    double y = 0;
    const std::size_t from = static_cast<std::size_t>(start * SampleRate);
    const std::size_t count = static_cast<std::size_t>(length * SampleRate);
    for (std::size_t i = 0; i < count && from + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / length / SampleRate;
        const double cutoff = sweep(t);
        const double a = 1 - std::exp(-2 * Pi * cutoff / SampleRate);
        y += a * (noise.next() - y);
        const double env = std::sin(Pi * t);
        b[from + i] += level * env * env * y;
    }
}

// Scales to the common peak level and converts. One-shot sounds get short
// fades at both ends; loops are continuous across the seam by construction
// (they start at zero phase and end one sample before it), so they get none.
std::vector<std::int16_t> finish(Buffer b, double peakLevel, bool loop = false) {
    double peak = 0;
    for (double v : b) peak = std::max(peak, std::abs(v));
    const double gain = peak > 0 ? peakLevel / peak : 0;
    const std::size_t fade = loop ? 0 : std::min<std::size_t>(b.size() / 4, 64);
    for (std::size_t i = 0; i < fade; ++i) {
        const double f = static_cast<double>(i) / fade;
        b[i] *= f;
        b[b.size() - 1 - i] *= f;
    }
    std::vector<std::int16_t> out(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i] * gain, -1.0, 1.0) * 32767));
    return out;
}

// ---- The sounds -----------------------------------------------------------------

Buffer spinSound() {
    // Reel whirr with soft ticks, and a thunk as each reel of the base
    // machine settles (about 867, 1700, 2533, 3367 and 4200 ms).
    Buffer b = silence(4.35);
    whoosh(b, 0, 4.3, 0.25, [](double t) { return 300 + 500 * std::sin(Pi * t); });
    for (int i = 0; i < 50; ++i) {
        const double t = i / 12.0;
        if (t > 4.15) break;
        addNote(b, t, 0.03, 1800 + (i % 2) * 300, 0.12 * (1 - t / 5), {{1, 1.0}, {1.5, 0.5}}, 0.001, 0.006);
    }
    const double stops[] = {0.867, 1.7, 2.533, 3.367, 4.2};
    for (int i = 0; i < 5; ++i) {
        addNote(b, stops[i] - 0.02, 0.14, 90, 0.5, {{1, 1.0}, {2, 0.4}}, 0.002, 0.04);
        pluck(b, stops[i] - 0.02, 0.12, midi(72 + i * 2), 0.15);
    }
    return b;
}

Buffer freeSpinMusic() {
    // A bright, bouncy loop in C major: pads plus a plucked arpeggio, twelve
    // beats at 120 per minute.
    const double L = FreeSpinLoopSeconds, beat = 0.5;
    Buffer b = silence(L);
    loopPad(b, L, {48, 55, 64}, 0.05);
    const int chords[3][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {55, 59, 62, 67}};
    for (int bar = 0; bar < 3; ++bar)
        for (int k = 0; k < 8; ++k) {
            const double t = (bar * 4 + k * 0.5) * beat;
            pluck(b, t, beat * 0.5, midi(chords[bar][k % 4] + (k >= 4 ? 12 : 0)), 0.3);
        }
    for (int i = 0; i < 12; ++i) {
        // Bass on every beat; a bell on the off-beats of the bar's last beat.
        addNote(b, i * beat, beat * 0.9, midi(chords[i / 4][0] - 24), 0.35, {{1, 1.0}, {2, 0.3}}, 0.01, 0.25);
        if (i % 4 == 3) bell(b, i * beat + beat * 0.5, beat * 0.5, midi(chords[i / 4][2] + 24), 0.12);
    }
    return b;
}

Buffer lobbyMusic() {
    // Calm lounge loop: warm pad and a slow bell melody, 12 beats at 90 bpm.
    const double L = LobbyLoopSeconds, beat = L / 12;
    Buffer b = silence(L);
    loopPad(b, L, {45, 52, 57, 64}, 0.045);
    const int melody[12] = {69, 72, 76, 74, 72, 69, 67, 69, 72, 71, 69, 64};
    for (int i = 0; i < 12; ++i) {
        bell(b, i * beat, beat * 0.95, midi(melody[i]), 0.22);
        if (i % 3 == 0) pluck(b, i * beat, beat * 2.9, midi(melody[i] - 24), 0.2);
    }
    return b;
}

Buffer megaWinFanfare() {
    Buffer b = silence(2.6);
    const int rise[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) brass(b, i * 0.14, 0.16, midi(rise[i]), 0.3);
    for (int n : {60, 64, 67, 72, 76}) brass(b, 0.6, 1.9, midi(n), 0.18);
    Noise noise;
    for (int i = 0; i < 26; ++i) {
        const double t = 0.6 + i * 0.07 + (noise.next() + 1) * 0.02;
        bell(b, t, 0.25, midi(84 + (i * 5) % 12), 0.07);
    }
    return b;
}

Buffer openSound() {
    Buffer b = silence(0.9);
    whoosh(b, 0, 0.5, 0.35, [](double t) { return 400 + 5000 * t; });
    bell(b, 0.35, 0.5, midi(79), 0.3);
    bell(b, 0.45, 0.45, midi(84), 0.25);
    return b;
}

Buffer openSoundMiniGame() {
    // A harp-like glissando up a pentatonic scale and a closing chord.
    Buffer b = silence(1.4);
    const int scale[] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84};
    for (int i = 0; i < 11; ++i) pluck(b, i * 0.05, 0.6, midi(scale[i]), 0.22);
    for (int n : {72, 76, 79, 84}) bell(b, 0.6, 0.8, midi(n), 0.12);
    return b;
}

Buffer wildSound() {
    Buffer b = silence(1.6);
    whoosh(b, 0, 0.9, 0.3, [](double t) { return 800 + 6000 * t * t; });
    for (int i = 0; i < 10; ++i) bell(b, 0.05 + i * 0.06, 0.5, midi(76 + (i * 7) % 14), 0.1);
    for (int n : {64, 67, 72, 76}) brass(b, 0.7, 0.9, midi(n), 0.12);
    return b;
}

Buffer wildSpriteSound() {
    Buffer b = silence(0.65);
    whoosh(b, 0, 0.5, 0.4, [](double t) { return 3000 - 2400 * t; });
    bell(b, 0.42, 0.22, midi(88), 0.2);
    return b;
}

Buffer winLineSound() {
    Buffer b = silence(0.4);
    bell(b, 0, 0.2, midi(84), 0.35);
    bell(b, 0.08, 0.32, midi(91), 0.3);
    return b;
}

} // namespace

std::vector<std::int16_t> synthesise(std::string_view path) {
    if (path == "assets/sound/spinBackgroundSound.wav") return finish(spinSound(), FrequentPeak);
    if (path == "assets/sound/freespinSound.wav") return finish(freeSpinMusic(), MusicPeak, true);
    if (path == "assets/sound/menubackground.wav") return finish(lobbyMusic(), MusicPeak, true);
    if (path == "assets/sound/megaWinSound.wav") return finish(megaWinFanfare(), EffectPeak);
    if (path == "assets/sound/openSound.wav") return finish(openSound(), EffectPeak);
    if (path == "assets/sound/openSoundMiniGame.wav") return finish(openSoundMiniGame(), EffectPeak);
    if (path == "assets/sound/wildSound.wav") return finish(wildSound(), EffectPeak);
    if (path == "assets/sound/wildSpriteSound.wav") return finish(wildSpriteSound(), EffectPeak);
    if (path == "assets/sound/winLineSound.wav") return finish(winLineSound(), FrequentPeak);
    return {};
}

double loopSeconds(std::string_view path) {
    if (path == "assets/sound/freespinSound.wav") return FreeSpinLoopSeconds;
    if (path == "assets/sound/menubackground.wav") return LobbyLoopSeconds;
    return 0;
}

bool writeWav(const std::string& file, const std::vector<std::int16_t>& samples) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](std::uint32_t v) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(bytes, 1, 4, f);
    };
    auto u16 = [&](std::uint16_t v) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(bytes, 1, 2, f);
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(SampleRate);
    u32(SampleRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace sound
