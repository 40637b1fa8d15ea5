/*
 * Keeps the 16 VGA colours as 8-bit RGB and builds the pixel-word and index palettes from them on
 * first use. vgaRgb masks its argument with 15, so any int picks an entry.
 */
#include "cells/VgaPalette.h"

namespace {

constexpr Rgb kVga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct PixelPalettes {
    uint32_t argb[16];
    uint8_t index[16];
    PixelPalettes() {
        for (int c = 0; c < 16; ++c) {
            const Rgb rgb = kVga[c];
            // Alpha 0xFF goes in the top byte, then red, green and blue; colour 6 (AA,55,00) gives
            // 0xFFAA5500.
            argb[c] = 0xFF000000u | (static_cast<uint32_t>(rgb.r) << 16) | (static_cast<uint32_t>(rgb.g) << 8) | rgb.b;
            index[c] = static_cast<uint8_t>(c);
        }
    }
};

const PixelPalettes& pixelPalettes() {
    // Built once, on the first call; the arrays it returns then stay in place.
    static const PixelPalettes p;
    return p;
}

}  // namespace

Rgb vgaRgb(int colour) {
    return kVga[colour & 15];
}

const uint32_t* vgaArgbPalette() {
    return pixelPalettes().argb;
}

const uint8_t* vgaIndexPalette() {
    return pixelPalettes().index;
}
