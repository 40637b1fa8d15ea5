// Where the picture goes for each --fit choice, terminal size, cell size and pixel protocol.
#include "platform/terminal/fit/FitPlan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using Look = FitPlan::Look;

// One expected plan. The terminal holds columns, rows, a cell's pixel width and height, and
// optionally the largest image it takes. Width and height are in cells, and the origin is the
// picture's top-left cell.
struct PlanCase {
    const char* name;
    FitMode mode;
    TerminalGeometry terminal;
    PixelProtocol protocol;
    Look look;
    int originRow;
    int originCol;
    int width;
    int height;
    // The multiple of 640x400 drawn in pixels; 0 when the look is not pixels or the picture was
    // shrunk below scale 1.
    int scale;
};

// Character looks are centred by halving the spare cells and rounding down: at 200x60 the wide
// cells take 160x50 at row (60-50)/2=5 and column (200-160)/2=20, and at 40x90 symbols take 40x15
// at row (90-15)/2=37.
const PlanCase kPlans[] = {
    {"auto at 80x50 without pixels: the cells",
     FitMode::Auto,
     {80, 50, 0, 0},
     PixelProtocol::None,
     Look::Cells,
     0,
     0,
     80,
     50,
     0},
    {"auto at 200x60: the wide cells, nearly as big as symbols",
     FitMode::Auto,
     {200, 60, 0, 0},
     PixelProtocol::None,
     Look::Wide,
     5,
     20,
     160,
     50,
     0},
    {"auto at 100x50: symbols, much bigger than the cells",
     FitMode::Auto,
     {100, 50, 8, 16},
     PixelProtocol::None,
     Look::Blocks,
     6,
     0,
     100,
     38,
     0},
    {"auto at 300x60: symbols, 1.9 times the wide cells",
     FitMode::Auto,
     {300, 90, 8, 16},
     PixelProtocol::None,
     Look::Blocks,
     0,
     30,
     240,
     90,
     0},
    {"wide asked for below 160x50: the notice",
     FitMode::Wide,
     {159, 50, 8, 16},
     PixelProtocol::None,
     Look::Notice,
     0,
     0,
     0,
     0,
     0},
    {"wide centred", FitMode::Wide, {171, 53, 8, 16}, PixelProtocol::None, Look::Wide, 1, 5, 160, 50, 0},
    {"auto at 80x24: symbols, 4:3 with 1:2 cells",
     FitMode::Auto,
     {80, 24, 0, 0},
     PixelProtocol::None,
     Look::Blocks,
     0,
     8,
     64,
     24,
     0},
    {"auto at 20x6: the smallest picture",
     FitMode::Auto,
     {20, 6, 0, 0},
     PixelProtocol::None,
     Look::Blocks,
     0,
     2,
     16,
     6,
     0},
    {"auto below 20x6: the notice", FitMode::Auto, {20, 5, 0, 0}, PixelProtocol::None, Look::Notice, 0, 0, 0, 0, 0},
    {"square cells make the picture narrower",
     FitMode::Blocks,
     {80, 24, 10, 10},
     PixelProtocol::None,
     Look::Blocks,
     0,
     24,
     32,
     24,
     0},
    {"8x16 cells are 1:2", FitMode::Blocks, {300, 90, 8, 16}, PixelProtocol::None, Look::Blocks, 0, 30, 240, 90, 0},
    {"a narrow terminal limits the width",
     FitMode::Blocks,
     {40, 90, 8, 16},
     PixelProtocol::None,
     Look::Blocks,
     37,
     0,
     40,
     15,
     0},
    {"cells asked for below 80x50: the notice",
     FitMode::Cells,
     {80, 49, 8, 16},
     PixelProtocol::Kitty,
     Look::Notice,
     0,
     0,
     0,
     0,
     0},
    {"cells asked for beside a pixel protocol",
     FitMode::Cells,
     {100, 50, 8, 16},
     PixelProtocol::Kitty,
     Look::Cells,
     0,
     10,
     80,
     50,
     0},
    {"auto with kitty: pixels at scale 1",
     FitMode::Auto,
     {82, 27, 8, 16},
     PixelProtocol::Kitty,
     Look::Pixels,
     0,
     1,
     80,
     25,
     1},
    {"auto with kitty: symbols more than half as big again",
     FitMode::Auto,
     {120, 45, 8, 16},
     PixelProtocol::Kitty,
     Look::Blocks,
     0,
     0,
     120,
     45,
     0},
    {"auto with sixel beside wide cells as big: the wide cells",
     FitMode::Auto,
     {170, 60, 8, 16},
     PixelProtocol::Sixel,
     Look::Wide,
     5,
     5,
     160,
     50,
     0},
    {"sixel at scale 2", FitMode::Pixels, {170, 60, 8, 16}, PixelProtocol::Sixel, Look::Pixels, 4, 5, 160, 50, 2},
    {"sixel within the terminal's 1000x1000: scale 1",
     FitMode::Pixels,
     {170, 60, 8, 16, 1000, 1000},
     PixelProtocol::Sixel,
     Look::Pixels,
     17,
     45,
     80,
     25,
     1},
    {"a few pixels short of 640x400 (kitty's 639x396): shrunk",
     FitMode::Pixels,
     {91, 26, 7, 15},
     PixelProtocol::Kitty,
     Look::Pixels,
     0,
     2,
     86,
     25,
     0},
    {"auto at kitty's first window: pixels, shrunk",
     FitMode::Auto,
     {91, 26, 7, 15},
     PixelProtocol::Kitty,
     Look::Pixels,
     0,
     2,
     86,
     25,
     0},
    {"pixels in cells that do not divide the picture",
     FitMode::Pixels,
     {100, 50, 7, 15},
     PixelProtocol::Sixel,
     Look::Pixels,
     11,
     4,
     92,
     27,
     1},
    {"pixels a little too big: shrunk",
     FitMode::Auto,
     {70, 40, 8, 16},
     PixelProtocol::Kitty,
     Look::Pixels,
     8,
     0,
     70,
     22,
     0},
    {"pixels far too big for the terminal: symbols",
     FitMode::Auto,
     {60, 40, 8, 16},
     PixelProtocol::Kitty,
     Look::Blocks,
     8,
     0,
     60,
     23,
     0},
    {"pixels without a pixel size: symbols",
     FitMode::Pixels,
     {80, 24, 0, 0},
     PixelProtocol::Kitty,
     Look::Blocks,
     0,
     8,
     64,
     24,
     0},
};

