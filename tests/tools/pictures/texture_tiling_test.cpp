// The rotozoomer repeats its 256x256 texture endlessly, so the texture's bottom row must run
// on into its top row and its right column into its left one. The measure: how far the
// colour jumps (in RGB) across a line of neighbouring pixels, averaged along the line. Across
// the wrap-around seam it must be no worse than across the worst line inside the texture: a
// pattern that repeats has its seam look like an inside line (a checkerboard's seam is one
// more square edge), while a seam that does not join stands out as the single worst line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cells/VgaPalette.h"
#include "tests/tools/pictures/Picture.h"

namespace {

constexpr int kSize = 256;

double colourJump(int a, int b) {
    const Rgb p = vgaRgb(a);
    const Rgb q = vgaRgb(b);
    return std::sqrt(std::pow(p.r - q.r, 2.0) + std::pow(p.g - q.g, 2.0) + std::pow(p.b - q.b, 2.0));
}

// Mean jump between row y and row y + 1 (wrapping), or between columns when across is true.
double lineJump(const Picture& t, int line, bool across) {
    double sum = 0;
    const int next = (line + 1) % kSize;
    for (int i = 0; i < kSize; ++i) {
        sum += across ? colourJump(t.at(line, i), t.at(next, i)) : colourJump(t.at(i, line), t.at(i, next));
    }
    return sum / kSize;
}

struct SeamResult {
    double seam;
    double worstInside;
};

SeamResult measure(const Picture& t, bool across) {
    double worst = 0;
    for (int line = 0; line < kSize - 1; ++line) {
        worst = std::max(worst, lineJump(t, line, across));
    }
    return {lineJump(t, kSize - 1, across), worst};
}

}  // namespace

class TextureTest : public testing::TestWithParam<const char*> {};

TEST_P(TextureTest, RowsWrapSeamlessly) {
    const Picture t = readPicture(dataFile(GetParam()), kSize, kSize);
    const SeamResult r = measure(t, false);
    EXPECT_LE(r.seam, r.worstInside + 1e-9);
}

TEST_P(TextureTest, ColumnsWrapSeamlessly) {
    const Picture t = readPicture(dataFile(GetParam()), kSize, kSize);
    const SeamResult r = measure(t, true);
    EXPECT_LE(r.seam, r.worstInside + 1e-9);
}

TEST_P(TextureTest, ColourfulAndNotFlat) {
    const Picture t = readPicture(dataFile(GetParam()), kSize, kSize);
    EXPECT_GE(t.colours().size(), 5u);
    EXPECT_GT(t.inkShare(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Textures, TextureTest, testing::Values("rotozoom.raw", "brakis.raw"));

// The measure itself: a texture with a hard seam is caught, a repeating one passes.
TEST(SeamMeasure, CatchesAGradientThatDoesNotWrap) {
    Picture ramp;
    ramp.width = kSize;
    ramp.height = kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            ramp.pixels.push_back(static_cast<uint8_t>(y / 16));
        }
    }
    const SeamResult r = measure(ramp, false);
    EXPECT_GT(r.seam, r.worstInside);
}

TEST(SeamMeasure, AcceptsAPatternThatRepeats) {
    Picture checks;
    checks.width = kSize;
    checks.height = kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            checks.pixels.push_back(static_cast<uint8_t>(((x / 32 + y / 32) % 2) ? 9 : 1));
        }
    }
    EXPECT_LE(measure(checks, false).seam, measure(checks, false).worstInside);
    EXPECT_LE(measure(checks, true).seam, measure(checks, true).worstInside);
}

// Banded sines like the plasma texture's: whole periods join at the seam, a quarter period
// short does not.
Picture bandedSine(double periods) {
    Picture p;
    p.width = kSize;
    p.height = kSize;
    static const uint8_t kBands[] = {0, 1, 5, 13, 12, 4, 5, 1};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double v = std::sin(2 * M_PI * periods * x / kSize) + std::sin(2 * M_PI * 3 * y / kSize);
            p.pixels.push_back(kBands[static_cast<int>((v + 2.0) / 4.0 * 15.999) % 8]);
        }
    }
    return p;
}

TEST(SeamMeasure, TellsWholePeriodsFromBrokenOnes) {
    EXPECT_LE(measure(bandedSine(2.0), true).seam, measure(bandedSine(2.0), true).worstInside);
    EXPECT_GT(measure(bandedSine(2.25), true).seam, measure(bandedSine(2.25), true).worstInside);
}

TEST(Textures, TheTwoTexturesDiffer) {
    const Picture a = readPicture(dataFile("rotozoom.raw"), kSize, kSize);
    const Picture b = readPicture(dataFile("brakis.raw"), kSize, kSize);
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
    }
    EXPECT_GT(differing, kSize * kSize / 2);
}
