// Per-frame cost of what the closing scenes draw: the plasma, the growing blocks and the
// closing logo, each on a screen cleared as the frame loop clears it.
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/BlockBuilder.h"
#include "effects/Plasma.h"
#include "screen/AsciiEngine.h"
#include "screen/LogoBank.h"

namespace {

std::unique_ptr<AsciiEngine> openScreen() {
    return std::make_unique<AsciiEngine>(80, 50);
}

void BM_PlasmaDraw(benchmark::State& state) {
    auto screen = openScreen();
    Plasma plasma(*screen);
    for (auto _ : state) {
        screen->clear();
        plasma.draw(-80);
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_PlasmaDraw);

// The growing tower at its early state (one piece) and when all eighteen are drawn.
void BM_BlockBuilderDraw(benchmark::State& state) {
    auto screen = openScreen();
    BlockBuilder blocks(*screen);
    for (int64_t k = 0; k < state.range(0); ++k) blocks.grow();
    int32_t step = 0;
    for (auto _ : state) {
        screen->clear();
        blocks.draw(step);
        benchmark::DoNotOptimize(screen->cells);
    }
    state.counters["pieces"] = blocks.currentPiece + 1;
}
BENCHMARK(BM_BlockBuilderDraw)->Arg(0)->Arg(400);

void BM_DrawLogo(benchmark::State& state) {
    auto screen = openScreen();
    const LogoBank logos(builtInLogoText());
    for (auto _ : state) {
        screen->clear();
        logos.draw(*screen, 9, 15, 4, 32);
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_DrawLogo);

// The whole frame of the closing logo scene.
void BM_LogoWithBlocks(benchmark::State& state) {
    auto screen = openScreen();
    const LogoBank logos(builtInLogoText());
    BlockBuilder blocks(*screen);
    int32_t step = 0;
    for (auto _ : state) {
        screen->clear();
        logos.draw(*screen, 9, 15, 4, 32);
        blocks.draw(++step);
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_LogoWithBlocks);

void BM_ClearOnly(benchmark::State& state) {
    auto screen = openScreen();
    for (auto _ : state) {
        screen->clear();
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_ClearOnly);

}  // namespace
