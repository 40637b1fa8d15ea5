// Wave drawing: rows displaced by a sine of the column, columns by a sine of the row, over the
// whole screen, with truncation toward zero and cells outside the picture left alone.
#include <climits>
#include <cmath>
#include <numbers>

#include "ImageTestSupport.h"

using namespace imagetest;

namespace {

// The colour depends only on the row, so a cell's colour tells which source row it shows. Values
// run 1-15, never the transparent 0.
int rowColour(int r, int) {
    return r % 15 + 1;
}

class ImageWaveTest : public ScreenTest {
protected:
    std::vector<uint16_t> snapshot() const { return {screen->cells, screen->cells + 4000}; }
};

struct FlatRowsCase {
    int width, height, columnOffset;
    int (*pattern)(int, int);
};

// With amplitude 0 the source row is r and the source column is c + columnOffset, which is exactly
// draw with xOffset = columnOffset and yOffset 0.
TEST_F(ImageWaveTest, FlatRowWaveEqualsPlainDraw) {
    const FlatRowsCase cases[] = {
        {80, 50, 0, holedPattern},    {80, 50, 10, solidPattern},   {800, 50, 760, solidPattern},
        {800, 50, -30, holedPattern}, {800, 50, 750, holedPattern}, {300, 80, 110, holedPattern},
    };
    for (const FlatRowsCase& k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height) + " at " +
                     std::to_string(k.columnOffset));
        const auto image = picture(k.width, k.height, k.pattern);
        resetScreen();
        image->draw(219, 0, k.columnOffset, 0);
        const auto plain = snapshot();
        resetScreen();
        // The arguments are phase, amplitude, frequency and column offset. The nonzero phase and
        // frequency must have no effect once the amplitude is 0.
        image->waveRows(219, 0, 1.234, 0.0, 0.3, k.columnOffset);
        EXPECT_EQ(snapshot(), plain);
    }
}

TEST_F(ImageWaveTest, FlatColumnWaveEqualsPlainDraw) {
    const auto image = picture(80, 50, holedPattern);
    image->draw(219, 0, 0, 0);
    const auto plain = snapshot();
    resetScreen();
    // waveColumns takes no column offset, only phase, amplitude and frequency.
    image->waveColumns(219, 0, 0.7, 0.0, 0.1);
    EXPECT_EQ(snapshot(), plain);
}

struct TruncCase {
    double displacement;
    int screenRow;
    int pictureRow;  // -1: the cell keeps what it had
};

TEST_F(ImageWaveTest, RowDisplacementTruncatesTowardZero) {
    // Frequency 0 and phase pi/2 (sine exactly 1) make the displacement the amplitude itself.
    const TruncCase cases[] = {
        {-0.5, 0, 0},  {-0.999, 0, 0}, {0.999, 0, 0}, {-1.0, 0, -1}, {-1.5, 0, -1}, {1.0, 0, 1},   {-0.5, 10, 9},
        {0.5, 10, 10}, {-1.0, 10, 9},  {4.5, 10, 14}, {-4.5, 10, 5}, {0.5, 49, 49}, {1.0, 49, -1}, {-0.5, 49, 48},
    };
    const auto image = picture(80, 50, rowColour);
    // The cases rely on sin(pi/2) being exactly 1.0 in doubles; otherwise a displacement of 1.0
    // could fall just short.
    ASSERT_EQ(std::sin(std::numbers::pi / 2), 1.0);
    // Truncation applies to r + displacement, not to the displacement alone. So -0.5 keeps row 0
    // (trunc(-0.5) = 0) but takes row 10 to 9 (trunc(9.5)), and 4.5 takes row 10 to 14. Results of
    // -1 or 50 fall outside the picture, and the cell keeps its marker.
    for (const TruncCase& k : cases) {
        resetScreen();
        image->waveRows(219, 0, std::numbers::pi / 2, k.displacement, 0.0, 0);
        const uint16_t want = k.pictureRow < 0 ? kMarker : blockCell(rowColour(k.pictureRow, 0));
        // At frequency 0 every column gets the same displacement, so sampling every 13th column is
        // enough to check the row.
        for (int c = 0; c < 80; c += 13)
            EXPECT_EQ(cell(k.screenRow, c), want) << k.displacement << " row " << k.screenRow << " col " << c;
    }
}

TEST_F(ImageWaveTest, ColumnShiftTruncatesTowardZero) {
    const struct {
        double shift;
        int screenColumn, pictureColumn;
    } cases[] = {
        {-0.5, 0, 0}, {-1.0, 0, -1}, {0.7, 79, 79}, {1.0, 79, -1}, {-0.5, 10, 9}, {0.5, 10, 10}, {2.9, 10, 12},
    };
    // The same rule holds for columns: 2.9 at column 10 gives trunc(12.9) = 12, 0.7 at column 79
    // stays at 79, and 1.0 at column 79 needs column 80, so that cell is untouched.
    const auto image = picture(80, 50, columnColour);
    for (const auto& k : cases) {
        resetScreen();
        image->waveColumns(219, 0, std::numbers::pi / 2, k.shift, 0.0);
        const uint16_t want = k.pictureColumn < 0 ? kMarker : blockCell(columnColour(0, k.pictureColumn));
        for (int r = 0; r < 50; r += 7)
            EXPECT_EQ(cell(r, k.screenColumn), want) << k.shift << " col " << k.screenColumn;
    }
}

