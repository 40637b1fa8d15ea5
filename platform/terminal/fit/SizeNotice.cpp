/*
 * Builds the notice shown when the terminal is too small. sizeNoticeLines picks the wording from
 * the fit that was asked for and puts the actual size last. encodeSizeNotice resets attributes and
 * sets light grey on black at the terminal's colour depth. It then clears the screen, writes
 * spaces over every row, and draws the lines centred, cut to the width and stopped at the last
 * row. All of this sits inside synchronized output when that is on.
 */
#include "platform/terminal/fit/SizeNotice.h"

#include <cstdio>

#include "cells/VgaPalette.h"

namespace {

// VGA light grey on black, the colours of a text screen before anything is drawn.
constexpr int kInk = 7;
constexpr int kPaper = 0;

// At true colour the exact VGA RGB values are sent for ink and paper; otherwise each VGA index is
// mapped to an ANSI colour and added to 30 (foreground) or 40 (background).
std::string noticeColours(ColourDepth depth) {
    char sgr[64];
    if (depth == ColourDepth::TrueColour) {
        const Rgb ink = vgaRgb(kInk);
        const Rgb paper = vgaRgb(kPaper);
        std::snprintf(sgr, sizeof sgr, "\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", ink.r, ink.g, ink.b, paper.r, paper.g,
                      paper.b);
    } else {
        std::snprintf(sgr, sizeof sgr, "\x1b[%d;%dm", 30 + vgaToAnsi(kInk), 40 + vgaToAnsi(kPaper));
    }
    return sgr;
}

}  // namespace

std::vector<std::string> sizeNoticeLines(int cols, int rows, bool cellsOnly, bool wide) {
    char size[48];
    std::snprintf(size, sizeof size, "This terminal is %dx%d.", cols, rows);
    if (cellsOnly || wide)
        return {
            "Salspura needs a terminal of at least",
            wide ? "160x50 characters for --fit wide" : "80x50 characters for --fit cells",
            "(--fit blocks shows it from 20x6).",
            size,
        };
    return {
        "Salspura needs a terminal of at least",
        "20x6 characters.",
        size,
    };
}

void encodeSizeNotice(int cols, int rows, bool synchronizedOutput, ColourDepth depth, std::string& out, bool cellsOnly,
                      bool wide) {
    if (synchronizedOutput) out += "\x1b[?2026h";
    out += "\x1b[0m";
    out += noticeColours(depth);
    out += "\x1b[2J";
    // Written out as well, for terminals that erase in their own background whatever the pen.
    const std::string blankLine(cols > 0 ? static_cast<size_t>(cols) : 0, ' ');
    for (int r = 0; r < rows && !blankLine.empty(); ++r) {
        char move[32];
        std::snprintf(move, sizeof move, "\x1b[%d;1H", r + 1);
        out += move;
        out += blankLine;
    }
    const std::vector<std::string> lines = sizeNoticeLines(cols, rows, cellsOnly, wide);
    const int count = static_cast<int>(lines.size());
    // The block of lines is centred vertically: with 10 rows and 4 lines, top is (10 - 4) / 2 = 3,
    // so the lines land on rows 4 to 7. With no spare rows it starts at the top, and the loop
    // drops lines that fall below.
    const int top = rows > count ? (rows - count) / 2 : 0;
    for (int i = 0; i < count && top + i < rows; ++i) {
        std::string text = lines[static_cast<size_t>(i)];
        // A line longer than the width is cut, and a width of zero or less empties it so it is
        // skipped. This keeps left from going negative. At 20 columns, "20x6 characters." (16
        // characters) gets left 2 and starts in column 3.
        if (static_cast<int>(text.size()) > cols) text.resize(cols > 0 ? static_cast<size_t>(cols) : 0);
        if (text.empty()) continue;
        const int left = (cols - static_cast<int>(text.size())) / 2;
        char move[32];
        std::snprintf(move, sizeof move, "\x1b[%d;%dH", top + i + 1, left + 1);
        out += move;
        out += text;
    }
    if (synchronizedOutput) out += "\x1b[?2026l";
}
