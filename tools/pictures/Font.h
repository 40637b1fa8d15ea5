// The lettering font: capitals, digits and a few signs drawn on a 7-pixel-high grid, each
// glyph as wide as it needs (most 5, narrow ones 1-3). Text comes out as a Mask, either as
// scaled blocks (small text) or traced with round pens from pixel to neighbouring pixel
// (big lettering: smooth diagonals and curves at any size); unknown characters are left out.
#pragma once

#include <string_view>

#include "tools/pictures/Mask.h"

constexpr int kGlyphHeight = 7;

struct Glyph {
    char ch;
    const char* rows[kGlyphHeight];  // '#' ink, '.' blank; all rows the same length
};

// The glyph of c (lower case reads as upper case), or nullptr when the font has none.
const Glyph* findGlyph(char c);

struct Lettering {
    double pixelWidth = 1.0;   // screen pixels across per font pixel
    double pixelHeight = 1.0;  // screen pixels down per font pixel
    int gap = 1;               // block mode: blank font pixels between two glyphs
    double pen = 0.0;          // pen radius in screen pixels; above 0 selects traced mode
    double spacing = 2.0;      // traced mode: screen pixels between two glyphs' strokes
};

// The text laid out on one line at the given style; as tall as one scaled glyph.
Mask textMask(std::string_view text, const Lettering& style);

// Traced lettering: font pixels pixelWidth x pixelHeight apart, pen radius pen, glyphs
// spacing screen pixels apart.
inline Lettering tracedLettering(double pixelWidth, double pixelHeight, double pen, double spacing) {
    Lettering style;
    style.pixelWidth = pixelWidth;
    style.pixelHeight = pixelHeight;
    style.pen = pen;
    style.spacing = spacing;
    return style;
}
