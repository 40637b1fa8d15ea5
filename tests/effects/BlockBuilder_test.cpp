/*
 * Tests BlockBuilder, which stacks a fixed sequence of pieces in a well on an 80 by 50
 * AsciiEngine. Each grow() moves the current piece one row down until it lands; then the floor
 * rises and the next piece starts at drop 0. draw(step) grows twice whenever step exceeds the
 * highest step seen, then paints the pieces as block characters in screen columns 12 to 23. Once
 * the well is full the last piece sticks and further calls change nothing.
 */
#include "effects/BlockBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "screen/AsciiEngine.h"

namespace {

// Each test starts with a cleared 80 by 50 screen and a fresh BlockBuilder drawing onto it.
class BlockBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<AsciiEngine>(80, 50);
        screen->clear();
        blocks = std::make_unique<BlockBuilder>(*screen);
    }

    void growTimes(int n) {
        for (int k = 0; k < n; ++k) blocks->grow();
    }

    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<BlockBuilder> blocks;
};

// Expected cell for a block of a bright colour: attribute (colour - 8) * 16 + colour, character
// 254. For colour 9 that is 1 * 16 + 9 = 0x19, so the cell is 0x19FE.
uint16_t blockCell(int colour) {
    return static_cast<uint16_t>((((colour - 8) * 16 + colour) << 8) | 254);
}

// Counts cells holding anything other than 0, across all kMaxCells.
int countNonZero(const AsciiEngine& screen) {
    int n = 0;
    for (int i = 0; i < AsciiEngine::kMaxCells; ++i) n += screen.cells[i] != 0;
    return n;
}

TEST_F(BlockBuilderTest, PiecesFallInTheirOrder) {
    // bar 9, T 10, Z 12, L 14
    const int colours[BlockBuilder::kPieceCount] = {9, 10, 12, 14, 10, 14, 9, 12, 10, 14, 12, 14, 9, 10, 14, 12, 10, 9};
    // Heights are in units: bars take one unit, the other shapes two. Every piece starts at piece
    // column 2 with no drop.
    const int heights[BlockBuilder::kPieceCount] = {1, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1};
    for (int i = 0; i < BlockBuilder::kPieceCount; ++i) {
        const Piece& p = blocks->pieces[i];
        EXPECT_EQ(p.pieceColour, colours[i]) << i;
        EXPECT_EQ(p.pieceHeight, heights[i]) << i;
        EXPECT_EQ(p.pieceColumn, 2) << i;
        EXPECT_EQ(p.drop, 0) << i;
    }
    EXPECT_EQ(blocks->originColumn, 6);
    EXPECT_EQ(blocks->originRow, 1);
    // The first bar, two rows tall, ends with its bottom in row 45, one below this floor row.
    EXPECT_EQ(blocks->floorRow, 44);
    EXPECT_EQ(blocks->currentPiece, 0);
    EXPECT_EQ(blocks->lastStep, 0);
}

// Step 2068 is above the starting lastStep of 0, so draw grows twice: drop 2 puts the bar's two
// rows at 1 + 2 = 3 and 4, in colour 9 (0x19FE).
TEST_F(BlockBuilderTest, FirstDrawGrowsTwiceAndDrawsTheBar) {
    blocks->draw(2068);
    EXPECT_EQ(blocks->pieces[0].drop, 2);
    EXPECT_EQ(blocks->lastStep, 2068);
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 80; ++c) {
            const bool inBar = (r == 3 || r == 4) && c >= 12 && c <= 23;
            ASSERT_EQ(screen->cellAt(r, c), inBar ? 0x19FE : 0) << r << "," << c;
        }
    }
}

