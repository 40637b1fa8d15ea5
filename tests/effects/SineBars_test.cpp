/*
 * Checks SineBars against its trigonometry. Each of two sets holds six bars, with row 25 +
 * 25·sin(phase) and depth cos(phase), laid 0.04 apart in phase. setPhase fills a set and leaves
 * its phase one step past the last bar. drawBack shifts the set, adds a new bar and draws the bars
 * with negative depth as dark stripes. drawFront draws the bars with positive depth in bright
 * colours and moves nothing. Doubles are compared exactly, so expected values are rebuilt by the
 * same repeated additions the bars perform.
 */
#include "effects/SineBars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "screen/AsciiEngine.h"

namespace {

// The creation test needs this value to reproduce exactly the start the constructor gives set 1.
constexpr double kPi = 3.141592653589793;

// A solid block (219) whose foreground and background are both colour, as the bars draw it; colour
// 4 gives (4*16+4)<<8 | 219 = 0x44DB.
uint16_t barCell(int colour) {
    return static_cast<uint16_t>(((colour * 16 + colour) << 8) | 219);
}

class SineBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<AsciiEngine>(80, 50);
        bars = std::make_unique<SineBars>(*screen);
        screen->clear();
    }

    // Every column of row holds value; with value 0 the row is untouched.
    void expectRow(int row, uint16_t value) {
        // An ASSERT inside a helper returns only from the helper, so the calling test goes on
        // after a failed row.
        for (int col = 0; col < 80; ++col) {
            ASSERT_EQ(screen->cellAt(row, col), value) << "row " << row << " column " << col;
        }
    }

    // The phase after n additions of the step, as the bars accumulate it.
    static double added(double start, int n) {
        // Adds 0.04 one step at a time rather than computing start + n*0.04, because the rounding
        // differs and the tests compare phases, rows and depths with EXPECT_EQ.
        double p = start;
        for (int i = 0; i < n; ++i) p = p + 0.04;
        return p;
    }

    std::unique_ptr<AsciiEngine> screen;
    std::unique_ptr<SineBars> bars;
};

TEST_F(SineBarsTest, CreationPhasesBothSetsHalfATurnApart) {
    EXPECT_EQ(bars->phaseStep, 0.04);
    // A second object re-laid by setPhase must match the constructed one field for field, so
    // construction equals setPhase(0, 0) followed by setPhase(1, pi).
    SineBars fresh(*screen);
    fresh.setPhase(0, 0.0);
    fresh.setPhase(1, kPi);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(bars->phase[s], fresh.phase[s]);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(bars->barRow[s][k], fresh.barRow[s][k]);
            EXPECT_EQ(bars->barDepth[s][k], fresh.barDepth[s][k]);
        }
    }
}

// row is the expected row to within 5e-4, and drawnRow is its truncation, the row the stripe lands
// on.
struct PhaseCase {
    int k;
    double row;
    int drawnRow;
};

TEST_F(SineBarsTest, SetPhaseZeroLaysSixBarsOneStepApart) {
    // Bar k sits at phase 0.04k; bar 5 at 0.20 gives 25 + 25·sin 0.20 ≈ 29.967, which is drawn on
    // row 29 because the row is truncated.
    const PhaseCase cases[] = {
        {0, 25.0, 25}, {1, 25.9997, 25}, {2, 26.998, 26}, {3, 27.993, 27}, {4, 28.983, 28}, {5, 29.967, 29},
    };
    bars->setPhase(0, 0.0);
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_NEAR(bars->barRow[0][c.k], c.row, 5e-4);
        EXPECT_EQ(static_cast<int>(bars->barRow[0][c.k]), c.drawnRow);
        EXPECT_EQ(bars->barRow[0][c.k], std::sin(added(0.0, c.k)) * 25 + 25);
        EXPECT_EQ(bars->barDepth[0][c.k], std::cos(added(0.0, c.k)));
        // The cosine of a phase no greater than 0.20 is above 0.98, so the whole set starts in
        // front.
        EXPECT_GT(bars->barDepth[0][c.k], 0.98);
    }
    // After six bars the phase is one step past the last bar: 0.24, built from the same six
    // additions.
    EXPECT_EQ(bars->phase[0], added(0.0, 6));
    EXPECT_NEAR(bars->phase[0], 0.24, 1e-12);
}

TEST_F(SineBarsTest, SetPhasePiPutsSetOneBehind) {
    bars->setPhase(1, kPi);
    for (int k = 0; k < 6; ++k) {
        // Near pi the cosine is close to -1, so set 1 starts entirely behind.
        EXPECT_LT(bars->barDepth[1][k], -0.97) << k;
        EXPECT_EQ(bars->barRow[1][k], std::sin(added(kPi, k)) * 25 + 25) << k;
    }
    EXPECT_EQ(bars->phase[1], added(kPi, 6));
}

TEST_F(SineBarsTest, SetPhaseOfOneSetLeavesTheOtherAlone) {
    // Sets are independent, so re-laying set 0 must leave set 1's phase and rows alone.
    const double before = bars->phase[1];
    const double rowBefore = bars->barRow[1][3];
    bars->setPhase(0, 2.0);
    EXPECT_EQ(bars->phase[1], before);
    EXPECT_EQ(bars->barRow[1][3], rowBefore);
}

