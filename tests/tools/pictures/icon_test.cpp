// The icons drawn from the emblem: the asked size, a round badge on a transparent square,
// the emblem's own colours where it is flat, and nothing lost when it is averaged down.
#include "tools/pictures/Icon.h"

#include <gtest/gtest.h>

#include "cells/VgaPalette.h"
#include "tools/pictures/Pictures.h"

namespace {

const uint8_t* pixel(const RgbaImage& icon, int x, int y) {
    return &icon.rgba[(static_cast<size_t>(y) * icon.width + x) * 4];
}

class IconSize : public testing::TestWithParam<int> {};

TEST_P(IconSize, RoundBadgeOnATransparentSquare) {
    const int size = GetParam();
    const RgbaImage icon = drawIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size) * size * 4);
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        EXPECT_EQ(pixel(icon, x, y)[3], 0) << "corner " << x << "," << y;
    }
    // The seal at the centre is fully opaque and the badge reaches close to every edge.
    EXPECT_EQ(pixel(icon, size / 2, size / 2)[3], 255);
    EXPECT_GT(pixel(icon, size / 2, size / 16 + 1)[3], 0);
    EXPECT_GT(pixel(icon, size / 16 + 1, size / 2)[3], 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconSize, testing::Values(16, 32, 48, 64, 128, 192, 256, 512));

TEST(Icon, LargeIconKeepsTheEmblemColours) {
    // At 256 px each emblem pixel covers about five icon pixels: the middle of each is the
    // emblem's colour exactly. The rim at the top centre is yellow, the field below it blue.
    const Canvas emblem = drawEmblem();
    const RgbaImage icon = drawIcon(256);
    int exact = 0;
    int opaque = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint8_t* p = pixel(icon, x, y);
            if (p[3] != 255) continue;
            ++opaque;
            for (int k = 0; k < 16; ++k) {
                const Rgb c = vgaRgb(k);
                exact += (p[0] == c.r && p[1] == c.g && p[2] == c.b) ? 1 : 0;
            }
        }
    }
    ASSERT_GT(opaque, 256 * 256 / 2);
    // Only the seams between emblem pixels may blend two colours.
    EXPECT_GT(exact, opaque * 6 / 10);
    const Rgb centre = vgaRgb(emblem.at(40, 25) & 15);
    const uint8_t* mid = pixel(icon, 128, 128);
    EXPECT_EQ(mid[0], centre.r);
    EXPECT_EQ(mid[1], centre.g);
    EXPECT_EQ(mid[2], centre.b);
}

TEST(Icon, SmallIconAveragesWithoutLosingCoverage) {
    // The box filter keeps the badge's area: total alpha at 16 px matches 64 px scaled by area.
    auto coverage = [](int size) {
        const RgbaImage icon = drawIcon(size);
        double sum = 0;
        for (size_t i = 3; i < icon.rgba.size(); i += 4) sum += icon.rgba[i] / 255.0;
        const int span = size - 2 * (size / 32);
        return sum / (static_cast<double>(span) * span);
    };
    EXPECT_NEAR(coverage(16), coverage(64), 0.02);
    EXPECT_NEAR(coverage(32), coverage(256), 0.02);
}

}  // namespace
