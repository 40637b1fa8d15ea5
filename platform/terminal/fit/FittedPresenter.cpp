/*
 * Turns each 80x50 cell frame into terminal bytes for the planned look. fit() plans and configures
 * the cell encoder, the symbol encoder (which also paints the black margins for pixels) and the
 * pixel painter, and frame() routes each frame to the matching drawer. The text line and panel are
 * composed into lineBytes_ and a map of covered cells, and are resent only when changed or painted
 * over. invalidate() resets every encoder and the pacing state so the next frame goes out whole.
 * Pixel frames end with a status query, and later frames are skipped until takeInput sees the
 * answer or the deadline passes.
 */
#include "platform/terminal/fit/FittedPresenter.h"

#include <cstring>

#include "platform/raster/CellRaster.h"
#include "platform/terminal/fit/SizeNotice.h"

namespace {

// Cells in one frame: the length sameAsDrawn compares and remember copies.
constexpr size_t kCells = static_cast<size_t>(FrameEncoder::kColumns) * FrameEncoder::kScreenRows;

}  // namespace

FittedPresenter::FittedPresenter() : encoder_(ColourDepth::Ansi16, CellLayout::Full) {}

void FittedPresenter::setFont(const VgaFont* font) {
    font_ = font;
    // The raster the blocks and pixel looks draw the cells into, sized once a font is given.
    if (font_ != nullptr) raster_.assign(static_cast<size_t>(kRasterWidth) * kRasterHeight, 0);
}

void FittedPresenter::fit(const FitTarget& target) {
    target_ = target;
    const TerminalGeometry& t = target.geometry;
    // Without the font only the cells can be shown.
    plan_ = planFit(font_ != nullptr ? target.fit : FitMode::Cells, t, target.protocol);
    const bool wide = plan_.look == FitPlan::Look::Wide;
    const bool cells = plan_.look == FitPlan::Look::Cells || wide;
    // Double-width lines count their columns in double-width cells.
    const bool halved = wide && target.doubleWidthLines;
    encoder_.depth = target.depth;
    encoder_.layout = CellLayout::Full;
    encoder_.wide = !wide ? WideCells::None : halved ? WideCells::DoubleWidthLines : WideCells::Doubled;
    encoder_.originRow = cells ? plan_.originRow : 0;
    // With double-width lines each terminal cell holds two columns, so column and width are
    // halved: origin 40 of 160 becomes 20 of 80.
    encoder_.originCol = !cells ? 0 : halved ? plan_.originCol / 2 : plan_.originCol;
    encoder_.terminalCols = halved ? t.cols / 2 : t.cols;
    encoder_.terminalLines = t.rows;
    encoder_.synchronizedOutput = target.synchronizedOutput;
    // Blocks draw the grid; pixels use an empty grid to paint the whole terminal black.
    const bool blocks = plan_.look == FitPlan::Look::Blocks;
    symbolEncoder_.depth = target.depth;
    // Width 0 outside blocks: for pixels the encoder paints only the black margins around an empty
    // grid.
    symbolEncoder_.width = blocks ? plan_.width : 0;
    symbolEncoder_.height = blocks ? plan_.height : 0;
    symbolEncoder_.originRow = plan_.originRow;
    symbolEncoder_.originCol = plan_.originCol;
    symbolEncoder_.terminalCols = t.cols;
    symbolEncoder_.terminalLines = t.rows;
    symbolEncoder_.synchronizedOutput = target.synchronizedOutput;
    if (blocks)
        symbols_.configure(plan_.width, plan_.height, target.depth, target.protocol == PixelProtocol::Kitty,
                           target.halvesOnly);
    if (plan_.look == FitPlan::Look::Pixels) {
        pixels_.configure(plan_, target.protocol, t.cellWidth, t.cellHeight);
        pixels_.synchronizedOutput = target.synchronizedOutput;
    }
    // The old line bytes are dropped so the recomposed line differs, sets lineChanged_, and goes
    // out with the first frame of the new fit.
    invalidate();
    lineBytes_.clear();
    lineColumns_ = 0;
    // Clears the blocks overlay left by the old size before composeLine sets the new one.
    symbolEncoder_.setOverlay(std::string(), 0);
    composeLine();
}

