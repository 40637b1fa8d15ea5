// rawconv's conversions on their own: nearest VGA colour, dithering, transparency, and PNG
// writing and reading.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cells/VgaPalette.h"
#include "tests/tools/pictures/ToolRun.h"
#include "tools/rawconv/PngFile.h"
#include "tools/rawconv/Quantize.h"

// An RGB triple and the palette index nearestVgaColour must return for it. The components are
// plain ints, so values outside 0-255 can be passed.
struct NearestCase {
    int r, g, b;
    int colour;
};

void PrintTo(const NearestCase& c, std::ostream* os) {
    *os << '(' << c.r << ',' << c.g << ',' << c.b << ") -> " << c.colour;
}

class NearestColourTest : public testing::TestWithParam<NearestCase> {};

// Each case is one direct call. No rounding or clamping happens in the test itself.
TEST_P(NearestColourTest, PicksTheClosestPaletteEntry) {
    EXPECT_EQ(nearestVgaColour(GetParam().r, GetParam().g, GetParam().b), GetParam().colour);
}

// The sixteen exact palette colours map to themselves. Worked numbers: for 0x80 grey, each channel
// is 42 from light grey's 0xAA but 43 from dark grey's 0x55, while 0x7F turns that into 43 and 42.
// Blue at 0x55 lies 0x55 from both black and blue. Pure red is 0x55 away from 0xAA red in one
// channel only, while light red differs in all three.
INSTANTIATE_TEST_SUITE_P(Colours, NearestColourTest,
                         testing::Values(NearestCase{0x00, 0x00, 0x00, 0}, NearestCase{0x00, 0x00, 0xAA, 1},
                                         NearestCase{0x00, 0xAA, 0x00, 2}, NearestCase{0x00, 0xAA, 0xAA, 3},
                                         NearestCase{0xAA, 0x00, 0x00, 4}, NearestCase{0xAA, 0x00, 0xAA, 5},
                                         NearestCase{0xAA, 0x55, 0x00, 6}, NearestCase{0xAA, 0xAA, 0xAA, 7},
                                         NearestCase{0x55, 0x55, 0x55, 8}, NearestCase{0x55, 0x55, 0xFF, 9},
                                         NearestCase{0x55, 0xFF, 0x55, 10}, NearestCase{0x55, 0xFF, 0xFF, 11},
                                         NearestCase{0xFF, 0x55, 0x55, 12}, NearestCase{0xFF, 0x55, 0xFF, 13},
                                         NearestCase{0xFF, 0xFF, 0x55, 14}, NearestCase{0xFF, 0xFF, 0xFF, 15},
                                         // Pure red is nearer the dark red than the light one.
                                         NearestCase{0xFF, 0x00, 0x00, 4},
                                         // Mid grey lies a little nearer light grey.
                                         NearestCase{0x80, 0x80, 0x80, 7}, NearestCase{0x7F, 0x7F, 0x7F, 8},
                                         // Exactly between black and blue: the lower number wins.
                                         NearestCase{0x00, 0x00, 0x55, 0},
                                         // Orange goes brown; out-of-range values still find an answer.
                                         NearestCase{0xC0, 0x60, 0x10, 6}, NearestCase{-50, 300, -50, 2},
                                         NearestCase{300, 300, 300, 15}));

namespace {

// Builds a w by h image of one colour in RGBA order, four bytes per pixel, fully opaque unless a
// is given.
RgbaImage flat(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    RgbaImage image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) {
        image.rgba.insert(image.rgba.end(), {r, g, b, a});
    }
    return image;
}

}  // namespace

TEST(Quantize, WithoutDitherEveryPixelTakesItsNearest) {
    // All 32 pixels are the 0x80 grey, which the nearest-colour table sends to 7.
    const std::vector<uint8_t> out = quantizeToVga(flat(8, 4, 0x80, 0x80, 0x80), false);
    for (uint8_t c : out) {
        EXPECT_EQ(c, 7);
    }
}

TEST(Quantize, DitherMixesColoursToKeepTheAverage) {
    const RgbaImage grey = flat(32, 32, 0x80, 0x80, 0x80);
    const std::vector<uint8_t> out = quantizeToVga(grey, true);
    // Only the red channel is averaged. For example, an even mix of dark grey (85) and light grey
    // (170) averages 127.5, within 3 of 128, while plain colour 7 everywhere would average 170 and
    // fail.
    double sum = 0;
    std::set<int> used;
    for (uint8_t c : out) {
        sum += vgaRgb(c).r;
        used.insert(c);
    }
    EXPECT_GE(used.size(), 2u);
    EXPECT_NEAR(sum / out.size(), 128.0, 3.0);
}

