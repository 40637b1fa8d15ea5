// Where and how the show's picture goes on a terminal of a given size: the look (the 80x50
// cells, symbols fitted to the cells, pixels through a graphics protocol, or a notice that the
// terminal is too small) and its place, in terminal cells (0-based) and, for pixels, in pixels.
// Pure arithmetic. Limits: pixels need the cell's pixel size (TIOCGWINSZ); the picture stays
// off the last row there, where a picture's end could scroll the screen.
#pragma once

#include "platform/terminal/fit/FitMode.h"

struct TerminalGeometry {
    int cols = 80;
    int rows = 50;
    // One cell's size in pixels; 0 when the terminal does not tell.
    int cellWidth = 0;
    int cellHeight = 0;
};

struct FitPlan {
    enum class Look { Cells, Blocks, Pixels, Notice };
    Look look = Look::Notice;
    // The picture's corner and size in terminal cells (Cells: 80x50 or 80x25 never; always 80x50).
    int originRow = 0;
    int originCol = 0;
    int width = 0;
    int height = 0;
    // Pixels: the scale of the 640x400 picture, the pixel size of the cells it covers
    // (width * cellWidth by height * cellHeight) and where the picture sits in them.
    int scale = 0;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int pictureLeft = 0;
    int pictureTop = 0;
    // Pixels were asked for but cannot be had here (no protocol, no pixel size, too small).
    bool pixelsRefused = false;
};

inline constexpr int kBlocksMinCols = 20;
inline constexpr int kBlocksMinRows = 6;
inline constexpr int kMaxPixelScale = 8;

FitPlan planFit(FitMode mode, const TerminalGeometry& terminal, PixelProtocol protocol);

// The size in cells of the largest 4:3 picture that fits cols x rows cells of
// cellWidth x cellHeight pixels (1:2 when unknown).
void fitFourByThree(int cols, int rows, int cellWidth, int cellHeight, int& width, int& height);
