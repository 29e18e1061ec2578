#pragma once
// The one list of every file under assets/: the generator draws exactly these
// files at these sizes, and the screens read the sizes from here to lay out
// pictures and hit areas. No dependencies beyond the standard library.
//
// Conventions the screens can rely on:
// - A Picture is one image of `width` × `height` pixels; frameCount is 1 and
//   the frame is the whole picture.
// - A Sheet is a grid of `frameCount` uniform frames of frameWidth ×
//   frameHeight, read left to right, then top to bottom, with no padding:
//   width / frameWidth columns, every cell used. Symbol sheets and every
//   sheet of 96-pixel frames are one column (frame n at y = (n - 1) ×
//   frameHeight); the super-spin sheet is 6 columns × 5 rows so that no side
//   exceeds 4096 pixels.
// - "Click" pictures have the size of their normal picture.
// - A Sound is mono 16-bit 44.1 kHz WAV; a Font is the OpenType file of the
//   game font. Both have zero sizes.
#include <string_view>
#include <vector>

namespace assets {

enum class Kind { Picture, Sheet, Sound, Font };

struct AssetEntry {
    std::string_view path;  // relative to the asset root, e.g. "assets/graphics/spin.png"
    Kind kind = Kind::Picture;
    int width = 0, height = 0;  // whole picture, pixels
    int frameCount = 0;
    int frameWidth = 0, frameHeight = 0;  // sheets; pictures: the whole picture
};

// Every asset the game loads, in a stable order (sorted by path).
const std::vector<AssetEntry>& manifest();

// The entry of `path`, or nullptr when the game ships no such file.
const AssetEntry* find(std::string_view path);

// Pictures meant to run to their edges: the frames and backgrounds laid
// edge to edge over the screen and the symbol sheets, whose cells tile the
// reels. Every other picture and every frame of a sheet floats over what is
// beneath it, so its alpha falls to 0 at its border (the generator fades the
// last pixels, and the painters keep glows and particles inside).
bool reachesEdges(std::string_view path);

} // namespace assets
