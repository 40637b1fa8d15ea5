// The show's 640x400 VGA picture fitted to a grid of terminal cells with libchafa's symbols
// (half blocks, quadrants, shades, eighths, optionally sextants): each cell one symbol with a
// foreground and background colour, reduced to what the colour depth can show (the 16 VGA
// colours, xterm's 256, or exact 24-bit). Limits: any grid from 1x1; symbols are those most
// fonts have unless sextants are allowed; chafa picks, this class only reads the result.
#pragma once

#include <cstdint>
#include <vector>

#include "cells/FrameEncoder.h"

struct SymbolCell {
    uint32_t codePoint = ' ';
    Rgb fg{0, 0, 0};
    Rgb bg{0, 0, 0};

    bool operator==(const SymbolCell& o) const {
        return codePoint == o.codePoint && fg.r == o.fg.r && fg.g == o.fg.g && fg.b == o.fg.b && bg.r == o.bg.r &&
               bg.g == o.bg.g && bg.b == o.bg.b;
    }
    bool operator!=(const SymbolCell& o) const { return !(*this == o); }
};

class SymbolPicture {
public:
    SymbolPicture() = default;
    ~SymbolPicture();
    SymbolPicture(const SymbolPicture&) = delete;
    SymbolPicture& operator=(const SymbolPicture&) = delete;

    // Sets the grid (width x height cells) and colours; cheap when nothing changes.
    // halvesOnly: half blocks and shades only (the Linux console's font has no quadrants).
    void configure(int width, int height, ColourDepth depth, bool sextants, bool halvesOnly = false);
    // Fits a picture of ARGB words (0xAARRGGBB), pixelsWide x pixelsHigh, to the grid.
    void draw(const uint32_t* argb, int pixelsWide, int pixelsHigh);

    int width = 0;
    int height = 0;
    ColourDepth depth = ColourDepth::Ansi16;
    bool sextants = false;
    bool halvesOnly = false;
    // Row-major, width * height, valid after draw.
    std::vector<SymbolCell> cells;

private:
    void release();

    void* config_ = nullptr;
    void* canvas_ = nullptr;
    void* symbols_ = nullptr;
};

// Cells fitted in 24-bit colour reduced to what depth shows, exactly as a picture configured at
// that depth draws them: one fit of a frame serves terminals of every depth.
void reduceSymbolCells(const std::vector<SymbolCell>& exact, ColourDepth depth, std::vector<SymbolCell>& out);
