// Colouring a lettering mask onto a picture: a fill in horizontal bands from the top of the
// letters to their bottom, an optional outline and drop shadow (never colour 0, which would
// turn transparent), and optional top and bottom edge colours for a bevelled look.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Font.h"
#include "tools/pictures/Mask.h"

struct Band {
    double until;  // fraction of the letter height (0-1) where this band ends
    uint8_t colour;
};

struct LetterStyle {
    std::vector<Band> fill;    // top to bottom; the last band runs to the bottom
    uint8_t outline = 0;       // 0 for none
    bool roundOutline = true;  // outline touches diagonals too
    uint8_t shadow = 0;        // 0 for none; drawn behind, offset by shadowX, shadowY
    int shadowX = 1;
    int shadowY = 1;
    uint8_t topEdge = 0;     // 0 for none: colour of the letters' upper edge pixels
    uint8_t bottomEdge = 0;  // 0 for none: colour of the letters' lower edge pixels
};

// Bands with a round outline (0 for none) and nothing else.
inline LetterStyle outlined(std::vector<Band> fill, uint8_t outline) {
    LetterStyle style;
    style.fill = std::move(fill);
    style.outline = outline;
    return style;
}

// The band colour at fraction t (0 at the top) of the letter height.
uint8_t bandColour(const std::vector<Band>& bands, double t);

// Paints the mask with its top-left at (x, y).
void paintLettering(Canvas& canvas, const Mask& mask, int x, int y, const LetterStyle& style);

// Lays out text and paints it centred across the canvas, its top at row y; returns the mask.
Mask paintCentredText(Canvas& canvas, std::string_view text, const Lettering& layout, int y, const LetterStyle& style);
