// Time and bytes per 80x50 frame of the terminal frame encoder, 16-colour mode.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/terminal/BenchFrames.h"
#include "cells/FrameEncoder.h"

namespace {

// All 512 frames are generated before timing starts, and the timed loop cycles through them.
constexpr int kFrames = 512;

void encodeFrames(benchmark::State& state, BenchPattern pattern, BenchGlyphs glyphs, ColourDepth depth) {
    const std::vector<BenchFrame> frames = makeBenchFrames(pattern, glyphs, kFrames, 1);
    FrameEncoder encoder(depth, CellLayout::Full);
    std::string out;
    out.reserve(1 << 17);
    // Frame 0 is encoded untimed first, so the first timed frame, frame 1, follows frame 0 just as
    // every later frame follows the one before it.
    encoder.encode(frames[0].data(), out);
    size_t k = 1;
    double bytes = 0;
    double counted = 0;
    for (auto _ : state) {
        out.clear();
        encoder.encode(frames[k].data(), out);
        benchmark::DoNotOptimize(out.data());
        // benchFrameCounts leaves out busy frames in the flash pattern, so bytes and counted cover
        // only the odd-numbered flash frames there. Every frame counts for the other patterns.
        if (benchFrameCounts(pattern, k)) {
            bytes += static_cast<double>(out.size());
            counted += 1;
        }
        // After frame 511 the encoder is fed frame 0 again with timing paused. Frame 1 then
        // follows frame 0 again, and the 511-to-0 transition never shows up in the timing or the
        // byte count.
        if (++k == frames.size()) {
            // Back to the start without counting the jump from the last frame to the first.
            state.PauseTiming();
            out.clear();
            encoder.encode(frames[0].data(), out);
            k = 1;
            state.ResumeTiming();
        }
    }
    // The average is taken over the counted frames only. The guard keeps a run with nothing
    // counted at 0 instead of dividing by zero.
    state.counters["bytes_per_frame"] = counted > 0 ? bytes / counted : 0;
}

void BM_EveryCellNew(benchmark::State& s, BenchGlyphs g) {
    encodeFrames(s, BenchPattern::EveryCell, g, ColourDepth::Ansi16);
}
void BM_RunsOf8PerColour(benchmark::State& s, BenchGlyphs g) {
    encodeFrames(s, BenchPattern::RunsOf8, g, ColourDepth::Ansi16);
}
void BM_FivePercentChanged(benchmark::State& s, BenchGlyphs g) {
    encodeFrames(s, BenchPattern::FivePercent, g, ColourDepth::Ansi16);
}
// Each iteration is one frame: busy and flash frames alternate; bytes count the flashes only.
void BM_FlashAfterBusyFrame(benchmark::State& s, BenchGlyphs g) {
    encodeFrames(s, BenchPattern::FlashAfterBusy, g, ColourDepth::Ansi16);
}
void BM_EveryCellNew24Bit(benchmark::State& s, BenchGlyphs g) {
    encodeFrames(s, BenchPattern::EveryCell, g, ColourDepth::TrueColour);
}

// Each capture appends its suffix (cp437 or ascii) to the benchmark name. The 24-bit encoder is
// measured with the cp437 glyphs only.
BENCHMARK_CAPTURE(BM_EveryCellNew, cp437, BenchGlyphs::Cp437);
BENCHMARK_CAPTURE(BM_RunsOf8PerColour, cp437, BenchGlyphs::Cp437);
BENCHMARK_CAPTURE(BM_FivePercentChanged, cp437, BenchGlyphs::Cp437);
BENCHMARK_CAPTURE(BM_FlashAfterBusyFrame, cp437, BenchGlyphs::Cp437);
BENCHMARK_CAPTURE(BM_EveryCellNew, ascii, BenchGlyphs::Ascii);
BENCHMARK_CAPTURE(BM_RunsOf8PerColour, ascii, BenchGlyphs::Ascii);
BENCHMARK_CAPTURE(BM_FivePercentChanged, ascii, BenchGlyphs::Ascii);
BENCHMARK_CAPTURE(BM_FlashAfterBusyFrame, ascii, BenchGlyphs::Ascii);
BENCHMARK_CAPTURE(BM_EveryCellNew24Bit, cp437, BenchGlyphs::Cp437);

}  // namespace