TEST(FitPlan, PlacesThePicture) {
    for (const PlanCase& k : kPlans) {
        SCOPED_TRACE(k.name);
        // The whole plan comes from mode, geometry and protocol alone, so each case is checked on
        // its own.
        const FitPlan plan = planFit(k.mode, k.terminal, k.protocol);
        EXPECT_EQ(plan.look, k.look);
        // A notice places no picture, so its origin and size are not checked.
        if (k.look == Look::Notice) continue;
        EXPECT_EQ(plan.originRow, k.originRow);
        EXPECT_EQ(plan.originCol, k.originCol);
        EXPECT_EQ(plan.width, k.width);
        EXPECT_EQ(plan.height, k.height);
        EXPECT_EQ(plan.scale, k.scale);
        // Whatever the look, the picture stays on the terminal.
        EXPECT_GE(plan.originRow, 0);
        EXPECT_GE(plan.originCol, 0);
        EXPECT_LE(plan.originCol + plan.width, k.terminal.cols);
        EXPECT_LE(plan.originRow + plan.height, k.terminal.rows);
    }
}

TEST(FitPlan, PixelsStayOffTheLastRowAndCentreThePicture) {
    // A sweep of terminal sizes with 9x17-pixel cells: rows from 26 to 117 in steps of 7, columns
    // from 80 to 399 in steps of 37.
    for (int rows = 26; rows < 120; rows += 7) {
        for (int cols = 80; cols < 400; cols += 37) {
            const TerminalGeometry t{cols, rows, 9, 17};
            const FitPlan plan = planFit(FitMode::Pixels, t, PixelProtocol::Sixel);
            if (plan.look != Look::Pixels) continue;
            SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
            // Strictly less: the picture never reaches the bottom row.
            EXPECT_LT(plan.originRow + plan.height, rows);
            // The canvas is exactly the pixel area of the cells the plan covers.
            EXPECT_EQ(plan.canvasWidth, plan.width * 9);
            EXPECT_EQ(plan.canvasHeight, plan.height * 17);
            // The picture fills its canvas but for less than a cell, split evenly.
            if (plan.scale > 0) {
                // At a positive scale the picture is exactly 640x400 multiplied by the scale, with
                // no rounding.
                EXPECT_EQ(plan.pictureWidth, 640 * plan.scale);
                EXPECT_EQ(plan.pictureHeight, 400 * plan.scale);
            } else {
                // Shrunk, at 16:10 within a pixel, and never below the smallest share.
                EXPECT_LE(std::abs(plan.pictureWidth * 10 - plan.pictureHeight * 16), 16);
                // The shrunk width must be at least kMinShrinkPercent percent of 640.
                EXPECT_GE(plan.pictureWidth * 100, 640 * kMinShrinkPercent);
            }
            // The canvas is whole cells, so it is larger than the picture by less than one cell
            // each way.
            const int spareX = plan.canvasWidth - plan.pictureWidth;
            const int spareY = plan.canvasHeight - plan.pictureHeight;
            EXPECT_GE(spareX, 0);
            EXPECT_LT(spareX, 9);
            EXPECT_GE(spareY, 0);
            EXPECT_LT(spareY, 17);
            // Left and top margins take the smaller half of the spare pixels: 7 spare columns give
            // a left margin of 3.
            EXPECT_EQ(plan.pictureLeft, spareX / 2);
            EXPECT_EQ(plan.pictureTop, spareY / 2);
            // A bigger scale would not fit.
            const int next = plan.scale + 1;
            // The chosen scale is the largest that fits the columns and all rows but the last: at
            // 80 columns, 80*9=720 pixels, so scale 2 (1280 wide) is out.
            EXPECT_TRUE(plan.scale == kMaxPixelScale || 640 * next > cols * 9 || 400 * next > (rows - 1) * 17);
            // The terminal's image limit holds whatever the scale.
            const TerminalGeometry limited{cols, rows, 9, 17, 1000, 700};
            const FitPlan small = planFit(FitMode::Pixels, limited, PixelProtocol::Sixel);
            if (small.look == Look::Pixels) {
                EXPECT_LE(small.canvasWidth, 1000);
                EXPECT_LE(small.canvasHeight, 700);
            }
        }
    }
}

