// What the terminal's looks cost, frame by frame: bytes written and CPU time (the whole
// process, libchafa's worker threads included) for 100 frames (2 s) of the dancer (beat 110)
// and of the greetings (beat 232), at 80x24, 160x50 and 300x90 cells of 8x16 pixels. The show's
// own cells (where they fit) are the yardstick, one or two columns each (doubled glyphs or
// double-width lines); symbols in 16, 256 and 24-bit colours; pixels through kitty graphics and
// sixel. Each run starts from a repaint, as after a resize.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "app/Demo.h"
#include "app/ShowPorts.h"
#include "audio/AudioFactory.h"
#include "audio/MusicPlayer.h"
#include "cells/FrameEncoder.h"
#include "platform/offline/OfflinePlatform.h"
#include "platform/raster/CellRaster.h"
#include "platform/raster/VgaFont.h"
#include "platform/terminal/fit/FitPlan.h"
#include "platform/terminal/fit/PixelPainter.h"
#include "platform/terminal/fit/SymbolEncoder.h"
#include "platform/terminal/fit/SymbolPicture.h"

namespace {

// With kFrames at 100, each pass covers 2 seconds of show at 50 frames a second.
constexpr int kFrames = 100;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

using Frames = std::vector<std::vector<uint16_t>>;

// The show rendered offline from the start; the kFrames frames from the beat on.
const Frames& sceneFrames(int beat) {
    // The cache is keyed by beat and shared by every benchmark. Each scene is rendered once, and a
    // scene that rendered nothing is tried again on the next call.
    static std::map<int, Frames> scenes;
    Frames& frames = scenes[beat];
    if (!frames.empty()) return frames;
    // There are 15 frames per beat, so beat 110 starts at frame 1650 and beat 232 at frame 3480.
    // All earlier frames are still run so the show reaches that point in the same state.
    const int first = beat * 15;
    OfflinePlatform offline(0, 0, KeyScript{},
                            [](std::function<int64_t()> clock) { return makeVirtualAudio(std::move(clock)); });
    MusicPlayer music(offline.audio());
    Demo demo(portsOf(offline, music), SALSPURA_DATA_DIR, false, 255, -1);
    int k = 0;
    // k is captured by reference, so the callback sees the loop's current frame number. It copies
    // only the frames presented from first on.
    offline.onPresent([&](FrameView cells) {
        if (k >= first) frames.emplace_back(cells.begin(), cells.end());
    });
    // The loop stops after kFrames captured frames, or as soon as the show fails to set up. A
    // failed setup leaves fewer than kFrames frames, which runLook reports as an error.
    for (; k < first + kFrames && !demo.setUpFailed; ++k) {
        offline.beginFrame(k);
        demo.frame();
    }
    return frames;
}

// The font is built on the first call only and then reused by every run.
const VgaFont& font() {
    static VgaFont loaded;
    static bool ready = false;
    if (!ready) {
        loaded = builtInVgaFont();
        ready = true;
    }
    return loaded;
}

enum class Look { Cells16, Cells24, Wide16, WideLines16, Blocks16, Blocks256, Blocks24, Kitty, Sixel };

void runLook(benchmark::State& state, Look look, int cols, int rows, int beat) {
    const Frames& frames = sceneFrames(beat);
    if (frames.size() < static_cast<size_t>(kFrames)) {
        state.SkipWithError("the show did not run (data folder?)");
        return;
    }
    const TerminalGeometry geometry{cols, rows, kCellWidth, kCellHeight};
    const bool wide = look == Look::Wide16 || look == Look::WideLines16;
    const bool cells = look == Look::Cells16 || look == Look::Cells24 || wide;
    const bool pixels = look == Look::Kitty || look == Look::Sixel;
    const PixelProtocol protocol = look == Look::Kitty   ? PixelProtocol::Kitty
                                   : look == Look::Sixel ? PixelProtocol::Sixel
                                                         : PixelProtocol::None;
    // The fit mode is picked in order: wide, then cells, then pixels, otherwise blocks.
    const FitPlan plan = planFit(wide     ? FitMode::Wide
                                 : cells  ? FitMode::Cells
                                 : pixels ? FitMode::Pixels
                                          : FitMode::Blocks,
                                 geometry, protocol);
    // The plan may choose a different look than the one asked for. A cells or pixels run whose
    // plan fell back to something else is skipped rather than measured as the wrong look.
    if ((cells && plan.look != FitPlan::Look::Cells && plan.look != FitPlan::Look::Wide) ||
        (pixels && plan.look != FitPlan::Look::Pixels)) {
        state.SkipWithError("does not fit this terminal");
        return;
    }
    // True colour is used for Cells24 and Blocks24, 256 colours for Blocks256, and 16 colours for
    // every other look, pixels included.
    const ColourDepth depth = look == Look::Cells24 || look == Look::Blocks24 ? ColourDepth::TrueColour
                              : look == Look::Blocks256                       ? ColourDepth::Ansi256
                                                                              : ColourDepth::Ansi16;
    FrameEncoder cellEncoder(depth, CellLayout::Full);
    cellEncoder.originRow = plan.originRow;
    cellEncoder.originCol = plan.originCol;
    cellEncoder.terminalCols = cols;
    // The wide look: doubled glyphs, or double-width lines (columns counted in wide cells).
    if (look == Look::Wide16) cellEncoder.wide = WideCells::Doubled;
    // Columns become pairs of terminal columns here, so both the origin and the width are halved.
    // For example, 160 terminal columns with originCol 10 become 80 wide cells starting at 5.
    if (look == Look::WideLines16) {
        cellEncoder.wide = WideCells::DoubleWidthLines;
        cellEncoder.originCol = plan.originCol / 2;
        cellEncoder.terminalCols = cols / 2;
    }
    cellEncoder.terminalLines = rows;
    SymbolPicture symbols;
    SymbolEncoder symbolEncoder;
    symbolEncoder.depth = depth;
    // Only the block looks get a nonzero width, and height and configure follow from it. For every
    // other look the symbol path stays unset.
    symbolEncoder.width = look == Look::Blocks16 || look == Look::Blocks256 || look == Look::Blocks24 ? plan.width : 0;
    symbolEncoder.height = symbolEncoder.width > 0 ? plan.height : 0;
    symbolEncoder.originRow = plan.originRow;
    symbolEncoder.originCol = plan.originCol;
    symbolEncoder.terminalCols = cols;
    symbolEncoder.terminalLines = rows;
    if (symbolEncoder.width > 0) symbols.configure(plan.width, plan.height, depth, false);
    PixelPainter painter;
    if (pixels) painter.configure(plan, protocol, kCellWidth, kCellHeight);
    // This buffer is filled only by the block path.
    std::vector<uint32_t> raster(static_cast<size_t>(kRasterWidth) * kRasterHeight);

    std::string out;
    size_t bytes = 0;
    int64_t encoded = 0;
    // A checksum of the symbols fitted (the last pass over the frames), so that a change meant
    // only to save time can be seen to draw the same cells.
    uint32_t fitted = 0;
    // Every iteration invalidates all three encoders and then encodes all 100 frames, so each pass
    // begins with a full repaint as after a resize. With Iterations(3) that makes 300 frames in
    // total.
    for (auto _ : state) {
        cellEncoder.invalidate();
        symbolEncoder.invalidate();
        painter.invalidate();
        // fitted starts again from the FNV-1a offset basis on every pass. It folds each cell's
        // code point, fg RGB and bg RGB with the FNV prime, so the value left at the end describes
        // the last pass only.
        fitted = 2166136261U;
        for (const auto& frame : frames) {
            out.clear();
            if (cells) {
                cellEncoder.encode(frame.data(), out);
            } else if (pixels) {
                painter.encode(frame.data(), font(), out);
            } else {
                // Block looks draw the cells into ARGB pixels at scale 1, fit symbols to those
                // pixels, and encode the symbols.
                rasterizeCells(frame.data(), font(), vgaArgbPalette(), raster.data(), kRasterWidth, 1);
                symbols.draw(raster.data(), kRasterWidth, kRasterHeight);
                symbolEncoder.encode(symbols.cells, out);
                for (const SymbolCell& c : symbols.cells)
                    for (uint32_t v : {c.codePoint, uint32_t{c.fg.r} << 16 | uint32_t{c.fg.g} << 8 | c.fg.b,
                                       uint32_t{c.bg.r} << 16 | uint32_t{c.bg.g} << 8 | c.bg.b})
                        fitted = (fitted ^ v) * 16777619U;
            }
            // bytes and encoded accumulate over all passes, so the figures below are averages per
            // frame.
            bytes += out.size();
            ++encoded;
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(encoded);
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(encoded);
    // This is bytes per frame times 50, divided by 1000. For example, 4000 bytes per frame gives
    // 200 KB/s.
    state.counters["KB_per_s_at_50fps"] = static_cast<double>(bytes) / static_cast<double>(encoded) * 50.0 / 1000.0;
    state.counters["cells"] = plan.width * plan.height;
    if (symbolEncoder.width > 0) state.counters["fitted_checksum"] = fitted;
}

const struct {
    Look look;
    const char* name;
} kLooks[] = {{Look::Cells16, "cells_16"},           {Look::Cells24, "cells_24bit"}, {Look::Wide16, "wide_16"},
              {Look::WideLines16, "wide_decdwl_16"}, {Look::Blocks16, "blocks_16"},  {Look::Blocks256, "blocks_256"},
              {Look::Blocks24, "blocks_24bit"},      {Look::Kitty, "pixels_kitty"},  {Look::Sixel, "pixels_sixel"}};

const struct {
    int cols;
    int rows;
} kSizes[] = {{80, 24}, {160, 50}, {300, 90}};

const struct {
    int beat;
    const char* name;
} kScenes[] = {{110, "dancer"}, {232, "greetings"}};

// This registers 2 scenes × 3 sizes × 9 looks = 54 benchmarks, with names such as
// Fit/dancer/80x24/cells_16. The lambda copies scene, size and look by value, so each benchmark
// keeps its own loop values.
int registerAll() {
    for (const auto& scene : kScenes)
        for (const auto& size : kSizes)
            for (const auto& look : kLooks) {
                const std::string name = std::string("Fit/") + scene.name + "/" + std::to_string(size.cols) + "x" +
                                         std::to_string(size.rows) + "/" + look.name;
                benchmark::RegisterBenchmark(
                    name.c_str(), [=](benchmark::State& s) { runLook(s, look.look, size.cols, size.rows, scene.beat); })
                    ->Unit(benchmark::kMicrosecond)
                    ->MeasureProcessCPUTime()
                    ->Iterations(3);
            }
    return 0;
}

// Initialising this namespace-scope constant runs registerAll during static initialisation, before
// the benchmark main starts.
const int registered = registerAll();

}  // namespace
