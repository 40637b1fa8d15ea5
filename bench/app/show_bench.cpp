// The whole show rendered offline: wall time of the 8,500 frames (the cells as presented are
// kept but not written), and the cost of a frame per scene state, median and worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "app/Demo.h"
#include "app/SceneState.h"
#include "app/ShowPorts.h"
#include "audio/AudioFactory.h"
#include "audio/MusicPlayer.h"
#include "platform/offline/OfflinePlatform.h"

namespace {

constexpr int kShowFrames = 8500;

struct ShowRun {
    std::map<int, std::vector<double>> frameMicros;
};

ShowRun runShow() {
    ShowRun result;
    OfflinePlatform offline(0, 0, KeyScript{},
                            [](std::function<int64_t()> clock) { return makeVirtualAudio(std::move(clock)); });
    MusicPlayer music(offline.audio());
    {
        Demo demo(portsOf(offline, music), SALSPURA_DATA_DIR, false, 255, -1);
        int presentedState = 0;
        offline.onPresent([&](FrameView) { presentedState = stateNumber(demo.state); });
        for (int k = 0; k < kShowFrames && !demo.setUpFailed; ++k) {
            offline.beginFrame(k);
            const auto start = std::chrono::steady_clock::now();
            demo.frame();
            const auto end = std::chrono::steady_clock::now();
            result.frameMicros[presentedState].push_back(
                std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    return result;
}

void BM_FullShowOffline(benchmark::State& state) {
    for (auto _ : state) {
        ShowRun run = runShow();
        benchmark::DoNotOptimize(run);
    }
    // 170 s of show per iteration: items per second / 50 is the speed against real time.
    state.SetItemsProcessed(state.iterations() * kShowFrames);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 170.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullShowOffline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FramePerState(benchmark::State& state) {
    ShowRun run;
    for (auto _ : state) run = runShow();
    for (auto& [sceneState, micros] : run.frameMicros) {
        std::sort(micros.begin(), micros.end());
        const std::string name = std::to_string(sceneState);
        state.counters["med_us_" + name] = micros[micros.size() / 2];
        state.counters["max_us_" + name] = micros.back();
    }
}
BENCHMARK(BM_FramePerState)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
