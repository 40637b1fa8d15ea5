/*
 * Draws the picture across every screen cell through a sine displacement: rows shifted per column,
 * or columns shifted per row. Cells whose source falls outside the picture are left untouched.
 */
#include <cmath>

#include "base/Truncate.h"
#include "images/Image.h"
#include "screen/AsciiEngine.h"

void Image::waveRows(int ch, int transparent, double phase, double amplitude, double frequency,
                     int columnOffset) const {
    if (screen == nullptr) return;
    // The wave depends on the column only: one sine per column, not one per cell.
    double shift[AsciiEngine::kMaxCells];
    for (int c = 0; c < screen->width; ++c) shift[c] = amplitude * std::sin(phase + frequency * c);
    for (int r = 0; r < screen->height; ++r) {
        for (int c = 0; c < screen->width; ++c) {
            const int sr = truncToInt(r + shift[c]);
            // The sum is done in 64 bits, so a large columnOffset cannot overflow before the range
            // check.
            const int64_t sc = static_cast<int64_t>(c) + columnOffset;
            if (sr < 0 || sr >= height || sc < 0 || sc >= width) continue;
            const int p = pixels[static_cast<size_t>(sr) * width + static_cast<size_t>(sc)];
            if (p != transparent) screen->putCell(r, c, ch, p, 0);
        }
    }
}

void Image::waveColumns(int ch, int transparent, double phase, double amplitude, double frequency) const {
    if (screen == nullptr) return;
    // Screen rows past the picture's height are skipped outright, since here the shift moves only
    // columns.
    for (int r = 0; r < screen->height && r < height; ++r) {
        const double shift = amplitude * std::sin(phase + frequency * r);
        for (int c = 0; c < screen->width; ++c) {
            const int sc = truncToInt(c + shift);
            if (sc < 0 || sc >= width) continue;
            const int p = pixels[static_cast<size_t>(r) * width + sc];
            if (p != transparent) screen->putCell(r, c, ch, p, 0);
        }
    }
}
