/*
 * Builds each effect as a small Score: oneShot sets tempo, tail and instruments, then notes are
 * added by channel, start, length, key and velocity. Starts and lengths are in beats, and as every
 * effect runs at 120 beats a minute, one beat is half a second. Nothing here makes sound from the
 * scores. The exception is addWhoosh, which mixes noise straight into a buffer of samples and
 * works in seconds. The random parts start from fixed numbers, so each effect comes out the same
 * every time.
 */
#include "tools/assetgen/Effects.h"

#include "tools/assetgen/Sound.h"

#include <cmath>
#include <cstdint>

namespace sound {

namespace {

constexpr int A = 0, B = 1, C = 2, D = 3;

Score oneShot(double bpm, double tail, std::initializer_list<Instrument> instruments) {
    Score s;
    s.bpm = bpm;
    s.tailSeconds = tail;
    s.instruments = instruments;
    return s;
}

} // namespace

// Adds to what `b` already holds and stops at its end instead of growing it. `start` must not be
// negative, and both frequencies must be above 0 for the sweep. The generator's first state must
// not be 0, since its shifts and xors would then give 0 for ever.
void addWhoosh(std::vector<double>& b, double start, double seconds, double level, double fromHz, double toHz) {
    constexpr double Pi = 3.14159265358979323846;
    std::uint32_t state = 22222;
    double y1 = 0, y2 = 0;
    const std::size_t from = static_cast<std::size_t>(start * SampleRate);
    const std::size_t count = static_cast<std::size_t>(seconds * SampleRate);
    for (std::size_t i = 0; i < count && from + i < b.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double noise = state / 2147483648.0 - 1.0;
        const double t = static_cast<double>(i) / count;
        // Sweeps by equal ratios in equal times: from 200 to 3200 Hz the halfway point is 800, not
        // 1700.
        const double cutoff = fromHz * std::pow(toHz / fromHz, t);
        const double a = 1 - std::exp(-2 * Pi * cutoff / SampleRate);
        // Two poles: a softer, airier slope than one.
        y1 += a * (noise - y1);
        y2 += a * (y1 - y2);
        // The squared sine is 0 at the start and falls back towards 0 at the end, so the noise
        // comes and goes without a click.
        const double env = std::sin(Pi * t);
        b[from + i] += level * env * env * y2;
    }
}

Score spinStart() {
    // A quick run up the xylophone as the reels let go, then the soft
    // clatter of the reels turning, thinning out as they stop.
    Score s = oneShot(120, 0.4, {{A, gm::Xylophone, 90, 30}, {DrumChannel, 0, 70, 20}});
    const int run[] = {72, 74, 76, 79, 81, 84};
    for (int i = 0; i < 6; ++i) s.add(A, i * 0.06, 0.2, run[i], 70 + 6 * i);
    for (int i = 0; i < 30; ++i) {
        const double at = 0.7 + i * 0.25;
        // Reached at i = 28 (beat 7.7), so 28 strokes are added, the last at beat 7.45 with
        // velocity 43.
        if (at > 7.6) break;
        s.add(DrumChannel, at, 0.1, i % 2 ? drum::Shaker : drum::Cabasa, 70 - i);
    }
    return s;
}

Score reelStop(int reel) {
    // A low knock and a wooden tick, with a marimba note a step up the
    // pentatonic scale per reel, so five stops rise to the last.
    static const int steps[] = {0, 2, 4, 7, 9};
    Score s = oneShot(120, 0.35, {{A, gm::Marimba, 100, 20}, {DrumChannel, 0, 110, 10}});
    s.add(DrumChannel, 0, 0.1, drum::AcousticBassDrum, 110);
    s.add(DrumChannel, 0, 0.1, drum::LowWoodBlock, 70);
    // `reel` must be at least 1, or the index goes negative; a sixth reel would begin again at 60.
    s.add(A, 0, 0.2, 60 + steps[(reel - 1) % 5], 80);
    return s;
}

Score lineChime() {
    Score s = oneShot(120, 0.7, {{A, gm::Celesta, 110, 55}, {B, gm::Glockenspiel, 76, 55}});
    s.add(A, 0, 0.3, 84, 96);
    s.add(A, 0.16, 0.6, 91, 100);
    s.add(B, 0.16, 0.4, 91, 70);
    return s;
}

Score coinRoll() {
    // Coins tumbling: music-box and glockenspiel notes at random on a high
    // pentatonic scale, sixteenth triplets over a shaker; one bar at 120,
    // looped for as long as the count runs.
    Score s = oneShot(120, 0.8, {{A, gm::MusicBox, 100, 40}, {B, gm::Glockenspiel, 84, 40}, {DrumChannel, 0, 70, 20}});
    // The last coin starts at beat 11/6 and the last shaker stroke at 1.75, so all starts lie
    // inside the loop and its spacing carries on over the seam.
    s.loopBeats = 2;
    static const int scale[] = {84, 86, 88, 91, 93, 96, 98, 100};
    std::uint32_t r = 7;
    for (int i = 0; i < 12; ++i) {
        r = r * 1103515245u + 12345u;
        const double at = i / 6.0;
        // Every third note, the first of each half beat, goes to the glockenspiel. Pitch and
        // velocity come from different bits of the same number.
        s.add(i % 3 ? A : B, at, 0.15, scale[(r >> 16) % 8], 70 + static_cast<int>((r >> 8) % 25));
    }
    for (int i = 0; i < 8; ++i) s.add(DrumChannel, i * 0.25, 0.1, drum::Shaker, i % 2 ? 50 : 70);
    return s;
}

Score winFanfare() {
    // Trumpets climb a C major arpeggio in triplets, then brass, timpani
    // and cymbal hold the chord while the bells shower down.
    Score s = oneShot(120, 1.6,
                      {{A, gm::Trumpet, 110, 50}, {B, gm::Brass, 100, 50}, {C, gm::Timpani, 100, 50},
                       {D, gm::Glockenspiel, 80, 60}, {DrumChannel, 0, 100, 50}});
    const int rise[] = {60, 64, 67, 72};
    // The fourth note falls on beat 1 together with the brass, is raised an octave to 84 and is
    // held for 3.2 beats.
    for (int i = 0; i < 4; ++i) s.add(A, i / 3.0, i == 3 ? 3.2 : 0.3, rise[i] + 12 * (i == 3), 100 + 6 * i);
    for (int k : {60, 64, 67, 72, 76}) s.add(B, 1.0, 3.0, k, 96);
    // Sixteen strokes a sixteenth of a beat apart fill beat 1 to 2, growing from 70 to 100, and
    // run into the lower stroke at 2.0.
    for (int i = 0; i < 16; ++i) s.add(C, 1.0 + i * 0.0625, 0.06, 48, 70 + i * 2);
    s.add(C, 2.0, 0.5, 36, 120);
    s.add(DrumChannel, 1.0, 1.0, drum::Crash, 110);
    s.add(DrumChannel, 1.0, 1.0, drum::AcousticBassDrum, 110);
    static const int sparkle[] = {96, 91, 88, 84, 91, 88, 84, 79, 88, 84, 79, 76};
    for (int i = 0; i < 12; ++i) s.add(D, 1.25 + i * 0.2, 0.3, sparkle[i], 90 - 2 * i);
    return s;
}

Score levelUpSting() {
    Score s = oneShot(120, 1.5,
                      {{A, gm::Harp, 110, 55}, {B, gm::Brass, 96, 50}, {C, gm::TubularBells, 90, 60},
                       {DrumChannel, 0, 90, 50}});
    const int gliss[] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84};
    for (int i = 0; i < 11; ++i) s.add(A, i * 0.05, 0.8, gliss[i], 80 + 2 * i);
    // Ends at beat 0.85, just before the same chord a whole tone higher enters with bell and drums
    // at 0.9.
    for (int k : {65, 69, 72, 77}) s.add(B, 0.6, 0.25, k, 100);
    for (int k : {67, 71, 74, 79}) s.add(B, 0.9, 1.6, k, 108);
    s.add(C, 0.9, 1.5, 79, 100);
    s.add(DrumChannel, 0.9, 0.5, drum::Crash, 96);
    s.add(DrumChannel, 0.9, 0.5, drum::AcousticBassDrum, 100);
    return s;
}

