// The sixteen VGA colours as 8-bit RGB, in the screen's order (index = screen colour 0-15),
// and the choice of the nearest one for any RGB value (plain squared distance in RGB; on a
// tie the lower colour number wins).
#pragma once

#include <array>
#include <cstdint>

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

const std::array<Rgb, 16>& vgaPalette();

// Screen colour 0-15 nearest to (r, g, b); components may lie outside 0-255.
int nearestVgaColour(int r, int g, int b);
