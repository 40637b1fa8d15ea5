/*
 * Checks the 80-by-50 letter pattern and the LetterPanel that draws it. The pattern tests fix its
 * layout: dots outside rows 5 to 17, and eight blocks whose inclusive column spans are in kBlocks,
 * each boxed by its lowercase letter with digit strokes inside. The panel tests fill the screen
 * with a sentinel, call setLetter and setDigit, call draw, and compare every cell with a predicate
 * over that cell's pattern character. A drawn cell must hold kWhiteBlock, and every other cell
 * must still hold the sentinel.
 */
#include "effects/LetterPanel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/LetterPattern.h"

namespace {

// Inclusive column span of one block; block k uses the letter 'a' + k for its box and the digit
// '0' + k for its strokes.
struct Block {
    int first, last;
};
// The spans follow each other with no gap and cover columns 0 to 79; block 4, columns 44 to 47, is
// the narrow one at four columns.
constexpr Block kBlocks[8] = {{0, 9}, {10, 20}, {21, 30}, {31, 43}, {44, 47}, {48, 59}, {60, 68}, {69, 79}};
// Written into every cell before drawing, so any cell the panel leaves alone still reads this
// value afterwards.
constexpr uint16_t kPanelSentinel = 0x1E41;
constexpr uint16_t kWhiteBlock = 0x0FDB;

// No bounds check: callers keep r in 0..49 and c in 0..79.
char patternAt(int r, int c) {
    return letterPatternRows()[r][c];
}

TEST(LetterPattern, FiftyRowsOfEighty) {
    const auto& rows = letterPatternRows();
    ASSERT_EQ(rows.size(), 50u);
    for (const char* row : rows) EXPECT_EQ(std::strlen(row), 80u);
}

TEST(LetterPattern, BackgroundAboveAndBelow) {
    for (int r = 0; r < 50; ++r) {
        // Rows 5 to 17 hold the blocks and are checked by the tests below.
        if (r >= 5 && r <= 17) continue;
        EXPECT_EQ(std::string(letterPatternRows()[r]), std::string(80, '.')) << r;
    }
}

TEST(LetterPattern, BoxRowsAndMarginsFollowTheBlockColumns) {
    for (int k = 0; k < 8; ++k) {
        const char letter = static_cast<char>('a' + k);
        const char digit = static_cast<char>('0' + k);
        // Rows 5 and 17 are solid letter rows. Each inner cell is either the block's letter or its
        // digit, so no block borrows another's character.
        for (int c = kBlocks[k].first; c <= kBlocks[k].last; ++c) {
            EXPECT_EQ(patternAt(5, c), letter) << c;
            EXPECT_EQ(patternAt(17, c), letter) << c;
            for (int r = 6; r <= 16; ++r) {
                const char p = patternAt(r, c);
                EXPECT_TRUE(p == letter || p == digit) << r << "," << c;
            }
        }
        // The first and last columns of a block are letter on every inner row, so strokes never
        // reach a block's edge.
        for (int r = 6; r <= 16; ++r) {
            EXPECT_EQ(patternAt(r, kBlocks[k].first), letter) << r << " block " << k;
            EXPECT_EQ(patternAt(r, kBlocks[k].last), letter) << r << " block " << k;
        }
    }
}

TEST(LetterPattern, EveryGlyphIsElevenRowsHigh) {
    for (int k = 0; k < 8; ++k) {
        const char digit = static_cast<char>('0' + k);
        // Finding the digit on both row 6 and row 16 shows the glyph spans all eleven inner rows.
        for (int r : {6, 16}) {
            bool found = false;
            for (int c = kBlocks[k].first; c <= kBlocks[k].last; ++c) found |= patternAt(r, c) == digit;
            EXPECT_TRUE(found) << "block " << k << " row " << r;
        }
    }
}

TEST(LetterPattern, NarrowBlockIsAnI) {
    // A letter at each edge with a two-column digit run between them makes block 4 a single
    // vertical bar.
    for (int r = 6; r <= 16; ++r) EXPECT_EQ(std::string(letterPatternRows()[r] + 44, 4), "e44e") << r;
}

// Horizontal runs of stroke cells are at least two wide, so no stroke is a one-column line.
TEST(LetterPattern, StrokesAreAtLeastTwoColumnsWide) {
    for (int r = 6; r <= 16; ++r) {
        const char* row = letterPatternRows()[r];
        for (int c = 0; c < 80;) {
            // Letters and dots are not strokes and are stepped over one at a time.
            if (row[c] < '0' || row[c] > '9') {
                ++c;
                continue;
            }
            // end stops at the first column whose character differs, so the run is end - c wide;
            // for "e44e" at column 44, c = 45 and end = 47 give a width of 2.
            int end = c;
            while (end < 80 && row[end] == row[c]) ++end;
            // The middle of a pointed letter may come down to one cell.
            if (end - c < 2) {
                // Only block 3's digit may form a one-column run.
                EXPECT_EQ(row[c], '3') << r << "," << c;
            }
            // Jumping past the whole run checks each run once.
            c = end;
        }
    }
}

class LetterPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<AsciiEngine>(80, 50);
        panel = std::make_unique<LetterPanel>(*screen);
        // Filled after the panel is built, so before draw every cell reads the sentinel.
        for (uint16_t& cell : screen->cells) cell = kPanelSentinel;
    }

    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<LetterPanel> panel;
};

