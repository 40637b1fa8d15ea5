/*
 * Keeps a shown flag and an inverted flag per block and paints the letter pattern from them: digit
 * cells are a block's strokes, a..j cells its box. setLetter and setDigit both go through
 * setFlags, and draw reads the flags afresh on each call.
 */
#include "effects/LetterPanel.h"

#include "effects/LetterPattern.h"

namespace {
void setFlags(uint8_t (&flags)[LetterPanel::kBlocks], int32_t block, int value) {
    // Only the low byte is kept, so a value of 256 hides a block just as 0 does.
    const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    if (block == -1) {
        for (uint8_t& flag : flags) flag = byte;
    } else if (block >= 0 && block < LetterPanel::kBlocks) {
        flags[block] = byte;
    }
}
}  // namespace

LetterPanel::LetterPanel(AsciiEngine& screen_)
    : screen(screen_), pattern(letterPatternRows().data()), blockShown{}, blockInverted{} {}

void LetterPanel::setLetter(int32_t block, int value) {
    setFlags(blockShown, block, value);
}

void LetterPanel::setDigit(int32_t block, int value) {
    setFlags(blockInverted, block, value);
}

void LetterPanel::draw() {
    for (int r = 0; r < kLetterPatternRows; ++r) {
        const char* row = pattern[r];
        for (int c = 0; c < kLetterPatternColumns; ++c) {
            const char p = row[c];
            bool drawn = false;
            if (p >= '0' && p <= '9') {
                const int d = p - '0';
                drawn = blockShown[d] != 0 && blockInverted[d] == 0;
            } else if (p >= 'a' && p <= 'j') {
                const int d = p - 'a';
                // 'd' - 'a' is 3, so a box cell of block 3 lights only while block 3 is both shown
                // and inverted, the opposite of its strokes.
                drawn = blockShown[d] != 0 && blockInverted[d] != 0;
            }
            if (drawn) screen.putCell(r, c, 219, 15, 0);
        }
    }
}
