// Per-frame cost of the opening's effects on the 80x50 screen: both fires, the star streaks
// and the letter panel, each from a warmed-up state as the show would run them.
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/Fire.h"
#include "effects/LetterPanel.h"
#include "effects/Random.h"
#include "effects/StarStreaks.h"
#include "platform/Platform.h"

namespace {

class NullPresenter : public Presenter {
public:
    void open(bool) override {}
    void present(const uint16_t*) override {}
};

class SilentAudio : public AudioService {
public:
    bool open(const std::string&) override { return false; }
    void play() override {}
    void close() override {}
    void setVolume(int) override {}
    int32_t lengthBytes() override { return 0; }
    int32_t positionBytes() override { return 0; }
    int32_t positionMs() override { return 0; }
    void spectrum(float out[kSpectrumSize]) override {
        for (int i = 0; i < kSpectrumSize; ++i) out[i] = 0;
    }
};

// A clock the benchmark moves by hand; stepPerRead > 0 makes it run during a frame too.
class BenchPlatform : public Platform {
public:
    uint32_t tick = 0;
    uint32_t stepPerRead = 0;
    uint32_t tickCount() override {
        const uint32_t now = tick;
        tick += stepPerRead;
        return now;
    }
    int16_t keyState(int) override { return 0; }
    void sleepMs(uint32_t) override {}
    void waitUntilAfter(uint32_t) override {}
    int64_t calendarSeconds() override { return 0; }
    Answer ask(const std::string&, const std::string&) override { return Answer::None; }
    void notify(const std::string&, const std::string&) override {}
    Presenter& presenter() override { return presenterStub; }
    AudioService& audio() override { return audioStub; }

    NullPresenter presenterStub;
    SilentAudio audioStub;
};

BenchPlatform& benchPlatform() {
    static BenchPlatform p;
    installPlatform(&p);
    return p;
}

std::unique_ptr<AsciiEngine> makeScreen() {
    benchPlatform();
    return std::make_unique<AsciiEngine>(80, 50, 0);
}

void BM_FireBurn(benchmark::State& state) {
    auto screen = makeScreen();
    Fire fire(*screen);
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
    BenchPlatform& clock = benchPlatform();
    clock.stepPerRead = 0;
    Fire fire(*screen);
    for (int i = 0; i < 100; ++i) {
        clock.tick += 20;
        fire.burnFlicker(176);
    }
    for (auto _ : state) {
        clock.tick += 20;
        screen->clear();
        fire.burnFlicker(176);
        benchmark::DoNotOptimize(screen->cells);
    }
}
BENCHMARK(BM_FireBurnFlicker);

// Worst case: a clock that moves on every read, so every heat value takes its own sine.
void BM_FireBurnFlickerRunningClock(benchmark::State& state) {
    auto screen = makeScreen();
    BenchPlatform& clock = benchPlatform();
    clock.stepPerRead = 1;
    Fire fire(*screen);
    for (int i = 0; i < 100; ++i) fire.burnFlicker(176);
    for (auto _ : state) {
        screen->clear();
        fire.burnFlicker(176);
        benchmark::DoNotOptimize(screen->cells);
    }
    clock.stepPerRead = 0;
}
BENCHMARK(BM_FireBurnFlickerRunningClock);

void BM_StarsStep(benchmark::State& state) {
    auto screen = makeScreen();
    seedRandom(1);
    StarStreaks stars(*screen);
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
