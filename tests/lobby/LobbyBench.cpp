// What one second of the lobby costs: 30 frames of the carousel, the status
// refresh, the countdown, the music check and 45 falling stars.
#include "tests/support/GameHarness.h"

#include <benchmark/benchmark.h>

namespace {

void lobbySecond(benchmark::State& state) {
    morvane::testing::GameHarness h({.seed = 7, .startScene = "SceneMenu"});
    h.advanceMs(1000);
    for (auto _ : state) h.advanceMs(1000);
    state.SetItemsProcessed(state.iterations() * 30);  // frames
}
BENCHMARK(lobbySecond)->Unit(benchmark::kMicrosecond);

// A drag across the carousel and its fling to rest.
void carouselFling(benchmark::State& state) {
    morvane::testing::GameHarness h({.seed = 7, .startScene = "SceneMenu"});
    h.advanceMs(1000);
    double dx = -300;
    for (auto _ : state) {
        h.drag("carousel", dx, 0);
        h.advanceMs(2000);
        dx = -dx;
    }
}
BENCHMARK(carouselFling)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
