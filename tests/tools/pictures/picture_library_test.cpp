// The drawing library's parts: the file format's colour order, the font, the shape mask
// operations and the book that ties every file name to a drawing of the right size.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "images/PictureManifest.h"
#include "tests/tools/pictures/ToolRun.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Font.h"
#include "tools/pictures/Mask.h"
#include "tools/pictures/PictureBook.h"
#include "tools/rawconv/RawFormat.h"

// File byte to screen colour, from the format's own table; the swap goes both ways.
struct SwapCase {
    uint8_t file;
    uint8_t screen;
};

void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << int(c.file) << " -> " << int(c.screen);
}

class RawSwapTest : public testing::TestWithParam<SwapCase> {};

// Checking the same pair both ways requires swapRedBlue to undo itself.
TEST_P(RawSwapTest, MatchesTheFormatTable) {
    EXPECT_EQ(swapRedBlue(GetParam().file), GetParam().screen);
    EXPECT_EQ(swapRedBlue(GetParam().screen), GetParam().file);
}

// All 16 values are covered: 1 and 4, 3 and 6, 9 and 12, 11 and 14 trade places, and the other
// eight map to themselves.
INSTANTIATE_TEST_SUITE_P(AllColours, RawSwapTest,
                         testing::Values(SwapCase{0, 0}, SwapCase{1, 4}, SwapCase{2, 2}, SwapCase{3, 6}, SwapCase{4, 1},
                                         SwapCase{5, 5}, SwapCase{6, 3}, SwapCase{7, 7}, SwapCase{8, 8},
                                         SwapCase{9, 12}, SwapCase{10, 10}, SwapCase{11, 14}, SwapCase{12, 9},
                                         SwapCase{13, 13}, SwapCase{14, 11}, SwapCase{15, 15}));

// Screen colours go in, the file must hold them swapped, and reading must swap them back.
TEST(RawFormat, WritesFileOrderAndReadsBack) {
    ScratchDir dir;
    const std::vector<uint8_t> screen = {0, 1, 4, 9, 12, 15};
    std::string error;
    ASSERT_TRUE(writeRawFile(dir.file("t.raw"), screen, error)) << error;
    // Each value goes through the table above: 0 stays, 1 and 4 trade, 9 and 12 become 0x0c and
    // 0x09, and 15 stays. The explicit length 6 keeps the leading zero byte.
    EXPECT_EQ(fileBytes(dir.file("t.raw")), std::string("\x00\x04\x01\x0c\x09\x0f", 6));
    std::vector<uint8_t> back;
    ASSERT_TRUE(readRawFile(dir.file("t.raw"), back, error)) << error;
    EXPECT_EQ(back, screen);
}

TEST(RawFormat, ReportsMissingAndUnwritableFiles) {
    ScratchDir dir;
    std::vector<uint8_t> pixels;
    std::string error;
    EXPECT_FALSE(readRawFile(dir.file("missing.raw"), pixels, error));
    EXPECT_NE(error.find("missing.raw"), std::string::npos);
    EXPECT_FALSE(writeRawFile(dir.file("no/such/folder.raw"), {1, 2}, error));
    EXPECT_NE(error.find("folder.raw"), std::string::npos);
}

TEST(Font, HasEveryCapitalAndDigitOnSevenEvenRows) {
    // Besides capitals and digits, space and five punctuation marks must have glyphs.
    const std::string needed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.:!*";
    for (char c : needed) {
        const Glyph* glyph = findGlyph(c);
        ASSERT_NE(glyph, nullptr) << "'" << c << "'";
        // The first row sets the width every other row must match, and only '#' and '.' may
        // appear.
        const size_t width = std::strlen(glyph->rows[0]);
        for (const char* row : glyph->rows) {
            ASSERT_EQ(std::strlen(row), width) << "'" << c << "'";
            for (const char* p = row; *p != 0; ++p) {
                ASSERT_TRUE(*p == '#' || *p == '.') << "'" << c << "'";
            }
        }
    }
    // Lower case resolves to the very same glyph as upper case, and a character with no glyph
    // gives nullptr.
    EXPECT_EQ(findGlyph('a'), findGlyph('A'));
    EXPECT_EQ(findGlyph('~'), nullptr);
}

TEST(Font, DistinctGlyphsForLookAlikes) {
    // findGlyph's result is dereferenced, so both characters need glyphs.
    auto same = [](char a, char b) {
        for (int r = 0; r < kGlyphHeight; ++r) {
            if (std::strcmp(findGlyph(a)->rows[r], findGlyph(b)->rows[r]) != 0) {
                return false;
            }
        }
        return true;
    };
    EXPECT_FALSE(same('B', '8'));
    EXPECT_FALSE(same('S', '5'));
    EXPECT_FALSE(same('D', 'O'));
    EXPECT_FALSE(same('Z', '2'));
}

struct BlockLayoutCase {
    const char* text;
    double pixelWidth;
    double pixelHeight;
    int width;
    int height;
};

void PrintTo(const BlockLayoutCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" at " << c.pixelWidth << 'x' << c.pixelHeight;
}

class BlockLayoutTest : public testing::TestWithParam<BlockLayoutCase> {};

TEST_P(BlockLayoutTest, SizeFollowsGlyphWidthsGapsAndScale) {
    Lettering style;
    style.pixelWidth = GetParam().pixelWidth;
    style.pixelHeight = GetParam().pixelHeight;
    const Mask mask = textMask(GetParam().text, style);
    EXPECT_EQ(mask.width, GetParam().width);
    EXPECT_EQ(mask.height, GetParam().height);
}