Score pickReveal() {
    Score s = oneShot(120, 1.0, {{A, gm::Harp, 100, 55}, {B, gm::Celesta, 104, 60}, {DrumChannel, 0, 80, 50}});
    const int up[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) s.add(A, i * 0.07, 0.6, up[i], 84);
    for (int k : {79, 84, 88}) s.add(B, 0.3, 0.8, k, 96);
    s.add(DrumChannel, 0.3, 0.5, drum::OpenTriangle, 80);
    return s;
}

Score boardOpen() {
    Score s = oneShot(120, 1.0, {{A, gm::Harp, 100, 55}, {B, gm::Glockenspiel, 80, 60}});
    const int up[] = {60, 64, 67, 72, 76, 79};
    for (int i = 0; i < 6; ++i) s.add(A, i * 0.08, 0.7, up[i], 80 + 3 * i);
    s.add(B, 0.6, 0.5, 91, 88);
    s.add(B, 0.8, 0.5, 96, 80);
    return s;
}

Score bonusOpen() {
    Score s = oneShot(120, 1.2, {{A, gm::Harp, 104, 55}, {B, gm::Celesta, 96, 60}, {DrumChannel, 0, 80, 60}});
    const int scale[] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84};
    for (int i = 0; i < 11; ++i) s.add(A, i * 0.1, 0.9, scale[i], 74 + 2 * i);
    // The run's last note starts at 1.0 and the bell tree at 1.1, so the chord arrives as their
    // goal at 1.2.
    for (int k : {72, 76, 79, 84}) s.add(B, 1.2, 1.2, k, 90);
    s.add(DrumChannel, 1.1, 1.0, drum::BellTree, 80);
    return s;
}

