// Turns grids of symbol cells (a code point and two colours each) into terminal bytes, sending
// only the cells that changed since the last grid, inside synchronized output. A full repaint
// clears the terminal and paints the margins around the grid black. Pure: cells in, bytes out.
// Limits: every symbol must be one column wide; the grid must fit the terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/fit/SymbolPicture.h"

class SymbolEncoder {
public:
    // Forgets what the terminal shows: the next grid is painted whole, margins included.
    void invalidate() { valid = false; }
    // Forgets the cursor and the colours set, keeping the grid shown: the next grid's bytes are
    // right after whatever came before them.
    void forgetPenAndCursor() {
        pen_ = Pen{};
        cursorRow_ = -1;
        cursorCol_ = -1;
    }
    // Appends the bytes that turn the last grid shown into this one (width x height cells).
    void encode(const std::vector<SymbolCell>& cells, std::string& out);
    // A line of text laid over the top terminal row from its first column: the bytes that
    // write it (moves and colours included) and the columns it covers. It is written again,
    // inside the frame's synchronized output, after every frame that writes anything and when
    // it changes; columns it no longer covers are painted again from the grid or the margin.
    // covered: the terminal cells the overlay writes (row-major, terminalCols x terminalLines;
    // empty: the top row's first columns); the grid is never written there, so the overlay
    // does not flicker.
    void setOverlay(const std::string& bytes, int columns, const std::vector<bool>& covered = {});

    ColourDepth depth = ColourDepth::Ansi16;
    int width = 0;
    int height = 0;
    int originRow = 0;
    int originCol = 0;
    int terminalCols = 80;
    int terminalLines = 24;
    bool synchronizedOutput = true;
    bool valid = false;

private:
    struct Pen {
        bool fgKnown = false;
        bool bgKnown = false;
        Rgb fg{0, 0, 0};
        Rgb bg{0, 0, 0};
    };

    void setPen(const SymbolCell& cell, std::string& out);

    std::vector<SymbolCell> shown_;
    std::string overlay_;
    std::vector<bool> covered_;
    int overlayColumns_ = 0;
    // Columns of the top row the last overlay covered and this one does not.
    int uncoveredFrom_ = 0;
    int uncoveredTo_ = 0;
    bool overlayChanged_ = false;
    Pen pen_;
    int cursorRow_ = -1;
    int cursorCol_ = -1;
};
