/*
 * Draws 80x50 cells into a pixel buffer through one template shared by the 32-bit and 8-bit
 * palette overloads. Each cell's low byte selects the glyph, bits 8-11 the foreground and bits
 * 12-15 the background, and each glyph row is spread bit by bit with the high bit leftmost.
 */
#include "platform/raster/CellRaster.h"

#include <cstring>

namespace {

template <typename Pixel>
void rasterize(const uint16_t* cells, const VgaFont& font, const Pixel palette[16], Pixel* out, int pitch, int scale) {
    const int cellPixels = 8 * scale;
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) {
            const uint16_t cell = cells[row * 80 + col];
            const uint8_t* glyph = font.glyphs[cell & 0xFF];
            // Index 0 is the background, so a clear glyph bit draws background: cell 0x1F41 draws
            // glyph 0x41 in colour 15 on colour 1.
            const Pixel colours[2] = {palette[(cell >> 12) & 15], palette[(cell >> 8) & 15]};
            // The cell's top-left pixel: down 8*scale pixel rows per cell row, across 8*scale
            // pixels per column.
            Pixel* top = out + static_cast<long>(row) * cellPixels * pitch + col * cellPixels;
            for (int y = 0; y < 8; ++y) {
                Pixel* line = top + static_cast<long>(y) * scale * pitch;
                const unsigned bits = glyph[y];
                if (scale == 1) {
                    for (int x = 0; x < 8; ++x) line[x] = colours[(bits >> (7 - x)) & 1];
                    continue;
                }
                Pixel* p = line;
                for (int x = 0; x < 8; ++x) {
                    const Pixel v = colours[(bits >> (7 - x)) & 1];
                    for (int s = 0; s < scale; ++s) *p++ = v;
                }
                // The other pixel rows of a scaled glyph row are copies of the first.
                for (int s = 1; s < scale; ++s)
                    std::memcpy(line + static_cast<long>(s) * pitch, line, sizeof(Pixel) * cellPixels);
            }
        }
    }
}

}  // namespace

void rasterizeCells(const uint16_t* cells, const VgaFont& font, const uint32_t palette[16], uint32_t* out, int pitch,
                    int scale) {
    rasterize(cells, font, palette, out, pitch, scale);
}

void rasterizeCells(const uint16_t* cells, const VgaFont& font, const uint8_t palette[16], uint8_t* out, int pitch,
                    int scale) {
    rasterize(cells, font, palette, out, pitch, scale);
}
