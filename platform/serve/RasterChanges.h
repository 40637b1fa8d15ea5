// Which of the show's 80x50 cells look different from one frame to the next: the cells whose
// 8x8 block of the 640x400 raster changed (a cell written differently but drawn alike, such as
// a space in another foreground, does not count). Answers "did anything in this rectangle of
// cells change" in constant time, for the grids of symbols that refit only what changed.
#pragma once

#include <array>
#include <cstdint>

class RasterChanges {
public:
    static constexpr int kCols = 80;
    static constexpr int kRows = 50;

    // Compares two frames: their cells (80x50) and their rasters (640x400 pixels); only cells
    // that differ are compared pixel by pixel.
    void compare(const uint16_t* cellsBefore, const uint32_t* rasterBefore, const uint16_t* cellsAfter,
                 const uint32_t* rasterAfter);
    // Every cell changed (no frame before).
    void everything();
    // Nothing changed.
    void nothing();

    bool any() const { return count_ > 0; }
    int count() const { return count_; }
    // Whether a cell within columns col0..col1 and rows row0..row1 (inclusive, clamped) changed.
    bool anyIn(int col0, int row0, int col1, int row1) const;

private:
    void sum(const std::array<uint8_t, kCols * kRows>& changed);

    // Summed-area table: sums_[(r) * (kCols + 1) + c] counts the changed cells above and left.
    std::array<int, (kCols + 1) * (kRows + 1)> sums_{};
    int count_ = 0;
};
