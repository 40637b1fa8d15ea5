// One grid of symbols (width x height terminal cells) kept fitted to the show's frames, for
// every viewer whose look shows that grid. The 640x400 raster is scaled to the grid's 8x8
// pixels a cell (area-weighted, each pixel the mean of the source it covers); from one frame
// to the next only the cells whose source changed (RasterChanges) are scaled again, a cell
// of one colour is filled at once, and the others go to a SymbolBatch that libchafa fits.
// Results in 24-bit colour and, on request, reduced to 16 or 256 colours (kept up to date cell
// by cell once asked for). Limits: grids from 1x1 to 400x200 cells.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cells/FrameEncoder.h"
#include "platform/serve/RasterChanges.h"
#include "platform/serve/SymbolBatch.h"
#include "platform/terminal/fit/SymbolPicture.h"

class GridFit {
public:
    GridFit(int width, int height);

    // First half of a frame: finds the cells the changes reach (every cell on the first
    // frame), fills those of one colour and queues the rest in the batch.
    void gather(const uint32_t* raster, const RasterChanges& changes, SymbolBatch& batch);
    // Second half, once the batch is fitted: takes the symbols of the cells it queued.
    void scatter(const SymbolBatch& batch);

    int width() const { return width_; }
    // Not fitted yet: its first frame fits every cell.
    bool fresh() const { return fresh_; }
    int height() const { return height_; }
    // Cells changed by the last frame.
    size_t changedCount() const { return changed_.size(); }
    // Row-major width x height cells in the colours depth shows.
    const std::vector<SymbolCell>& cells(ColourDepth depth);

private:
    // One axis of the scaling: for each of the n * 8 pixels, the source pixels it covers and
    // how much of each (weights sum to the source's length).
    struct Axis {
        void build(int sourcePixels, int cells);
        std::vector<int> first;
        std::vector<int> count;
        std::vector<int> offset;
        std::vector<uint32_t> weight;
        int sourcePixels = 0;
        // Per cell, its first and last source pixel and the show cells they fall in.
        std::vector<int> sourceFirst;
        std::vector<int> sourceLast;
    };

    void scaleCell(const uint32_t* raster, int col, int row, uint32_t* out) const;

    int width_;
    int height_;
    Axis across_;
    Axis down_;
    bool fresh_ = true;
    std::vector<SymbolCell> exact_;
    // Indices of the cells changed by the last frame, and where those queued sit in the batch.
    std::vector<uint32_t> changed_;
    std::vector<std::pair<uint32_t, uint32_t>> queued_;
    // By depth (16, 256, 24-bit): reduced cells, kept once asked for.
    std::array<std::vector<SymbolCell>, 3> reduced_;
    std::array<bool, 3> kept_{};
    std::vector<SymbolCell> scratch_;
    std::vector<SymbolCell> scratchReduced_;
};
