// Plain drawing: clipping to both screen and picture, scroll offsets, transparency.
#include <climits>

#include "ImageTestSupport.h"

using namespace imagetest;

namespace {

// One table row: the picture size, the character to draw, the transparent colour (-1 for none) and
// the offsets that are added to screen coordinates to find the picture pixel.
struct DrawCase {
    const char* name;
    int width, height;
    int ch, transparent, xOffset, yOffset;
    int (*pattern)(int, int);
};

// Screen cell (r, c) shows picture pixel (r + yOffset, c + xOffset). A negative offset therefore
// moves the picture right or down, so -36, -20 puts an 8x6 picture at columns 36-43, rows 20-25.
const DrawCase kDraws[] = {
    {"full screen", 80, 50, 219, 0, 0, 0, solidPattern},
    {"full screen with black", 80, 50, 219, 0, 0, 0, holedPattern},
    {"black drawn too", 80, 50, 219, -1, 0, 0, holedPattern},
    {"another transparent colour", 80, 50, 219, 7, 0, 0, holedPattern},
    {"light shade wall", 80, 50, 176, 0, 0, 0, holedPattern},
    {"scrolled into wide picture", 300, 80, 219, 0, 110, 15, holedPattern},
    {"far corner of wide picture", 300, 80, 219, 0, 220, 30, holedPattern},
    {"small picture moved", 8, 6, 219, 0, -36, -20, solidPattern},
    {"small picture at origin", 8, 6, 219, 0, 0, 0, solidPattern},
    {"shifted left", 80, 50, 219, 0, 10, 0, solidPattern},
    {"shifted right and down", 80, 50, 219, 0, -5, -7, solidPattern},
    {"strip scrolled", 800, 50, 219, 0, 760, 0, solidPattern},
    {"strip before its start", 800, 50, 219, 0, -30, 0, solidPattern},
    {"off to the right", 80, 50, 219, 0, -80, 0, solidPattern},
    {"off the top", 80, 50, 219, 0, 0, 50, solidPattern},
    {"extreme offsets low", 80, 50, 219, 0, INT_MIN, INT_MIN, solidPattern},
    {"extreme offsets high", 80, 50, 219, 0, INT_MAX, INT_MAX, solidPattern},
};

class ImageDrawTest : public ScreenTest {};

TEST_F(ImageDrawTest, EachCellShowsTheOffsetPixelOrStaysAsItWas) {
    for (const DrawCase& d : kDraws) {
        // All cases share one fixture, so the screen is reset for each one and each picture is
        // written to a file of its own.
        SCOPED_TRACE(d.name);
        resetScreen();
        const auto image = picture(d.width, d.height, d.pattern);
        image->draw(d.ch, d.transparent, d.xOffset, d.yOffset);
        for (int r = 0; r < 50; ++r) {
            for (int c = 0; c < 80; ++c) {
                // The sums are taken in 64 bits so the INT_MIN and INT_MAX cases can't overflow
                // the expectation. With those offsets every pixel falls outside the picture and
                // the whole screen keeps the marker.
                const int64_t pr = int64_t{r} + d.yOffset, pc = int64_t{c} + d.xOffset;
                uint16_t want = kMarker;
                if (pr >= 0 && pr < d.height && pc >= 0 && pc < d.width) {
                    const int p = d.pattern(static_cast<int>(pr), static_cast<int>(pc));
                    // A pixel equal to the transparent colour leaves the cell as it was. The
                    // patterns only give 0-15, so -1 never matches.
                    if (p != d.transparent) want = blockCell(p, d.ch);
                }
                ASSERT_EQ(cell(r, c), want) << "row " << r << " col " << c;
            }
        }
    }
}

// The bounding box of changed cells and how many changed.
struct Touched {
    // The start values lie past the opposite edges, so the first changed cell sets all four
    // bounds. With nothing changed, bottom stays below top and count stays 0.
    int top = 50, bottom = -1, left = 80, right = -1, count = 0;
};

Touched touched(const AsciiEngine& s) {
    Touched t;
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c)
            if (s.cells[r * 80 + c] != kMarker) {
                t.top = std::min(t.top, r);
                t.bottom = std::max(t.bottom, r);
                t.left = std::min(t.left, c);
                t.right = std::max(t.right, c);
                ++t.count;
            }
    return t;
}

