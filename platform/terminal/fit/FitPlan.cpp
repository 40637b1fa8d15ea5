/*
 * Chooses a look and a place for the show's picture on a terminal of given size. Each look has a
 * fit test and a plan builder. planFit either takes the look asked for or, for Auto, compares the
 * 4:3 picture areas of every look that fits. Every plan is centred by halving the leftover cells;
 * pixels also centre the picture inside its whole-cell canvas. A look that does not fit yields the
 * default Notice plan. Refused pixels fall back to blocks when those fit, and carry the reason.
 */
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
    // Centring: a 100x60 terminal puts the 80x50 picture at row 5, column 10; only called after
    // cellsFit, so the offsets are not negative.
    plan.originRow = (t.rows - kShowRows) / 2;
    plan.originCol = (t.cols - kShowCols) / 2;
    return plan;
}

FitPlan widePlan(const TerminalGeometry& t) {
    FitPlan plan;
    plan.look = FitPlan::Look::Wide;
    plan.width = kWideCols;
    plan.height = kWideRows;
    plan.originRow = (t.rows - kWideRows) / 2;
    plan.originCol = (t.cols - kWideCols) / 2;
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

// False (and why) when the picture cannot be shown once, pixel for pixel, on the rows above the last.
bool pixelsPlan(const TerminalGeometry& t, FitPlan& plan, const char*& why, int maxScale = kMaxPixelScale) {
    if (t.cellWidth <= 0 || t.cellHeight <= 0) {
        why = "the terminal did not tell its cells' size in pixels";
        return false;
    }
    if (t.rows < 2) {
        why = "the terminal has too few rows";
        return false;
    }
    // The last row is left out of the room.
    const int usableRows = t.rows - 1;
    const int roomWidth = t.cols * t.cellWidth;
    const int roomHeight = usableRows * t.cellHeight;
    // The largest whole scale on both axes, capped: with a 640x400 raster, a 1920x1080 room gives
    // 3 wide and 2 tall, so 2.
    int scale = roomWidth / kRasterWidth;
    const int tall = roomHeight / kRasterHeight;
    if (tall < scale) scale = tall;
    if (scale > maxScale) scale = maxScale;
    // The canvas (whole cells around the picture) must stay within the largest image the
    // terminal takes.
    const auto canvasFits = [&](int w, int h) {
        // Rounded up to whole cells: 1280 pixels in 9-pixel cells need 143 cells, 1287 pixels.
        const int cw = (w + t.cellWidth - 1) / t.cellWidth * t.cellWidth;
        const int ch = (h + t.cellHeight - 1) / t.cellHeight * t.cellHeight;
        return (t.maxImageWidth <= 0 || cw <= t.maxImageWidth) && (t.maxImageHeight <= 0 || ch <= t.maxImageHeight);
    };
    while (scale >= 1 && !canvasFits(kRasterWidth * scale, kRasterHeight * scale)) --scale;
    int pictureWidth = kRasterWidth * scale;
    int pictureHeight = kRasterHeight * scale;
    if (scale < 1) {
        // A few pixels short (kitty's first window is 639x396): the picture is shrunk to the
        // room there is, at 16:10, one source pixel per picture pixel (nearest neighbour).
        int w = roomWidth;
        if (t.maxImageWidth > 0 && w > t.maxImageWidth) w = t.maxImageWidth;
        int h = roomHeight;
        if (t.maxImageHeight > 0 && h > t.maxImageHeight) h = t.maxImageHeight;
        // Keeps the raster's shape by cutting the side that is too long: a 700x380 room at 640x400
        // gives 608x380.
        if (w * kRasterHeight > h * kRasterWidth) w = h * kRasterWidth / kRasterHeight;
        h = w * kRasterHeight / kRasterWidth;
        while (w > 0 && !canvasFits(w, h)) {
            --w;
            h = w * kRasterHeight / kRasterWidth;
        }
        // Below 80 percent of the raster's width (512 at 640) it is refused; the reason names the
        // image limit when that limit alone is under it.
        if (w * 100 < kRasterWidth * kMinShrinkPercent) {
            why = t.maxImageWidth > 0 && t.maxImageWidth < kRasterWidth * kMinShrinkPercent / 100
                      ? "the terminal takes no image that large"
                      : "the window is smaller than 640x400 pixels";
            return false;
        }
        scale = 0;
        pictureWidth = w;
        pictureHeight = h;
    }
    plan.look = FitPlan::Look::Pixels;
    plan.scale = scale;
    plan.pictureWidth = pictureWidth;
    plan.pictureHeight = pictureHeight;
    // The cells the picture covers, rounded up; the canvas is those cells in pixels.
    plan.width = (pictureWidth + t.cellWidth - 1) / t.cellWidth;
    plan.height = (pictureHeight + t.cellHeight - 1) / t.cellHeight;
    plan.canvasWidth = plan.width * t.cellWidth;
    plan.canvasHeight = plan.height * t.cellHeight;
    plan.pictureLeft = (plan.canvasWidth - pictureWidth) / 2;
    plan.pictureTop = (plan.canvasHeight - pictureHeight) / 2;
    // Centred in the rows above the last.
    plan.originRow = (usableRows - plan.height) / 2;
    plan.originCol = (t.cols - plan.width) / 2;
    return true;
}

// The largest scale whose picture stays within the pixels drawn at 50 frames/s.
int budgetScale() {
    int scale = 1;
    // With a 1280x800 budget and a 640x400 raster, scale 2 gives exactly 1,024,000 pixels and is
    // allowed; scale 3 is over, so 2 is returned.
    while (scale < kMaxPixelScale &&
           static_cast<long>(kRasterWidth) * kRasterHeight * (scale + 1) * (scale + 1) <= kPixelBudget)
        ++scale;
    return scale;
}

bool wideFit(const TerminalGeometry& t) {
    return t.cols >= kWideCols && t.rows >= kWideRows;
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
    // Height from width, rounded to nearest (2*ch is half the divisor): 133 columns of 8x16 give
    // 50 rows.
    long h = (w * cw * 3 + 2 * ch) / (4 * ch);
    if (h > rows) h = rows;
    // At least one cell each way, even for a tiny or empty terminal.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

long pictureArea(const FitPlan& plan, int cellWidth, int cellHeight) {
    const bool known = cellWidth > 0 && cellHeight > 0;
    // Unknown cells are taken as 8x16 pixels, the same 1:2.
    const long cw = known ? cellWidth : 8;
    const long ch = known ? cellHeight : 16;
    long w = plan.width * cw;
    long h = plan.height * ch;
    // Pixels compare the picture itself, not the cells around it.
    if (plan.look == FitPlan::Look::Pixels) {
        w = plan.pictureWidth;
        h = plan.pictureHeight;
    }
    // A notice scores 0, so it never beats a look that shows the picture.
    if (plan.look == FitPlan::Look::Notice) return 0;
    // Cuts to the largest 4:3 rectangle: width limited to 4/3 of height, then height to 3/4 of
    // width.
    if (w * 3 > h * 4) w = h * 4 / 3;
    return w * (w * 3 / 4 < h ? w * 3 / 4 : h);
}

FitPlan planFit(FitMode mode, const TerminalGeometry& t, PixelProtocol protocol) {
    FitPlan plan;
    const char* why = "";
    switch (mode) {
        case FitMode::Cells:
            if (cellsFit(t)) return cellsPlan(t);
            break;
        case FitMode::Wide:
            if (wideFit(t)) return widePlan(t);
            break;
        case FitMode::Blocks:
            if (blocksFit(t)) return blocksPlan(t);
            break;
        case FitMode::Pixels:
            if (protocol == PixelProtocol::None)
                why = "the terminal answered for no pixel protocol (kitty graphics, sixel)";
            else if (pixelsPlan(t, plan, why))
                return plan;
            // Refused pixels become blocks when those fit, else the notice, with the refusal
            // recorded either way.
            plan = blocksFit(t) ? blocksPlan(t) : FitPlan{};
            plan.pixelsRefused = true;
            plan.refusal = why;
            return plan;
        case FitMode::Auto: {
            // In the order preferred: the characters, then pixels, then symbols.
            FitPlan candidates[4];
            int n = 0;
            if (wideFit(t)) candidates[n++] = widePlan(t);
            if (cellsFit(t)) candidates[n++] = cellsPlan(t);
            FitPlan pixels;
            // Auto caps the pixel scale at what the frame budget allows.
            if (protocol != PixelProtocol::None && pixelsPlan(t, pixels, why, budgetScale())) candidates[n++] = pixels;
            if (blocksFit(t)) candidates[n++] = blocksPlan(t);
            // Nothing fits: the notice.
            if (n == 0) break;
            long areas[4] = {};
            long best = 0;
            for (int i = 0; i < n; ++i) {
                areas[i] = pictureArea(candidates[i], t.cellWidth, t.cellHeight);
                if (areas[i] > best) best = areas[i];
            }
            // Symbols only guess at the picture; the other looks show it as it is.
            for (int i = 0; i < n; ++i) {
                const bool exact = candidates[i].look != FitPlan::Look::Blocks;
                // The first exact look within 2/3 of the best wins: if blocks cover 1,000,000 and
                // cells 700,000, cells are taken.
                if (exact && static_cast<double>(areas[i]) >= kExactPreference * static_cast<double>(best))
                    return candidates[i];
            }
            // No exact look is close enough: the largest, in candidate order.
            for (int i = 0; i < n; ++i)
                if (areas[i] == best) return candidates[i];
            break;
        }
    }
    return FitPlan{};
}
