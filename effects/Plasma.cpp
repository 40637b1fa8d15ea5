#include "effects/Plasma.h"

#include <cmath>

#include "screen/AsciiEngine.h"

namespace {
// The pattern is sampled 800 across by 500 down, ten samples per cell each way; a cell keeps
// the colour of its last sample, so only that one is evaluated.
constexpr int kSamplesPerCell = 10;
constexpr int kCellRows = 50;
constexpr int kCellCols = 80;
constexpr int kLastSample = kSamplesPerCell - 1;
constexpr int kColStep1 = 5;
constexpr int kColStep2 = 3;
constexpr int kRowStep1 = 1;
constexpr int kRowStep2 = 3;

// Foreground colour of each band of 32 colour indices: blues, cyans, white, greys, black.
constexpr uint8_t kBands[8] = {1, 9, 3, 11, 15, 7, 8, 0};
}  // namespace

Plasma::Plasma(AsciiEngine& screen_) : screen(screen_) {
    for (int i = 0; i < kTableSize; ++i) {
        // The angle and its sine pass through single precision: that rounding is what makes
        // the quarter-period entries come out as exactly +-1024.
        const float angle = static_cast<float>(i * 0.703125 * 0.0174532);
        const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
        sineTable[i] = static_cast<int32_t>(static_cast<double>(s) * 1024.0);
    }
    for (int i = 0; i < 256; ++i) bandColours[i] = kBands[i / 32];
}

void Plasma::draw(int32_t character) {
    // Both column waves are the same on every row, so their sum is taken once per column.
    int32_t colSum[kCellCols];
    for (int c = 0; c < kCellCols; ++c) {
        const int32_t j = kSamplesPerCell * c + kLastSample;
        colIndex1 = plasmaIndex(colPhase1, kColStep1 + kColStep1 * j);
        colIndex2 = plasmaIndex(colPhase2, kColStep2 + kColStep2 * j);
        colSum[c] = sineTable[colIndex1] + sineTable[colIndex2];
    }
    for (int r = 0; r < kCellRows; ++r) {
        const int32_t i = kSamplesPerCell * r + kLastSample;
        rowIndex1 = plasmaIndex(rowPhase1, kRowStep1 * i);
        rowIndex2 = plasmaIndex(rowPhase2, kRowStep2 * i);
        const int32_t rowSum = sineTable[rowIndex1] + sineTable[rowIndex2];
        for (int c = 0; c < kCellCols; ++c) {
            const int32_t v = rowSum + colSum[c];
            const int colour = bandColours[((v >> 4) + 128) & 0xFF];
            screen.putCell(r, c, character, colour, 0);
        }
    }
    // The phases are never wrapped; stepping them in unsigned keeps a very long run defined.
    colPhase1 = static_cast<int32_t>(static_cast<uint32_t>(colPhase1) - 10u);
    rowPhase1 = static_cast<int32_t>(static_cast<uint32_t>(rowPhase1) + 5u);
}
