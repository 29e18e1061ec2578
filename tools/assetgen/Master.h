#pragma once
// Mastering of the game's sounds: loudness by ITU-R BS.1770 (K-weighting,
// 400 ms blocks with 75 % overlap, the absolute gate at -70 LUFS and the
// relative gate 10 LU below), a look-ahead peak limiter, and the step that
// brings a sound to its loudness under a peak ceiling.
#include <cstdint>
#include <vector>

namespace sound {

// Integrated loudness of mono samples at `sampleRate`, in LUFS; a sound
// shorter than one 400 ms block is measured as that block, padded with
// silence. -inf (as -200) for silence.
double integratedLoudness(const std::vector<double>& samples, int sampleRate);
double integratedLoudness(const std::vector<std::int16_t>& samples, int sampleRate);

// Scales every sample by the gain a look-ahead limiter (1.5 ms ahead, 80 ms
// release) needs so that none exceeds `ceiling` (linear, < 1). A loop is
// limited as if it played round and round, so its seam stays continuous.
void limit(std::vector<double>& samples, double ceiling, bool loop, int sampleRate);

// Gain, then limiter, repeated until the integrated loudness is within
// 0.05 LU of `targetLufs`, and converted to 16-bit with no sample beyond
// `ceiling`. A one-shot also gets 3 ms fades at both ends.
std::vector<std::int16_t> master(std::vector<double> samples, double targetLufs, double ceiling, bool loop,
                                 int sampleRate);

// Largest |sample| over full scale (32768).
double peak(const std::vector<std::int16_t>& samples);

} // namespace sound
