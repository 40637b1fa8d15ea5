/*
 * Checks SpectrumBars, which turns float bins into four bars on an 80x50 screen. A band's level is
 * the sum of bandWidth bins from bandStart, times bandScale, in single precision. Its new height
 * is whichever is greater: the old height less fallPerFrame, or the level truncated. A bar fills
 * its band's columns up from the bottom row, to at most 50 rows. The foreground comes from
 * rowColour and the background from the cell's old foreground. bandHeight is the only state
 * carried from one draw to the next.
 */
#include "effects/SpectrumBars.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen/AsciiEngine.h"

namespace {

// Low byte of every bar cell; tests that don't care about colour check only this byte.
constexpr int kBarChar = 254;
// First column of each band; each band spans 18 columns (1–18, 21–38, 41–58, 61–78), leaving the
// gap columns between.
const int kBandLeft[4] = {1, 21, 41, 61};

class SpectrumBarsTest : public ::testing::Test {
protected:
    void SetUp() override { screen = std::make_unique<AsciiEngine>(80, 50); }
    float* spectrum() { return values; }
    void silence() {
        for (float& v : values) v = 0.0f;
    }
    // The same array is passed on every draw, so values left in it carry into the next frame
    // unless silenced.
    void draw() { bars.draw(*screen, values); }
    // Rows of a band's columns holding a bar cell, counted up from the bottom row.
    int barRows(int band) const {
        int rows = 0;
        for (int row = 49; row >= 0; --row) {
            // Counting stops at the first non-bar cell, comparing only the low byte, so colour
            // changes don't end the count.
            if ((screen->cellAt(row, kBandLeft[band]) & 0xFF) != kBarChar) break;
            ++rows;
        }
        return rows;
    }

    std::unique_ptr<AsciiEngine> screen;
    // Zero-initialised, so the first draw in a test sees silence.
    float values[SpectrumBars::kBins] = {};
    SpectrumBars bars;
};

TEST_F(SpectrumBarsTest, ConstructorSetsTheBarFields) {
    for (int row = 0; row < 50; ++row) {
        // Rows 0–4 take 12, rows 5–19 take 14 and the rest take 10, so the colour changes with the
        // row and not with the bar's height.
        const int expected = row <= 4 ? 12 : (row <= 19 ? 14 : 10);
        EXPECT_EQ(bars.rowColour[row], expected) << row;
    }
    const int32_t start[4] = {0, 20, 50, 250};
    const int32_t width[4] = {4, 5, 5, 5};
    const int32_t scale[4] = {20, 50, 100, 130};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(bars.bandStart[k], start[k]);
        EXPECT_EQ(bars.bandWidth[k], width[k]);
        EXPECT_EQ(bars.bandScale[k], scale[k]);
        EXPECT_EQ(bars.bandHeight[k], 0);
    }
    EXPECT_EQ(bars.fallPerFrame, 3);
}

TEST_F(SpectrumBarsTest, InSilenceABarFallsThreeRowsAFrame) {
    for (int band = 0; band < 4; ++band) {
        // Starting at 10 with no input the bar falls 10 → 7 → 4 → 1, and a fall of 3 from 1 ends
        // at 0, where it stays.
        bars.bandHeight[band] = 10;
        silence();
        const int expected[] = {7, 4, 1, 0, 0};
        for (int height : expected) {
            screen->clear();
            draw();
            EXPECT_EQ(bars.bandHeight[band], height) << "band " << band;
            EXPECT_EQ(barRows(band), height) << "band " << band;
        }
    }
}

TEST_F(SpectrumBarsTest, TheFirstFrameTakesTheLevelStraightAndLevelsTruncate) {
    struct Case {
        int band;
        int index;
        float value;
        int height;
    };
    // Band 0 sums bins 0–3 times 20, so 0.5 gives 10. Band 1 covers bins 20–24, so bin 25 feeds
    // nothing and 0.138 at bin 24 gives 6.9, truncated to 6. Band 3 covers 250–254, so bin 249 is
    // outside and 1.0 at bin 250 gives 130.
    const Case cases[] = {
        {0, 0, 0.5f, 10},   {0, 3, 0.35f, 7},  {1, 24, 0.138f, 6}, {2, 50, 0.255f, 25},
        {3, 254, 0.1f, 13}, {3, 249, 1.0f, 0}, {1, 25, 1.0f, 0},   {3, 250, 1.0f, 130},
    };
    for (const Case& c : cases) {
        // Reset to 0 so the fall can't outweigh the level being checked.
        bars.bandHeight[c.band] = 0;
        silence();
        spectrum()[c.index] = c.value;
        draw();
        EXPECT_EQ(bars.bandHeight[c.band], c.height) << "band " << c.band << " index " << c.index;
    }
}

