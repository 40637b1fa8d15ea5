// Cells to pixels: glyph bits in the foreground, the rest in the background, at every scale.
#include "platform/raster/CellRaster.h"

#include <gtest/gtest.h>

#include <vector>

#include "cells/VgaPalette.h"

namespace {

constexpr uint32_t kVgaArgb[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                               0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                               0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

// A font whose glyph c has row r = c ^ (r * 37): every glyph different, every row different.
VgaFont patternFont() {
    VgaFont font{};
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < 8; ++r) font.glyphs[c][r] = static_cast<uint8_t>(c ^ (r * 37));
    return font;
}

std::vector<uint16_t> patternCells() {
    std::vector<uint16_t> cells(4000);
    for (int i = 0; i < 4000; ++i) cells[static_cast<size_t>(i)] = static_cast<uint16_t>((i * 2654435761u) >> 16);
    return cells;
}

TEST(CellRaster, EveryPixelAtEveryScale) {
    const VgaFont font = patternFont();
    const auto cells = patternCells();
    for (const int scale : {1, 2, 3}) {
        // A pitch wider than the picture: the margin must stay untouched.
        const int width = 640 * scale;
        const int pitch = width + 5;
        std::vector<uint32_t> pixels(static_cast<size_t>(pitch) * 400 * scale, 0x12345678u);
        rasterizeCells(cells.data(), font, vgaArgbPalette(), pixels.data(), pitch, scale);
        int wrong = 0;
        for (int y = 0; y < 400 * scale; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const uint32_t got = pixels[static_cast<size_t>(y) * pitch + x];
                if (x >= width) {
                    wrong += got != 0x12345678u;
                    continue;
                }
                const int px = x / scale;
                const int py = y / scale;
                const uint16_t cell = cells[static_cast<size_t>((py / 8) * 80 + px / 8)];
                const bool on = font.glyphs[cell & 0xFF][py % 8] & (0x80 >> (px % 8));
                wrong += got != kVgaArgb[on ? (cell >> 8) & 15 : cell >> 12];
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

TEST(CellRaster, AttributeNibblesAndIndexes) {
    VgaFont font{};
    // Glyph 1: the left half lit.
    for (int r = 0; r < 8; ++r) font.glyphs[1][r] = 0xF0;
    struct Case {
        uint16_t cell;
        uint8_t left, right;
    };
    const Case cases[] = {
        {0x4E01, 14, 4},                  // yellow on red
        {0xF101, 1, 15},                  // blue on a bright white background: no blinking
        {0x0001, 0, 0},  {0x0000, 0, 0},  // character 0 is blank
        {0x1F00, 1, 1},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> cells(4000, 0);
        cells[80 * 49 + 79] = c.cell;
        std::vector<uint8_t> indexes(640 * 400, 99);
        rasterizeCells(cells.data(), font, vgaIndexPalette(), indexes.data(), 640, 1);
        const size_t top = static_cast<size_t>(392) * 640 + 632;
        EXPECT_EQ(indexes[top], c.left) << std::hex << c.cell;
        EXPECT_EQ(indexes[top + 7 * 640 + 7], c.right) << std::hex << c.cell;
        EXPECT_EQ(indexes[0], 0) << std::hex << c.cell;
    }
}

}  // namespace
