/*
 * Checks the 16-colour palette helpers. vgaToAnsi reorders colour indexes and undoes itself when
 * applied twice. vgaRgb and vgaArgbPalette give the colours as RGB triples and as packed words,
 * and vgaIndexPalette maps each index to itself.
 */
#include "cells/VgaPalette.h"

#include <gtest/gtest.h>

namespace {

TEST(VgaPalette, AnsiOrderSwapsRedAndBlue) {
    // Bits 0 and 2 of each index trade places, so 1 becomes 4 and 3 becomes 6, while 2, 5, 7, 8,
    // 10, 13 and 15 stay put.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(vgaToAnsi(v), expected[v]) << v;
        EXPECT_EQ(vgaToAnsi(vgaToAnsi(v)), v) << v;
    }
}

TEST(VgaPalette, Palette) {
    const struct {
        int colour;
        Rgb rgb;
    } cases[] = {{0, {0, 0, 0}},       {1, {0, 0, 170}},  {4, {170, 0, 0}},    {6, {170, 85, 0}},
                 {7, {170, 170, 170}}, {8, {85, 85, 85}}, {12, {255, 85, 85}}, {15, {255, 255, 255}}};
    for (const auto& k : cases) {
        const Rgb rgb = vgaRgb(k.colour);
        EXPECT_EQ(rgb.r, k.rgb.r) << k.colour;
        EXPECT_EQ(rgb.g, k.rgb.g) << k.colour;
        EXPECT_EQ(rgb.b, k.rgb.b) << k.colour;
    }
}

TEST(VgaPalette, PixelWordsAndIndexes) {
    // Each word is alpha 0xFF followed by red, green and blue bytes, matching the vgaRgb triples:
    // colour 6 is 0xFFAA5500, that is 170, 85, 0.
    constexpr uint32_t kWords[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                                     0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                                     0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(vgaArgbPalette()[c], kWords[c]) << c;
        EXPECT_EQ(vgaIndexPalette()[c], c);
    }
}

}  // namespace
