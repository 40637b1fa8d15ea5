// Turns frames of 80x50 cells into terminal bytes (UTF-8 glyphs, 16 ANSI or 24-bit colours, CSI
// moves), sending only what changed since the last frame. Pure: cells in, bytes out, no I/O.
// Compact layout fits two rows per line (80x25). A full repaint also paints the margins around
// the picture in VGA black; frames after it never touch them. Never emits a C0 byte other than
// ESC, nor DEL.
#pragma once

#include <cstdint>
#include <string>

#include "cells/CellLook.h"

enum class ColourDepth { Ansi16, TrueColour };
enum class CellLayout { Full, Compact };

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
    // Appends the bytes that change the last frame into this one (80x50 cells); appends
    // nothing when the terminal already shows it.
    void encode(const uint16_t* cells, std::string& out);

    // Terminal rows shown: 50, or 25 in compact layout.
    int terminalRows() const { return layout == CellLayout::Compact ? kScreenRows / 2 : kScreenRows; }

    ColourDepth depth;
    CellLayout layout;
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
    // Blanks in the pen's black over every terminal cell outside the picture.
    void paintMargins(std::string& out);
    // sameAfter: how many cells with the same look are written right after this one.
    void emitLook(const CellLook& look, Pen& pen, std::string& out, int sameAfter) const;
    void appendSgr(std::string& out, Pen& pen, int fg, int bg) const;
    void appendColour(std::string& out, int colour, bool background) const;

    CellLook next_[kColumns * kScreenRows];
    Pen pen_;
    // Cursor position on the terminal, -1 when unknown.
    int cursorRow_ = -1;
    int cursorCol_ = -1;
    std::string scratch_;
};
