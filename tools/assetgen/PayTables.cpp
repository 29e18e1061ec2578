// The three pay-table pages of each machine, drawn from its data: the line
// pays of the symbols, the special symbols and features, the paylines.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Themes.h"

#include "machines/MachineDefinition.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace art {

using namespace paint;

namespace {

const TextStyle BodyText{.size = 13, .top = hex(0xffffff), .bottom = hex(0xeae0ff), .outline = hex(0x100828),
                         .outlineWidth = 2, .shadowAlpha = 0.35, .shadowOffset = 1};

// Writes `words` wrapped to `width`, lines centred on cx from y; returns the
// y below the last line.
double paragraph(cairo_t* cr, const std::string& words, double cx, double y, double width, const TextStyle& style) {
    std::istringstream in(words);
    std::string word, line;
    std::vector<std::string> lines;
    while (in >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(cr, candidate, style.size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    const double lineHeight = style.size * 1.3;
    for (const std::string& l : lines) {
        text(cr, l, cx, y + lineHeight / 2, style);
        y += lineHeight;
    }
    return y;
}

// "reels 1, 2 and 3" from 0-based reel numbers.
std::string reelList(const std::vector<int>& reels) {
    std::string out = reels.size() == 1 ? "reel " : "reels ";
    for (std::size_t i = 0; i < reels.size(); ++i) {
        if (i > 0) out += i + 1 == reels.size() ? " and " : ", ";
        out += std::to_string(reels[i] + 1);
    }
    return out;
}

std::string countWord(std::size_t n) {
    static const char* words[] = {"No", "One", "Two", "Three", "Four", "Five"};
    return n < 6 ? words[n] : std::to_string(n);
}

void pageBackground(cairo_t* cr, const Theme& theme, double w, double h, std::string_view title) {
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
    TextStyle style = goldTitle(26);
    style.maxWidth = 280;
    text(cr, std::string(theme.title) + " \u2013 " + std::string(title), w / 2, 29, style);
}

void payPage(cairo_t* cr, const assets::AssetEntry& e, const machines::MachineData& m) {
    const Theme& theme = themeOf(m.theme);
    const double w = e.width, h = e.height;
    pageBackground(cr, theme, w, h, "PAYS");
    std::vector<int> payers;
    for (int s = 1; s <= m.symbolCount; ++s)
        if (roleOf(m, s) == SymbolRole::Regular || roleOf(m, s) == SymbolRole::Fire) payers.push_back(s);
    const int columns = 4;
    const double cellW = (w - 100) / columns, cellH = 130, top = 56;
    for (std::size_t i = 0; i < payers.size(); ++i) {
        const int symbol = payers[i];
        const double x = 50 + (i % columns) * cellW, y = top + (i / columns) * cellH;
        roundedRect(cr, x + 3, y + 3, cellW - 6, cellH - 6, 12);
        setSource(cr, {0, 0, 0}, 0.3);
        cairo_fill(cr);
        drawSymbol(cr, m, symbol, x + 4, y + 12, 74);
        const std::vector<int>& pays = m.payoffTable[symbol - 1];
        const double rowH = 19, firstY = y + cellH / 2 - (pays.size() - 1) * rowH / 2;
        for (std::size_t j = 0; j < pays.size(); ++j) {
            const double ry = firstY + j * rowH;
            TextStyle count = BodyText;
            count.size = 14;
            textLeft(cr, std::to_string(5 - j) + "\u00d7", x + 82, ry, count);
            TextStyle value = goldTitle(16);
            value.outlineWidth = 2.5;
            value.shadowOffset = 1;
            textLeft(cr, std::to_string(pays[j]), x + 104, ry, value);
        }
    }
    paragraph(cr,
              "Lines pay from the leftmost reel to the right. The numbers are multiples of the bet per line; "
              "a boost multiplies every win.",
              w / 2, h - 52, w - 120, BodyText);
}

struct Feature {
    int symbol;          // 0: no symbol picture
    std::string title;
    std::string words;
};

void featurePage(cairo_t* cr, const assets::AssetEntry& e, const machines::MachineData& m) {
    const Theme& theme = themeOf(m.theme);
    const double w = e.width, h = e.height;
    pageBackground(cr, theme, w, h, "FEATURES");
    const int freeSpins = machines::MachineDefinition{}.freeSpinNumber;
    std::vector<Feature> features;
    if (m.wildIndex) {
        std::string words = "Stands in for every paying symbol on a line, on any reel but the first.";
        if (!m.wildLineIndex.empty())
            words += " A wild landing on " + reelList(m.wildLineIndex) +
                     " expands over the whole reel, then three more wilds fly onto reels 2, 4 and 5!";
        features.push_back({m.wildIndex, m.wildLineIndex.empty() ? "WILD" : "EXPANDING WILD", words});
    }
    if (m.scatterIndex)
        features.push_back({m.scatterIndex, "FREE SPINS",
                            countWord(m.scatterLineIndex.size()) + " on " + reelList(m.scatterLineIndex) + " award " +
                                std::to_string(freeSpins) + " free spins. Your boost keeps multiplying their wins."});
    if (m.bonusIndex) {
        std::string game = m.theme == "olvex"
                               ? "Risk or Take: take the offered coins, or risk them for a new offer up to three times."
                           : m.theme == "skorra"
                               ? "Open treasure chests for coin prizes until your picks run out or a STOP turns up."
                               : "Pick three shells, each hiding a coin prize.";
        features.push_back({m.bonusIndex, "BONUS GAME",
                            countWord(m.bonusLineIndex.size()) + " on " + reelList(m.bonusLineIndex) +
                                " open the bonus game. " + game});
    }
    if (m.fireIndex)
        features.push_back({m.fireIndex, "SUPER SPIN",
                            "Fill all of reel 1 with fire and the super spin starts: two free re-spins in which every "
                            "fire and every wild is held in place. The last grid pays."});
    const double colW = (w - 100) / features.size();
    for (std::size_t i = 0; i < features.size(); ++i) {
        const double cx = 50 + colW * (i + 0.5);
        roundedRect(cr, cx - colW / 2 + 4, 58, colW - 8, h - 82, 14);
        setSource(cr, {0, 0, 0}, 0.3);
        cairo_fill(cr);
        drawSymbol(cr, m, features[i].symbol, cx - 50, 62, 100);
        TextStyle title = goldTitle(19);
        title.maxWidth = colW - 16;
        text(cr, features[i].title, cx, 180, title);
        paragraph(cr, features[i].words, cx, 196, colW - 24, BodyText);
    }
}

void linesPage(cairo_t* cr, const assets::AssetEntry& e, const machines::MachineData& m) {
    const Theme& theme = themeOf(m.theme);
    const double w = e.width, h = e.height;
    pageBackground(cr, theme, w, h, std::to_string(m.paylines.size()) + " LINES");
    const int count = static_cast<int>(m.paylines.size());
    const int columns = (count + 4) / 5, rows = (count + columns - 1) / columns;
    const double areaX = 52, areaY = 58, areaW = w - 104, areaH = h - 96;
    const double cellW = areaW / columns, cellH = areaH / rows;
    const double sq = std::min((cellW - 8) / 5, (cellH - 18) / 3);
    for (int i = 0; i < count; ++i) {
        const double x = areaX + (i % columns) * cellW + (cellW - sq * 5) / 2;
        const double y = areaY + (i / columns) * cellH + 14;
        TextStyle number = BodyText;
        number.size = 11;
        number.outlineWidth = 1.5;
        text(cr, std::to_string(i + 1), x + sq * 2.5, y - 7, number);
        const auto& line = m.paylines[i];
        for (int reel = 0; reel < 5; ++reel)
            for (int row = 1; row <= 3; ++row) {
                roundedRect(cr, x + reel * sq + 0.5, y + (row - 1) * sq + 0.5, sq - 1, sq - 1, 1.5);
                const bool on = line[reel] == row;
                setSource(cr, on ? hex(0xffd040) : hex(0xffffff), on ? 0.95 : 0.16);
                cairo_fill(cr);
            }
        for (int reel = 0; reel < 5; ++reel) {
            const double px = x + reel * sq + sq / 2, py = y + (line[reel] - 1) * sq + sq / 2;
            if (reel == 0) cairo_move_to(cr, px, py); else cairo_line_to(cr, px, py);
        }
        setSource(cr, hex(0xe8203a));
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    paragraph(cr, "All " + std::to_string(count) + " lines are always played: the total bet is " +
                      std::to_string(m.totalLineBet) + " \u00d7 the bet per line.",
              w / 2, h - 36, w - 120, BodyText);
}

} // namespace

void addPayTables(Registry& registry) {
    for (const machines::MachineData* m : machines::allMachineData()) {
        const std::string folder = "assets/" + std::string(m->theme) + "/";
        registry[folder + "paytable1.png"] = [m](cairo_t* cr, const assets::AssetEntry& e) { payPage(cr, e, *m); };
        registry[folder + "paytable2.png"] = [m](cairo_t* cr, const assets::AssetEntry& e) { featurePage(cr, e, *m); };
        registry[folder + "paytable3.png"] = [m](cairo_t* cr, const assets::AssetEntry& e) { linesPage(cr, e, *m); };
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
