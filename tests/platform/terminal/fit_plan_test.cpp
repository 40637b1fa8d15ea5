// Where the picture goes for each --fit choice, terminal size, cell size and pixel protocol.
#include "platform/terminal/fit/FitPlan.h"

#include <gtest/gtest.h>

namespace {

using Look = FitPlan::Look;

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
    int scale;
};

const PlanCase kPlans[] = {
    {"auto at 80x50 without pixels: the cells", FitMode::Auto, {80, 50, 0, 0}, PixelProtocol::None, Look::Cells, 0, 0,
     80, 50, 0},
    {"auto centres the cells", FitMode::Auto, {200, 60, 0, 0}, PixelProtocol::None, Look::Cells, 5, 60, 80, 50, 0},
    {"auto at 80x24: symbols, 4:3 with 1:2 cells", FitMode::Auto, {80, 24, 0, 0}, PixelProtocol::None, Look::Blocks,
     0, 8, 64, 24, 0},
    {"auto at 20x6: the smallest picture", FitMode::Auto, {20, 6, 0, 0}, PixelProtocol::None, Look::Blocks, 0, 2, 16,
     6, 0},
    {"auto below 20x6: the notice", FitMode::Auto, {20, 5, 0, 0}, PixelProtocol::None, Look::Notice, 0, 0, 0, 0, 0},
    {"square cells make the picture narrower", FitMode::Blocks, {80, 24, 10, 10}, PixelProtocol::None, Look::Blocks, 0,
     24, 32, 24, 0},
    {"8x16 cells are 1:2", FitMode::Blocks, {300, 90, 8, 16}, PixelProtocol::None, Look::Blocks, 0, 30, 240, 90, 0},
    {"a narrow terminal limits the width", FitMode::Blocks, {40, 90, 8, 16}, PixelProtocol::None, Look::Blocks, 37, 0,
     40, 15, 0},
    {"cells asked for below 80x50: the notice", FitMode::Cells, {80, 49, 8, 16}, PixelProtocol::Kitty, Look::Notice, 0,
     0, 0, 0, 0},
    {"cells asked for beside a pixel protocol", FitMode::Cells, {100, 50, 8, 16}, PixelProtocol::Kitty, Look::Cells, 0,
     10, 80, 50, 0},
    {"auto with kitty: pixels at scale 1", FitMode::Auto, {100, 40, 8, 16}, PixelProtocol::Kitty, Look::Pixels, 7, 10,
     80, 25, 1},
    {"auto with sixel: pixels at scale 2", FitMode::Auto, {170, 60, 8, 16}, PixelProtocol::Sixel, Look::Pixels, 4, 5,
     160, 50, 2},
    {"pixels in cells that do not divide the picture", FitMode::Pixels, {100, 50, 7, 15}, PixelProtocol::Sixel,
     Look::Pixels, 11, 4, 92, 27, 1},
    {"pixels too big for the terminal: symbols", FitMode::Auto, {70, 40, 8, 16}, PixelProtocol::Kitty, Look::Blocks, 7,
     0, 70, 26, 0},
    {"pixels without a pixel size: symbols", FitMode::Pixels, {80, 24, 0, 0}, PixelProtocol::Kitty, Look::Blocks, 0, 8,
     64, 24, 0},
};

TEST(FitPlan, PlacesThePicture) {
    for (const PlanCase& k : kPlans) {
        SCOPED_TRACE(k.name);
        const FitPlan plan = planFit(k.mode, k.terminal, k.protocol);
        EXPECT_EQ(plan.look, k.look);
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
    for (int rows = 26; rows < 120; rows += 7) {
        for (int cols = 80; cols < 400; cols += 37) {
            const TerminalGeometry t{cols, rows, 9, 17};
            const FitPlan plan = planFit(FitMode::Pixels, t, PixelProtocol::Sixel);
            if (plan.look != Look::Pixels) continue;
            SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
            EXPECT_LT(plan.originRow + plan.height, rows);
            EXPECT_EQ(plan.canvasWidth, plan.width * 9);
            EXPECT_EQ(plan.canvasHeight, plan.height * 17);
            // The picture fills its canvas but for less than a cell, split evenly.
            const int spareX = plan.canvasWidth - 640 * plan.scale;
            const int spareY = plan.canvasHeight - 400 * plan.scale;
            EXPECT_GE(spareX, 0);
            EXPECT_LT(spareX, 9);
            EXPECT_GE(spareY, 0);
            EXPECT_LT(spareY, 17);
            EXPECT_EQ(plan.pictureLeft, spareX / 2);
            EXPECT_EQ(plan.pictureTop, spareY / 2);
            // A bigger scale would not fit.
            const int next = plan.scale + 1;
            EXPECT_TRUE(plan.scale == kMaxPixelScale || 640 * next > cols * 9 || 400 * next > (rows - 1) * 17);
        }
    }
}

TEST(FitPlan, PixelsRefusedAreSaid) {
    EXPECT_TRUE(planFit(FitMode::Pixels, {80, 24, 0, 0}, PixelProtocol::None).pixelsRefused);
    EXPECT_FALSE(planFit(FitMode::Auto, {80, 24, 0, 0}, PixelProtocol::None).pixelsRefused);
    EXPECT_FALSE(planFit(FitMode::Pixels, {100, 40, 8, 16}, PixelProtocol::Kitty).pixelsRefused);
}

TEST(FitMode, WordsRoundTripAndOthersAreRefused) {
    for (FitMode m : {FitMode::Auto, FitMode::Cells, FitMode::Blocks, FitMode::Pixels}) {
        FitMode back = FitMode::Auto;
        ASSERT_TRUE(parseFitMode(fitModeName(m), back));
        EXPECT_EQ(back, m);
    }
    for (ColourMode m : {ColourMode::Auto, ColourMode::Ansi16, ColourMode::Ansi256, ColourMode::TrueColour, ColourMode::Vga}) {
        ColourMode back = ColourMode::Auto;
        ASSERT_TRUE(parseColourMode(colourModeName(m), back));
        EXPECT_EQ(back, m);
    }
    FitMode fit = FitMode::Cells;
    EXPECT_FALSE(parseFitMode("Blocks", fit));
    EXPECT_FALSE(parseFitMode("", fit));
    ColourMode colours = ColourMode::Vga;
    EXPECT_FALSE(parseColourMode("24bit", colours));
    EXPECT_EQ(fit, FitMode::Cells);
    EXPECT_EQ(colours, ColourMode::Vga);
}

}  // namespace
