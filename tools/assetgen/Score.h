#pragma once
// A piece of music or an effect as notes for a General MIDI instrument bank:
// which instrument each MIDI channel plays, and when each note starts and
// ends, counted in beats. The renderer turns it into samples.
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// General MIDI programs the game's pieces use (0-based numbers).
namespace gm {
inline constexpr int ElectricPiano = 4, Celesta = 8, Glockenspiel = 9, MusicBox = 10, Vibraphone = 11,
                     Marimba = 12, Xylophone = 13, TubularBells = 14, Accordion = 21, Harmonica = 22,
                     Bandoneon = 23, NylonGuitar = 24, AcousticBass = 32, FingerBass = 33, Violin = 40,
                     Cello = 42, Contrabass = 43, TremoloStrings = 44, Pizzicato = 45, Harp = 46, Timpani = 47,
                     Strings = 48, SlowStrings = 49, Choir = 52, OrchestraHit = 55, Trumpet = 56,
                     Trombone = 57, Tuba = 58, FrenchHorn = 60, Brass = 61, Flute = 73, Piccolo = 72,
                     PanFlute = 75, Fiddle = 110, SteelDrums = 114, WoodBlock = 115, Taiko = 116,
                     ReverseCymbal = 119;
} // namespace gm

// Keys of the General MIDI percussion channel (channel 9).
namespace drum {
inline constexpr int Kick = 36, SideStick = 37, Snare = 38, Clap = 39, LowFloorTom = 41, ClosedHat = 42,
                     LowTom = 45, MidTom = 47, Crash = 49, HighTom = 50, Ride = 51, Tambourine = 54,
                     Splash = 55, Cowbell = 56, RideBell = 53, HighBongo = 60, LowBongo = 61,
                     MuteConga = 62, OpenConga = 63, LowConga = 64, HighTimbale = 65, LowTimbale = 66,
                     Cabasa = 69, Maracas = 70, Claves = 75, HighWoodBlock = 76, LowWoodBlock = 77,
                     Triangle = 80, OpenTriangle = 81, Shaker = 82, BellTree = 84, AcousticBassDrum = 35;
} // namespace drum

inline constexpr int DrumChannel = 9;

struct Instrument {
    int channel = 0;
    int program = 0;   // ignored on the percussion channel
    int volume = 100;  // channel volume (controller 7)
    int reverb = 40;   // reverb send (controller 91)
    int expression = 127;
};

struct Note {
    double at = 0;      // beats from the start
    double length = 1;  // beats
    int channel = 0;
    int key = 60;
    int velocity = 90;
};

struct Score {
    double bpm = 120;
    // A loop's length in beats: what rings past it is folded onto its start,
    // so it repeats as it would sound played on and on. 0 for a one-shot.
    double loopBeats = 0;
    // Rendered after the last note ends, for decays and the reverb.
    double tailSeconds = 1.5;
    std::vector<Instrument> instruments;
    std::vector<Note> notes;

    void add(int channel, double at, double length, int key, int velocity) {
        notes.push_back({at, length, channel, key, velocity});
    }
    double secondsPerBeat() const { return 60.0 / bpm; }
    // Every field in a stable text form: what a rendering depends on.
    std::string fingerprint() const;
};

} // namespace sound