bool FittedPresenter::textLineShown() const {
    return plan_.look == FitPlan::Look::Blocks || plan_.look == FitPlan::Look::Pixels ||
           plan_.look == FitPlan::Look::Notice;
}

void FittedPresenter::setTextLine(const std::string& text, bool fullRow) {
    // Same text and padding: nothing is recomposed, so nothing is resent.
    if (text == lineText_ && fullRow == lineFullRow_) return;
    lineText_ = text;
    lineFullRow_ = fullRow;
    composeLine();
}

void FittedPresenter::setTextPanel(const std::vector<std::string>& lines) {
    if (lines == panel_) return;
    // What the panel covered (or will) is painted again whole.
    panel_ = lines;
    invalidate();
    composeLine();
}

void FittedPresenter::composeLine() {
    const int cols = target_.geometry.cols;
    std::string visible;
    for (char ch : lineText_) visible += ch >= 0x20 && ch < 0x7F ? ch : '?';
    int columns = static_cast<int>(visible.size());
    // Padded to 80 when fullRow, then clipped to the terminal: "paused" is 6 columns, or 80 with
    // fullRow, or 60 on a 60-column terminal.
    if (lineFullRow_ && columns < FrameEncoder::kColumns) columns = FrameEncoder::kColumns;
    if (columns > cols) columns = cols;
    visible.resize(static_cast<size_t>(columns), ' ');
    std::string bytes;
    if (columns > 0) {
        bytes = "\x1b[1;1H\x1b[0;";
        appendSgrColour(bytes, vgaRgb(15), false, target_.depth);
        bytes += ';';
        appendSgrColour(bytes, vgaRgb(1), true, target_.depth);
        bytes += 'm';
        bytes += visible;
        bytes += "\x1b[0m";
    }
    std::vector<bool> covered;
    const int lines = target_.geometry.rows;
    // One flag per terminal cell, so the symbol encoder leaves the line's cells alone.
    if (cols > 0 && lines > 0) {
        covered.assign(static_cast<size_t>(cols) * static_cast<size_t>(lines), false);
        for (int c = 0; c < columns; ++c) covered[static_cast<size_t>(c)] = true;
    }
    if (!panel_.empty()) {
        // At most 72 wide, with 2 columns of margin on each side when narrower: 60 columns give
        // width 56 at column 2.
        const int width = cols - 4 < 72 ? cols - 4 : 72;
        const int left = (cols - width) / 2;
        std::string colours = "\x1b[0;";
        appendSgrColour(colours, vgaRgb(15), false, target_.depth);
        colours += ';';
        appendSgrColour(colours, vgaRgb(1), true, target_.depth);
        colours += 'm';
        const int rows = static_cast<int>(panel_.size());
        // r = -1 and r = rows are blank border rows; the border starts on the third row, the first
        // text line on the fourth.
        for (int r = -1; r <= rows && width > 0; ++r) {
            const int row = 3 + r;
            // Rows past the terminal's bottom are dropped.
            if (row >= target_.geometry.rows) break;
            std::string text = r >= 0 && r < rows ? "  " + panel_[static_cast<size_t>(r)] : std::string();
            for (char& ch : text)
                if (ch < 0x20 || ch >= 0x7F) ch = '?';
            text.resize(static_cast<size_t>(width), ' ');
            bytes += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(left + 1) + "H" + colours + text;
            for (int c = left; c < left + width; ++c)
                covered[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = true;
        }
        bytes += "\x1b[0m";
    }
    // Compared before lineColumns_ is updated, so it tells whether the line got narrower.
    const bool shrank = columns < lineColumns_;
    // Stays set until a frame writes the line out.
    lineChanged_ = lineChanged_ || bytes != lineBytes_;
    lineBytes_ = bytes;
    lineColumns_ = columns;
    // Only blocks take the bytes as an overlay; the other looks write lineBytes_ themselves.
    symbolEncoder_.setOverlay(plan_.look == FitPlan::Look::Blocks ? bytes : std::string(), columns, covered);
    // Pixels under a line that went away are sent again whole; kitty's picture is under the
    // line's cells and shows again once they lose their colour.
    if (shrank && plan_.look == FitPlan::Look::Pixels) {
        if (target_.protocol == PixelProtocol::Kitty)
            uncoverFrom_ = columns;
        else
            invalidate();
    }
    // A narrower line over the notice makes the notice be drawn again to clear the leftover
    // columns.
    if (shrank && plan_.look == FitPlan::Look::Notice) noticeShown_ = false;
}

void FittedPresenter::eraseToDefault(int firstRow, int rows, std::string& out) const {
    // Reset colours first, so ECH (CSI n X) clears the plan's width from its left column with the
    // default background.
    out += "\x1b[0m";
    for (int r = 0; r < rows; ++r)
        out += "\x1b[" + std::to_string(firstRow + r + 1) + ";" + std::to_string(plan_.originCol + 1) + "H\x1b[" +
               std::to_string(plan_.width) + "X";
}

void FittedPresenter::invalidate() {
    uncoverFrom_ = -1;
    encoder_.invalidate();
    symbolEncoder_.invalidate();
    drawnValid_ = false;
    awaitAnswer_ = false;
    noticeShown_ = false;
}

bool FittedPresenter::repaintWanted() const {
    switch (plan_.look) {
        case FitPlan::Look::Cells:
        case FitPlan::Look::Wide:
            return !encoder_.valid;
        case FitPlan::Look::Blocks:
        case FitPlan::Look::Pixels:
            return !symbolEncoder_.valid;
        case FitPlan::Look::Notice:
            return !noticeShown_;
    }
    return false;
}

std::string FittedPresenter::lookName() const {
    switch (plan_.look) {
        case FitPlan::Look::Cells:
            return "cells";
        case FitPlan::Look::Wide:
            return "wide";
        case FitPlan::Look::Blocks:
            return "blocks";
        case FitPlan::Look::Pixels:
            return target_.protocol == PixelProtocol::Kitty ? "kitty" : "sixel";
        case FitPlan::Look::Notice:
            break;
    }
    return "notice";
}

void FittedPresenter::takeInput(const char* data, size_t size) {
    // Input matters only while a pixel frame awaits its answer.
    if (!awaitAnswer_) return;
    answerTail_.append(data, size);
    if (answerTail_.find(kStatusAnswer) != std::string::npos) {
        awaitAnswer_ = false;
        ++delivered_;
    }
    // Only the end can hold the start of an answer cut in two.
    if (answerTail_.size() > 8) answerTail_.erase(0, answerTail_.size() - 8);
}

bool FittedPresenter::sameAsDrawn(const uint16_t* cells) const {
    return drawnValid_ && std::memcmp(drawn_.data(), cells, kCells * sizeof(uint16_t)) == 0;
}

void FittedPresenter::remember(const uint16_t* cells) {
    drawn_.assign(cells, cells + kCells);
    drawnValid_ = true;
}

void FittedPresenter::frame(const uint16_t* cells, uint64_t nowMs, std::string& out) {
    const size_t before = out.size();
    switch (plan_.look) {
        case FitPlan::Look::Notice:
            // The notice is drawn once per repaint; the line always follows a fresh notice.
            if (!noticeShown_) {
                encodeSizeNotice(target_.geometry.cols, target_.geometry.rows, target_.synchronizedOutput,
                                 target_.depth, out, target_.fit == FitMode::Cells, target_.fit == FitMode::Wide);
                lineChanged_ = true;
            }
            noticeShown_ = true;
            if (lineChanged_) out += lineBytes_;
            lineChanged_ = false;
            break;
        case FitPlan::Look::Cells:
        case FitPlan::Look::Wide:
            encoder_.encode(cells, out);
            break;
        case FitPlan::Look::Blocks:
            drawBlocks(cells, out);
            break;
        case FitPlan::Look::Pixels:
            drawPixels(cells, nowMs, out);
            break;
    }
    // Pixel frames are counted in drawPixels, once sent whole or answered.
    if (plan_.look != FitPlan::Look::Pixels) ++delivered_;
    lastFrameBytes_ = out.size() - before;
}

void FittedPresenter::drawBlocks(const uint16_t* cells, std::string& out) {
    const bool same = sameAsDrawn(cells);
    if (!same) {
        // Only a changed grid is rasterized and fitted to symbols; a repeated one reuses
        // symbols_.cells.
        rasterizeCells(cells, *font_, vgaArgbPalette(), raster_.data(), kRasterWidth, 1);
        symbols_.draw(raster_.data(), kRasterWidth, kRasterHeight);
        remember(cells);
    }
    // Even the same grid: the text line over it may have changed.
    symbolEncoder_.encode(symbols_.cells, out);
}

void FittedPresenter::drawPixels(const uint16_t* cells, uint64_t nowMs, std::string& out) {
    if (!symbolEncoder_.valid) {
        // A repaint: the terminal all black (and kitty's images gone) before every tile is sent.
        if (target_.protocol == PixelProtocol::Kitty) out += PixelPainter::kittyDeleteAll();
        // With width 0 this paints the whole terminal black except the line.
        symbolEncoder_.encode(symbols_.cells, out);
        // Kitty's picture lies under cells with a colour of their own: those it covers get the
        // default background back.
        if (target_.protocol == PixelProtocol::Kitty) eraseToDefault(plan_.originRow, plan_.height, out);
        // Forgets what was drawn and stops waiting, so this frame is sent in full.
        pixels_.invalidate();
        drawnValid_ = false;
        awaitAnswer_ = false;
    }
    // A terminal still busy with the last frame is behind: this frame is skipped.
    const bool behind = awaitAnswer_ && nowMs < answerDeadline_;
    if (behind) {
        ++dropped_;
    } else if (awaitAnswer_) {
        // No answer in time: the frame was at least sent whole.
        awaitAnswer_ = false;
        ++delivered_;
    }
    // A repeated frame needs nothing sent, so it counts as delivered at once.
    if (!behind && sameAsDrawn(cells)) ++delivered_;
    if (behind || sameAsDrawn(cells)) {
        if (lineChanged_) out += lineBytes_;
        lineChanged_ = false;
        return;
    }
    if (uncoverFrom_ >= 0) {
        // The columns the line left, on the top row: default background inside the picture's
        // cells, black outside.
        const bool inside = plan_.originRow == 0;
        out += inside ? "\x1b[0m" : "\x1b[0;40m";
        // EL (CSI K) clears from the first uncovered column to the row's end.
        out += "\x1b[1;" + std::to_string(uncoverFrom_ + 1) + "H\x1b[K\x1b[0m";
        uncoverFrom_ = -1;
    }
    pixels_.encode(cells, *font_, out);
    remember(cells);
    // Sixel tiles sent over the line's row cover it: it is written again after them.
    if (pixels_.tilesSent > 0 || lineChanged_) out += lineBytes_;
    lineChanged_ = false;
    if (pixels_.tilesSent == 0) ++delivered_;
    // The query paces the next pixel frame; its answer arrives through takeInput.
    if (pixels_.tilesSent > 0) {
        out += kStatusQuery;
        awaitAnswer_ = true;
        answerDeadline_ = nowMs + kPixelsAnswerTimeoutMs;
        answerTail_.clear();
    }
}
