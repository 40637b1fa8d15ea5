// The same frames drawn through ncurses (16 colours, UTF-8, xterm-256color), for comparing the
// bytes per frame with the show's own encoder. Output goes to a file whose growth is measured.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "bench/terminal/BenchFrames.h"
#include "cells/Cp437.h"
#include "cells/VgaPalette.h"

namespace {

// Frame 0 is the untimed starting picture; the loop cycles through frames 1 to 511.
constexpr int kFrames = 512;

// Reports only what has reached the file descriptor, so the growth across one draw is taken as
// that frame's bytes.
off_t fileSize(FILE* f) {
    struct stat st {};
    fstat(fileno(f), &st);
    return st.st_size;
}

// Each cell holds the glyph in bits 0-7, the foreground in 8-11 and the background in 12-15. The
// pair number matches the init_pair loop, offset by 1 because pair 0 is reserved. For example,
// ANSI fg 14 on bg 1 gives pair 1+14*16+1 = 226.
void draw(const BenchFrame& cells) {
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 80; ++c) {
            const uint16_t cell = cells[static_cast<size_t>(r * 80 + c)];
            const int fg = vgaToAnsi((cell >> 8) & 15);
            const int bg = vgaToAnsi((cell >> 12) & 15);
            // The glyph becomes a one-character, NUL-terminated wide string as setcchar needs.
            wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(cell & 0xFF))), 0};
            cchar_t cc;
            setcchar(&cc, text, A_NORMAL, static_cast<short>(1 + fg * 16 + bg), nullptr);
            mvadd_wch(r, c, &cc);
        }
    }
    refresh();
}

void drawFrames(benchmark::State& state, BenchPattern pattern, BenchGlyphs glyphs) {
    // A UTF-8 locale makes ncurses write wide characters as UTF-8. LINES and COLUMNS fix the
    // screen at 80x50, because the output is a file, not a tty.
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("LINES", "50", 1);
    setenv("COLUMNS", "80", 1);
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm("xterm-256color", out, in);
    if (screen == nullptr) {
        state.SkipWithError("no xterm-256color terminfo entry");
        return;
    }
    set_term(screen);
    start_color();
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 16; ++bg)
            init_pair(static_cast<short>(1 + fg * 16 + bg), static_cast<short>(fg), static_cast<short>(bg));
    // Drawing frame 0 before timing starts means the first timed draw sends only the difference
    // from it.
    const std::vector<BenchFrame> frames = makeBenchFrames(pattern, glyphs, kFrames, 1);
    draw(frames[0]);
    size_t k = 1;
    double bytes = 0;
    double counted = 0;
    for (auto _ : state) {
        const off_t before = fileSize(out);
        draw(frames[k]);
        // Only frames that benchFrameCounts selects add to the average; the rest are still drawn
        // and timed.
        if (benchFrameCounts(pattern, k)) {
            bytes += static_cast<double>(fileSize(out) - before);
            counted += 1;
        }
        // At the end of the list, frame 0 is redrawn with timing paused so the cycle restarts from
        // the same state. Its bytes fall outside every before/after pair.
        if (++k == frames.size()) {
            state.PauseTiming();
            draw(frames[0]);
            k = 1;
            state.ResumeTiming();
        }
    }
    // Zero when no frame was counted, which avoids dividing by zero.
    state.counters["bytes_per_frame"] = counted > 0 ? bytes / counted : 0;
    endwin();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
}

void BM_NcursesEveryCellNew(benchmark::State& s, BenchGlyphs g) {
    drawFrames(s, BenchPattern::EveryCell, g);
}
void BM_NcursesRunsOf8PerColour(benchmark::State& s, BenchGlyphs g) {
    drawFrames(s, BenchPattern::RunsOf8, g);
}
void BM_NcursesFivePercentChanged(benchmark::State& s, BenchGlyphs g) {
    drawFrames(s, BenchPattern::FivePercent, g);
}
void BM_NcursesFlashAfterBusyFrame(benchmark::State& s, BenchGlyphs g) {
    drawFrames(s, BenchPattern::FlashAfterBusy, g);
}

// Each pattern runs once with code page 437 glyphs and once with ASCII.
BENCHMARK_CAPTURE(BM_NcursesEveryCellNew, cp437, BenchGlyphs::Cp437);
BENCHMARK_CAPTURE(BM_NcursesRunsOf8PerColour, cp437, BenchGlyphs::Cp437);
BENCHMARK_CAPTURE(BM_NcursesFivePercentChanged, cp437, BenchGlyphs::Cp437);
BENCHMARK_CAPTURE(BM_NcursesFlashAfterBusyFrame, cp437, BenchGlyphs::Cp437);
BENCHMARK_CAPTURE(BM_NcursesEveryCellNew, ascii, BenchGlyphs::Ascii);
BENCHMARK_CAPTURE(BM_NcursesRunsOf8PerColour, ascii, BenchGlyphs::Ascii);
BENCHMARK_CAPTURE(BM_NcursesFivePercentChanged, ascii, BenchGlyphs::Ascii);
BENCHMARK_CAPTURE(BM_NcursesFlashAfterBusyFrame, ascii, BenchGlyphs::Ascii);

}  // namespace
