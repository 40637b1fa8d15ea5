// Turns frames of 80x50 cells into terminal bytes (UTF-8 glyphs, 16 ANSI, 256 or 24-bit colours,
// CSI moves), sending only what changed since the last frame. Pure: cells in, bytes out, no I/O.
// 256 colours are the nearest of xterm's fixed cube and grey ramp (indexes 16-255, the ones
// terminals do not theme); 24-bit colours are exact, written as a 256 index where one is exact.
// Compact layout fits two rows per line (80x25). A full repaint also paints the margins around
// the picture in VGA black; frames after it never touch them. Never emits a C0 byte other than
// ESC, nor DEL.
#pragma once

#include <cstdint>
#include <string>

#include "cells/CellLook.h"
#include "cells/VgaPalette.h"

enum class ColourDepth { Ansi16, Ansi256, TrueColour };

// The nearest VGA colour (0-15) to rgb, by squared distance.
int nearestVgaColour(Rgb rgb);
// xterm's 256-colour entries 16-255 (6x6x6 cube, 24 greys); the nearest of them to rgb.
Rgb xterm256Rgb(int index);
int nearestXterm256(Rgb rgb);
// rgb in the cheapest form depth can show it: the SGR parameters, e.g. "31", "38;5;130",
// "48;2;170;85;0" (16 colours: the ANSI number of the nearest VGA colour).
void appendSgrColour(std::string& out, Rgb rgb, bool background, ColourDepth depth);
enum class CellLayout { Full, Compact };
// Wide looks give each show cell two terminal columns, so the 80x50 cells keep their square
// shape on terminal cells of 1:2. DoubleWidthLines: every terminal line is made double width
// (DECDWL, ESC # 6) and the terminal draws each glyph twice as wide; columns are then counted
// in double-width cells. Doubled: block and shade glyphs are written twice, box lines carry
// on into the second column, other glyphs are followed by a blank in their background.
enum class WideCells { None, DoubleWidthLines, Doubled };

class FrameEncoder {
public:
    static constexpr int kColumns = 80;
    static constexpr int kScreenRows = 50;
    // Unchanged cells longer than this are always jumped over.
    static constexpr int kMaxGapRewrite = 8;

    FrameEncoder(ColourDepth depth, CellLayout layout);

    // Forgets what the terminal shows: the next frame clears the terminal and paints every cell,
    // the margins included.
    void invalidate();
    // Forgets where the cursor is and which colours are set, keeping the cells: the next frame
    // starts with a move and both colours, so it is right after whatever bytes came before it
    // (one frame's bytes sent to several terminals, some of which got a repaint instead).
    void forgetPenAndCursor() {
        pen_ = Pen{};
        cursorRow_ = -1;
        cursorCol_ = -1;
    }
    // Appends the bytes that change the last frame into this one (80x50 cells); appends
    // nothing when the terminal already shows it.
    void encode(const uint16_t* cells, std::string& out);

    // Terminal rows shown: 50, or 25 in compact layout.
    int terminalRows() const { return layout == CellLayout::Compact ? kScreenRows / 2 : kScreenRows; }

    ColourDepth depth;
    CellLayout layout;
    WideCells wide = WideCells::None;
    // Where the picture's top-left corner sits on the terminal, 0-based.
    int originRow = 0;
    int originCol = 0;
    // The terminal's size: writing its last column leaves the cursor column unknown; the cells
    // outside the picture are the margins. 0 lines: just those the picture reaches down to.
    int terminalCols = kColumns;
    int terminalLines = 0;
    // Wraps each frame in synchronized output (CSI ?2026h ... CSI ?2026l).
    bool synchronizedOutput = true;

    // What the terminal is known to show, valid after the first frame.
    bool valid = false;
    CellLook shown[kColumns * kScreenRows];

private:
    struct Pen {
        int fg = -1;
        int bg = -1;
    };

    void moveTo(int row, int col, std::string& out);
    // Terminal columns one show cell takes: 2 when doubled, else 1.
    int span() const { return wide == WideCells::Doubled ? 2 : 1; }
    // Blanks in the pen's black over every terminal cell outside the picture.
    void paintMargins(std::string& out);
    // sameAfter: how many cells with the same look are written right after this one.
    void emitLook(const CellLook& look, Pen& pen, std::string& out, int sameAfter) const;
    // The look in two terminal columns.
    void emitDoubled(const CellLook& look, Pen& pen, std::string& out) const;
    void appendSgr(std::string& out, Pen& pen, int fg, int bg) const;
    void appendColour(std::string& out, int colour, bool background) const;

    CellLook next_[kColumns * kScreenRows];
    Pen pen_;
    // Cursor position on the terminal, -1 when unknown.
    int cursorRow_ = -1;
    int cursorCol_ = -1;
    std::string scratch_;
};
