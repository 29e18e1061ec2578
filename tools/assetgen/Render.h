#pragma once
// Renders a Score through FluidSynth with a General MIDI SoundFont: one
// synthesiser per call (safe from several threads at once), no reverb or
// chorus state shared, so the same score gives the same samples every time.
// The synthesiser's stereo output is summed to mono here: the game's sounds
// are mono, and nothing is panned, so nothing cancels in the sum.
#include "tools/assetgen/Score.h"

#include <string>
#include <vector>

namespace sound {

// Mono samples at SampleRate, unscaled. A loop is exactly loopBeats long,
// with its tail folded onto its start; a one-shot runs to the end of its
// tail. Throws std::runtime_error when the SoundFont cannot be loaded.
std::vector<double> render(const Score& score, const std::string& soundFont);

} // namespace sound
