// What each window size is shown over telnet: the terminal port's looks (wide cells, cells,
// symbols, a notice; never pixels), with the symbols' grid taken from a short list so that
// windows of many sizes share a few fits, never larger than the window and never much smaller
// than the largest 4:3 picture it holds.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/serve/ViewerLook.h"

namespace {

TEST(ViewerLook, EachWindowGetsItsLookAndPlace) {
    struct Case {
        int cols;
        int rows;
        FitPlan::Look look;
        int width;
        int height;
        int originRow;
        int originCol;
    };
    const Case cases[] = {
        // The common terminal keeps its whole 4:3 grid.
        {80, 24, FitPlan::Look::Blocks, 64, 24, 0, 8},
        {81, 25, FitPlan::Look::Blocks, 64, 24, 0, 8},
        // Between two grids of the list: the smaller, centred.
        {120, 40, FitPlan::Look::Blocks, 106, 40, 0, 7},
        {132, 43, FitPlan::Look::Blocks, 106, 40, 1, 13},
        // Narrow windows are held by their width.
        {60, 40, FitPlan::Look::Blocks, 53, 20, 10, 3},
        {20, 6, FitPlan::Look::Blocks, 16, 6, 0, 2},
        {79, 60, FitPlan::Look::Blocks, 74, 28, 16, 2},
        {80, 50, FitPlan::Look::Cells, 80, 50, 0, 0},
        {80, 60, FitPlan::Look::Cells, 80, 50, 5, 0},
        // Large windows that are not wide enough for the wide cells get large grids.
        {159, 60, FitPlan::Look::Blocks, 149, 56, 2, 5},
        {300, 90, FitPlan::Look::Blocks, 213, 80, 5, 43},
        {160, 50, FitPlan::Look::Wide, 160, 50, 0, 0},
        {200, 60, FitPlan::Look::Wide, 160, 50, 5, 20},
        {19, 30, FitPlan::Look::Notice, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const FitPlan plan = planForViewer(ViewerLook{c.cols, c.rows});
        EXPECT_EQ(plan.look, c.look) << c.cols << "x" << c.rows;
        if (c.look == FitPlan::Look::Notice) continue;
        EXPECT_EQ(std::make_pair(plan.width, plan.height), std::make_pair(c.width, c.height))
            << c.cols << "x" << c.rows;
        EXPECT_EQ(std::make_pair(plan.originRow, plan.originCol), std::make_pair(c.originRow, c.originCol))
            << c.cols << "x" << c.rows;
    }
}

TEST(ViewerLook, EveryWindowSizeSharesAFewGrids) {
    std::set<std::pair<int, int>> grids;
    for (int cols = 1; cols <= 400; ++cols)
        for (int rows = 1; rows <= 200; ++rows) {
            const FitPlan plan = planForViewer(ViewerLook{cols, rows});
            if (plan.look != FitPlan::Look::Blocks) continue;
            grids.insert({plan.width, plan.height});
            // Inside the window, and at least four fifths of the largest 4:3 picture it holds.
            int width = 0;
            int height = 0;
            fitFourByThree(cols, rows, 0, 0, width, height);
            ASSERT_LE(plan.width, cols);
            ASSERT_LE(plan.height, rows);
            ASSERT_GE(plan.width * 5, width * 4) << cols << "x" << rows;
            ASSERT_GE(plan.originRow, 0);
            ASSERT_GE(plan.originCol, 0);
        }
    EXPECT_LE(grids.size(), 23U);
}

}  // namespace
