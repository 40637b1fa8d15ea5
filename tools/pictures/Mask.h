// A one-bit shape (lettering) before it gets its colours: width x height flags, row-major.
// Scaling, padding and growing work on the shape alone, so the colours can follow its
// final outline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Mask {
public:
    Mask() = default;
    Mask(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * h, 0) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool at(int x, int y) const { return inside(x, y) && bits[static_cast<size_t>(y) * width + x] != 0; }
    void set(int x, int y, bool on) {
        if (inside(x, y)) {
            bits[static_cast<size_t>(y) * width + x] = on ? 1 : 0;
        }
    }

    // Nearest-neighbour resize to w x h.
    Mask resized(int w, int h) const;
    // Grown by one pixel (8 neighbours when diagonal, else 4), same size.
    Mask grown(bool diagonal) const;
    // Copy with every side padded by margin blank pixels.
    Mask padded(int margin) const;
    int count() const;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;
};
