#pragma once
// Small helpers for the bonus scenario tests: opening an overlay over the
// running game and finding out when it has fully appeared, touching an
// overlay object at its centre, the overlay's visible texts, and a recording
// interstitial service to swap in.
#include "tests/support/GameHarness.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace bonus::test {

inline constexpr double OpeningMs = 150;

// The pop-ups and the pick game open over the Tavik board.
inline morvane::testing::GameHarnessOptions overBoard(std::uint64_t seed = 7) {
    return {.seed = seed, .wallClock = 1'800'000'000, .startScene = "SceneBoardTavik"};
}

// The sounds played (not stopped) from the `from`-th recorded event on.
inline std::vector<std::pair<int, std::string>> playedSince(morvane::testing::GameHarness& h, std::size_t from) {
    std::vector<std::pair<int, std::string>> out;
    const auto& events = h.sounds();
    for (std::size_t i = from; i < events.size(); ++i)
        if (events[i].action == "play") out.emplace_back(events[i].channel, events[i].file);
    return out;
}

// Opens `name` with the board's options and params, and advances until it
// has fully appeared. Returns the virtual time (ms) at which it appeared.
inline double openOverlay(morvane::testing::GameHarness& h, const std::string& name, eng::Params params) {
    h.engine().scenes.showOverlay(name, {.params = std::move(params)});
    // The change is applied at the next frame; step finely to see when.
    for (int i = 0; i < 200 && h.overlay() != name; ++i) h.advanceMs(1);
    const double applied = eng::toMs(h.engine().now());
    h.advanceMs(OpeningMs);
    return applied + OpeningMs;
}

inline double nowMs(morvane::testing::GameHarness& h) { return eng::toMs(h.engine().now()); }

inline eng::DisplayObject* overlayObject(morvane::testing::GameHarness& h, const std::string& name) {
    eng::Scene* overlay = h.engine().scenes.overlay();
    return overlay ? overlay->view().findByName(name) : nullptr;
}

// A touch that begins and ends at the point (content units), one frame apart.
inline void touchAt(morvane::testing::GameHarness& h, eng::Point p) {
    h.engine().touch(eng::TouchPhase::Began, p.x, p.y);
    h.advanceMs(eng::toMs(eng::TicksPerFrame));
    h.engine().touch(eng::TouchPhase::Ended, p.x, p.y);
}

inline eng::Point centreOf(const eng::DisplayObject& obj) {
    const auto b = obj.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Texts of the open overlay that are drawn (visible and not transparent), in draw order.
inline std::vector<std::string> overlayTexts(morvane::testing::GameHarness& h) {
    std::vector<std::string> out;
    eng::Scene* overlay = h.engine().scenes.overlay();
    if (!overlay) return out;
    auto walk = [&](auto& self, const eng::DisplayObject& obj) -> void {
        if (obj.kind() == eng::Kind::Group) {
            for (const auto& child : static_cast<const eng::Group&>(obj).children()) self(self, *child);
        } else if (obj.kind() == eng::Kind::Text && obj.effectivelyVisible()) {
            out.push_back(static_cast<const eng::Text&>(obj).text());
        }
    };
    walk(walk, overlay->view());
    return out;
}

// The dim layer: the overlay's bottom-most object, a black rectangle over the
// visible screen, `shiftDown` design units lower. Reports what differs.
inline ::testing::AssertionResult dimsTheScreen(morvane::testing::GameHarness& h, double opacity, double shiftDown) {
    eng::Scene* overlay = h.engine().scenes.overlay();
    if (!overlay || overlay->view().numChildren() == 0) return ::testing::AssertionFailure() << "no overlay";
    const eng::DisplayObject* first = overlay->view().child(0);
    if (first->kind() != eng::Kind::Rect) return ::testing::AssertionFailure() << "first object is no rectangle";
    const auto& rect = static_cast<const eng::Rect&>(*first);
    if (rect.fill != eng::Color{0, 0, 0, opacity}) return ::testing::AssertionFailure() << "fill alpha " << rect.fill.a;
    const eng::ContentArea& area = h.engine().content();
    const app::GameTables& g = h.game().tables;
    const double top = area.visibleY + shiftDown * g.yScale;
    // In the overlay's own coordinates: its opening zoom may still be settling.
    const double w = rect.width() * rect.xScale, hgt = rect.height() * rect.yScale;
    const struct { double xMin, yMin, xMax, yMax; } b{rect.x - rect.anchorX * w, rect.y - rect.anchorY * hgt,
                                                      rect.x + (1 - rect.anchorX) * w, rect.y + (1 - rect.anchorY) * hgt};
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    if (!near(b.xMin, area.visibleX) || !near(b.xMax, area.visibleX + area.visibleWidth) || !near(b.yMin, top) ||
        !near(b.yMax, top + area.visibleHeight))
        return ::testing::AssertionFailure() << "covers " << b.xMin << "," << b.yMin << " .. " << b.xMax << "," << b.yMax;
    return ::testing::AssertionSuccess();
}

class RecordingInterstitials : public eng::InterstitialService {
public:
    bool cached = false;
    std::vector<std::string> asked, shown;
    void init(const std::string&, const std::string&, Listener) override {}
    void cache(const std::string&) override {}
    bool hasCachedInterstitial(const std::string& location) override {
        asked.push_back(location);
        return cached;
    }
    void show(const std::string& location) override { shown.push_back(location); }
    void startSession(const std::string&, const std::string&) override {}
};

// Puts a recording service in place for the life of the object.
class InterstitialSwap {
public:
    InterstitialSwap(eng::Engine& engine, RecordingInterstitials& fake)
        : engine_(engine), saved_(engine.interstitials) {
        engine.interstitials = &fake;
    }
    ~InterstitialSwap() { engine_.interstitials = saved_; }

private:
    eng::Engine& engine_;
    eng::InterstitialService* saved_;
};

// Real timers on the context's three handles, paused as the board pauses
// them before it opens an overlay; each records when it fired.
struct PausedMachineTimers {
    std::map<std::string, double> firedAt;

    // `remainingMs` per handle; a handle left out stays empty.
    PausedMachineTimers(morvane::testing::GameHarness& h, std::map<std::string, double> remainingMs) {
        app::MachineTimers& t = h.game().timers;
        t = {};
        eng::Engine& en = h.engine();
        for (const auto& [which, ms] : remainingMs) {
            eng::TimerId id = en.scheduler.after(en.gameOwner(), eng::ms(ms),
                                                 [this, &en, which] { firedAt[which] = eng::toMs(en.now()); });
            if (which == "review") t.showReviewPageTimerId = id;
            if (which == "autospin") t.autospinTimerId = id;
            if (which == "freespin") t.freespinTimerId = id;
        }
        t.pauseAll(en.scheduler);
    }
};

} // namespace bonus::test
