// Full-screen plasma: each cell's colour is the sum of four integer sine waves (two down the
// rows, two across the columns; entries sin x 1024, indices wrapped to 0..511 by their low
// 9 bits) looked up in eight colour bands of 32. One row and one column wave drift per draw.
#pragma once

#include <cstdint>

class AsciiEngine;

class Plasma {
public:
    static constexpr int kTableSize = 512;
    static constexpr int kIndexMask = kTableSize - 1;

    explicit Plasma(AsciiEngine& screen);

    // One frame over the whole screen; the low 8 bits of character go into every cell.
    void draw(int32_t character);

    AsciiEngine& screen;
    int32_t colPhase1 = 0;
    int32_t colPhase2 = 0;
    int32_t rowPhase1 = 0;
    int32_t rowPhase2 = 0;
    int32_t colIndex1 = 0;
    int32_t colIndex2 = 0;
    int32_t rowIndex1 = 0;
    int32_t rowIndex2 = 0;
    int32_t sineTable[kTableSize];  // -1024..1024
    uint8_t bandColours[256];       // VGA colour 0..15 by summed value
};

// Low 9 bits of base + step, computed without signed overflow.
inline int32_t plasmaIndex(int32_t base, int32_t step) {
    return static_cast<int32_t>((static_cast<uint32_t>(base) + static_cast<uint32_t>(step)) &
                                static_cast<uint32_t>(Plasma::kIndexMask));
}
