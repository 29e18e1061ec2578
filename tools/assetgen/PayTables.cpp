// The panel of each machine's pay table: its scenery, darkened, under a
// gold-framed board and title plate. The game draws the pages on it.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Themes.h"

#include "machines/MachineDefinition.h"

#include <string>

namespace art {

using namespace paint;

namespace {

// The framed panel every page of the game's pay table stands on, drawn at
// twice the design size; the game writes the title, pays, texts and lines
// over it itself, at the window's resolution.
void payTablePanel(cairo_t* cr, const assets::AssetEntry& e, const machines::MachineData& m) {
    const Theme& theme = themeOf(m.theme);
    const double k = e.width / 640.0;
    cairo_scale(cr, k, k);
    const double w = 640, h = 360;
    drawScenery(cr, theme, w, h, false);
    setSource(cr, {0, 0, 0}, 0.35);
    cairo_paint(cr);
    roundedRect(cr, 40, 46, w - 80, h - 58, 18);
    linear(cr, 0, 46, 0, h - 12, {{0, darken(theme.panel, 0.1), 0.92}, {1, darken(theme.panel, 0.5), 0.92}});
    cairo_fill(cr);
    goldFrame(cr, 40, 46, w - 80, h - 58, 18, 4);
    roundedRect(cr, w / 2 - 150, 8, 300, 42, 21);
    linear(cr, 0, 8, 0, 50, {{0, lighten(theme.primary, 0.25)}, {1, darken(theme.primary, 0.45)}});
    cairo_fill(cr);
    goldFrame(cr, w / 2 - 150, 8, 300, 42, 21, 3);
}

} // namespace

void addPayTables(Registry& registry) {
    for (const machines::MachineData* m : machines::allMachineData()) {
        const std::string folder = "assets/" + std::string(m->theme) + "/";
        registry[folder + "paytablePanel.png"] = [m](cairo_t* cr, const assets::AssetEntry& e) {
            payTablePanel(cr, e, *m);
        };
    }
}

const Registry& registry() {
    static const Registry all = [] {
        Registry r;
        addGraphics(r);
        addLobby(r);
        addMachines(r);
        addPayTables(r);
        return r;
    }();
    return all;
}

} // namespace art
