// Fits many cells of symbols at once, wherever in whichever grid they come from: each cell is
// its own 8x8 block of pixels (the picture already scaled to the grid), and libchafa picks each
// cell's symbol and colours from that block alone, so cells laid side by side in one canvas get
// what they would get in their own grid. The cells of every grid that changed in a frame go
// through one batch, in canvases of 32 cells a row (512, 128 or 32 cells a call; the last call
// padded with black), so chafa is asked few times and its work is only the cells that changed.
// 24-bit colours; spaces get their background as foreground too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/terminal/fit/SymbolPicture.h"

class SymbolBatch {
public:
    static constexpr int kBlock = 8;
    static constexpr int kPixels = kBlock * kBlock;

    SymbolBatch();

    void clear() { count_ = 0; }
    // Room for one more cell: 64 ARGB words (0xAARRGGBB), row-major, to be filled by the
    // caller. Its index in the batch is size() before the call.
    uint32_t* add();
    size_t size() const { return count_; }
    // Fits every cell added; symbol(i) then holds cell i's symbol.
    void fit();
    const SymbolCell& symbol(size_t i) const { return symbols_[i]; }

private:
    static constexpr int kCanvasCols = 32;

    std::vector<uint32_t> blocks_;
    size_t count_ = 0;
    std::vector<SymbolCell> symbols_;
    // Canvases of 16, 4 and 1 rows of kCanvasCols cells, and the pixels handed to them.
    std::array<SymbolPicture, 3> canvases_;
    std::vector<uint32_t> sheet_;
};