// apply drives the panel's setters, and drawn says which pattern characters must come out as
// kWhiteBlock.
struct PanelCase {
    const char* name;
    std::function<void(LetterPanel&)> apply;
    // Which pattern characters end up drawn.
    std::function<bool(char)> drawn;
};

// A shown block draws its digit cells, and a shown and inverted one draws its letter cells
// instead. A block that is not shown draws nothing. Index -1 sets every block, and only the low
// byte of the value counts: 256 acts as 0 and 257 as 1. Blocks 8 and 9 draw nothing, since the
// pattern holds no '8', '9', 'i' or 'j'.
TEST_F(LetterPanelTest, DrawsWhatTheFlagsSay) {
    const PanelCase cases[] = {
        {"new panel", [](LetterPanel&) {}, [](char) { return false; }},
        {"block 3 shown", [](LetterPanel& p) { p.setLetter(3, 1); }, [](char ch) { return ch == '3'; }},
        {"block 3 inverted",
         [](LetterPanel& p) {
             p.setLetter(3, 1);
             p.setDigit(3, 1);
         },
         [](char ch) { return ch == 'd'; }},
        {"block 3 hidden while inverted",
         [](LetterPanel& p) {
             p.setLetter(3, 1);
             p.setDigit(3, 1);
             p.setLetter(3, 0);
         },
         [](char) { return false; }},
        {"inverted but never shown", [](LetterPanel& p) { p.setDigit(2, 1); }, [](char) { return false; }},
        {"all shown", [](LetterPanel& p) { p.setLetter(-1, 1); }, [](char ch) { return ch >= '0' && ch <= '9'; }},
        {"all shown and inverted",
         [](LetterPanel& p) {
             p.setLetter(-1, 1);
             p.setDigit(-1, 1);
         },
         [](char ch) { return ch >= 'a' && ch <= 'j'; }},
        {"inversions cleared",
         [](LetterPanel& p) {
             p.setLetter(-1, 1);
             p.setDigit(-1, 1);
             p.setDigit(-1, 0);
         },
         [](char ch) { return ch >= '0' && ch <= '9'; }},
        {"blocks 8 and 9 have no letter",
         [](LetterPanel& p) {
             p.setLetter(8, 1);
             p.setLetter(9, 1);
             p.setDigit(9, 1);
         },
         [](char) { return false; }},
        {"block numbers outside -1..9 are ignored",
         [](LetterPanel& p) {
             p.setLetter(10, 1);
             p.setLetter(-2, 1);
             p.setDigit(-5, 1);
             p.setLetter(1000, 1);
         },
         [](char) { return false; }},
        {"only the low byte of the value counts",
         [](LetterPanel& p) {
             p.setLetter(2, 256);
             p.setLetter(5, 257);
         },
         [](char ch) { return ch == '5'; }},
        {"one inverted among shown",
         [](LetterPanel& p) {
             p.setLetter(-1, 1);
             p.setDigit(-1, 0);
             p.setDigit(6, 1);
         },
         [](char ch) { return (ch >= '0' && ch <= '9' && ch != '6') || ch == 'g'; }},
    };
    for (const PanelCase& c : cases) {
        // Rebuilds the screen and panel so each case starts from cleared flags and an all-sentinel
        // screen.
        SetUp();
        c.apply(*panel);
        panel->draw();
        for (int r = 0; r < 50; ++r)
            for (int col = 0; col < 80; ++col) {
                // Every one of the 4000 cells is checked, so a stray write anywhere fails the
                // case.
                const uint16_t expected = c.drawn(patternAt(r, col)) ? kWhiteBlock : kPanelSentinel;
                ASSERT_EQ(screen->cellAt(r, col), expected) << c.name << " at " << r << "," << col;
            }
    }
}

// Block 3 spans columns 31 to 43, and its strokes lie on inner rows 6 to 16 only.
TEST_F(LetterPanelTest, Block3StrokesStayInItsColumns) {
    panel->setLetter(3, 1);
    panel->draw();
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c)
            if (screen->cellAt(r, c) != kPanelSentinel) {
                EXPECT_GE(r, 6);
                EXPECT_LE(r, 16);
                EXPECT_GE(c, 31);
                EXPECT_LE(c, 43);
            }
}

// Flags keep the stored value: hiding block 3 leaves its inversion set, setDigit(-1, 7) stores 7
// in every entry, and indexes 10 and -2 write nothing.
TEST_F(LetterPanelTest, FlagsKeepTheirValues) {
    panel->setLetter(3, 1);
    panel->setDigit(3, 1);
    panel->setLetter(3, 0);
    EXPECT_EQ(panel->blockShown[3], 0);
    EXPECT_EQ(panel->blockInverted[3], 1);
    panel->setDigit(-1, 7);
    for (uint8_t f : panel->blockInverted) EXPECT_EQ(f, 7);
    panel->setDigit(-1, 0);
    for (uint8_t f : panel->blockInverted) EXPECT_EQ(f, 0);
    panel->setLetter(10, 1);
    panel->setLetter(-2, 1);
    for (uint8_t f : panel->blockShown) EXPECT_EQ(f, 0);
}

}  // namespace
