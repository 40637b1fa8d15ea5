// What one terminal cell shows, as the eye sees it: a code page 437 glyph in a foreground on a
// background, a patch of one colour (blanks, full blocks, a glyph on its own colour) or, compact,
// an upper half over a lower half. Colours are VGA 0-15; cells are the show's 16-bit values.
#pragma once

#include <cstdint>

struct CellLook {
    static constexpr uint16_t kSolid = 256;
    static constexpr uint16_t kUpperHalf = 257;

    // A code page 437 byte other than the blanks and the full block, or kSolid, or kUpperHalf.
    uint16_t glyph;
    // The glyph's colour; a patch's colour; the upper half's colour.
    uint8_t fg;
    // The background; equal to fg for a patch; the lower half's colour.
    uint8_t bg;

    bool operator==(const CellLook& o) const { return glyph == o.glyph && fg == o.fg && bg == o.bg; }
    bool operator!=(const CellLook& o) const { return !(*this == o); }
};

// The look of one screen cell shown in one terminal cell.
CellLook lookOfCell(uint16_t cell);

// The look of two screen cells, one above the other, squeezed into one terminal cell.
CellLook lookOfPair(uint16_t upper, uint16_t lower);

// The colour a cell shows most: the background for blanks and for thin marks (full stops,
// commas, dashes) on a colour; the foreground for everything else, thin marks on black included.
int dominantColour(uint16_t cell);
