/*
 * Paints a lettering mask in layers: shadow, then outline, then the banded fill with edge colours,
 * so each layer covers the one before. paintCentredText lays out text with textMask and hands it
 * to paintLettering.
 */
#include "tools/pictures/Lettering.h"

// The first band whose until exceeds t wins, so until values must rise. Example: bands at 0.3,
// 0.65 and 1.0 give the second colour for t = 0.5.
uint8_t bandColour(const std::vector<Band>& bands, double t) {
    for (const Band& band : bands) {
        if (t < band.until) {
            return band.colour;
        }
    }
    return bands.empty() ? 15 : bands.back().colour;
}

void paintLettering(Canvas& canvas, const Mask& mask, int x, int y, const LetterStyle& style) {
    // The padding lets the outline reach one pixel past the mask's edge; grown's (0, 0) therefore
    // sits at (x - 1, y - 1).
    const Mask grown = mask.padded(1).grown(style.roundOutline);
    if (style.shadow != 0) {
        // With no outline, the padded mask keeps the same -1 offset as grown.
        const Mask& shadowShape = style.outline != 0 ? grown : mask.padded(1);
        for (int row = 0; row < shadowShape.height; ++row) {
            for (int col = 0; col < shadowShape.width; ++col) {
                if (shadowShape.at(col, row)) {
                    canvas.set(x - 1 + col + style.shadowX, y - 1 + row + style.shadowY, style.shadow);
                }
            }
        }
    }
    if (style.outline != 0) {
        for (int row = 0; row < grown.height; ++row) {
            for (int col = 0; col < grown.width; ++col) {
                if (grown.at(col, row)) {
                    canvas.set(x - 1 + col, y - 1 + row, style.outline);
                }
            }
        }
    }
    for (int row = 0; row < mask.height; ++row) {
        // t is taken at the row's centre, so a 70-row mask starts at 0.5 / 70.
        const uint8_t colour = bandColour(style.fill, (row + 0.5) / mask.height);
        for (int col = 0; col < mask.width; ++col) {
            if (!mask.at(col, row)) {
                continue;
            }
            uint8_t c = colour;
            // at() is false off the mask, so the top row always takes topEdge, and topEdge wins
            // where a pixel is both.
            if (style.topEdge != 0 && !mask.at(col, row - 1)) {
                c = style.topEdge;
            } else if (style.bottomEdge != 0 && !mask.at(col, row + 1)) {
                c = style.bottomEdge;
            }
            canvas.set(x + col, y + row, c);
        }
    }
}

Mask paintCentredText(Canvas& canvas, std::string_view text, const Lettering& layout, int y, const LetterStyle& style) {
    Mask mask = textMask(text, layout);
    // Integer division puts any odd extra column on the right: 80 wide with a 57-wide mask starts
    // at 11 and leaves 12.
    paintLettering(canvas, mask, (canvas.width - mask.width) / 2, y, style);
    return mask;
}