TEST_F(ImageWaveTest, StripEndShowsInTheLeftHalfOnly) {
    const auto image = picture(800, 50, columnColour);
    // Offset 760 on an 800-wide strip sends screen columns 0-39 to 760-799, while columns 40-79
    // would need 800 or more. So the right half stays marked whatever the rows do.
    image->waveRows(219, 0, 0.3, 4.5, -0.025, 760);
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 80; ++c) {
            if (c >= 40) {
                ASSERT_EQ(cell(r, c), kMarker) << r << "," << c;
                continue;
            }
            // The displacement swings up to 4.5 rows with the column, so cells near the top and
            // bottom can map outside the picture and keep the marker.
            const int sr = static_cast<int>(std::trunc(r + 4.5 * std::sin(0.3 + -0.025 * c)));
            const uint16_t want = (sr >= 0 && sr < 50) ? blockCell(columnColour(sr, 760 + c)) : kMarker;
            ASSERT_EQ(cell(r, c), want) << r << "," << c;
        }
    }
}

struct WaveCase {
    const char* name;
    bool rows;
    int width, height;
    int (*pattern)(int, int);
    int transparent;
    double phase, amplitude, frequency;
    int columnOffset;
};

// "big swing" pushes most columns off the picture. "short picture sways" is only 20 rows tall, so
// rows 20-49 stay untouched. "small picture rows" is 8x6 at offset -3, so only screen columns 3-10
// can draw.
const WaveCase kWaves[] = {
    {"strip scroll", true, 800, 50, holedPattern, 0, 5.1, 4.5, -0.025, 300},
    {"strip entering", true, 800, 50, holedPattern, 0, 2.0, 4.5, -0.025, -30},
    {"credits title", true, 80, 50, holedPattern, 0, 17.3, 1.5, 0.3, 0},
    {"black rows drawn", true, 80, 50, holedPattern, -1, 0.2, 1.5, 0.3, 0},
    {"small picture rows", true, 8, 6, solidPattern, 0, 0.0, 2.0, 0.5, -3},
    {"sideways sway", false, 80, 50, holedPattern, -1, 3.3, 6.0, 0.2, 0},
    {"sideways transparent", false, 80, 50, holedPattern, 0, -1.0, 2.5, -0.7, 0},
    {"short picture sways", false, 80, 20, solidPattern, 0, 0.5, 3.0, 0.4, 0},
    {"big swing", false, 80, 50, solidPattern, 0, 0.5, 100.0, 0.4, 0},
};

TEST_F(ImageWaveTest, EveryCellFollowsTheWave) {
    for (const WaveCase& k : kWaves) {
        SCOPED_TRACE(k.name);
        const auto image = picture(k.width, k.height, k.pattern);
        resetScreen();
        if (k.rows)
            image->waveRows(219, k.transparent, k.phase, k.amplitude, k.frequency, k.columnOffset);
        else
            image->waveColumns(219, k.transparent, k.phase, k.amplitude, k.frequency);
        for (int r = 0; r < 50; ++r) {
            for (int c = 0; c < 80; ++c) {
                int sr = r, sc = c;
                if (k.rows) {
                    // Rows mode moves the source row by a sine of the screen column and shifts
                    // columns by columnOffset. Columns mode moves the source column by a sine of
                    // the screen row and leaves the row alone. Both truncate the sum toward zero.
                    sr = static_cast<int>(std::trunc(r + k.amplitude * std::sin(k.phase + k.frequency * c)));
                    sc = c + k.columnOffset;
                } else {
                    sc = static_cast<int>(std::trunc(c + k.amplitude * std::sin(k.phase + k.frequency * r)));
                }
                uint16_t want = kMarker;
                // A cell outside the picture, or showing the transparent colour, keeps its marker.
                if (sr >= 0 && sr < k.height && sc >= 0 && sc < k.width && k.pattern(sr, sc) != k.transparent)
                    want = blockCell(k.pattern(sr, sc));
                ASSERT_EQ(cell(r, c), want) << "row " << r << " col " << c;
            }
        }
    }
}

TEST_F(ImageWaveTest, BlackIsDrawnOnlyWhenNotTransparent) {
    const auto image = picture(80, 50, [](int, int) { return 0; });
    // An all-black picture with transparent 0 draws nothing in either mode.
    image->waveColumns(219, 0, 0.0, 2.0, 0.3);
    image->waveRows(219, 0, 0.0, 2.0, 0.3, 0);
    EXPECT_EQ(snapshot(), std::vector<uint16_t>(4000, kMarker));
    // With amplitude 0 and no transparent colour, every cell maps to itself and becomes a black
    // block.
    image->waveColumns(219, -1, 0.0, 0.0, 0.3);
    EXPECT_EQ(snapshot(), std::vector<uint16_t>(4000, blockCell(0)));
}

TEST_F(ImageWaveTest, ExtremeAmplitudesStayDefined) {
    const auto image = picture(80, 50, solidPattern);
    // At frequency 0 each cell's displacement is amplitude times sin(1.0), which is huge, infinite
    // or NaN. No cell may be drawn, in either mode.
    for (double amplitude : {1e300, -1e300, HUGE_VAL, std::nan("")}) {
        resetScreen();
        image->waveRows(219, 0, 1.0, amplitude, 0.0, 0);
        image->waveColumns(219, 0, 1.0, amplitude, 0.0);
        EXPECT_EQ(snapshot(), std::vector<uint16_t>(4000, kMarker)) << amplitude;
    }
    resetScreen();
    // These offsets put every source column outside the picture, so c + columnOffset must not wrap
    // around into range.
    image->waveRows(219, 0, 0.0, 0.0, 0.0, INT_MAX);
    image->waveRows(219, 0, 0.0, 0.0, 0.0, INT_MIN);
    EXPECT_EQ(snapshot(), std::vector<uint16_t>(4000, kMarker));
}

}  // namespace
