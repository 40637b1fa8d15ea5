// Frames per second of each capture format, and the glyph rasterizer they share. Files go to a
// temporary folder; the video runs a real ffmpeg.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchFrames.h"
#include "cells/VgaPalette.h"
#include "platform/capture/CastWriter.h"
#include "platform/capture/Mp4Writer.h"
#include "platform/capture/PngFrameWriter.h"
#include "platform/capture/XbinWriter.h"
#include "platform/raster/CellRaster.h"
#include "platform/raster/VgaFont.h"

namespace {

// Shared by every benchmark here: the built-in VGA font, a fresh temporary folder made by mkdtemp,
// and the bench frames; the folder and everything written into it are removed on destruction.
struct Setting {
    Setting() {
        font = builtInVgaFont();
        fontOk = true;
        std::string pattern = (std::filesystem::temp_directory_path() / "salspura-capture-bench-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why it gets the writable buffer
        // of pattern.
        dir = mkdtemp(pattern.data());
    }
    ~Setting() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    VgaFont font;
    bool fontOk = false;
    std::string dir;
    BenchFrames frames;
};

Setting& setting() {
    // A function-local static, so the frames are loaded and the folder made only once, by the
    // first benchmark that asks, and torn down at program exit.
    static Setting s;
    return s;
}

void BM_RasterArgb(benchmark::State& state) {
    Setting& s = setting();
    std::vector<uint32_t> pixels(640 * 400);
    int64_t k = 0;
    for (auto _ : state) {
        // k grows without bound; frame(k) wraps it onto the frame list, so each iteration
        // rasterizes the next frame in turn.
        rasterizeCells(s.frames.frame(k++).cells, s.font, vgaArgbPalette(), pixels.data(), 640, 1);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasterArgb);

void BM_RasterIndexes(benchmark::State& state) {
    Setting& s = setting();
    const int scale = static_cast<int>(state.range(0));
    // One palette index per pixel at scale 1 or 2: 640*scale by 400*scale bytes, 256,000 at scale
    // 1 and 1,024,000 at scale 2.
    std::vector<uint8_t> pixels(static_cast<size_t>(640 * scale) * 400 * scale);
    int64_t k = 0;
    for (auto _ : state) {
        rasterizeCells(s.frames.frame(k++).cells, s.font, vgaIndexPalette(), pixels.data(), 640 * scale, scale);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasterIndexes)->Arg(1)->Arg(2);

// Feeds consecutive frames to a writer until the benchmark stops or a write fails, then finishes
// the writer in either case; frames/s is iterations over elapsed time.
template <typename Writer>
void runSink(benchmark::State& state, Writer& writer) {
    Setting& s = setting();
    int64_t k = 0;
    for (auto _ : state) {
        if (!writer.write(s.frames.frame(k++))) {
            state.SkipWithError(writer.error().c_str());
            break;
        }
    }
    writer.finish();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Png(benchmark::State& state) {
    Setting& s = setting();
    PngFrameWriter writer(s.dir, s.font, static_cast<int>(state.range(0)));
    runSink(state, writer);
}
BENCHMARK(BM_Png)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Xbin(benchmark::State& state) {
    Setting& s = setting();
    XbinWriter writer(s.dir, s.font);
    runSink(state, writer);
}
BENCHMARK(BM_Xbin)->Unit(benchmark::kMicrosecond);

void BM_Cast(benchmark::State& state) {
    Setting& s = setting();
    CastWriter writer(s.dir);
    runSink(state, writer);
}
BENCHMARK(BM_Cast)->Unit(benchmark::kMicrosecond);

// A second of video (50 frames) per iteration, the encoder's finish included.
void BM_Mp4(benchmark::State& state) {
    Setting& s = setting();
    const std::string music = std::string(SALSPURA_DATA_DIR) + "/dodozidi5.mp3";
    int64_t frames = 0;
    for (auto _ : state) {
        // A new writer every iteration, so each one pays the encoder's start and finish, and k
        // restarts at 0, so each iteration encodes the same 50 frames.
        Mp4Writer writer(s.dir, music, s.font);
        for (int64_t k = 0; k < 50; ++k) {
            if (!writer.write(s.frames.frame(k))) {
                state.SkipWithError(writer.error().c_str());
                // Returns rather than breaking out, so the frames/s counter is left unset once a
                // write fails.
                return;
            }
        }
        if (!writer.finish()) {
            state.SkipWithError(writer.error().c_str());
            return;
        }
        frames += 50;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mp4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
