#include "platform/terminal/fit/FitPlan.h"

#include "platform/raster/CellRaster.h"

namespace {

constexpr int kShowCols = 80;
constexpr int kShowRows = 50;

FitPlan cellsPlan(const TerminalGeometry& t) {
    FitPlan plan;
    plan.look = FitPlan::Look::Cells;
    plan.width = kShowCols;
    plan.height = kShowRows;
    plan.originRow = (t.rows - kShowRows) / 2;
    plan.originCol = (t.cols - kShowCols) / 2;
    return plan;
}

FitPlan blocksPlan(const TerminalGeometry& t) {
    FitPlan plan;
    plan.look = FitPlan::Look::Blocks;
    fitFourByThree(t.cols, t.rows, t.cellWidth, t.cellHeight, plan.width, plan.height);
    plan.originRow = (t.rows - plan.height) / 2;
    plan.originCol = (t.cols - plan.width) / 2;
    return plan;
}

// False when the picture cannot be shown once, pixel for pixel, on the rows above the last.
bool pixelsPlan(const TerminalGeometry& t, FitPlan& plan) {
    if (t.cellWidth <= 0 || t.cellHeight <= 0 || t.rows < 2) return false;
    const int usableRows = t.rows - 1;
    int scale = (t.cols * t.cellWidth) / kRasterWidth;
    const int tall = (usableRows * t.cellHeight) / kRasterHeight;
    if (tall < scale) scale = tall;
    if (scale > kMaxPixelScale) scale = kMaxPixelScale;
    if (scale < 1) return false;
    plan.look = FitPlan::Look::Pixels;
    plan.scale = scale;
    plan.width = (kRasterWidth * scale + t.cellWidth - 1) / t.cellWidth;
    plan.height = (kRasterHeight * scale + t.cellHeight - 1) / t.cellHeight;
    plan.canvasWidth = plan.width * t.cellWidth;
    plan.canvasHeight = plan.height * t.cellHeight;
    plan.pictureLeft = (plan.canvasWidth - kRasterWidth * scale) / 2;
    plan.pictureTop = (plan.canvasHeight - kRasterHeight * scale) / 2;
    plan.originRow = (usableRows - plan.height) / 2;
    plan.originCol = (t.cols - plan.width) / 2;
    return true;
}

bool cellsFit(const TerminalGeometry& t) {
    return t.cols >= kShowCols && t.rows >= kShowRows;
}

bool blocksFit(const TerminalGeometry& t) {
    return t.cols >= kBlocksMinCols && t.rows >= kBlocksMinRows;
}

}  // namespace

void fitFourByThree(int cols, int rows, int cellWidth, int cellHeight, int& width, int& height) {
    // Cell aspect as height over width in pixels; 1:2 is what most terminal fonts have.
    const long cw = cellWidth > 0 && cellHeight > 0 ? cellWidth : 1;
    const long ch = cellWidth > 0 && cellHeight > 0 ? cellHeight : 2;
    // width * cw : height * ch = 4 : 3
    long w = (static_cast<long>(rows) * ch * 4) / (3 * cw);
    if (w > cols) w = cols;
    long h = (w * cw * 3 + 2 * ch) / (4 * ch);
    if (h > rows) h = rows;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

FitPlan planFit(FitMode mode, const TerminalGeometry& t, PixelProtocol protocol) {
    FitPlan plan;
    switch (mode) {
        case FitMode::Cells:
            if (cellsFit(t)) return cellsPlan(t);
            break;
        case FitMode::Blocks:
            if (blocksFit(t)) return blocksPlan(t);
            break;
        case FitMode::Pixels:
            if (protocol != PixelProtocol::None && pixelsPlan(t, plan)) return plan;
            plan = blocksFit(t) ? blocksPlan(t) : FitPlan{};
            plan.pixelsRefused = true;
            return plan;
        case FitMode::Auto:
            if (protocol != PixelProtocol::None && pixelsPlan(t, plan)) return plan;
            if (cellsFit(t)) return cellsPlan(t);
            if (blocksFit(t)) return blocksPlan(t);
            break;
    }
    return FitPlan{};
}
