// The 16 VGA text colours (bit 0 blue, bit 1 green, bit 2 red, bit 3 bright) and how a terminal
// is told about them: as 24-bit RGB, or as one of the 16 ANSI colours, whose order has red and
// blue the other way round (bit 0 red, bit 2 blue). Colour indexes are 0-15.
#pragma once

#include <cstdint>

struct Rgb {
    uint8_t r, g, b;
};

// The VGA palette entry of a colour.
Rgb vgaRgb(int colour);

// The ANSI colour number (0-15) that shows a VGA colour; its own inverse.
inline int vgaToAnsi(int colour) {
    return (colour & 0x0A) | ((colour & 1) << 2) | ((colour >> 2) & 1);
}
