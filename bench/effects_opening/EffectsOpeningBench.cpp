// Per-frame cost of the opening's effects on the 80x50 screen: both fires, the star streaks
// and the letter panel, each from a warmed-up state as the show would run them.
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/Fire.h"
#include "effects/LetterPanel.h"
#include "effects/Random.h"
#include "effects/StarStreaks.h"
#include "ports/Platform.h"
#include "screen/AsciiEngine.h"
#include "tests/support/Harness.h"

namespace {

std::unique_ptr<AsciiEngine> makeScreen() {
    return std::make_unique<AsciiEngine>(80, 50);
}

void BM_FireBurn(benchmark::State& state) {
    auto screen = makeScreen();
    Harness clock;
    Random random;
    Fire fire(*screen, random, clock, clock);
    fire.setParams(3.5, 0.03, 0.014);
    for (int i = 0; i < 100; ++i) fire.burn(-1);
    for (auto _ : state) {
        screen->clear();
        fire.burn(-1);
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_FireBurn);

// The show's case: the clock moves about once a millisecond, a few times in a frame.
void BM_FireBurnFlicker(benchmark::State& state) {
    auto screen = makeScreen();
    Harness clock;
    Random random;
    Fire fire(*screen, random, clock, clock);
    for (int i = 0; i < 100; ++i) {
        clock.setTick(clock.tickCount() + 20);
        fire.burnFlicker(176);
    }
    for (auto _ : state) {
        clock.setTick(clock.tickCount() + 20);
        screen->clear();
        fire.burnFlicker(176);
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_FireBurnFlicker);

// Worst case: a clock that moves on every read, so every heat value takes its own sine.
void BM_FireBurnFlickerRunningClock(benchmark::State& state) {
    auto screen = makeScreen();
    Harness clock;
    clock.setTickStep(1);
    Random random;
    Fire fire(*screen, random, clock, clock);
    for (int i = 0; i < 100; ++i) fire.burnFlicker(176);
    for (auto _ : state) {
        screen->clear();
        fire.burnFlicker(176);
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_FireBurnFlickerRunningClock);

void BM_StarsStep(benchmark::State& state) {
    auto screen = makeScreen();
    Random random(1);
    StarStreaks stars(*screen, random);
    for (auto _ : state) {
        stars.step();
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_StarsStep);

void BM_LetterPanelDraw(benchmark::State& state) {
    auto screen = makeScreen();
    LetterPanel panel(*screen);
    panel.setLetter(-1, 1);
    panel.setDigit(3, 1);
    for (auto _ : state) {
        panel.draw();
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_LetterPanelDraw);

}  // namespace
