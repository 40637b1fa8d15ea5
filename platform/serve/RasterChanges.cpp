/*
 * Marks which show cells changed between two frames, using the cells and their 8x8 pixel blocks,
 * and keeps a summed-area table of the marks so anyIn answers any rectangle with four lookups.
 */
#include "platform/serve/RasterChanges.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCellPixels = 8;
constexpr int kPitch = RasterChanges::kCols * kCellPixels;

bool blockDiffers(const uint32_t* a, const uint32_t* b, int col, int row) {
    // Block (col, row) starts at pixel row row x 8 and column col x 8 of a raster kCols x 8 pixels
    // wide.
    const size_t first = static_cast<size_t>(row) * kCellPixels * kPitch + static_cast<size_t>(col) * kCellPixels;
    for (int y = 0; y < kCellPixels; ++y) {
        const size_t at = first + static_cast<size_t>(y) * kPitch;
        if (std::memcmp(a + at, b + at, kCellPixels * sizeof(uint32_t)) != 0) return true;
    }
    return false;
}

}  // namespace

void RasterChanges::compare(const uint16_t* cellsBefore, const uint32_t* rasterBefore, const uint16_t* cellsAfter,
                            const uint32_t* rasterAfter) {
    std::array<uint8_t, kCols * kRows> changed{};
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            const int i = row * kCols + col;
            // Equal cells draw equal pixels: only the others need a look at the raster.
            if (cellsBefore[i] != cellsAfter[i] && blockDiffers(rasterBefore, rasterAfter, col, row))
                changed[static_cast<size_t>(i)] = 1;
        }
    sum(changed);
}

void RasterChanges::everything() {
    std::array<uint8_t, kCols * kRows> changed{};
    changed.fill(1);
    sum(changed);
}

void RasterChanges::nothing() {
    sums_.fill(0);
    count_ = 0;
}

void RasterChanges::sum(const std::array<uint8_t, kCols * kRows>& changed) {
    // The table is (kRows + 1) x (kCols + 1) with a zero top row and left column; entry (r + 1, c
    // + 1) counts changes in rows 0..r and columns 0..c.
    constexpr int kStride = kCols + 1;
    for (int c = 0; c <= kCols; ++c) sums_[static_cast<size_t>(c)] = 0;
    for (int r = 0; r < kRows; ++r) {
        int rowSum = 0;
        sums_[static_cast<size_t>(r + 1) * kStride] = 0;
        for (int c = 0; c < kCols; ++c) {
            rowSum += changed[static_cast<size_t>(r) * kCols + static_cast<size_t>(c)];
            sums_[static_cast<size_t>(r + 1) * kStride + static_cast<size_t>(c + 1)] =
                sums_[static_cast<size_t>(r) * kStride + static_cast<size_t>(c + 1)] + rowSum;
        }
    }
    count_ = sums_[static_cast<size_t>(kRows) * kStride + kCols];
}

bool RasterChanges::anyIn(int col0, int row0, int col1, int row1) const {
    constexpr int kStride = kCols + 1;
    col0 = std::max(col0, 0);
    row0 = std::max(row0, 0);
    col1 = std::min(col1, kCols - 1);
    row1 = std::min(row1, kRows - 1);
    // Ranges are clipped to the grid; one left empty holds no change.
    if (col0 > col1 || row0 > row1) return false;
    const auto at = [&](int r, int c) { return sums_[static_cast<size_t>(r) * kStride + static_cast<size_t>(c)]; };
    // Example: only cell (col 2, row 1) changed; anyIn(0, 0, 3, 3) reads 1 - 0 - 0 + 0 = 1.
    return at(row1 + 1, col1 + 1) - at(row0, col1 + 1) - at(row1 + 1, col0) + at(row0, col0) > 0;
}
