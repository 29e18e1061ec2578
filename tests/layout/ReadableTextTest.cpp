// Every word a player has to read is at least 11 CSS px on a phone held
// sideways (844 × 390 CSS px at three device pixels to one) and on a 4:3
// tablet (1024 × 768 at two): the live texts of each screen, and the words
// painted into its buttons and panels.
//
// A text's size is its em as drawn, the quantity CSS calls font-size, so
// "11 CSS px" means here what it means on any web page. Cap height would
// depend on the letters (a price has no capitals), line height on the
// font's leading; the em is what the game sets and what the painter fits.
//
// Left out, as decoration a player need not read: the house's name under
// the options' rule, the "?" on closed chests, the web page's icons.
#include "PhoneScreens.h"

#include "tools/assetgen/Art.h"
#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace layouttest;

constexpr double MinimumCssPx = 11;

// Painted words that are ornament, not information.
bool decorative(std::string_view file, std::string_view text) {
    return text == "?" || (file == "assets/graphics/optionsBackground.png" && text == "Morvane Casino");
}

// The words painted into a picture, with their em in the picture's pixels:
// the painter is run again here on a scratch surface with a log set.
const std::vector<paint::DrawnText>& paintedTexts(const std::string& file) {
    static std::map<std::string, std::vector<paint::DrawnText>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    std::vector<paint::DrawnText> log;
    const assets::AssetEntry* entry = assets::find(file);
    const auto& registry = art::registry();
    const auto painter = entry ? registry.find(entry->path) : registry.end();
    if (painter != registry.end()) {
        paint::setFontFile(MORVANE_FONT_SOURCE);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry->width, entry->height);
        cairo_t* cr = cairo_create(surface);
        paint::logDrawnTexts(&log);
        painter->second(cr, *entry);
        paint::logDrawnTexts(nullptr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    return cache.emplace(file, std::move(log)).first->second;
}

// A sprite shows one frame of its sheet: only the words painted in that frame.
bool shownFrameHolds(const eng::DisplayObject& obj, const paint::DrawnText& painted) {
    if (obj.kind() != eng::Kind::Sprite) return true;
    const auto& sprite = static_cast<const eng::Sprite&>(obj);
    const eng::SheetInfo& sheet = sprite.sheet();
    if (sheet.frameWidth <= 0 || sheet.frameHeight <= 0) return true;
    const int index = sprite.frame() - 1;
    const double left = (index % sheet.columns()) * sheet.frameWidth, top = (index / sheet.columns()) * sheet.frameHeight;
    return painted.x >= left && painted.x < left + sheet.frameWidth && painted.y >= top &&
           painted.y < top + sheet.frameHeight;
}

// How many window pixels one content unit of this object's height covers.
double verticalPixels(const eng::DisplayObject& obj, const eng::Engine& engine) {
    const eng::Affine m = obj.worldTransform();
    return std::hypot(m.c, m.d) * engine.pixelsPerUnitY();
}

struct Reading {
    std::string where, text;
    double cssPx;
};

std::string pathOf(const eng::DisplayObject& obj) {
    std::string path;
    for (const eng::DisplayObject* o = &obj; o; o = o->parent())
        if (!o->name.empty()) path = o->name + (path.empty() ? "" : "/" + path);
    return path.empty() ? "(unnamed)" : path;
}

bool onScreen(const eng::DisplayObject& obj, const eng::ContentArea& area) {
    const auto b = obj.contentBounds();
    return b.xMax > area.visibleX && b.xMin < area.visibleX + area.visibleWidth && b.yMax > area.visibleY &&
           b.yMin < area.visibleY + area.visibleHeight;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\n") == std::string::npos; }

// Every readable text drawn in `root`, with its size in CSS px.
void read(const eng::DisplayObject& obj, const eng::Engine& engine, int dpr, std::vector<Reading>& out) {
    if (!obj.isVisible || obj.alpha <= 0) return;
    if (obj.kind() == eng::Kind::Group) {
        for (const auto& child : static_cast<const eng::Group&>(obj).children()) read(*child, engine, dpr, out);
        return;
    }
    if (!obj.effectivelyVisible() || !onScreen(obj, engine.content())) return;
    const double px = verticalPixels(obj, engine) / dpr;
    if (obj.kind() == eng::Kind::Text) {
        const auto& t = static_cast<const eng::Text&>(obj);
        if (!blank(t.text())) out.push_back({pathOf(obj), t.text(), t.fontSize() * px});
        return;
    }
    if (obj.kind() == eng::Kind::Picture || obj.kind() == eng::Kind::Sprite || obj.kind() == eng::Kind::Button) {
        const auto& pic = static_cast<const eng::Picture&>(obj);
        if (pic.placeholder) return;
        for (const auto& painted : paintedTexts(pic.file()))
            if (!decorative(pic.file(), painted.text) && shownFrameHolds(obj, painted))
                out.push_back({pathOf(obj) + " [" + pic.file() + "]", painted.text, painted.em * px});
    }
}

using Param = std::tuple<Screen, Device>;
class ReadableText : public ::testing::TestWithParam<Param> {};

TEST_P(ReadableText, noWordAPlayerReadsIsUnderElevenCssPixels) {
    const auto& [screen, device] = GetParam();
    Game g(screen.scene, device);
    ASSERT_EQ(g.h->currentScene(), screen.scene);
    screen.open(g);
    if (::testing::Test::HasFatalFailure()) return;

    std::vector<Reading> readings;
    read(g.front(), g.h->engine(), device.dpr, readings);
    ASSERT_FALSE(readings.empty()) << "nothing to read on " << screen.name;
    std::ostringstream small;
    for (const Reading& r : readings)
        if (r.cssPx < MinimumCssPx) small << "\n  " << r.where << " \"" << r.text << "\": " << r.cssPx << " CSS px";
    const auto least = std::min_element(readings.begin(), readings.end(),
                                        [](const Reading& a, const Reading& b) { return a.cssPx < b.cssPx; });
    RecordProperty("smallestCssPx", std::to_string(least->cssPx));
    EXPECT_TRUE(small.str().empty()) << screen.name << " at " << device.cssWidth << "x" << device.cssHeight
                                     << " has text under " << MinimumCssPx << " CSS px:" << small.str();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ReadableText, ::testing::Combine(::testing::ValuesIn(Screens), ::testing::ValuesIn(Devices)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

} // namespace