TEST_F(ImageDrawTest, WidePictureWindowShowsColumns110To189AndRows15To64) {
    // Colour from the column alone near the window's edges, so the window is readable.
    const auto image = picture(300, 80, [](int r, int c) { return (c + r * 3) % 15 + 1; });
    image->draw(219, 0, 110, 15);
    // Cell (0, 0) shows pixel (15, 110): (110 + 45) % 15 + 1 = 6. Cell (49, 79) shows pixel (64,
    // 189).
    EXPECT_EQ(cell(0, 0), blockCell((110 + 15 * 3) % 15 + 1));
    EXPECT_EQ(cell(49, 79), blockCell((189 + 64 * 3) % 15 + 1));
    const Touched t = touched(*screen);
    // A 300x80 picture covers columns 110-189 and rows 15-64 completely, and the formula never
    // gives 0, so all 4000 cells change.
    EXPECT_EQ(t.count, 4000);
}

TEST_F(ImageDrawTest, SmallPictureLandsAtColumns36To43Rows20To25) {
    const auto image = picture(8, 6, solidPattern);
    image->draw(219, 0, -36, -20);
    const Touched t = touched(*screen);
    EXPECT_EQ(t.top, 20);
    EXPECT_EQ(t.bottom, 25);
    EXPECT_EQ(t.left, 36);
    EXPECT_EQ(t.right, 43);
    EXPECT_EQ(t.count, 48);
    EXPECT_EQ(cell(20, 36), blockCell(solidPattern(0, 0)));
    EXPECT_EQ(cell(25, 43), blockCell(solidPattern(5, 7)));
}

TEST_F(ImageDrawTest, ScrolledScreenPictureLeavesColumns70To79) {
    const auto image = picture(80, 50, solidPattern);
    image->draw(219, 0, 10, 0);
    const Touched t = touched(*screen);
    EXPECT_EQ(t.left, 0);
    // Offset 10 sends picture columns 10-79 to screen columns 0-69. The last ten screen columns
    // would need picture columns 80-89.
    EXPECT_EQ(t.right, 69);
    EXPECT_EQ(t.count, 70 * 50);
}

TEST_F(ImageDrawTest, SpaceCharacterChangesNothing) {
    const auto image = picture(80, 50, solidPattern);
    // Even with no transparent colour, drawing a space must leave every cell as it was.
    image->draw(32, -1, 0, 0);
    EXPECT_EQ(touched(*screen).count, 0);
}

TEST_F(ImageDrawTest, UnloadedOrFailedPictureIsHarmless) {
    Image empty;
    // A default-constructed Image has no pixels, and each of its drawing calls must return without
    // touching the screen.
    empty.draw(219, -1, 0, 0);
    empty.drawRotoZoomClamped(219, -1, 0, 0, 1.0, 1.0, 1.0);
    empty.waveRows(219, -1, 0, 1, 1, 0);
    empty.waveColumns(219, -1, 0, 1, 1);
    EXPECT_EQ(touched(*screen).count, 0);

    // A failed load is all black: transparent black draws nothing, -1 draws black blocks.
    Image missing(*screen, dir.file("missing.raw"), 80, 50);
    missing.draw(219, 0, 0, 0);
    EXPECT_EQ(touched(*screen).count, 0);
    missing.draw(219, -1, 0, 0);
    EXPECT_EQ(cell(49, 79), blockCell(0));
}

TEST_F(ImageDrawTest, DrawingTwiceGivesTheSameScreen) {
    const auto image = picture(80, 50, holedPattern);
    image->draw(219, 0, 3, 4);
    // The second draw covers exactly the same cells, so the result must not depend on what the
    // first draw left there.
    std::vector<uint16_t> first(screen->cells, screen->cells + 4000);
    image->draw(219, 0, 3, 4);
    EXPECT_EQ(std::vector<uint16_t>(screen->cells, screen->cells + 4000), first);
}

}  // namespace
