// Rotate-zoom drawing: inverse mapping about the picture's centre, truncation toward zero,
// the drawing area, and the clamped variant's edge stretching.
#include <cmath>
#include <numbers>

#include "ImageTestSupport.h"

using namespace imagetest;

namespace {

// The angle is in radians. The scales multiply the rotated offset from the centre, so a scale
// above 1 shrinks the picture on screen, a scale below 1 enlarges it, and a negative scale mirrors
// it.
struct RotoCase {
    const char* name;
    int width, height;
    int (*pattern)(int, int);
    int transparent, xOffset, yOffset;
    double angle, scaleX, scaleY;
};

// "dancer spin" uses an angle far past a full turn. With "zero scale" every cell maps to the
// centre pixel: px = 40 + trunc(0) and py = 25.
const RotoCase kRotos[] = {
    {"identity", 80, 50, holedPattern, 0, 0, 0, 0.0, 1.0, 1.0},
    {"half size", 80, 50, solidPattern, 0, 0, 0, 0.0, 2.0, 2.0},
    {"double size", 80, 50, solidPattern, 0, 0, 0, 0.0, 0.5, 0.5},
    {"mirrored", 80, 50, solidPattern, 0, 0, 0, 0.0, -1.0, 1.0},
    {"upside down by scale", 80, 50, holedPattern, 0, 0, 0, 0.0, 1.0, -1.0},
    {"quarter turn", 80, 50, holedPattern, 0, 0, 0, std::numbers::pi / 2, 1.0, 1.0},
    {"half turn", 80, 50, solidPattern, 0, 0, 0, std::numbers::pi, 1.0, 1.0},
    {"odd angle squeezed", 80, 50, holedPattern, 0, 0, 0, 1.3, 0.7, 1.9},
    {"dancer spin", 80, 50, holedPattern, 0, 0, 0, 83.8, 1.0, 1.0},
    {"shrunk away", 80, 50, solidPattern, 0, 0, 0, std::numbers::pi / 2, 13.0, 13.0},
    {"black drawn", 80, 50, holedPattern, -1, 0, 0, 0.4, 1.2, 0.8},
    {"area narrowed", 80, 50, solidPattern, 0, 10, -5, 0.5, 1.0, 1.0},
    {"small picture", 8, 6, solidPattern, 0, 0, 0, 0.9, 0.3, 0.3},
    {"wide picture", 300, 80, holedPattern, 0, 0, 0, -0.6, 1.5, 1.5},
    {"zero scale", 80, 50, solidPattern, 0, 0, 0, 2.0, 0.0, 0.0},
    {"odd sizes", 79, 49, holedPattern, 0, 0, 0, 0.8, 1.1, 0.9},
    {"odd small picture", 7, 5, solidPattern, 0, 0, 0, 2.5, 0.5, 0.5},
};

// The formula written out on its own: which cell shows what, given the cell's old value.
uint16_t expectedCell(const RotoCase& k, bool clamp, int r, int c, uint16_t before) {
    // The offsets narrow the drawing area rather than move the picture. Cell (r, c) is only
    // considered when (r + yOffset, c + xOffset) lies inside the picture, but the mapping itself
    // uses the unshifted r and c. With "area narrowed" (10, -5) that leaves columns 0-69 and rows
    // 5-49.
    if (r + int64_t{k.yOffset} < 0 || r + int64_t{k.yOffset} >= k.height) return before;
    if (c + int64_t{k.xOffset} < 0 || c + int64_t{k.xOffset} >= k.width) return before;
    // Integer halves: a 79x49 picture has its centre at (24, 39), and a 7x5 one at (2, 3).
    const int halfW = k.width / 2, halfH = k.height / 2;
    const double sinA = std::sin(k.angle), cosA = std::cos(k.angle);
    const int dx = c - halfW, dy = r - halfH;
    // Inverse mapping: the screen offset from the centre is rotated and scaled to find the source
    // pixel. trunc rounds toward zero, which is toward the centre on both sides; at scale 2 and dx
    // = -20, px = 40 - 40 = 0.
    int px = halfW + static_cast<int>(std::trunc(k.scaleX * (cosA * dx + sinA * dy)));
    int py = halfH + static_cast<int>(std::trunc(k.scaleY * (cosA * dy - sinA * dx)));
    if (clamp) {
        // Clamping pins a coordinate outside the picture to the nearest edge pixel, so every cell
        // in the area draws something. Without clamping such cells are skipped.
        px = px < 0 ? 0 : (px >= k.width ? k.width - 1 : px);
        py = py < 0 ? 0 : (py >= k.height ? k.height - 1 : py);
    } else if (px < 0 || px >= k.width || py < 0 || py >= k.height) {
        return before;
    }
    // The pattern takes the row first, so py comes before px.
    const int p = k.pattern(py, px);
    return p == k.transparent ? before : blockCell(p);
}

class ImageRotoZoomTest : public ScreenTest {
protected:
    // Both variants go through one entry point, so every case calls them with identical arguments.
    void run(const Image& image, const RotoCase& k, bool clamp) {
        if (clamp)
            image.drawRotoZoomClamped(219, k.transparent, k.xOffset, k.yOffset, k.angle, k.scaleX, k.scaleY);
        else
            image.drawRotoZoom(219, k.transparent, k.xOffset, k.yOffset, k.angle, k.scaleX, k.scaleY);
    }
    int changed() const {
        int n = 0;
        // The marker is the 'x' character and drawn cells use the block, so any drawn cell counts
        // as changed.
        for (uint16_t c : screen->cells) n += c != kMarker;
        return n;
    }
};

// Each picture is loaded once and drawn twice, once per variant, each time onto a freshly reset
// screen.
TEST_F(ImageRotoZoomTest, EveryCellFollowsTheMapping) {
    for (const RotoCase& k : kRotos) {
        const auto image = picture(k.width, k.height, k.pattern);
        for (bool clamp : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (clamp ? " clamped" : ""));
            resetScreen();
            run(*image, k, clamp);
            for (int r = 0; r < 50; ++r)
                for (int c = 0; c < 80; ++c)
                    ASSERT_EQ(cell(r, c), expectedCell(k, clamp, r, c, kMarker)) << "row " << r << " col " << c;
        }
    }
}

