// The 16 VGA text colours as pixels: 32-bit 0xAARRGGBB words (opaque), the byte order SDL calls
// ARGB8888 and, on a little-endian machine, ffmpeg calls bgra. Colour indexes are 0-15 in the
// console's order (bit 0 blue, bit 1 green, bit 2 red, bit 3 bright).
#pragma once

#include <cstdint>

// 16 words, indexed by VGA colour.
const uint32_t* vgaArgbPalette();

// 16 bytes 0..15: rasterizing with it gives colour indexes instead of colours.
const uint8_t* vgaIndexPalette();