TEST_F(SpectrumBarsTest, ALevelOf6Point9AgainstTheFall) {
    struct Case {
        int before;
        int after;
    };
    // 9 - 3 = 6 is not above 6.9, so the level (truncated) wins; 10 - 3 = 7 is.
    const Case cases[] = {{9, 6}, {10, 7}, {0, 6}, {6, 6}, {20, 17}};
    for (const Case& c : cases) {
        silence();
        spectrum()[20] = 0.138f;  // band 1: 50 x 0.138 = 6.9
        bars.bandHeight[1] = c.before;
        draw();
        EXPECT_EQ(bars.bandHeight[1], c.after) << c.before;
    }
}

TEST_F(SpectrumBarsTest, SumsAndLevelsAreSinglePrecision) {
    // Four values of 0.0875f add up to 0.35f in single precision, and 20 x 0.35f is exactly 7;
    // the same sum in double precision gives 6.99999988 and so 6.
    silence();
    for (int i = 0; i < 4; ++i) spectrum()[i] = 0.0875f;
    draw();
    EXPECT_EQ(bars.bandHeight[0], 7);
}

TEST_F(SpectrumBarsTest, AHeightAboveFiftyFillsTheColumnUntilItFallsBelow) {
    silence();
    // 56 falls by 3 to 53, 50 and 47, but the screen can show only 50 rows.
    bars.bandHeight[3] = 56;
    const int heights[] = {53, 50, 47};
    for (int h : heights) {
        screen->clear();
        draw();
        EXPECT_EQ(bars.bandHeight[3], h);
        EXPECT_EQ(barRows(3), h < 50 ? h : 50);
    }
    // A loud band reaches far beyond the screen: every row is painted, the top five in 12.
    silence();
    // Five bins of 1.0 times 130 is 650, far past the screen; the height keeps the full value.
    for (int i = 250; i < 255; ++i) spectrum()[i] = 1.0f;
    screen->clear();
    draw();
    EXPECT_EQ(bars.bandHeight[3], 650);
    for (int row = 0; row < 50; ++row) {
        // Column 70 lies inside band 3.
        const uint16_t cell = screen->cellAt(row, 70);
        EXPECT_EQ(cell & 0xFF, kBarChar);
        // The low nibble of the attribute byte is the row's foreground.
        EXPECT_EQ((cell >> 8) & 0x0F, row < 5 ? 12 : (row < 20 ? 14 : 10)) << row;
    }
}

TEST_F(SpectrumBarsTest, TheBackgroundIsTheCellsOldForeground) {
    struct Case {
        uint16_t before;
        int background;
    };
    // The high byte's low nibble is the old foreground: 0x36DB has foreground 6, so a bar cell
    // drawn over it gets attribute 6*16 + rowColour.
    const Case cases[] = {{0x0000, 0}, {0x36DB, 6}, {0xF1DB, 1}, {0x0F41, 15}, {0x9C20, 12}};
    for (const Case& c : cases) {
        for (int row = 0; row < 50; ++row) {
            for (int col = 0; col < 80; ++col) screen->cells[row * 80 + col] = c.before;
        }
        silence();
        // 1.0 times 20 is 20 rows, so rows 30–49 are painted and row 29 keeps its old value.
        spectrum()[0] = 1.0f;  // band 0: 20 rows
        bars.bandHeight[0] = 0;
        draw();
        for (int row = 30; row < 50; ++row) {
            for (int col = 1; col <= 18; ++col) {
                const uint16_t cell = screen->cellAt(row, col);
                ASSERT_EQ(cell & 0xFF, kBarChar);
                ASSERT_EQ(cell >> 8, c.background * 16 + bars.rowColour[row]) << std::hex << c.before;
            }
        }
        EXPECT_EQ(screen->cellAt(29, 1), c.before);
    }
}

TEST_F(SpectrumBarsTest, GapColumnsAreNeverTouched) {
    const uint16_t marker = 0x5A41;
    for (int i = 0; i < 80 * 50; ++i) screen->cells[i] = marker;
    // Every band is saturated (band 0 reaches 80), so each band column is painted from top to
    // bottom.
    for (int i = 0; i < SpectrumBars::kBins; ++i) spectrum()[i] = 1.0f;
    draw();
    std::vector<bool> gap(80, false);
    for (int col : {0, 19, 20, 39, 40, 59, 60, 79}) gap[col] = true;
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) {
            const uint16_t cell = screen->cellAt(row, col);
            if (gap[col]) {
                EXPECT_EQ(cell, marker) << row << "," << col;
            } else {
                EXPECT_EQ(cell & 0xFF, kBarChar) << row << "," << col;
            }
        }
    }
}

// What the bars get from a player whose analyser is switched off: zeros, so they fall.
TEST_F(SpectrumBarsTest, AFullSpectrumThenZerosFromAnAnalyserSwitchedOff) {
    for (int i = 0; i < SpectrumBars::kBins; ++i) spectrum()[i] = 1.0f;
    draw();
    // Four bins of 1.0 times 20 is 80; a zero spectrum on the next frame lowers it by only 3.
    EXPECT_EQ(bars.bandHeight[0], 80);
    silence();
    draw();
    EXPECT_EQ(bars.bandHeight[0], 77);
}

}  // namespace