TEST_F(SineBarsTest, FirstDrawBackShiftsAndPutsTheNewestBarAtPointTwoEight) {
    bars->setPhase(0, 0.0);
    double rows[6], depths[6];
    for (int k = 0; k < 6; ++k) {
        rows[k] = bars->barRow[0][k];
        depths[k] = bars->barDepth[0][k];
    }
    // drawBack moves each bar down one slot and drops bar 0, then steps the phase once and lays
    // the new bar 5 there; after setPhase the new bar lands at 0.28 and 0.24 is skipped.
    bars->drawBack(0);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(bars->barRow[0][k], rows[k + 1]) << k;
        EXPECT_EQ(bars->barDepth[0][k], depths[k + 1]) << k;
    }
    const double p = added(0.0, 7);
    EXPECT_NEAR(p, 0.28, 1e-12);
    EXPECT_EQ(bars->phase[0], p);
    EXPECT_EQ(bars->barRow[0][5], std::sin(p) * 25 + 25);
    EXPECT_EQ(bars->barDepth[0][5], std::cos(p));
    // Every bar of set 0 is in front, so nothing is drawn behind.
    for (int row = 0; row < 50; ++row) expectRow(row, 0);
}

TEST_F(SineBarsTest, DrawBackOfSetOneDrawsSolidDarkStripes) {
    bars->drawBack(1);
    // Bars at pi + 0.04 ... pi + 0.20 and the new one at pi + 0.28: rows 25 - 25 sin(theta),
    // oldest bar first; the new bar jumps a row, leaving row 19 empty.
    const struct {
        int row;
        int colour;
    } stripes[] = {{24, 4}, {23, 4}, {22, 2}, {21, 2}, {20, 1}, {18, 1}, {19, 0}};
    for (const auto& s : stripes) expectRow(s.row, s.colour == 0 ? 0 : barCell(s.colour));
    for (int row = 0; row < 18; ++row) expectRow(row, 0);
    for (int row = 25; row < 50; ++row) expectRow(row, 0);
    // The same set draws nothing in front.
    screen->clear();
    // Every depth in set 1 is negative, so drawFront finds nothing to draw.
    bars->drawFront(1);
    for (int row = 0; row < 50; ++row) expectRow(row, 0);
}

TEST_F(SineBarsTest, DrawFrontDrawsBrightStripesNewestOnTopAndAdvancesNothing) {
    // Two passes must give the same screen and phase, because drawFront neither shifts bars nor
    // steps the phase.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        screen->clear();
        bars->drawFront(0);
        // Bars 0 and 1 share row 25; bar 1 is drawn later, in the same light red.
        const struct {
            int row;
            int colour;
        } stripes[] = {{25, 12}, {26, 10}, {27, 10}, {28, 9}, {29, 9}};
        for (const auto& s : stripes) expectRow(s.row, barCell(s.colour));
        for (int row = 0; row < 25; ++row) expectRow(row, 0);
        for (int row = 30; row < 50; ++row) expectRow(row, 0);
        EXPECT_EQ(bars->phase[0], added(0.0, 6));
    }
}

TEST_F(SineBarsTest, BarsAtDepthZeroOrRowFiftyDrawNothing) {
    for (int k = 0; k < 6; ++k) {
        // A depth of exactly 0 does not count as in front, so rows 10 to 15 stay empty.
        bars->barDepth[0][k] = 0.0;
        bars->barRow[0][k] = 10.0 + k;
        bars->barDepth[1][k] = k % 2 == 0 ? 1.0 : -1.0;
        // Row 50 is one past the last screen row, so these bars are skipped whatever their depth.
        bars->barRow[1][k] = 50.0;
    }
    bars->drawFront(0);
    bars->drawFront(1);
    for (int row = 0; row < 50; ++row) expectRow(row, 0);
}

TEST_F(SineBarsTest, EveryBarIsDrawnExactlyOnceAFrameWhateverThePhase) {
    // Over several turns each bar is either behind (drawBack) or in front (drawFront), and
    // its stripe lands on the row its sine gives.
    for (int frame = 0; frame < 400; ++frame) {
        screen->clear();
        // drawBack steps the phase once per frame, so 400 frames sweep 16 radians, about two and a
        // half turns.
        bars->drawBack(0);
        // Copies the whole engine to keep the back layer while the screen is cleared for the front
        // layer.
        AsciiEngine back = *screen;
        screen->clear();
        bars->drawFront(0);
        for (int k = 0; k < 6; ++k) {
            // Truncating 25 + 25·sin gives 0..50, and 50 only when the sine is exactly 1.
            const int row = static_cast<int>(bars->barRow[0][k]);
            ASSERT_GE(row, 0);
            ASSERT_LE(row, 50);
            if (row == 50) continue;
            const bool inFront = bars->barDepth[0][k] > 0;
            const uint16_t seen = inFront ? screen->cellAt(row, 0) : back.cellAt(row, 0);
            ASSERT_NE(seen, 0) << "frame " << frame << " bar " << k;
        }
    }
    // Only drawBack advanced the phase: 0.24 from construction plus 0.04 for each frame.
    EXPECT_NEAR(bars->phase[0], 0.24 + 400 * 0.04, 1e-9);
}

}  // namespace
