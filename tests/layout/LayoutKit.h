#pragma once
// What the layout tests share: the four window sizes, the two ways texts are
// measured (the headless stand-in, and the game's real font where the build
// has it), and boxes compared on screen.
#include "tests/support/GameHarness.h"

#include "app/GameSettings.h"
#include "engine/Display.h"
#include "engine/headless/HeadlessServices.h"

#ifdef MORVANE_HAS_FONTS
#include "engine/sdl/Fonts.h"
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace layouttest {

struct WindowSize {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
// A 16:9 desktop, a 19.5:9 phone, a 4:3 tablet and a small 4:3 window.
inline const std::vector<WindowSize> Sizes = {{1280, 720}, {2340, 1080}, {1024, 768}, {800, 600}};

struct Metrics {
    std::string name;
    eng::Text::Measure measure;
};

inline std::vector<Metrics> metrics() {
    std::vector<Metrics> out{{"headless", headless::measureText}};
#ifdef MORVANE_HAS_FONTS
    auto fonts = std::make_shared<sdl::Fonts>(std::string(MORVANE_ASSET_ROOT) + "/" + sdl::GameFontAsset);
    out.push_back({"font", [fonts](const std::string& f, double s, const std::string& t) { return fonts->measure(f, s, t); }});
#endif
    return out;
}

inline constexpr double Slack = 1e-6;

inline std::string describe(const eng::DisplayObject::Bounds& b) {
    return "[" + std::to_string(b.xMin) + ", " + std::to_string(b.xMax) + "] x [" + std::to_string(b.yMin) + ", " +
           std::to_string(b.yMax) + "]";
}

// `inner` lies within `outer` left to right (and top to bottom when asked).
inline ::testing::AssertionResult inside(const eng::DisplayObject& inner, const eng::DisplayObject& outer,
                                         bool vertically = false) {
    const auto a = inner.contentBounds(), b = outer.contentBounds();
    const bool ok = a.xMin >= b.xMin - Slack && a.xMax <= b.xMax + Slack &&
                    (!vertically || (a.yMin >= b.yMin - Slack && a.yMax <= b.yMax + Slack));
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << inner.name << " " << describe(a) << " leaves " << outer.name << " "
                                         << describe(b);
}

// `left` ends before `right` begins.
inline ::testing::AssertionResult leftOf(const eng::DisplayObject& left, const eng::DisplayObject& right) {
    const auto a = left.contentBounds(), b = right.contentBounds();
    if (a.xMax <= b.xMin + Slack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << left.name << " " << describe(a) << " runs into " << right.name << " "
                                         << describe(b);
}

inline eng::DisplayObject& object(morvane::testing::GameHarness& h, const std::string& name) {
    eng::DisplayObject* obj = h.find(name);
    if (!obj) throw std::runtime_error("no object named " + name);
    return *obj;
}

// The wall clock the layout tests start at.
inline constexpr std::int64_t Now = 1'800'000'000;

// A player past the first run, within the advert grace period, so no
// advert or first-run offer covers the screen.
inline app::GameSettings returningPlayer() {
    app::GameSettings s = app::firstRunSettings(Now - 100);
    s.showReview = false;
    s.startTime = Now;
    s.menuBonusStartTime = Now;
    s.firstTimeUser = false;
    s.showBuyAd = false;
    s.showNewGameAd = false;
    return s;
}

} // namespace layouttest