TEST_F(BlockBuilderTest, GrowsOnlyWhenTheStepRises) {
    struct Case {
        std::vector<int32_t> steps;
        int32_t drop;
        int32_t lastStep;
    };
    // Growth counts only the times the step rose above the highest seen: in 7, 8, 20, 19, 21 it
    // rises four times, giving drop 8.
    const Case cases[] = {
        {{0}, 0, 0},           // not above the starting step
        {{-5}, 0, 0},          //
        {{1}, 2, 1},           //
        {{1, 1, 1}, 2, 1},     // a repeated step draws without growing
        {{1, 2, 3}, 6, 3},     //
        {{5, 3, 4, 5}, 2, 5},  // steps below the highest change nothing
        {{1, 100}, 4, 100},    // a jump still grows only twice
        {{7, 8, 20, 19, 21}, 8, 21},
    };
    for (const Case& c : cases) {
        // A new builder per case so drops don't carry over between cases; at most eight grows keep
        // piece 0 far from landing.
        BlockBuilder b(*screen);
        for (int32_t s : c.steps) b.draw(s);
        EXPECT_EQ(b.pieces[0].drop, c.drop) << "after " << c.steps.size() << " steps ending " << c.steps.back();
        EXPECT_EQ(b.lastStep, c.lastStep);
        EXPECT_EQ(b.currentPiece, 0);
    }
}

TEST_F(BlockBuilderTest, LandingCourse) {
    struct Case {
        int piece;
        int landsAfter;
        int finalDrop;
        int topRow;
        int bottomRow;
    };
    // Each piece needs finalDrop + 1 grows: piece 0 lands with drop 43 after 44, piece 1 with drop
    // 39 after 40 more (84). From piece 12 on the well is full, so each lands at drop 0 after a
    // single grow.
    const Case cases[] = {
        {0, 44, 43, 44, 45},  {1, 84, 39, 40, 43},  {2, 120, 35, 36, 39}, {3, 152, 31, 32, 35}, {4, 180, 27, 28, 31},
        {5, 204, 23, 24, 27}, {6, 226, 21, 22, 23}, {7, 244, 17, 18, 21}, {8, 258, 13, 14, 17}, {9, 268, 9, 10, 13},
        {10, 274, 5, 6, 9},   {11, 276, 1, 2, 5},   {12, 277, 0, 1, 2},   {13, 278, 0, 1, 4},   {14, 279, 0, 1, 4},
        {15, 280, 0, 1, 4},   {16, 281, 0, 1, 4},
    };
    int grows = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(blocks->currentPiece, c.piece);
        // The cap of 1000 ends the loop if a piece never lands.
        while (blocks->currentPiece == c.piece && grows < 1000) {
            blocks->grow();
            ++grows;
        }
        EXPECT_EQ(grows, c.landsAfter) << "piece " << c.piece;
        const Piece& p = blocks->pieces[c.piece];
        EXPECT_EQ(p.drop, c.finalDrop) << "piece " << c.piece;
        EXPECT_EQ(p.drop + blocks->originRow, c.topRow) << "piece " << c.piece;
        EXPECT_EQ(p.drop + blocks->originRow + p.pieceHeight * blocks->unitHeight - 1, c.bottomRow)
            << "piece " << c.piece;
    }
    // Piece 17 becomes current but has no room to fall, so it stays at drop 0.
    EXPECT_EQ(blocks->currentPiece, 17);
    EXPECT_EQ(blocks->pieces[17].drop, 0);
}

TEST_F(BlockBuilderTest, SecondPieceStartsAtTheTopAfter44Grows) {
    growTimes(44);
    EXPECT_EQ(blocks->currentPiece, 1);
    EXPECT_EQ(blocks->pieces[1].drop, 0);
    EXPECT_EQ(blocks->floorRow, 42);
    // Step 0 is not above lastStep, so this only draws: the landed bar in rows 44 and 45 and the
    // new T at the top.
    blocks->draw(0);
    for (int c = 12; c <= 23; ++c) {
        EXPECT_EQ(screen->cellAt(44, c), blockCell(9)) << c;
        EXPECT_EQ(screen->cellAt(45, c), blockCell(9)) << c;
    }
    // The T in rows 1 to 4: three blocks on top, the stem under the middle.
    for (int c = 12; c <= 20; ++c) EXPECT_EQ(screen->cellAt(1, c), blockCell(10)) << c;
    EXPECT_EQ(screen->cellAt(4, 15), blockCell(10));
    EXPECT_EQ(screen->cellAt(5, 15), 0);
}

