/*
 * Shape operations on Mask, each returning a new mask and leaving this one as it was.
 */
#include "tools/pictures/Mask.h"

Mask Mask::resized(int w, int h) const {
    Mask out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Source coordinates truncate: widening 5 to 10 maps x = 3 to 3 * 5 / 10 = 1, so each
            // source column appears twice.
            out.set(x, y, at(x * width / w, y * height / h));
        }
    }
    return out;
}

Mask Mask::grown(bool diagonal) const {
    // Reads come from *this while writes go to out, so the shape grows by exactly one pixel.
    Mask out = *this;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool on = at(x, y) || at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1);
            if (diagonal) {
                on = on || at(x - 1, y - 1) || at(x + 1, y - 1) || at(x - 1, y + 1) || at(x + 1, y + 1);
            }
            out.set(x, y, on);
        }
    }
    return out;
}

Mask Mask::padded(int margin) const {
    Mask out(width + 2 * margin, height + 2 * margin);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.set(x + margin, y + margin, at(x, y));
        }
    }
    return out;
}

int Mask::count() const {
    int n = 0;
    // set stores only 0 or 1, so the sum is the number of set pixels.
    for (uint8_t b : bits) {
        n += b;
    }
    return n;
}