// At angle 0, sin is 0 and cos is 1, so at scale 1 each cell maps to itself and the clamp never
// acts. Both variants must therefore match draw exactly.
TEST_F(ImageRotoZoomTest, NoTurnAtScaleOneEqualsPlainDraw) {
    const auto image = picture(80, 50, holedPattern);
    image->draw(219, 0, 0, 0);
    std::vector<uint16_t> plain(screen->cells, screen->cells + 4000);
    for (bool clamp : {false, true}) {
        resetScreen();
        if (clamp)
            image->drawRotoZoomClamped(219, 0, 0, 0, 0.0, 1.0, 1.0);
        else
            image->drawRotoZoom(219, 0, 0, 0, 0.0, 1.0, 1.0);
        EXPECT_EQ(std::vector<uint16_t>(screen->cells, screen->cells + 4000), plain) << clamp;
    }
}

// At scale 2, px = 2c - 40, which is inside 0-79 only for c = 20-59. Likewise py = 2r - 25, which
// is inside 0-49 only for r = 13-37 (r = 12 gives -1).
TEST_F(ImageRotoZoomTest, HalfSizeFillsColumns20To59Rows13To37) {
    const auto image = picture(80, 50, solidPattern);
    image->drawRotoZoom(219, 0, 0, 0, 0.0, 2.0, 2.0);
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 80; ++c) {
            const bool inside = r >= 13 && r <= 37 && c >= 20 && c <= 59;
            ASSERT_EQ(cell(r, c), inside ? blockCell(solidPattern(2 * r - 25, 2 * c - 40)) : kMarker) << r << "," << c;
        }
    }
    resetScreen();
    image->drawRotoZoomClamped(219, 0, 0, 0, 0.0, 2.0, 2.0);
    // Clamped, every cell draws something. Cell (25, 5) has px = -30, pinned to 0. Cell (0, 79)
    // has px = 118 and py = -25, pinned to (0, 79).
    EXPECT_EQ(changed(), 4000);
    EXPECT_EQ(cell(0, 0), blockCell(solidPattern(0, 0)));
    EXPECT_EQ(cell(49, 79), blockCell(solidPattern(49, 79)));
    EXPECT_EQ(cell(0, 79), blockCell(solidPattern(0, 79)));
    EXPECT_EQ(cell(25, 5), blockCell(solidPattern(25, 0)));
}

TEST_F(ImageRotoZoomTest, DoubleSizeTruncatesTowardTheCentre) {
    const auto image = picture(80, 50, columnColour);
    // At scale 0.5, px = 40 + trunc(0.5 * (c - 40)). Offsets of -0.5 to 0.5 all truncate to 0, so
    // screen column 37 (dx -3, giving -1.5 then -1) shows picture column 39, and column 79 (19.5,
    // giving 19) shows 59.
    image->drawRotoZoom(219, 0, 0, 0, 0.0, 0.5, 0.5);
    // Picture column 40 covers three screen columns, its neighbours two.
    const struct {
        int screenColumn, pictureColumn;
    } cases[] = {{37, 39}, {38, 39}, {39, 40}, {40, 40}, {41, 40}, {42, 41}, {43, 41}, {44, 42}, {0, 20}, {79, 59}};
    for (const auto& k : cases)
        EXPECT_EQ(cell(25, k.screenColumn), blockCell(columnColour(0, k.pictureColumn))) << k.screenColumn;
}

