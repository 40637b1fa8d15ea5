// Where and how the show's picture goes on a terminal of a given size: the look (the 80x50
// cells, the same cells two columns wide, symbols fitted to the cells, pixels through a graphics
// protocol, or a notice that the terminal is too small) and its place, in terminal cells
// (0-based) and, for pixels, in pixels. Pure arithmetic.
// Auto takes the look whose picture, cut to 4:3, covers the most of the screen (in pixels, a
// cell taken as 1:2 when the terminal does not tell), among those the terminal can show at
// 50 frames/s (pixels only up to kPixelBudget pixels a frame). The show's text and art are
// characters, so the wide cells, then the one-column cells, then pixels (all three show the
// picture as it is; symbols only guess at it) win whenever their picture is at least
// kExactPreference of the largest; else the largest.
// Limits: pixels need the cell's pixel size (TIOCGWINSZ); the picture stays off the last row
// there, where a picture's end could scroll the screen.
#pragma once

#include "cells/FitMode.h"

struct TerminalGeometry {
    int cols = 80;
    int rows = 50;
    // One cell's size in pixels; 0 when the terminal does not tell.
    int cellWidth = 0;
    int cellHeight = 0;
    // The largest image the terminal takes in pixels (sixel: XTSMGRAPHICS); 0 when unlimited.
    int maxImageWidth = 0;
    int maxImageHeight = 0;
};

struct FitPlan {
    enum class Look { Cells, Wide, Blocks, Pixels, Notice };
    Look look = Look::Notice;
    // The picture's corner and size in terminal cells (Cells: 80x50 or 80x25 never; always 80x50).
    int originRow = 0;
    int originCol = 0;
    int width = 0;
    int height = 0;
    // Pixels: the scale of the 640x400 picture (0: shrunk by nearest neighbour to
    // pictureWidth x pictureHeight), the pixel size of the cells it covers
    // (width * cellWidth by height * cellHeight) and where the picture sits in them.
    int scale = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int pictureLeft = 0;
    int pictureTop = 0;
    // Pixels were asked for but cannot be had here; why, in a few words ("no pixel protocol").
    bool pixelsRefused = false;
    const char* refusal = "";
};

inline constexpr int kBlocksMinCols = 20;
inline constexpr int kBlocksMinRows = 6;
inline constexpr int kMaxPixelScale = 8;
// The smallest share of 640 pixels wide a shrunk pixel picture may have.
inline constexpr int kMinShrinkPercent = 80;
inline constexpr int kWideCols = 160;
inline constexpr int kWideRows = 50;
// Pixels a frame a terminal is taken to draw 50 times a second (kitty at 900x720 draws more).
inline constexpr long kPixelBudget = 1280L * 800L;
inline constexpr double kExactPreference = 2.0 / 3.0;

FitPlan planFit(FitMode mode, const TerminalGeometry& terminal, PixelProtocol protocol);

// The area in pixels of the largest 4:3 picture inside the plan's picture (cells of
// cellWidth x cellHeight pixels, 1:2 when unknown): what auto compares.
long pictureArea(const FitPlan& plan, int cellWidth, int cellHeight);

// The size in cells of the largest 4:3 picture that fits cols x rows cells of
// cellWidth x cellHeight pixels (1:2 when unknown).
void fitFourByThree(int cols, int rows, int cellWidth, int cellHeight, int& width, int& height);