// Each refusal sets pixelsRefused and gives a reason; the test only checks that the expected words
// appear in it.
TEST(FitPlan, PixelsRefusedAreSaidWithTheReason) {
    const struct {
        TerminalGeometry terminal;
        PixelProtocol protocol;
        const char* reason;
    } refused[] = {
        {{80, 24, 0, 0}, PixelProtocol::None, "no pixel protocol"},
        {{80, 24, 0, 0}, PixelProtocol::Kitty, "did not tell its cells' size"},
        {{80, 24, 6, 12}, PixelProtocol::Kitty, "smaller than 640x400"},
        {{200, 80, 8, 16, 400, 400}, PixelProtocol::Sixel, "takes no image that large"},
    };
    for (const auto& k : refused) {
        const FitPlan plan = planFit(FitMode::Pixels, k.terminal, k.protocol);
        EXPECT_TRUE(plan.pixelsRefused) << k.reason;
        EXPECT_NE(std::string(plan.refusal).find(k.reason), std::string::npos) << plan.refusal;
    }
    // With FitMode::Auto and no pixel protocol, a plan without pixels does not count as a refusal.
    EXPECT_FALSE(planFit(FitMode::Auto, {80, 24, 0, 0}, PixelProtocol::None).pixelsRefused);
    // 100x40 cells of 8x16 give 800x640 pixels, room for 640x400, so nothing is refused.
    EXPECT_FALSE(planFit(FitMode::Pixels, {100, 40, 8, 16}, PixelProtocol::Kitty).pixelsRefused);
}

TEST(FitMode, WordsRoundTripAndOthersAreRefused) {
    // Each mode's name must parse back to that same mode.
    for (FitMode m : {FitMode::Auto, FitMode::Cells, FitMode::Wide, FitMode::Blocks, FitMode::Pixels}) {
        FitMode back = FitMode::Auto;
        ASSERT_TRUE(parseFitMode(fitModeName(m), back));
        EXPECT_EQ(back, m);
    }
    for (ColourMode m :
         {ColourMode::Auto, ColourMode::Ansi16, ColourMode::Ansi256, ColourMode::TrueColour, ColourMode::Vga}) {
        ColourMode back = ColourMode::Auto;
        ASSERT_TRUE(parseColourMode(colourModeName(m), back));
        EXPECT_EQ(back, m);
    }
    // A failed parse must leave the output as it was, so the start values Cells and Vga are
    // checked after the refusals.
    FitMode fit = FitMode::Cells;
    // Names are matched exactly, so a capitalised name is refused.
    EXPECT_FALSE(parseFitMode("Blocks", fit));
    EXPECT_FALSE(parseFitMode("", fit));
    ColourMode colours = ColourMode::Vga;
    EXPECT_FALSE(parseColourMode("24bit", colours));
    EXPECT_EQ(fit, FitMode::Cells);
    EXPECT_EQ(colours, ColourMode::Vga);
}

}  // namespace
