// Draws the show's 80x50 cells as pixels: each cell an 8x8 glyph of the VGA font in its
// foreground on its background (attribute = background * 16 + foreground, no blinking), so a
// frame is 640x400 pixels, or that times an integer scale (1-8) with square blocks per pixel.
// Pixels are whatever the palette holds: ARGB words for screens and video, indexes for PNG.
#pragma once

#include <cstdint>

#include "platform/raster/VgaFont.h"

inline constexpr int kRasterWidth = 640;
inline constexpr int kRasterHeight = 400;

// out holds (400 * scale) rows of pitch pixels, pitch >= 640 * scale.
void rasterizeCells(const uint16_t* cells, const VgaFont& font, const uint32_t palette[16], uint32_t* out, int pitch,
                    int scale);
void rasterizeCells(const uint16_t* cells, const VgaFont& font, const uint8_t palette[16], uint8_t* out, int pitch,
                    int scale);