TEST(Quantize, DitherLeavesExactPaletteColoursAlone) {
    RgbaImage image = flat(16, 1, 0, 0, 0);
    // Pixel i of the 16 by 1 row gets the exact RGB of palette colour i, so no pixel has any error
    // to spread to its neighbours.
    for (int i = 0; i < 16; ++i) {
        const Rgb rgb = vgaRgb(i);
        image.rgba[i * 4] = rgb.r;
        image.rgba[i * 4 + 1] = rgb.g;
        image.rgba[i * 4 + 2] = rgb.b;
    }
    const std::vector<uint8_t> out = quantizeToVga(image, true);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(out[i], i);
    }
}

struct AlphaCase {
    uint8_t alpha;
    int colour;
};

void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << "alpha " << int(c.alpha);
}

class AlphaTest : public testing::TestWithParam<AlphaCase> {};

// White at each alpha, in both modes. The cases put the cut between alpha 127, which gives colour
// 0, and 128, which gives colour 15.
TEST_P(AlphaTest, MostlyTransparentPixelsBecomeColourZero) {
    for (bool dither : {false, true}) {
        EXPECT_EQ(quantizeToVga(flat(1, 1, 0xFF, 0xFF, 0xFF, GetParam().alpha), dither)[0], GetParam().colour);
    }
}

INSTANTIATE_TEST_SUITE_P(Alphas, AlphaTest,
                         testing::Values(AlphaCase{0, 0}, AlphaCase{127, 0}, AlphaCase{128, 15}, AlphaCase{255, 15}));

TEST(Quantize, TransparentPixelsTakeNoDiffusedError) {
    // A grey that dithers, next to a transparent column: the column stays 0, and the grey
    // beside it is dithered just as without the column.
    RgbaImage image = flat(4, 4, 0x80, 0x80, 0x80);
    for (int y = 0; y < 4; ++y) {
        // Alpha byte of pixel (1, y): pixel index y*4+1 times 4 bytes per pixel, plus 3.
        image.rgba[(y * 4 + 1) * 4 + 3] = 0;
    }
    const std::vector<uint8_t> out = quantizeToVga(image, true);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(out[y * 4 + 1], 0);
        // Column 0 keeps a non-zero colour on every row.
        EXPECT_NE(out[y * 4], 0);
    }
}

TEST(PngFile, IndexedPngReadsBackAsThePaletteColours) {
    ScratchDir dir;
    std::vector<uint8_t> colours;
    // 32 values cycle through 0-15 twice, filling the 8 by 4 picture.
    for (int i = 0; i < 32; ++i) {
        colours.push_back(static_cast<uint8_t>(i % 16));
    }
    std::string error;
    ASSERT_TRUE(writeVgaPng(dir.file("p.png"), 8, 4, colours, 1, error)) << error;
    RgbaImage image;
    ASSERT_TRUE(readPng(dir.file("p.png"), image, error)) << error;
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 4);
    // Quantizing without dither must return the same indices, which needs each palette colour's
    // RGB to survive the PNG exactly.
    EXPECT_EQ(quantizeToVga(image, false), colours);

    // The same bytes from memory read the same; half of them do not read at all.
    const std::string bytes = fileBytes(dir.file("p.png"));
    RgbaImage fromMemory;
    ASSERT_TRUE(readPngMemory(bytes.data(), bytes.size(), "p.png", fromMemory, error)) << error;
    EXPECT_EQ(fromMemory.rgba, image.rgba);
    // The error text must carry the name passed in, here half.png, since no file path is involved.
    EXPECT_FALSE(readPngMemory(bytes.data(), bytes.size() / 2, "half.png", fromMemory, error));
    EXPECT_NE(error.find("half.png"), std::string::npos) << error;
}

TEST(PngFile, ScaleRepeatsEveryPixel) {
    ScratchDir dir;
    const std::vector<uint8_t> colours = {1, 14, 4, 15};
    std::string error;
    ASSERT_TRUE(writeVgaPng(dir.file("p.png"), 2, 2, colours, 3, error)) << error;
    RgbaImage image;
    ASSERT_TRUE(readPng(dir.file("p.png"), image, error)) << error;
    ASSERT_EQ(image.width, 6);
    ASSERT_EQ(image.height, 6);
    const std::vector<uint8_t> out = quantizeToVga(image, false);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // At scale 3 each source pixel becomes a 3 by 3 block. Example: output (4, 1) maps to
            // source (1, 0), which is colours[1], 14.
            EXPECT_EQ(out[y * 6 + x], colours[(y / 3) * 2 + x / 3]) << x << ", " << y;
        }
    }
}

TEST(PngFile, RejectsWhatIsNotAPng) {
    ScratchDir dir;
    // Bytes that start like a GIF, then a path that does not exist. Both reads fail, and each
    // error names its file.
    writeBytes(dir.file("fake.png"), "GIF89a not really");
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(readPng(dir.file("fake.png"), image, error));
    EXPECT_NE(error.find("fake.png"), std::string::npos);
    EXPECT_FALSE(readPng(dir.file("absent.png"), image, error));
    EXPECT_NE(error.find("absent.png"), std::string::npos);
}
