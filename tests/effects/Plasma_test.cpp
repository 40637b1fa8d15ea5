#include "effects/Plasma.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen/AsciiEngine.h"

namespace {

class PlasmaTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<AsciiEngine>(80, 50);
        screen->clear();
    }

    std::unique_ptr<AsciiEngine> screen;
};

uint16_t shadeCell(int colour) {
    return static_cast<uint16_t>((colour << 8) | 176);
}

// The whole sweep as the effect describes it: 500 x 800 samples, each written to its cell,
// the running indices wrapped where the description wraps them.
void drawFullSweep(Plasma& p, AsciiEngine& screen, int32_t character) {
    p.rowIndex1 = p.rowPhase1;
    p.rowIndex2 = p.rowPhase2;
    for (int i = 0; i < 500; ++i) {
        p.colIndex1 = p.colPhase1 + 5;
        p.colIndex2 = p.colPhase2 + 3;
        p.rowIndex1 &= 511;
        p.rowIndex2 &= 511;
        for (int j = 0; j < 800; ++j) {
            p.colIndex1 &= 511;
            p.colIndex2 &= 511;
            const int32_t v = p.sineTable[p.rowIndex1] + p.sineTable[p.colIndex2] + p.sineTable[p.colIndex1] +
                              p.sineTable[p.rowIndex2];
            const int colour = p.bandColours[((v >> 4) + 128) & 0xFF];
            screen.putCell(i / 10, j / 10, character, colour, 0);
            p.colIndex1 += 5;
            p.colIndex2 += 3;
        }
        p.rowIndex2 += 3;
        p.rowIndex1 += 1;
    }
    p.colPhase1 -= 10;
    p.rowPhase1 += 5;
}

TEST_F(PlasmaTest, SineTableEntries) {
    const Plasma plasma(*screen);
    struct Case {
        int index;
        int32_t value;
    };
    const Case cases[] = {{0, 0}, {1, 12}, {64, 724}, {128, 1024}, {256, 0}, {384, -1024}, {511, -12}};
    for (const Case& c : cases) EXPECT_EQ(plasma.sineTable[c.index], c.value) << "entry " << c.index;
    for (int i = 0; i < Plasma::kTableSize; ++i) {
        EXPECT_GE(plasma.sineTable[i], -1024) << i;
        EXPECT_LE(plasma.sineTable[i], 1024) << i;
    }
}

TEST_F(PlasmaTest, BandColours) {
    const Plasma plasma(*screen);
    struct Case {
        int index;
        int colour;
    };
    const Case cases[] = {{0, 1},    {31, 1},   {32, 9},  {63, 9},  {64, 3},  {95, 3},  {96, 11}, {127, 11},
                          {128, 15}, {159, 15}, {160, 7}, {191, 7}, {192, 8}, {223, 8}, {224, 0}, {255, 0}};
    for (const Case& c : cases) EXPECT_EQ(plasma.bandColours[c.index], c.colour) << "index " << c.index;
}

TEST_F(PlasmaTest, FirstFrameTopLeftCell) {
    Plasma plasma(*screen);
    const int32_t v = plasma.sineTable[9] + plasma.sineTable[27] + plasma.sineTable[50] + plasma.sineTable[30];
    const int colour = plasma.bandColours[((v >> 4) + 128) & 0xFF];
    plasma.draw(-80);
    EXPECT_EQ(screen->cellAt(0, 0), shadeCell(colour));
}

TEST_F(PlasmaTest, PhasesDriftPerDraw) {
    struct Case {
        int draws;
        int32_t colPhase1;
        int32_t rowPhase1;
    };
    const Case cases[] = {{0, 0, 0}, {1, -10, 5}, {2, -20, 10}, {60, -600, 300}};
    for (const Case& c : cases) {
        Plasma plasma(*screen);
        for (int k = 0; k < c.draws; ++k) plasma.draw(176);
        EXPECT_EQ(plasma.colPhase1, c.colPhase1) << c.draws;
        EXPECT_EQ(plasma.rowPhase1, c.rowPhase1) << c.draws;
        EXPECT_EQ(plasma.colPhase2, 0);
        EXPECT_EQ(plasma.rowPhase2, 0);
    }
}

