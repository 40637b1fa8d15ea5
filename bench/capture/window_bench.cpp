// Cost of the window presenter per frame on a private Xvfb display: drawing the cells into the
// texture, scaling it into the window and handing it to the display.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>

#include "BenchFrames.h"
#include "XvfbServer.h"
#include "platform/window/SdlWindowPlatform.h"

#include "tests/support/ScriptedAudio.h"

namespace {

void BM_WindowPresent(benchmark::State& state) {
    XvfbServer server(2560, 1600);
    if (!server.running()) {
        state.SkipWithError(server.why().c_str());
        return;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    std::string error;
    auto platform = makeSdlWindowPlatform(ScriptedAudio::silent(), error);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform->presenter().open(false);
    const int scale = static_cast<int>(state.range(0));
    SDL_SetWindowSize(platform->window.window, 640 * scale, 400 * scale);
    platform->pumpEvents();
    const BenchFrames frames;
    int64_t k = 0;
    for (auto _ : state) {
        // Consecutive frames differ, so every present draws.
        platform->presenter().present(FrameView(frames.frame(k++).cells, kScreenCells));
        platform->pumpEvents();
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(platform->window.renderer, &info);
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " " + (info.name != nullptr ? info.name : "?") +
                   ", scale " + std::to_string(platform->window.fit.scale));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WindowPresent)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
