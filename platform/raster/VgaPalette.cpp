/*
 * Packs the 16 VGA colours from vgaRgb into opaque 0xFFRRGGBB words beside an identity index
 * table, both built once in one shared static.
 */
#include "platform/raster/VgaPalette.h"

#include "cells/VgaPalette.h"

namespace {

struct Palettes {
    uint32_t argb[16];
    uint8_t index[16];
    Palettes() {
        for (int c = 0; c < 16; ++c) {
            const Rgb rgb = vgaRgb(c);
            argb[c] = 0xFF000000u | (static_cast<uint32_t>(rgb.r) << 16) | (static_cast<uint32_t>(rgb.g) << 8) | rgb.b;
            index[c] = static_cast<uint8_t>(c);
        }
    }
};

const Palettes& palettes() {
    // Built on the first call of either accessor.
    static const Palettes p;
    return p;
}

}  // namespace

const uint32_t* vgaArgbPalette() { return palettes().argb; }

const uint8_t* vgaIndexPalette() { return palettes().index; }