// Each shape drawn alone at the top of the well (drop 0): which block columns of each of its
// two unit rows are filled. Column group g covers screen columns 12 + 3g to 14 + 3g.
TEST_F(BlockBuilderTest, ShapesAtTheTop) {
    struct Case {
        int piece;
        int colour;
        bool top[4];
        bool bottom[4];
    };
    const Case cases[] = {
        {0, 9, {true, true, true, true}, {false, false, false, false}},   // bar
        {1, 10, {true, true, true, false}, {false, true, false, false}},  // T: stem at 15-17
        {2, 12, {true, true, false, false}, {false, true, true, false}},  // Z
        {3, 14, {true, true, true, false}, {true, false, false, false}},  // L: foot at 12-14
    };
    int grown = 0;
    // Grow counts at which pieces 0 to 3 become current, taken from the landing course; growTimes
    // adds only the difference from the grows already done.
    const int landings[] = {0, 44, 84, 120};
    for (const Case& c : cases) {
        growTimes(landings[c.piece] - grown);
        grown = landings[c.piece];
        ASSERT_EQ(blocks->currentPiece, c.piece);
        screen->clear();
        blocks->draw(0);
        for (int g = 0; g < 4; ++g) {
            for (int x = 0; x < 3; ++x) {
                const int col = 12 + 3 * g + x;
                for (int r : {1, 2})
                    EXPECT_EQ(screen->cellAt(r, col), c.top[g] ? blockCell(c.colour) : 0)
                        << c.piece << " " << r << "," << col;
                for (int r : {3, 4})
                    EXPECT_EQ(screen->cellAt(r, col), c.bottom[g] ? blockCell(c.colour) : 0)
                        << c.piece << " " << r << "," << col;
            }
        }
        // Columns 11 and 24, just outside the four column groups, stay empty.
        EXPECT_EQ(screen->cellAt(1, 11), 0);
        EXPECT_EQ(screen->cellAt(1, 24), 0);
    }
}

TEST_F(BlockBuilderTest, NothingChangesOnceTheLastPieceIsStuck) {
    // 281 grows leave piece 17 stuck; the snapshot is compared byte for byte after more grows and
    // rising steps.
    growTimes(281);
    ASSERT_EQ(blocks->currentPiece, 17);
    const int32_t floorBefore = blocks->floorRow;
    Piece before[BlockBuilder::kPieceCount];
    std::memcpy(before, blocks->pieces, sizeof before);
    growTimes(50);
    for (int32_t step = 1; step < 40; step += 3) blocks->draw(step);
    EXPECT_EQ(blocks->currentPiece, 17);
    EXPECT_EQ(blocks->floorRow, floorBefore);
    EXPECT_EQ(std::memcmp(before, blocks->pieces, sizeof before), 0);
}

// The pile-up at the top: pieces 11 to 17 drawn over one another, later over earlier.
TEST_F(BlockBuilderTest, PileUpAtTheTop) {
    growTimes(281);
    blocks->draw(0);
    struct Case {
        int row;
        int colours[4];
    };
    // Later pieces overwrite earlier ones: in rows 3 and 4, group 1 shows colour 10 because piece
    // 16's T stem is drawn after piece 15's Z.
    const Case cases[] = {
        {0, {0, 0, 0, 0}},    {1, {9, 9, 9, 9}},     // the last bar over everything
        {2, {9, 9, 9, 9}},    {3, {14, 10, 12, 0}},  // L foot, T stem, Z tail
        {4, {14, 10, 12, 0}}, {5, {14, 0, 0, 0}},    // the foot of piece 11, one row lower
    };
    for (const Case& c : cases) {
        for (int g = 0; g < 4; ++g) {
            for (int x = 0; x < 3; ++x) {
                const int col = 12 + 3 * g + x;
                EXPECT_EQ(screen->cellAt(c.row, col), c.colours[g] ? blockCell(c.colours[g]) : 0)
                    << c.row << "," << col;
            }
        }
    }
}

TEST_F(BlockBuilderTest, BlocksStayInsideTheWell) {
    // Two hundred rising steps mean four hundred grows, past the 281 that fill the well, so every
    // stage of the fall is drawn and checked against the well's bounds.
    for (int32_t step = 1; step <= 200; ++step) {
        screen->clear();
        blocks->draw(step);
        for (int r = 0; r < 50; ++r) {
            for (int c = 0; c < 80; ++c) {
                if (c >= 12 && c <= 23 && r >= 1 && r <= 45) continue;
                ASSERT_EQ(screen->cellAt(r, c), 0) << step << " " << r << "," << c;
            }
        }
    }
    EXPECT_EQ(blocks->currentPiece, 17);
    EXPECT_GT(countNonZero(*screen), 0);
}

}  // namespace
