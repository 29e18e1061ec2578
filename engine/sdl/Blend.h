#pragma once
// Rows of 32-bit pixels blended straight into the output, for the software
// renderer: SDL's own blender takes a pixel at a time, this one eight
// (AVX2) or four.
//
// Both sides are A8R8G8B8 in memory order (SDL's ARGB8888, or RGB888 whose
// top byte is unused). The source's alpha, times `opacity` / 255, covers
// the output: out = src × a + out × (1 − a), and the output's alpha (when
// it has one) becomes a + outA × (1 − a), as SDL's blend mode does.
#include <cstdint>

namespace sdl {

// `sourceHasAlpha` false: every source pixel counts as opaque.
void blendRow(std::uint32_t* out, const std::uint32_t* src, int count, unsigned opacity, bool sourceHasAlpha);
// One colour (its own alpha ignored) at `opacity` over `count` pixels.
void blendFill(std::uint32_t* out, int count, std::uint32_t colour, unsigned opacity);

} // namespace sdl
