// The show's 640x400 VGA picture fitted to a grid of terminal cells with libchafa's symbols
// (half blocks, quadrants, shades, eighths, optionally sextants; or, without sextants and outside
// the Linux console, the sixteen quadrant splits fitted here): each cell one symbol with a
// foreground and background colour, reduced to what the colour depth can show (the 16 VGA
// colours, xterm's 256, or exact 24-bit). Limits: any grid from 1x1; symbols are those most
// fonts have unless sextants are allowed.
// Cost: the picture is box-filtered to 8x8 pixels a cell here, each distinct picture row once
// (a picture made of glyphs repeats rows), spans of one colour without arithmetic; rows of
// cells with no changed picture row under them keep their cells; a cell like its left
// neighbour takes its fit, one of one colour is a space, any other is fitted by the quadrant
// split with the least squared error (about a microsecond), or by chafa (whose choice for a cell depends on that
// cell's pixels alone) only for cells whose pixels it has not fitted before; those fits are
// kept (up to kCacheCells).
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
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
    // A cell's pixels: chafa works on 8x8 pixels a cell.
    static constexpr int kCellPixels = 8;
    // Fits kept before the oldest are forgotten (all at once).
    static constexpr size_t kCacheCells = 8192;
    // One source pixel's share in a scaled pixel (of 256).
    struct Tap {
        int from;
        uint32_t weight;
    };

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
    using Block = std::array<uint32_t, kCellPixels * kCellPixels>;
    struct BlockHash {
        size_t operator()(const Block& b) const;
    };
    void release();
    // Distinct rows under one scaled row that are kept apart (a box filter from 400 rows to the
    // least grid, 6 cells or 48 rows, takes up to 10 rows a scaled row; past this many, one
    // multiply a tap).
    static constexpr int kMaxMergedTaps = 8;
    void scale(const uint32_t* argb, int pixelsWide, int pixelsHigh);
    // rowClass_: for each source row, the first row with the same pixels (itself if none).
    void classifyRows(const uint32_t* argb, int pixelsWide, int pixelsHigh, bool whole);
    // A chafa canvas of kBatchCells x rows cells, made once.
    void* batchCanvas(int rows);
    // The block element (of the 16 quadrant splits) and two colours that show the cell best.
    SymbolCell fitQuadrants(const Block& block) const;
    // reduce() at this depth, remembered: a picture has few colours, each found again and again.
    Rgb reduced(Rgb rgb) const;

    void* config_ = nullptr;
    void* symbols_ = nullptr;
    std::vector<std::pair<int, void*>> batches_;
    // The picture scaled to 8x8 pixels a cell, and the filter that does it.
    std::vector<uint32_t> small_;
    std::vector<uint64_t> rows_;
    // The last picture drawn, and which of its rows (and of the scaled rows) this one changed:
    // rows of cells with nothing changed under them keep their cells.
    std::vector<uint32_t> source_;
    std::vector<uint8_t> sourceRowChanged_;
    std::vector<uint8_t> smallRowChanged_;
    bool drawn_ = false;
    bool quadrantsOnly_ = false;
    int tapsWide_ = 0;
    int tapsHigh_ = 0;
    std::vector<uint64_t> rowHash_;
    std::vector<int> rowClass_;
    std::vector<int> rowTable_;
    std::vector<Tap> tapsX_;
    std::vector<int> tapsXStart_;
    std::vector<Tap> tapsY_;
    std::vector<int> tapsYStart_;
    std::unordered_map<Block, SymbolCell, BlockHash> fitted_;
    struct ReducedColour {
        uint32_t key = 0;  // 0xRRGGBB + 1; 0 for none
        Rgb shown{0, 0, 0};
    };
    mutable std::array<ReducedColour, 512> reducedMemo_{};
    // Cells not fitted before, this frame: their index and pixels, handed to chafa together.
    std::vector<int> misses_;
    std::vector<Block> missBlocks_;
    std::vector<uint32_t> batch_;
};

// Cells fitted in 24-bit colour reduced to what depth shows, exactly as a picture configured at
// that depth draws them: one fit of a frame serves terminals of every depth.
void reduceSymbolCells(const std::vector<SymbolCell>& exact, ColourDepth depth, std::vector<SymbolCell>& out);
