#pragma once
// The four machines' looks: palette, scenery and symbol set. Shared by the
// machine pictures, the lobby tiles and the pay-table pages, so a symbol is
// drawn the same way wherever it appears.
#include "tools/assetgen/Paint.h"
#include "machines/MachineData.h"

#include <string_view>

namespace art {

struct Theme {
    std::string_view folder;   // "tavik"
    std::string_view title;    // shown on tiles and pay tables
    std::string_view tagline;  // a few words on the lobby tile
    paint::Rgb skyTop, skyBottom;  // background gradient
    paint::Rgb primary;        // main colour of buttons, badges
    paint::Rgb accent;         // second colour
    paint::Rgb panel;          // the reel window's backing
    paint::Rgb ink;            // dark outline colour
};

const Theme& themeOf(std::string_view folder);

// Draws the scenery of a machine (or its lobby tile) into (0, 0, w, h).
void drawScenery(cairo_t* cr, const Theme& theme, double w, double h, bool withReelPanel);

// Draws symbol `symbol` (1-based, as in the machine data) of `machine` in the
// square (x, y, size, size), transparent around it.
void drawSymbol(cairo_t* cr, const machines::MachineData& machine, int symbol, double x, double y, double size);

// Roles read from the machine data.
enum class SymbolRole { Regular, Scatter, Bonus, Wild, Fire };
SymbolRole roleOf(const machines::MachineData& machine, int symbol);

// The theme's premium icon drawn in a square (used by symbols and tiles):
// which = 0 for the richest, 1 and 2 for the next ones.
void drawThemeIcon(cairo_t* cr, const Theme& theme, int which, double cx, double cy, double size);

} // namespace art