Score wildExpand() {
    Score s = oneShot(120, 1.2,
                      {{A, gm::ReverseCymbal, 90, 30}, {B, gm::Brass, 100, 50}, {C, gm::Glockenspiel, 84, 60},
                       {DrumChannel, 0, 90, 50}});
    // This note ends at beat 1.4, where the brass chord and the crash begin; a change of its
    // length has to move them too.
    s.add(A, 0, 1.4, 60, 96);
    for (int k : {64, 67, 72, 76}) s.add(B, 1.4, 1.2, k, 104);
    s.add(DrumChannel, 1.4, 0.5, drum::Crash, 90);
    // Steps of 5 modulo 12 leap about without repeating a key: 88, 93, 98, 91, 96, 89, 94, 99.
    for (int i = 0; i < 8; ++i) s.add(C, 1.45 + i * 0.12, 0.3, 88 + (i * 5) % 12, 84 - 3 * i);
    return s;
}

Score wildFly() {
    Score s = oneShot(120, 0.5, {{A, gm::Glockenspiel, 90, 60}, {B, gm::Celesta, 90, 60}});
    // The 0.84 beats before the note are 0.42 seconds of silence at this tempo.
    s.add(A, 0.84, 0.4, 100, 96);
    s.add(B, 0.84, 0.4, 88, 80);
    return s;
}

Score buttonClick() {
    Score s = oneShot(120, 0.05, {{DrumChannel, 0, 100, 0}});
    s.add(DrumChannel, 0, 0.05, drum::HighWoodBlock, 80);
    return s;
}

Score betClick() {
    Score s = oneShot(120, 0.15, {{A, gm::Marimba, 100, 20}, {DrumChannel, 0, 90, 10}});
    s.add(DrumChannel, 0, 0.05, drum::Claves, 70);
    s.add(A, 0, 0.15, 84, 80);
    return s;
}

} // namespace sound
