#pragma once
// The game's sounds: composed as scores (Music.h, Effects.h), rendered
// through FluidSynth with a General MIDI SoundFont, and mastered by our own
// code to a loudness per sound under one peak ceiling. Mono, 16-bit,
// 44.1 kHz. Loops repeat without a click: what rings past a loop's end is
// folded onto its start, and the limiter treats it as a circle.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

inline constexpr int SampleRate = 44100;
// No sample reaches more than -1 dBFS.
inline constexpr double PeakCeiling = 0.891;
// Integrated loudness of every music loop. Effects are set against it:
// the fanfare and the stings above, what plays on every spin below.
inline constexpr double MusicLufs = -20;

struct SoundInfo {
    std::string_view path;  // "assets/sound/…"
    double targetLufs = MusicLufs;
    bool loop = false;
};

// Every sound the generator makes, sorted by path.
const std::vector<SoundInfo>& catalogue();
// The entry of `path`, or nullptr.
const SoundInfo* info(std::string_view path);

// The SoundFont the sounds are rendered with (the build names it).
void setSoundFont(const std::string& file);
const std::string& soundFont();
// Where finished sounds are kept by the hash of everything they are made
// from, so an unchanged sound is not rendered again; empty: no cache.
void setCacheFolder(const std::filesystem::path& folder);

// The samples of the sound file `path`, or an empty vector when no sound of
// that name exists. Throws std::runtime_error when the SoundFont is missing.
std::vector<std::int16_t> synthesise(std::string_view path);

// Length in seconds of a loop, 0 for a one-shot or an unknown path.
double loopSeconds(std::string_view path);

// Writes a canonical 44-byte-header PCM WAV file; false on an I/O error.
bool writeWav(const std::string& file, const std::vector<std::int16_t>& samples);

} // namespace sound
