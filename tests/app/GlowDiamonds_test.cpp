/*
 * Tests glowDiamonds, which raises the attribute byte of the cells under three clipped diamonds
 * whose centres move with the music time. Every cell starts as 'x' on attribute 0x20, so raisedBy
 * reads the raise from the high byte alone. centreAt and covers restate the paths and the shape on
 * their own, and each test compares the screen cell by cell against them.
 */
#include "app/GlowDiamonds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "screen/AsciiEngine.h"

namespace {

// Character 'x' on attribute 0x20: every raise shows in the attribute, none in the character.
constexpr uint16_t kBase = 0x2078;

class GlowDiamondsTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<AsciiEngine>(80, 50);
        for (uint16_t& cell : screen->cells) cell = kBase;
    }

    // High byte minus the base attribute 0x20, which equals the number of glows over the cell
    // while no wrap occurs.
    int raisedBy(int r, int c) const { return (screen->cellAt(r, c) >> 8) - (kBase >> 8); }

    std::unique_ptr<AsciiEngine> screen;
};

struct Centre {
    int row, col;
};

// The three paths, worked out from the music time on its own.
Centre centreAt(int glow, double t) {
    // Each glow has its own divisors, so the paths part as time goes on; at t = 0 cos gives 1 and
    // sin gives 0, putting every centre at row 45, column 40.
    const double rowDiv[3] = {710, 410, 810};
    const double colDiv[3] = {1000, 800, 500};
    return {static_cast<int>(std::cos(t / rowDiv[glow]) * 20 + 25),
            static_cast<int>(std::sin(t / colDiv[glow]) * 35 + 40)};
}

bool covers(Centre centre, int r, int c) {
    const int dr = std::abs(r - centre.row);
    const int dc = std::abs(c - centre.col);
    // An 11 by 11 square with the corners cut where |dr| + |dc| > 8, three cells per corner, so
    // 121 - 12 = 109 cells.
    return dr <= 5 && dc <= 5 && dr + dc <= 8;
}

TEST_F(GlowDiamondsTest, AtMusicTimeZeroAllThreeMeetAtTheBottom) {
    glowDiamonds(*screen, 0);
    int raised = 0;
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c) {
            const int by = raisedBy(r, c);
            ASSERT_EQ(screen->cellAt(r, c) & 0xFF, 0x78);
            if (covers({45, 40}, r, c)) {
                ASSERT_EQ(by, 3) << r << "," << c;
                ++raised;
            } else {
                ASSERT_EQ(by, 0) << r << "," << c;
            }
        }
    // Centred on row 45, the diamond's bottom row (row 50, the seven cells with |dc| <= 3) falls
    // off the 50-row screen, leaving 109 - 7 = 102.
    EXPECT_EQ(raised, 102);
}

struct TimeCase {
    int32_t musicTime;
    // Cells raised once per glow when all three are fully on the screen and apart.
    int wholeCells;
};

TEST_F(GlowDiamondsTest, EachGlowRaisesItsCellsOnce) {
    // -1 skips the total check, as overlap or clipping changes it; at 2500 the glows are apart and
    // whole, so 3 × 109 = 327.
    const TimeCase cases[] = {{0, -1}, {1000, -1}, {4321, -1}, {12000, -1}, {32389, -1}, {-500, -1}, {2500, 327}};
    for (const TimeCase& c : cases) {
        // SetUp runs again to give each case a fresh screen of kBase cells.
        SetUp();
        glowDiamonds(*screen, c.musicTime);
        Centre centres[3];
        for (int g = 0; g < 3; ++g) centres[g] = centreAt(g, c.musicTime);
        int total = 0;
        for (int r = 0; r < 50; ++r)
            for (int col = 0; col < 80; ++col) {
                int expected = 0;
                // Overlapping glows add, so a cell under two diamonds is raised by 2.
                for (const Centre& centre : centres) expected += covers(centre, r, col);
                ASSERT_EQ(raisedBy(r, col), expected) << c.musicTime << " at " << r << "," << col;
                total += expected;
            }
        if (c.wholeCells > 0) {
            EXPECT_EQ(total, c.wholeCells) << c.musicTime;
        }
    }
}

TEST_F(GlowDiamondsTest, ShapeIs109Cells) {
    int n = 0;
    for (int dr = -5; dr <= 5; ++dr)
        for (int dc = -5; dc <= 5; ++dc) n += covers({25, 40}, 25 + dr, 40 + dc);
    EXPECT_EQ(n, 109);
    // At 2.5 s the three glows are apart and wholly on the screen.
    for (int g = 0; g < 3; ++g) {
        const Centre centre = centreAt(g, 2500);
        // Rows 5..44 and columns 5..74 keep five cells on each side within the 50 by 80 screen.
        EXPECT_TRUE(centre.row >= 5 && centre.row <= 44 && centre.col >= 5 && centre.col <= 74) << g;
    }
}

TEST_F(GlowDiamondsTest, RaiseCarriesIntoTheBackground) {
    for (uint16_t& cell : screen->cells) cell = 0x0F41;
    glowDiamonds(*screen, 0);
    EXPECT_EQ(screen->cellAt(45, 40), 0x1241);  // 0x0F + 3
    EXPECT_EQ(screen->cellAt(0, 0), 0x0F41);
    // 0xFF + 3 = 0x102: the attribute becomes 0x02 and the character byte 0x41 stays as it was.
    for (uint16_t& cell : screen->cells) cell = 0xFF41;
    glowDiamonds(*screen, 0);
    EXPECT_EQ(screen->cellAt(45, 40), 0x0241);  // wraps at 8 bits
}

}  // namespace
