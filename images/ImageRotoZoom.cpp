/*
 * Draws the picture rotated and scaled by mapping each reachable screen cell back to a source
 * pixel about the picture's centre. Cells that land outside are either skipped or clamped to the
 * nearest edge, and the two public methods choose the variant at compile time.
 */
#include <algorithm>
#include <cmath>

#include "base/Truncate.h"
#include "images/Image.h"
#include "screen/AsciiEngine.h"

template <bool Clamp>
void Image::rotoZoom(int ch, int transparent, int xOffset, int yOffset, double angle, double scaleX,
                     double scaleY) const {
    if (screen == nullptr) return;
    const Area a = drawArea(xOffset, yOffset);
    const int halfW = width / 2;
    const int halfH = height / 2;
    // The angle is the same for every row, so one evaluation serves the whole picture.
    const double sinA = std::sin(angle);
    const double cosA = std::cos(angle);
    for (int r = a.firstRow; r < a.endRow; ++r) {
        const int dy = r - halfH;
        for (int c = a.firstColumn; c < a.endColumn; ++c) {
            const int dx = c - halfW;
            // Example: angle 0, scaleX 2, width 80: column 50 has dx 10 and samples pixel 40 + 20
            // = 60, so the picture appears at half size.
            int px = halfW + truncToInt(scaleX * (cosA * dx + sinA * dy));
            int py = halfH + truncToInt(scaleY * (cosA * dy - sinA * dx));
            if constexpr (Clamp) {
                px = std::clamp(px, 0, width - 1);
                py = std::clamp(py, 0, height - 1);
            } else {
                // Cells that map outside the picture keep whatever the screen already held; they
                // are not cleared.
                if (px < 0 || px >= width || py < 0 || py >= height) continue;
            }
            const int p = pixels[static_cast<size_t>(py) * width + px];
            if (p != transparent) screen->putCell(r, c, ch, p, 0);
        }
    }
}

// Both public methods pass their arguments through unchanged and differ only in the edge rule.
void Image::drawRotoZoom(int ch, int transparent, int xOffset, int yOffset, double angle, double scaleX,
                         double scaleY) const {
    rotoZoom<false>(ch, transparent, xOffset, yOffset, angle, scaleX, scaleY);
}

void Image::drawRotoZoomClamped(int ch, int transparent, int xOffset, int yOffset, double angle, double scaleX,
                                double scaleY) const {
    rotoZoom<true>(ch, transparent, xOffset, yOffset, angle, scaleX, scaleY);
}
