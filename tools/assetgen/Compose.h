#pragma once
// Writing music into a Score: a key, a chord per bar (or per part of a bar),
// and parts written as short texts, one character or token per grid step.
//
// Melodies: tokens "DEGREE:STEPS" separated by spaces, "r:STEPS" for a rest.
// Degrees count in the key from 1 (the tonic); 8 is the tonic an octave up,
// 0 and below go down; a trailing '#' or 'b' raises or lowers a semitone.
//
// Rhythm parts: one character a step, the same pattern every bar.
// - drums:  'X' accent, 'x' normal, 'o' ghost, anything else silent;
// - bass:   'R' root, 'F' fifth, 'T' third, 'O' octave, 'A' a semitone below
//           the next chord's root, '-' holds the last note, '.' rest;
// - chords: 'X'/'x' the chord voiced about a centre key, '-' holds;
// - arpeggio: 'x' the next chord tone going up (two octaves, then round),
//           'd' the next going down, '-' holds.
#include "tools/assetgen/Score.h"

#include <string>
#include <string_view>
#include <vector>

namespace sound::compose {

enum class Mode { Major, Minor };

struct Key {
    int tonic = 60;  // MIDI key of degree 1
    Mode mode = Mode::Major;
    // MIDI key of a scale degree (1-based, any octave).
    int degree(int d) const;
};

// One chord: the diatonic triad (or seventh) on a degree; `majorThird`
// raises a minor third (the major dominant of a minor key).
struct Chord {
    int degree = 1;
    bool seventh = false;
    bool majorThird = false;
    std::vector<int> pitchClasses(const Key& key) const;  // root first, 0..11
    int root(const Key& key) const;                       // 0..11
};

// A chord symbol: "5", "5:7" (seventh), "5M" (major third), "5M:7";
// "1|5" splits the bar between two chords.
struct Harmony {
    Key key;
    double beatsPerBar = 4;
    std::vector<std::vector<Chord>> bars;
    Harmony(Key k, double beatsPerBar, std::initializer_list<std::string_view> symbols);
    int barCount() const { return static_cast<int>(bars.size()); }
    double beats() const { return beatsPerBar * barCount(); }
    // The chord sounding at `beat` (wrapping round the progression).
    const Chord& at(double beat) const;
};

struct Writer {
    Score& score;
    const Harmony& harmony;
    unsigned seed = 1;  // velocities vary a little, the same way every time

    int vary(int velocity, int amount = 6);
    void melody(int channel, double from, double stepBeats, std::string_view text, int octaveShift, int velocity,
                double legato = 0.92);
    void drums(int key, double stepBeats, std::string_view pattern, int velocity, int fromBar = 0,
               int toBar = -1, double length = 0.2);
    void bass(int channel, double stepBeats, std::string_view pattern, int octave, int velocity, int fromBar = 0,
              int toBar = -1);
    void chords(int channel, double stepBeats, std::string_view pattern, int centre, int velocity,
                int fromBar = 0, int toBar = -1, int voices = 3);
    void arpeggio(int channel, double stepBeats, std::string_view pattern, int low, int velocity, int fromBar = 0,
                  int toBar = -1);
    // The bar's chord held for the whole bar (a pad).
    void pad(int channel, int centre, int velocity, int fromBar = 0, int toBar = -1, int voices = 3);
};

} // namespace sound::compose
