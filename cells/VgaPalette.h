// The 16 VGA text colours (bit 0 blue, bit 1 green, bit 2 red, bit 3 bright; indexes 0-15, higher
// bits ignored) in the forms their users need: 8-bit RGB, opaque 0xAARRGGBB pixel words, and the
// ANSI colour number a terminal takes, whose order has red and blue the other way round.
#pragma once

#include <cstdint>

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The VGA palette entry of a colour.
Rgb vgaRgb(int colour);

// 16 words, indexed by VGA colour: the byte order SDL calls ARGB8888 and, on a little-endian
// machine, ffmpeg calls bgra.
const uint32_t* vgaArgbPalette();

// 16 bytes 0..15: rasterizing with it gives colour indexes instead of colours.
const uint8_t* vgaIndexPalette();

// The ANSI colour number (0-15) that shows a VGA colour; its own inverse.
inline int vgaToAnsi(int colour) {
    return (colour & 0x0A) | ((colour & 1) << 2) | ((colour >> 2) & 1);
}
