/*
 * Collects 8x8 ARGB blocks one cell at a time and fits them in few canvas draws. fit cuts the
 * cells into runs of 512, 128 or 32 and tiles each run row-major into sheet_. It then draws the
 * sheet on the matching canvas and copies that canvas's cells back to symbols_ in the same order.
 * Callers clear, add and fill blocks, then fit, then read symbol(i).
 */
#include "platform/serve/SymbolBatch.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCanvasRows[] = {16, 4, 1};
constexpr uint32_t kBlack = 0xFF000000U;

}  // namespace

SymbolBatch::SymbolBatch() {
    for (size_t i = 0; i < canvases_.size(); ++i)
        canvases_[i].configure(kCanvasCols, kCanvasRows[i], ColourDepth::TrueColour, false);
}

uint32_t* SymbolBatch::add() {
    const size_t need = (count_ + 1) * kPixels;
    // Growth at least doubles, so adding is amortised constant time; the resize can move blocks_,
    // so a pointer from add must be filled before the next add.
    if (blocks_.size() < need) blocks_.resize(std::max(need, blocks_.size() * 2));
    return blocks_.data() + count_++ * kPixels;
}

void SymbolBatch::fit() {
    symbols_.resize(count_);
    size_t done = 0;
    while (done < count_) {
        const size_t left = count_ - done;
        // The largest canvas the cells left fill, or the smallest one, padded.
        size_t pick = canvases_.size() - 1;
        // For 600 cells the passes take 512, 32 and 32, then 24 on the one-row canvas, whose other
        // 8 cells stay black.
        for (size_t i = 0; i < canvases_.size(); ++i)
            if (left >= static_cast<size_t>(kCanvasCols) * static_cast<size_t>(kCanvasRows[i])) {
                pick = i;
                break;
            }
        SymbolPicture& canvas = canvases_[pick];
        const int rows = kCanvasRows[pick];
        const size_t cells = std::min(left, static_cast<size_t>(kCanvasCols * rows));
        const int pitch = kCanvasCols * kBlock;
        // The sheet is 256 pixels wide and 8 per canvas row high, refilled with opaque black each
        // pass so padding reads as black, not last pass's pixels.
        sheet_.assign(static_cast<size_t>(pitch) * static_cast<size_t>(rows * kBlock), kBlack);
        for (size_t k = 0; k < cells; ++k) {
            const uint32_t* block = blocks_.data() + (done + k) * kPixels;
            const size_t col = k % kCanvasCols;
            const size_t row = k / kCanvasCols;
            for (int y = 0; y < kBlock; ++y)
                std::memcpy(
                    sheet_.data() + (row * kBlock + static_cast<size_t>(y)) * static_cast<size_t>(pitch) + col * kBlock,
                    block + y * kBlock, kBlock * sizeof(uint32_t));
        }
        canvas.draw(sheet_.data(), pitch, rows * kBlock);
        for (size_t k = 0; k < cells; ++k) {
            // Read at the same row-major index k the block was laid at, so run cell k is batch
            // cell done + k.
            SymbolCell cell = canvas.cells[k];
            // Chafa leaves a space's foreground unspecified; it is never seen, and an equal one
            // keeps equal cells equal.
            if (cell.codePoint == ' ') cell.fg = cell.bg;
            symbols_[done + k] = cell;
        }
        done += cells;
    }
}
