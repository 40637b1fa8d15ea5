/*
 * Holds the fixed 16-entry colour table and finds the entry closest to an RGB value by squared
 * distance, scanning every index in order.
 */
#include "tools/rawconv/VgaPalette.h"

const std::array<Rgb, 16>& vgaPalette() {
    static constexpr std::array<Rgb, 16> kPalette = {{
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    }};
    return kPalette;
}

int nearestVgaColour(int r, int g, int b) {
    int best = 0;
    // -1 means no candidate yet, so index 0 is always taken first.
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = vgaPalette()[i];
        const long dr = r - c.r;
        const long dg = g - c.g;
        const long db = b - c.b;
        const long distance = dr * dr + dg * dg + db * db;
        // Strict less-than keeps the lower index on a tie.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
