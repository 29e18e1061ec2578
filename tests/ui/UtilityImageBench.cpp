// The head-up displays call updateText on every frame (30 a second) for the
// coin, gem, bet and win texts, and refresh the shared top bar; it should
// cost next to nothing and allocate nothing when the content is unchanged.
#include "ui/UtilityImage.h"
#include "ui/HeadUpDisplay.h"

#include "app/GameTables.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>


namespace {

// Everything one benchmark works on, built anew each time a benchmark function runs. The members
// initialise in the order written, so the engine and layout must stay above the factory made from
// them, and the factory and group above the text they produce.
struct Hud {
    eng::Engine engine{eng::Engine::Config{.assetRoot = MORVANE_ASSET_ROOT}};
    app::GameTables layout = app::GameTables::build(240, 160, 480, 288);
    ui::UtilityImage factory{engine, layout};
    eng::Group group;
    eng::Text* coins = factory.createText(group, {.location = ui::Location{-240, -160}, .string = "300,000",
                                                  .font = "Caribbean", .fontSize = 18});
};

void updateTextSameContent(benchmark::State& state) {
    Hud hud;
    const ui::Props record{.location = ui::Location{-240, -160}, .align = "left",
                           .color = app::Palette::RouletteGold, .string = "300,000",
                           .font = "Caribbean", .fontSize = 18};
    // Read after the record is built, so the record's own strings stay out of the count. The
    // counter covers the whole process, so nothing unrelated belongs between the two readings.
    const long before = testsupport::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(hud.factory.updateText(*hud.coins, record));
    // kAvgIterations divides the difference by the number of iterations: 5 allocations over 1,000
    // passes read as 0.005.
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(testsupport::allocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(updateTextSameContent);

void updateTextCountingUp(benchmark::State& state) {
    Hud hud;
    ui::Props a{.location = ui::Location{-240, -160}, .string = "300,000", .fontSize = 18};
    ui::Props b = a;
    b.string = "300,100";
    // The text starts at 300,000 and false picks b first, so each pass, the first included, brings
    // a string that differs from the one shown. Were a sent first, one pass would find its string
    // already there.
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hud.factory.updateText(*hud.coins, flip ? a : b));
        flip = !flip;
    }
}
BENCHMARK(updateTextCountingUp);

// The top bar's refresh as both screens run it on every frame, with nothing changed.
void headUpDisplayUnchanged(benchmark::State& state) {
    Hud hud;
    ui::HeadUpDisplay bar(hud.factory, hud.layout, hud.engine.measureText);
    bar.createBalances(hud.group);
    bar.createLevel(hud.group);
    eng::Picture* buy = hud.factory.createImage(hud.group, {.file = "assets/graphics/buy.png",
                                                            .location = ui::Location{-76, -164}});
    eng::Picture* buy2 = hud.factory.createImage(hud.group, {.file = "assets/graphics/buy.png",
                                                             .location = ui::Location{70, -164}});
    bar.fit(*buy, *buy2);
    bar.showBalances(4'000'708'200, 1'234);
    bar.showLevel(12, 5'000);
    // The balances and level were shown once above, so what the first showing costs falls outside
    // the count and the loop only repeats the same values.
    const long before = testsupport::allocationCount();
    for (auto _ : state) {
        bar.showBalances(4'000'708'200, 1'234);
        bar.showLevel(12, 5'000);
        benchmark::DoNotOptimize(bar.levelFill()->xScale);
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(testsupport::allocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(headUpDisplayUnchanged);

void createImageArrayOf45(benchmark::State& state) {
    Hud hud;
    const ui::Props record{.file = "assets/menupage/star.png", .location = ui::LocationList(45, ui::Location{0, 0}),
                           .scale = ui::Scale{0.75, 0.8}};
    for (auto _ : state) {
        // A new group each pass keeps the child count from growing; its destruction at the end of
        // the pass is part of the time measured.
        eng::Group group;
        benchmark::DoNotOptimize(hud.factory.createImageArray(group, record));
    }
}
BENCHMARK(createImageArrayOf45);

} // namespace

BENCHMARK_MAIN();