TEST_F(ImageRotoZoomTest, NegativeScaleMirrorsAboutTheCentreColumn) {
    const auto image = picture(80, 50, columnColour);
    // With scaleX -1, px = 40 - (c - 40) = 80 - c.
    image->drawRotoZoom(219, 0, 0, 0, 0.0, -1.0, 1.0);
    for (int r : {0, 25, 49}) {
        // Column 0 would need picture column 80.
        EXPECT_EQ(cell(r, 0), kMarker);
        for (int c = 1; c < 80; ++c) ASSERT_EQ(cell(r, c), blockCell(columnColour(r, 80 - c))) << c;
    }
    resetScreen();
    image->drawRotoZoomClamped(219, 0, 0, 0, 0.0, -1.0, 1.0);
    // Clamped, column 0's picture column 80 is pinned to 79, while the centre column maps onto
    // itself.
    EXPECT_EQ(cell(10, 0), blockCell(columnColour(10, 79)));
    EXPECT_EQ(cell(10, 40), blockCell(columnColour(10, 40)));
}

TEST_F(ImageRotoZoomTest, SmallPictureStaysInTheTopLeft) {
    const auto image = picture(8, 6, solidPattern);
    // At zero offsets the drawing area is the picture's own 8x6, so no angle or scale can touch
    // cells outside rows 0-5 and columns 0-7. Cell (3, 4) is the centre (halfH 3, halfW 4), where
    // dx = dy = 0, so it always shows its own pixel.
    for (double angle : {0.0, 0.5, 1.5707963267948966, 3.0, 4.7, -2.2, 100.0}) {
        for (double scale : {0.2, 1.0, 3.0, -1.0}) {
            for (bool clamp : {false, true}) {
                resetScreen();
                if (clamp)
                    image->drawRotoZoomClamped(219, 0, 0, 0, angle, scale, scale);
                else
                    image->drawRotoZoom(219, 0, 0, 0, angle, scale, scale);
                int inside = 0;
                for (int r = 0; r < 50; ++r) {
                    for (int c = 0; c < 80; ++c) {
                        if (r < 6 && c < 8) {
                            // An unclamped cell inside the area can still map outside the picture
                            // and keep the marker, so only the clamped count is pinned.
                            inside += cell(r, c) != kMarker;
                        } else {
                            ASSERT_EQ(cell(r, c), kMarker) << angle << " " << scale << " " << r << "," << c;
                        }
                    }
                }
                // The clamped variant considers every cell of its area; the centre always draws.
                if (clamp) {
                    EXPECT_EQ(inside, 48) << angle << " " << scale;
                }
                EXPECT_EQ(cell(3, 4), blockCell(solidPattern(3, 4))) << angle << " " << scale << " " << clamp;
            }
        }
    }
}

TEST_F(ImageRotoZoomTest, QuarterTurnIsComputedNotExact) {
    const auto image = picture(80, 50, columnColour);
    image->drawRotoZoom(219, 0, 0, 0, std::numbers::pi / 2, 1.0, 1.0);
    // dy = -3, dx = 10: cos(pi/2) is about 6e-17, so -3 + 6e-16 truncates to -2 and the cell
    // shows picture column 38, where an exact quarter turn would show 37.
    EXPECT_EQ(cell(22, 50), blockCell(columnColour(15, 38)));
    // This guards that the two candidate columns differ in colour; otherwise the check above could
    // not tell them apart.
    EXPECT_NE(columnColour(15, 37), columnColour(15, 38));
    // The centre stays put.
    EXPECT_EQ(cell(25, 40), blockCell(columnColour(25, 40)));
}

TEST_F(ImageRotoZoomTest, ExtremeFactorsStayDefined) {
    const auto image = picture(80, 50, solidPattern);
    // Only the centre maps inside at an enormous scale.
    image->drawRotoZoom(219, 0, 0, 0, 0.3, 1e300, 1e300);
    EXPECT_EQ(changed(), 1);
    EXPECT_EQ(cell(25, 40), blockCell(solidPattern(25, 40)));
    resetScreen();
    // A NaN angle makes sin and cos NaN, so no cell gets a usable position and the unclamped draw
    // must change nothing.
    image->drawRotoZoom(219, 0, 0, 0, std::nan(""), 1.0, 1.0);
    EXPECT_EQ(changed(), 0);
    // Clamping takes an unusable position to the nearest edge: (0, 0) for NaN.
    image->drawRotoZoomClamped(219, 0, 0, 0, std::nan(""), 1.0, 1.0);
    // The screen is not reset, but the clamped draw covers all 4000 cells, so earlier contents
    // don't matter.
    EXPECT_EQ(snapshotOf(*screen), std::vector<uint16_t>(4000, blockCell(solidPattern(0, 0))));
    resetScreen();
    image->drawRotoZoomClamped(219, 0, 0, 0, 0.0, HUGE_VAL, 1.0);
    // At angle 0, columns right of the centre go to +infinity and are pinned to 79, and columns
    // left of it are pinned to 0. The centre column is expected to keep its own pixel.
    EXPECT_EQ(cell(25, 79), blockCell(solidPattern(25, 79)));
    EXPECT_EQ(cell(25, 0), blockCell(solidPattern(25, 0)));
    EXPECT_EQ(cell(25, 40), blockCell(solidPattern(25, 40)));
}

}  // namespace
