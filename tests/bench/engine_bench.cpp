// One frame of a busy screen: 300 pictures, 45 objects under transitions,
// 20 animating sprites and 10 texts refreshed every frame with the same
// content. Measures the engine's update alone (no drawing) and the draw with
// the software renderer at 1280 × 720; also counts the allocations of an
// unchanged text update.
#include "engine/Engine.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Screenshot.h"

#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>


namespace {

using namespace eng;

constexpr int Pictures = 300, Moving = 45, Sprites = 20, Texts = 10;
// A machine screen: a background over the whole window, a 5 × 3 grid of
// symbols and the small pictures of the head-up display, star flights and
// showers, all at the sizes the screens give them (art drawn at twice the
// design size at half design scale).
constexpr const char* Background = "assets/tavik/background.png";
constexpr const char* Symbol = "assets/graphics/boostCircle2.png";
constexpr const char* Small[] = {"assets/graphics/coin.png", "assets/graphics/gem.png", "assets/graphics/flyingStar.png",
                                 "assets/tavik/flower.png", "assets/graphics/betPlus.png", "assets/menupage/star.png"};

struct BusyScreen {
    std::shared_ptr<sdl::Fonts> fonts = std::make_shared<sdl::Fonts>(std::string(MORVANE_ASSET_ROOT) + "/" +
                                                                     sdl::GameFontAsset);
    Engine engine{{.assetRoot = MORVANE_ASSET_ROOT, .windowWidth = 1280, .windowHeight = 720}};
    std::vector<Text*> texts;

    std::shared_ptr<Picture> picture(const std::string& file) {
        const ImageSize s = engine.imageSize(file);
        return make<Picture>(file, s.width, s.height);
    }

    BusyScreen() {
        engine.console.setSink([](const std::string&) {}); // placeholders are fine here
        sdl::installTextMeasure(engine, fonts);
        const ContentArea& c = engine.content();
        const double design = c.visibleWidth / 640, half = design / 2;
        Group& layer = engine.sceneLayer();
        std::vector<DisplayObject*> pictures;
        auto bg = layer.insert(picture(Background));
        bg->setPosition(c.centerX(), c.centerY());
        bg->setScale(design, c.visibleHeight / 360);
        pictures.push_back(bg);
        for (int i = 0; i < 15; ++i) {
            auto p = layer.insert(picture(Symbol));
            p->setPosition(c.visibleX + 90 + 75 * (i % 5), c.visibleY + 60 + 70 * (i / 5));
            p->setScale(design, design);
            pictures.push_back(p);
        }
        for (int i = 0; static_cast<int>(pictures.size()) < Pictures; ++i) {
            auto p = layer.insert(picture(Small[i % 6]));
            p->setPosition(c.visibleX + 10 + (i * 37) % 460, c.visibleY + 10 + (i * 53) % 250);
            p->setScale(half, half);
            pictures.push_back(p);
        }
        for (int i = 0; i < Moving; ++i) bounce(pictures[pictures.size() - 1 - static_cast<std::size_t>(i)], i % 2 == 0);
        auto sheet = engine.sheet("assets/tavik/wildSprite.png", 96, 96, 25);
        for (int i = 0; i < Sprites; ++i) {
            auto s = layer.insert(make<Sprite>(sheet, 1000 * TicksPerMs, 0, &engine.scheduler));
            s->setPosition(c.visibleX + 40 + 20 * i, c.visibleY + 200);
            s->setScale(half, half);
            s->play();
        }
        for (int i = 0; i < Texts; ++i) {
            auto t = layer.insert(make<Text>(engine.measureText, "1,234,567", "Caribbean", 14));
            t->setPosition(c.visibleX + 40 + 45 * i, c.visibleY + 20);
            texts.push_back(t);
        }
        // The head-up display sets its texts on every frame.
        engine.scheduler.onFrame(engine.gameOwner(), [this] {
            for (Text* t : texts) t->setText("1,234,567");
        });
    }

    // Back and forth for ever, a transition at a time.
    void bounce(DisplayObject* obj, bool right) {
        TweenSpec plan;
        plan.to.x = right ? obj->x + 60 : obj->x - 60;
        plan.to.alpha = right ? 0.4 : 1.0;
        plan.time = 700 * TicksPerMs;
        plan.owner = engine.gameOwner();
        plan.onComplete = [this, obj, right] { bounce(obj, !right); };
        engine.tweens.to(obj, plan);
    }
};

void BM_UpdateFrame(benchmark::State& state) {
    BusyScreen screen;
    screen.engine.advance(frames(10));
    for (auto _ : state) screen.engine.advance(TicksPerFrame);
}
BENCHMARK(BM_UpdateFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawFrameSoftware1280x720(benchmark::State& state) {
    BusyScreen screen;
    sdl::SoftwareCanvas canvas(screen.engine, 1280, 720, screen.fonts);
    screen.engine.advance(frames(10));
    canvas.draw(); // first textures and text renders
    const auto rendersBefore = canvas.renderer().stats().textRenders;
    for (auto _ : state) canvas.draw();
    state.counters["textRenders"] = static_cast<double>(canvas.renderer().stats().textRenders - rendersBefore);
}
BENCHMARK(BM_DrawFrameSoftware1280x720)->Unit(benchmark::kMillisecond);

// A frame's update and draw with the texts set to what they already say:
// nothing is measured, rendered or allocated for them.
void BM_UnchangedTextFrame(benchmark::State& state) {
    BusyScreen screen;
    sdl::SoftwareCanvas canvas(screen.engine, 1280, 720, screen.fonts);
    canvas.draw();
    long allocs = 0;
    for (auto _ : state) {
        const long before = testsupport::allocationCount();
        for (Text* t : screen.texts) t->setText("1,234,567");
        allocs += testsupport::allocationCount() - before;
    }
    state.counters["allocationsPerUpdate"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UnchangedTextFrame);

// The same frame with every text changed, as a counting balance changes:
// measured and rendered with the real font.
void BM_ChangedTextFrame(benchmark::State& state) {
    BusyScreen screen;
    sdl::SoftwareCanvas canvas(screen.engine, 1280, 720, screen.fonts);
    canvas.draw();
    long value = 1'000'000;
    const auto rendersBefore = canvas.renderer().stats().textRenders;
    for (auto _ : state) {
        ++value;
        for (Text* t : screen.texts) t->setText(std::to_string(value));
        canvas.draw();
    }
    state.counters["textRendersPerFrame"] = benchmark::Counter(
        static_cast<double>(canvas.renderer().stats().textRenders - rendersBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChangedTextFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