TEST_F(PlasmaTest, SecondFrameColumnsStartAt507) {
    Plasma plasma(*screen);
    plasma.draw(176);
    EXPECT_EQ(plasmaIndex(plasma.colPhase1, 5), 507);
    // Cell (0, 0) of the second frame: i = 9 from row phase 5, j = 9 from column phase -10.
    const int32_t v =
        plasma.sineTable[14] + plasma.sineTable[27] + plasma.sineTable[(507 + 45) & 511] + plasma.sineTable[30];
    const int colour = plasma.bandColours[((v >> 4) + 128) & 0xFF];
    plasma.draw(176);
    EXPECT_EQ(screen->cellAt(0, 0), shadeCell(colour));
}

// A flat table makes every sum four times the entry, which pins the colour arithmetic:
// the arithmetic shift, the offset of 128 and the wrap of the colour index.
TEST_F(PlasmaTest, ColourOfASum) {
    struct Case {
        int32_t entry;
        int colour;
    };
    const Case cases[] = {
        {0, 15},      // sum 0: index 128, white
        {-4, 11},     // sum -16: index 127, light cyan
        {-5, 11},     // sum -20 shifts to -2: index 126
        {8, 15},      // sum 32: index 130
        {-512, 1},    // sum -2048: index 0, blue
        {508, 0},     // sum 2032: index 255, black
        {1024, 15},   // sum 4096: index 384 wraps to 128
        {-1024, 15},  // sum -4096: index -128 wraps to 128
    };
    for (const Case& c : cases) {
        Plasma plasma(*screen);
        for (int32_t& e : plasma.sineTable) e = c.entry;
        screen->fill(65, 2, 3);
        plasma.draw(176);
        for (int r = 0; r < 50; ++r)
            for (int col = 0; col < 80; ++col)
                ASSERT_EQ(screen->cellAt(r, col), shadeCell(c.colour))
                    << "entry " << c.entry << " at " << r << "," << col;
    }
}

TEST_F(PlasmaTest, BlackBandIsStillWritten) {
    Plasma plasma(*screen);
    for (int32_t& e : plasma.sineTable) e = 508;
    screen->fill(219, 15, 15);
    plasma.draw(-80);
    for (int i = 0; i < AsciiEngine::kMaxCells; ++i) ASSERT_EQ(screen->cells[i], 0x00B0) << i;
}

TEST_F(PlasmaTest, SpaceCharacterWritesNothing) {
    Plasma plasma(*screen);
    screen->fill(219, 2, 0);
    plasma.draw(32);
    for (int i = 0; i < AsciiEngine::kMaxCells; ++i) ASSERT_EQ(screen->cells[i], 0x02DB) << i;
    EXPECT_EQ(plasma.colPhase1, -10);
}

// Evaluating only the last sample of each cell must give the same screen as the full sweep,
// from any phases, including negative ones and ones far from the table's range.
TEST_F(PlasmaTest, SameScreenAsTheFullSweep) {
    struct Case {
        int32_t colPhase1, colPhase2, rowPhase1, rowPhase2;
        int frames;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 4},
        {-1000003, 7, 77, -9, 3},
        {12345, -511, -4097, 1023, 3},
        {2147483000, 0, -2147483000, 0, 2},
    };
    AsciiEngine reference(80, 50);
    for (const Case& c : cases) {
        Plasma fast(*screen);
        Plasma slow(reference);
        for (Plasma* p : {&fast, &slow}) {
            p->colPhase1 = c.colPhase1;
            p->colPhase2 = c.colPhase2;
            p->rowPhase1 = c.rowPhase1;
            p->rowPhase2 = c.rowPhase2;
        }
        for (int f = 0; f < c.frames; ++f) {
            screen->clear();
            reference.clear();
            fast.draw(-80);
            drawFullSweep(slow, reference, -80);
            for (int i = 0; i < AsciiEngine::kMaxCells; ++i)
                ASSERT_EQ(screen->cells[i], reference.cells[i])
                    << "case " << c.colPhase1 << " frame " << f << " cell " << i;
            EXPECT_EQ(fast.colPhase1, slow.colPhase1);
            EXPECT_EQ(fast.rowPhase1, slow.rowPhase1);
        }
    }
}

}  // namespace
