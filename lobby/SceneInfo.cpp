/*
 * Draws a machine's pay table as three pages over a panel picture: symbol pays, features and
 * paylines. Everything shown is read from the machine's definition, so texts and grids follow its
 * counts and reels. create() lays down the panel, an exchangeable page layer and the buttons;
 * buildPages() fills the layer and shows the page that `page_` names. All pages exist at once, and
 * paging just switches their visibility. Layout is worked out in page units, 640 by 360, which
 * page() shifts to the centred design units the image helper takes.
 */
#include "lobby/SceneInfo.h"

#include <algorithm>
#include <sstream>

namespace lobby {

namespace {
using app::GameTables;
using app::ScreenLayout;

// Low enough that the screen beneath still shows around the panel.
constexpr double BackdropOpacity = 0.3;
// Button places in design units from the centre.
constexpr ui::Location BackLocation{296, -156};
constexpr ui::Location NextLocation{296, 0};
constexpr ui::Location PrevLocation{-296, 0};
// The panel picture is drawn at twice the design size.
constexpr double PanelPictureScale = 2;

constexpr eng::Color Gold{1.0, 0.80, 0.22, 1};
constexpr eng::Color Cream{1.0, 0.97, 0.92, 1};
constexpr eng::Color Shadow{0.06, 0.02, 0.14, 0.85};
constexpr eng::Color PlateColour{0, 0, 0, 0.3};
constexpr eng::Color LitCell{1.0, 0.82, 0.25, 0.95};
constexpr eng::Color DarkCell{1, 1, 1, 0.16};
constexpr eng::Color LineColour{0.91, 0.13, 0.23, 1};
// In page units: paragraph() turns it into a text size of 13 × 0.75 = 9.75 and a line spacing of
// 13 × 1.3 = 16.9 page units.
constexpr double BodySize = 13;
// Content units of a page unit at the common 16:9 windows.
constexpr double ContentPerPageUnit = 0.75;

// Page units (0..640 across, 0..360 down, as the panel is drawn) to design units.
ui::Location page(double x, double y) { return {x - 320, y - 180}; }

// Takes zero-based reel indexes and prints them from 1: {1} gives "reel 2" and {0, 2, 4} gives
// "reels 1, 3 and 5". An empty list leaves "reels " with nothing after it, so callers with an
// optional list check it first.
std::string reelList(const std::vector<int>& reels) {
    std::string out = reels.size() == 1 ? "reel " : "reels ";
    for (std::size_t i = 0; i < reels.size(); ++i) {
        if (i > 0) out += i + 1 == reels.size() ? " and " : ", ";
        out += std::to_string(reels[i] + 1);
    }
    return out;
}

// Counts from six up are printed as digits.
std::string countWord(std::size_t n) {
    static const char* words[] = {"No", "One", "Two", "Three", "Four", "Five"};
    return n < 6 ? words[n] : std::to_string(n);
}

// "three" for 3, as a count inside a sentence.
std::string countWordInside(std::size_t n) {
    std::string word = countWord(n);
    // Digits pass through untouched, so 7 stays "7" while "Three" becomes "three".
    if (!word.empty() && word[0] >= 'A' && word[0] <= 'Z') word[0] = static_cast<char>(word[0] - 'A' + 'a');
    return word;
}

std::string titleOf(const machines::MachineData& m) { return std::string(m.title); }
} // namespace

// The definition and its data are used again whenever the pages are rebuilt, so both must outlive
// the scene.
SceneInfo::SceneInfo(app::GameContext& game, const machines::MachineDefinition& machine)
    : game_(game), def_(machine), machine_(*machine.data), image_(game.engine, game.tables) {}

std::string SceneInfo::panelPicture(const machines::MachineData& machine) {
    return "assets/" + std::string(machine.theme) + "/paytablePanel.png";
}

void SceneInfo::create(const eng::Params&) {
    const GameTables& g = game_.tables;
    eng::Group& root = view();
    image_.createRect(root, {.location = ui::Location{0, 0},
                             .scale = ui::Scale{g.xScale, g.yScale},
                             .width = ScreenLayout::boardBackgroundWidth,
                             .height = ScreenLayout::boardBackgroundHeight,
                             .color = eng::Color{0, 0, 0, BackdropOpacity}});
    eng::Picture* panel = image_.createImage(root, {.file = panelPicture(machine_),
                                                    .location = ui::Location{0, 0},
                                                    .scale = ui::Scale{g.xScale / PanelPictureScale,
                                                                       g.yScale / PanelPictureScale}});
    panel->name = "PayTablePanel";
    // The pages get a group of their own, so buildPages() can empty it without touching the panel
    // or the buttons.
    pageLayer_ = root.insert(eng::make<eng::Group>());
    pageLayer_->name = "PayTablePages";
    // Set before buildPages(), which ends by showing this page.
    page_ = 1;
    buildPages();

    auto& buttons = *root.insert(eng::make<eng::Group>());
    auto handler = [this](const eng::ButtonEvent& e) { onButton(e); };
    // Pictures, names and places are matched by position: the first entry of each list belongs to
    // "Back", the second to "next", the third to "prev".
    image_.newGeneralButtonArray(
        buttons, {.file = ui::ButtonFileList{{"assets/graphics/close.png", "assets/graphics/closeClick.png"},
                                             {"assets/graphics/next.png", "assets/graphics/nextClick.png"},
                                             {"assets/graphics/back.png", "assets/graphics/backClick.png"}},
                  .name = {"Back", "next", "prev"},
                  .location = ui::LocationList{BackLocation, NextLocation, PrevLocation},
                  .scale = ui::Scale{g.mScale, g.mScale},
                  .keepAspect = true,
                  .event = {handler, handler, handler}});
}

void SceneInfo::buildPages() {
    // The null entry stands for the title that depends on the machine, such as "20 LINES" for
    // twenty paylines.
    const char* titles[PageCount] = {"PAYS", "FEATURES", nullptr};
    // The old page groups go away with the layer's contents, so the pointers in `pages_` must be
    // dropped in the same step.
    pageLayer_->clear();
    pages_.clear();
    for (int i = 0; i < PageCount; ++i) {
        eng::Group* p = pageLayer_->insert(eng::make<eng::Group>());
        p->name = "Page" + std::to_string(i + 1);
        const std::string title = titles[i] ? titles[i] : std::to_string(machine_.paylines.size()) + " LINES";
        label(*p, titleOf(machine_) + " - " + title, 320, 29, 24, Gold);
        pages_.push_back(p);
    }
    createPaysPage(*pages_[0]);
    createFeaturesPage(*pages_[1]);
    createLinesPage(*pages_[2]);
    // `page_` is not reset here, so a rebuild keeps the page the player was reading.
    showPage(page_);
}

void SceneInfo::relayout() {
    // The scales in the game tables are read while the pages are built, so new scales need a full
    // rebuild. Before create() has made the layer there is nothing to rebuild.
    if (pageLayer_) buildPages();
}

// ---- pieces ---------------------------------------------------------------------------

eng::Text* SceneInfo::label(eng::Group& group, const std::string& text, double x, double y, double size,
                            eng::Color colour, const char* align) {
    // Sizes are page units, as the panel's; texts take content units, the
    // same at every window size, as every text of the game.
    const double s = size * ContentPerPageUnit;
    // Builds one copy of the text, shifted by dx and dy page units, so that shadow and face share
    // every other property.
    auto make = [&](eng::Color c, double dx, double dy) {
        ui::Props props{.location = page(x + dx, y + dy),
                        .color = c,
                        .string = text,
                        .font = std::string(ScreenLayout::font),
                        .fontSize = s};
        if (align) props.align = align;
        return image_.createText(group, props);
    };
    // The shadow is made first so that the coloured text lies over it. The caller gets the
    // coloured text alone; changing its string later would leave the shadow with the old one.
    make(Shadow, 1, 1.2);
    return make(colour, 0, 0);
}

// Breaks the words greedily into lines no wider than `width` page units, draws them downwards from
// `y` and returns the `y` below the last one. Empty text draws nothing and returns `y` unchanged.
double SceneInfo::paragraph(eng::Group& group, const std::string& words, double x, double y, double width,
                            double size) {
    const GameTables& g = game_.tables;
    const std::string font(ScreenLayout::font);
    // The width is scaled to be comparable with measured text. At an xScale of 0.75, a width of
    // 520 leaves room for 390.
    const double s = size * ContentPerPageUnit, room = width * g.xScale;
    auto measure = [&](const std::string& line) {
        // Without a measuring function each byte counts as half the text size. At size 9.75 that
        // is 4.875, so a room of 390 holds 80 characters.
        return game_.engine.measureText ? game_.engine.measureText(font, s, line).x
                                        : 0.5 * s * static_cast<double>(line.size());
    };
    std::istringstream in(words);
    std::string word, line;
    std::vector<std::string> lines;
    while (in >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        // The check for an empty line lets a word wider than the room stand on a line of its own
        // instead of pushing an empty line before it.
        if (!line.empty() && measure(candidate) > room) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    const double lineHeight = size * 1.3;
    for (const std::string& l : lines) {
        // `y` is the top of the line, while the label is placed at its middle, hence the half line
        // height.
        label(group, l, x, y + lineHeight / 2, size, Cream);
        y += lineHeight;
    }
    return y;
}

// Draws a symbol in a square of `size` page units whose top left corner is (x, y). Symbol numbers
// start at 1 and go to the sprite as frame numbers unchanged.
void SceneInfo::symbol(eng::Group& group, int number, double x, double y, double size) {
    const GameTables& g = game_.tables;
    const double k = size / machines::SymbolFrameSize;
    // The sprite is placed by its centre, so half the size is added to the corner.
    eng::Sprite* s = image_.createSprite(group, {.file = std::string(machine_.symbolSheet),
                                                 .location = page(x + size / 2, y + size / 2),
                                                 .scale = ui::Scale{g.xScale * k, g.yScale * k},
                                                 .width = machines::SymbolFrameSize,
                                                 .height = machines::SymbolFrameSize,
                                                 .numFrames = machine_.symbolCount});
    s->setFrame(number);
    // The frames of the sheet are different symbols, not an animation, so the sprite has to stay
    // on the chosen one.
    s->pause();
}

// Unlike symbol(), this passes the corner straight on, because the rectangle is aligned by its top
// left. Callers draw the plate before what stands on it.
void SceneInfo::plate(eng::Group& group, double x, double y, double w, double h) {
    const GameTables& g = game_.tables;
    image_.createRect(group, {.location = page(x, y), .scale = ui::Scale{g.xScale, g.yScale}, .align = "lefttop",
                              .width = w, .height = h, .color = PlateColour});
}

// ---- pages ----------------------------------------------------------------------------

void SceneInfo::createPaysPage(eng::Group& p) {
    // Every symbol with a line pay, four to a row: the symbol, then its pays
    // for runs of 5, 4, 3 (and 2) reels.
    std::vector<int> payers;
    // Row s - 1 of the pay table belongs to symbol s. The second bound keeps the loop inside a
    // table with fewer rows than there are symbols.
    for (int s = 1; s <= machine_.symbolCount && s <= static_cast<int>(machine_.payoffTable.size()); ++s) {
        const auto& pays = machine_.payoffTable[s - 1];
        // Symbols whose pays are all zero, or that have none, are dropped and leave no gap in the
        // grid.
        if (std::any_of(pays.begin(), pays.end(), [](int v) { return v > 0; })) payers.push_back(s);
    }
    const int columns = 4;
    // Four columns share the 540 units between the side margins, 135 each. The sixth payer (i = 5)
    // lands in column 1 of row 1, at x = 185 and y = 186.
    const double cellW = (640.0 - 100) / columns, cellH = 130, top = 56;
    for (std::size_t i = 0; i < payers.size(); ++i) {
        const int s = payers[i];
        const double x = 50 + static_cast<double>(i % columns) * cellW;
        const double y = top + static_cast<double>(i / columns) * cellH;
        plate(p, x + 3, y + 3, cellW - 6, cellH - 6);
        symbol(p, s, x + 4, y + 12, 74);
        const std::vector<int>& pays = machine_.payoffTable[static_cast<std::size_t>(s - 1)];
        // Centres the block of pays in the cell's height: three pays sit 46, 65 and 84 units below
        // the cell's top. A payer has at least one pay, so the unsigned size() - 1 cannot wrap.
        const double rowH = 19, firstY = y + cellH / 2 - static_cast<double>(pays.size() - 1) * rowH / 2;
        for (std::size_t j = 0; j < pays.size(); ++j) {
            const double ry = firstY + static_cast<double>(j) * rowH;
            // Pays are stored from the longest run down: entry 0 is for five reels, entry 1 for
            // four.
            label(p, std::to_string(5 - j) + "\u00d7", x + 82, ry, 14, Cream, "left");
            label(p, std::to_string(pays[j]), x + 104, ry, 16, Gold, "left");
        }
    }
    paragraph(p,
              "Lines pay from the leftmost reel to the right. The numbers are multiples of the bet per line; "
              "a boost multiplies every win.",
              320, 360 - 52, 640 - 120, BodySize);
}

void SceneInfo::createFeaturesPage(eng::Group& p) {
    // Features are gathered first and drawn afterwards, because the column width depends on how
    // many there are.
    struct Feature {
        int symbol;
        std::string title, words;
    };
    const machines::MachineData& m = machine_;
    std::vector<Feature> features;
    // The words follow the machine's file: its features, reels and counts.
    const machines::ExpandingWildSpec& expanding = def_.expandingWild;
    // A symbol index of 0 means the machine has no such symbol, here and in the checks below.
    if (m.wildIndex) {
        std::string words = "Stands in for every paying symbol on a line, on any reel but the first.";
        if (expanding.enabled) {
            words += " A wild landing on " + reelList(m.wildLineIndex) + " expands over the whole reel";
            // Copied into a vector because reelList() takes one. Extra reels {3, 4} read as ",
            // then two more wilds fly onto reels 4 and 5".
            const std::vector<int> extra(expanding.extraWildReels.begin(), expanding.extraWildReels.end());
            if (!extra.empty())
                words += ", then " + countWordInside(extra.size()) + " more " +
                         (extra.size() == 1 ? "wild flies onto " : "wilds fly onto ") + reelList(extra);
            words += "!";
        }
        features.push_back({m.wildIndex, expanding.enabled ? "EXPANDING WILD" : "WILD", words});
    }
    if (m.scatterIndex)
        features.push_back({m.scatterIndex, "FREE SPINS",
                            countWord(m.scatterLineIndex.size()) + " on " + reelList(m.scatterLineIndex) + " award " +
                                std::to_string(def_.freeSpinNumber) +
                                " free spins. Your boost keeps multiplying their wins."});
    // Needs both the symbol that triggers the bonus and a pick game to describe.
    if (m.bonusIndex && def_.hasPickBonus()) {
        const auto picks = static_cast<std::size_t>(def_.pickGame.picks);
        std::string game;
        // Each kind has its own wording; the chest game names no number of picks, while the other
        // texts work theirs in.
        switch (def_.pickGame.kind) {
        case machines::PickGameKind::RiskOrTake:
            game = "Risk or Take: take the offered coins, or risk them for a new offer up to " +
                   (picks == 1 ? std::string("once") : countWordInside(picks) + " times") + ".";
            break;
        case machines::PickGameKind::PickWithStops:
            game = "Open treasure chests for coin prizes until your picks run out or a STOP turns up.";
            break;
        case machines::PickGameKind::PickPrizes:
        case machines::PickGameKind::None:
            game = "Pick " + countWordInside(picks) + (picks == 1 ? " shell, hiding" : " shells, each hiding") +
                   " a coin prize.";
            break;
        }
        features.push_back({m.bonusIndex, "BONUS GAME",
                            countWord(m.bonusLineIndex.size()) + " on " + reelList(m.bonusLineIndex) +
                                " open the bonus game. " + game});
    }
    if (m.fireIndex && def_.superSpin.enabled) {
        // `spins` includes the spin that starts the feature, so 4 reads as "three free re-spins".
        // Clamping happens before the cast, since a negative number would turn into a huge
        // unsigned one.
        const auto reSpins = static_cast<std::size_t>(std::max(0, def_.superSpin.spins - 1));
        features.push_back({m.fireIndex, "SUPER SPIN",
                            "Fill all of reel 1 with fire and the super spin starts: " + countWordInside(reSpins) +
                                (reSpins == 1 ? " free re-spin" : " free re-spins") +
                                " in which every fire and every wild is held in place. The last grid pays."});
    }
    // Also keeps the division below from dividing by zero.
    if (features.empty()) return;
    // The columns share 540 units evenly: three features get 180 each, centred at x = 140, 320 and
    // 500.
    const double colW = (640.0 - 100) / static_cast<double>(features.size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        const double cx = 50 + colW * (static_cast<double>(i) + 0.5);
        plate(p, cx - colW / 2 + 4, 58, colW - 8, 360 - 82);
        symbol(p, features[i].symbol, cx - 50, 62, 100);
        label(p, features[i].title, cx, 180, 19, Gold);
        paragraph(p, features[i].words, cx, 196, colW - 24, BodySize);
    }
}

void SceneInfo::createLinesPage(eng::Group& p) {
    const GameTables& g = game_.tables;
    const machines::MachineData& m = machine_;
    const int count = static_cast<int>(m.paylines.size());
    // With no lines the column count below would be 0, and the row count would divide by it.
    if (count == 0) return;
    // Both divisions round up: one column for every five lines begun, then as many rows as those
    // columns need, which is never more than five. Twenty lines give 4 columns of 5, nine lines
    // give 2 columns of 5 and 4.
    const int columns = (count + 4) / 5, rows = (count + columns - 1) / columns;
    const double areaX = 52, areaY = 58, areaW = 640.0 - 104, areaH = 360.0 - 96;
    const double cellW = areaW / columns, cellH = areaH / rows;
    // A line's picture is 5 squares wide and 3 high, so the tighter direction sets the square. For
    // twenty lines a cell is 134 by 52.8, which allows 25.2 across but 11.6 down, so 11.6 is used.
    // The 18 units taken off the height leave space for the line number.
    const double sq = std::min((cellW - 8) / 5, (cellH - 18) / 3);
    for (int i = 0; i < count; ++i) {
        // Cells fill from left to right, then down. The grid is centred across its cell and starts
        // 14 units below the top, under the number.
        const double x = areaX + (i % columns) * cellW + (cellW - sq * 5) / 2;
        const double y = areaY + (i / columns) * cellH + 14;
        label(p, std::to_string(i + 1), x + sq * 2.5, y - 7, 11, Cream);
        // Holds the row that the line crosses on each reel, counted from 1 at the top. The loops
        // below read five entries and expect rows 1 to 3.
        const auto& line = m.paylines[static_cast<std::size_t>(i)];
        // Each square is drawn one unit smaller and moved by half a unit, which leaves a thin gap
        // between neighbours.
        for (int reel = 0; reel < 5; ++reel)
            for (int row = 1; row <= 3; ++row)
                image_.createRect(p, {.location = page(x + reel * sq + 0.5, y + (row - 1) * sq + 0.5),
                                      .scale = ui::Scale{g.xScale, g.yScale},
                                      .align = "lefttop",
                                      .width = sq - 1,
                                      .height = sq - 1,
                                      .color = line[reel] == row ? LitCell : DarkCell});
        ui::LocationList points;
        // Joins the centres of the lit squares: row 2 gives a point one and a half squares below
        // the grid's top.
        for (int reel = 0; reel < 5; ++reel)
            points.push_back(page(x + reel * sq + sq / 2, y + (line[reel] - 1) * sq + sq / 2));
        // The stroke gets no scale property, so its width is scaled here by hand to keep pace with
        // the squares.
        image_.createLine(p, {.location = std::move(points), .width = 1.6 * g.yScale, .color = LineColour});
    }
    paragraph(p, "All " + std::to_string(count) + " lines are always played: the total bet is " +
                     std::to_string(m.totalLineBet) + " \u00d7 the bet per line.",
              320, 360 - 36, 640 - 120, BodySize);
}

// ---- paging ---------------------------------------------------------------------------

void SceneInfo::showPage(int page) {
    // Page numbers start at 1 while the vector starts at 0. A number outside the range would hide
    // every page.
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->isVisible = static_cast<int>(i) + 1 == page;
}

void SceneInfo::onButton(const eng::ButtonEvent& event) {
    const std::string& name = event.target->name;
    // A press is just logged; the action waits for "ended", so one tap cannot turn two pages.
    if (event.phase == "began") {
        game_.engine.console.print(name + " pressed");
        return;
    }
    if (event.phase != "ended") return;
    const int count = static_cast<int>(pages_.size());
    if (name == "Back") {
        engine().scenes.hideOverlay();
    } else if (name == "next") {
        // Paging wraps at both ends: "next" on page 3 shows page 1, and "prev" on page 1 shows
        // page 3.
        page_ = page_ < count ? page_ + 1 : 1;
        showPage(page_);
    } else if (name == "prev") {
        page_ = page_ > 1 ? page_ - 1 : count;
        showPage(page_);
    }
}

} // namespace lobby