// AB at 2 x 3 is AB at 1 x 1 scaled: 11 * 2 = 22 wide and 7 * 3 = 21 high. A~B matches AB at 11,
// so '~', which has no glyph, adds neither width nor gap.
INSTANTIATE_TEST_SUITE_P(Layouts, BlockLayoutTest,
                         testing::Values(BlockLayoutCase{"A", 1, 1, 5, 7}, BlockLayoutCase{"AB", 1, 1, 11, 7},
                                         BlockLayoutCase{"I", 1, 1, 3, 7}, BlockLayoutCase{"SNAKE", 1, 1, 29, 7},
                                         BlockLayoutCase{"AB", 2, 3, 22, 21}, BlockLayoutCase{"A~B", 1, 1, 11, 7}));

// With the default lettering the mask copies the glyph: column 0 is inked on all seven rows, and
// column 3 only on the bottom row 6.
TEST(Font, BlockTextKeepsTheGlyphPixels) {
    const Mask mask = textMask("L", Lettering{});
    for (int y = 0; y < 7; ++y) {
        EXPECT_TRUE(mask.at(0, y));
        EXPECT_EQ(mask.at(3, y), y == 6);
    }
}

TEST(Font, TracedTextIsSolidAlongStrokesAndScales) {
    const Mask small = textMask("I", tracedLettering(1.5, 2.5, 1.2, 1.4));
    const Mask big = textMask("I", tracedLettering(3.0, 5.0, 2.4, 2.8));
    // Doubling every argument must more than triple the inked count.
    EXPECT_GT(big.count(), 3 * small.count());
    // The stem of I runs down the middle without a break.
    for (int y = 2; y < big.height - 2; ++y) {
        EXPECT_TRUE(big.at(big.width / 2, y)) << y;
    }
    const Mask wide = textMask("MM", tracedLettering(1.5, 2.5, 1.2, 1.4));
    const Mask one = textMask("M", tracedLettering(1.5, 2.5, 1.2, 1.4));
    EXPECT_NEAR(wide.width, 2 * one.width + 1.4, 1.0);
}

TEST(Mask, GrowsByFourOrEightNeighbours) {
    Mask dot(5, 5);
    dot.set(2, 2, true);
    // A lone dot grows to a plus of 5 with four neighbours and to a 3 x 3 block of 9 with eight.
    // padded(2) makes 5 + 4 = 9 wide and moves the dot to (4, 4).
    EXPECT_EQ(dot.grown(false).count(), 5);
    EXPECT_EQ(dot.grown(true).count(), 9);
    EXPECT_EQ(dot.padded(2).width, 9);
    EXPECT_TRUE(dot.padded(2).at(4, 4));
}

TEST(Mask, ResizedRepeatsPixels) {
    Mask two(2, 1);
    two.set(0, 0, true);
    // Going from 2 x 1 to 6 x 2, each source pixel spans three columns and the row repeats, so
    // only x 0 to 2 are set on row 1.
    const Mask big = two.resized(6, 2);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(big.at(x, 1), x < 3) << x;
    }
}

TEST(Canvas, OutlineOnlyTouchesColourZeroNextToInk) {
    Canvas canvas(5, 5);
    canvas.set(2, 2, 14);
    // With the four-neighbour outline only the dot's four side neighbours change to 15, while the
    // diagonal (1, 1) and the dot itself stay.
    canvas.outline(15, false);
    EXPECT_EQ(canvas.count(15), 4);
    EXPECT_EQ(canvas.at(2, 2), 14);
    EXPECT_EQ(canvas.at(1, 1), 0);
}

TEST(Canvas, WritesOutsideAreSkipped) {
    Canvas canvas(3, 3);
    canvas.set(-1, 0, 5);
    canvas.set(3, 3, 5);
    canvas.fillRect(-5, -5, 4, 4, 5);
    // All nine pixels must still be 0 after writes at (-1, 0), (3, 3) and a rectangle from (-5,
    // -5).
    EXPECT_EQ(canvas.count(0), 9);
}

TEST(PictureBook, EveryListedFileHasADrawingOfItsSize) {
    std::set<std::string> drawn;
    for (const PictureDrawer& drawer : pictureDrawers()) {
        drawn.insert(drawer.name);
    }
    // The set collapses repeated drawer names, so equal sizes plus the membership check below make
    // the drawn names and the listed names the same set.
    EXPECT_EQ(drawn.size(), showPictures().size());
    for (const PictureInfo& info : showPictures()) {
        ASSERT_EQ(drawn.count(info.name), 1u) << info.name;
        for (const PictureDrawer& drawer : pictureDrawers()) {
            if (info.name == std::string(drawer.name)) {
                const Canvas canvas = drawer.draw();
                EXPECT_EQ(canvas.width, info.width) << info.name;
                EXPECT_EQ(canvas.height, info.height) << info.name;
                for (uint8_t c : canvas.pixels) {
                    ASSERT_LE(c, 15) << info.name;
                }
            }
        }
    }
}

TEST(PictureList, FindsNamesExactly) {
    ASSERT_NE(findShowPicture("brakmo.raw"), nullptr);
    EXPECT_EQ(findShowPicture("brakmo.raw")->width, 300);
    EXPECT_EQ(findShowPicture("brakmo.raw")->height, 80);
    EXPECT_EQ(findShowPicture("BRAKMO.raw"), nullptr);
    EXPECT_EQ(findShowPicture("brakmo"), nullptr);
}
