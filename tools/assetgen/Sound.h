#pragma once
// The game's sounds, synthesised: mono, 16-bit, 44.1 kHz. Loops are built so
// that they repeat without a click (every sustained tone completes a whole
// number of cycles in the loop, every note ends inside it, and the loop
// starts and ends at zero).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

inline constexpr int SampleRate = 44100;

// The samples of the sound file `path` (an "assets/sound/…" path), or an
// empty vector when no sound of that name exists.
std::vector<std::int16_t> synthesise(std::string_view path);

// Length in seconds of the loops, for tests: the music of the free spins and
// of the lobby.
double loopSeconds(std::string_view path);

// Writes a canonical 44-byte-header PCM WAV file; false on an I/O error.
bool writeWav(const std::string& file, const std::vector<std::int16_t>& samples);

} // namespace sound
