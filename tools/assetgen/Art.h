#pragma once
// The painters of the generator: one drawing function per manifest picture
// or sheet, registered by path. A painter draws the whole file on a cleared
// (transparent) surface of the manifest's size.
#include "tools/assetgen/AssetManifest.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <string>

namespace art {

using Painter = std::function<void(cairo_t*, const assets::AssetEntry&)>;
using Registry = std::map<std::string, Painter, std::less<>>;

// Shared board, HUD, pop-up, shop and options pictures (assets/graphics).
void addGraphics(Registry& registry);
// Lobby and cross-promotion pictures (assets/menupage, assets/advertising).
void addLobby(Registry& registry);
// The four machines' own pictures and sheets (assets/<theme>), pay tables apart.
void addMachines(Registry& registry);
// The pay-table pages of the four machines, drawn from the machine data.
void addPayTables(Registry& registry);

// All painters.
const Registry& registry();

// Calls `frame` once per frame of a sheet with the context translated and
// clipped to that frame; `index` counts from 0 and t = index / (count - 1).
using FramePainter = std::function<void(cairo_t*, int index, double t, double size)>;
Painter sheetPainter(FramePainter frame);

} // namespace art
