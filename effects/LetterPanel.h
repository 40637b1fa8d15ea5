// A word of eight large letters across the screen, one per block (blocks 0..9, eight used),
// each shown or hidden and drawn either as white strokes or cut out of a white box. Flags are
// bytes set by block number; -1 addresses all ten, any other number outside 0..9 is ignored.
#pragma once

#include <cstdint>

#include "screen/AsciiEngine.h"

class LetterPanel {
public:
    static constexpr int kBlocks = 10;

    explicit LetterPanel(AsciiEngine& screen);

    // Shows (non-zero) or hides (0) a block; value keeps its low 8 bits.
    void setLetter(int32_t block, int value);
    // Inverts (non-zero) a block or not; value keeps its low 8 bits.
    void setDigit(int32_t block, int value);
    // Draws full white blocks where the flags say, over whatever the screen holds.
    void draw();

    AsciiEngine& screen;
    const char* const* pattern;
    uint8_t blockShown[kBlocks];     // 0 or not
    uint8_t blockInverted[kBlocks];  // 0 or not
};
