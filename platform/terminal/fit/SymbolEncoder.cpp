/*
 * Turns a grid of symbol cells into terminal bytes by comparing each cell with shown_, the copy of
 * what was last sent, and writing only the cells that differ. It tracks the cursor position and
 * the current colours (the pen), so moves and SGR codes are sent only when needed. A repaint
 * happens when the state is invalid or the grid size changed: it erases the screen and blanks the
 * margins. The overlay's covered cells are never written by the grid. Top-row columns the overlay
 * gives up are repainted by setting their shown_ entries to a code point that never matches, so
 * the diff loop resends them. A frame that writes nothing is rolled back to no bytes at all.
 */
#include "platform/terminal/fit/SymbolEncoder.h"

#include "cells/CursorMove.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};

// Encodes by range with 1 to 4 bytes. For example, U+2588 becomes 0xE2 0x96 0x88.
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        // Control bytes never reach the terminal.
        out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Both colour changes go into one SGR sequence, joined by ';'. The background is then always
// recorded as known.
void SymbolEncoder::setPen(const SymbolCell& cell, std::string& out) {
    // A blank shows only its background: the foreground stays whatever the pen holds.
    const bool setFg = cell.codePoint != ' ' && (!pen_.fgKnown || pen_.fg != cell.fg);
    const bool setBg = !pen_.bgKnown || pen_.bg != cell.bg;
    if (!setFg && !setBg) return;
    out += "\x1b[";
    if (setFg) appendSgrColour(out, cell.fg, false, depth);
    if (setFg && setBg) out += ';';
    if (setBg) appendSgrColour(out, cell.bg, true, depth);
    out += 'm';
    if (setFg) {
        pen_.fg = cell.fg;
        pen_.fgKnown = true;
    }
    pen_.bg = cell.bg;
    pen_.bgKnown = true;
}

void SymbolEncoder::setOverlay(const std::string& bytes, int columns, const std::vector<bool>& covered) {
    if (bytes == overlay_) return;
    covered_ = covered;
    // With no covered map given, one is built that marks only the first columns of the top row.
    if (covered_.empty() && columns > 0 && terminalCols > 0 && terminalLines > 0) {
        covered_.assign(static_cast<size_t>(terminalCols) * static_cast<size_t>(terminalLines), false);
        for (int c = 0; c < columns && c < terminalCols; ++c) covered_[static_cast<size_t>(c)] = true;
    }
    // When the overlay shrinks, the columns it gave up join the range that still needs repainting.
    // For example, going from 30 columns to 12 with nothing pending gives the range 12 to 30. A
    // pending range that already starts lower keeps its start.
    if (columns < overlayColumns_) {
        uncoveredFrom_ = uncoveredTo_ > uncoveredFrom_ && uncoveredFrom_ < columns ? uncoveredFrom_ : columns;
        if (overlayColumns_ > uncoveredTo_) uncoveredTo_ = overlayColumns_;
    }
    overlay_ = bytes;
    overlayColumns_ = columns;
    overlayChanged_ = true;
}

void SymbolEncoder::encode(const std::vector<SymbolCell>& cells, std::string& out) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Too few cells means nothing at all is written.
    if (cells.size() < count) return;
    const size_t start = out.size();
    if (synchronizedOutput) out += "\x1b[?2026h";
    const size_t body = out.size();
    const bool repaint = !valid || shown_.size() != count;
    if (repaint) {
        out += "\x1b[0m";
        pen_ = Pen{};
        SymbolCell black;
        black.bg = kBlack;
        setPen(black, out);
        // Erased in black, and written over too for terminals that erase in their own colours.
        out += "\x1b[2J";
        const std::string blanks(static_cast<size_t>(terminalCols > 0 ? terminalCols : 0), ' ');
        for (int row = 0; row < terminalLines; ++row) {
            const bool inside = row >= originRow && row < originRow + height;
            if (!inside) {
                appendCursorMove(out, -1, -1, row, 0);
                out += blanks;
                continue;
            }
            if (originCol > 0) {
                appendCursorMove(out, -1, -1, row, 0);
                out.append(static_cast<size_t>(originCol), ' ');
            }
            const int right = originCol + width;
            if (right < terminalCols) {
                appendCursorMove(out, -1, -1, row, right);
                out.append(static_cast<size_t>(terminalCols - right), ' ');
            }
        }
        // After a repaint the cursor position is unknown. The pending uncovered range is dropped,
        // because the whole screen is sent again anyway.
        cursorRow_ = -1;
        cursorCol_ = -1;
        shown_.assign(count, SymbolCell{});
        uncoveredFrom_ = uncoveredTo_ = 0;
    }
    if (uncoveredTo_ > uncoveredFrom_) {
        // What the overlay left: grid cells are sent again, margin cells blanked in black.
        for (int col = uncoveredFrom_; col < uncoveredTo_ && col < terminalCols; ++col) {
            // Only when the grid starts at the top row do these columns belong to the grid.
            // Marking them stale in shown_ makes the loop below resend them.
            if (originRow == 0 && col >= originCol && col < originCol + width) {
                shown_[static_cast<size_t>(col - originCol)].codePoint = 0xFFFFFFFF;
                continue;
            }
            appendCursorMove(out, cursorRow_, cursorCol_, 0, col);
            SymbolCell black;
            black.bg = kBlack;
            setPen(black, out);
            out += ' ';
            cursorRow_ = 0;
            // Set to -1 after the last column, where the cursor position is not reliable.
            cursorCol_ = col + 1 < terminalCols ? col + 1 : -1;
        }
        uncoveredFrom_ = uncoveredTo_ = 0;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (!repaint && cells[i] == shown_[i]) continue;
            const int row = originRow + y;
            const int col = originCol + x;
            const size_t at = static_cast<size_t>(row) * static_cast<size_t>(terminalCols) + static_cast<size_t>(col);
            // Under the overlay: left as it was, and sent once the overlay goes.
            if (!overlay_.empty() && at < covered_.size() && covered_[at]) continue;
            if (cursorRow_ != row || cursorCol_ != col) {
                appendCursorMove(out, cursorRow_, cursorCol_, row, col);
                cursorRow_ = row;
            }
            setPen(cells[i], out);
            appendUtf8(out, cells[i].codePoint);
            shown_[i] = cells[i];
            // Writing the last column leaves the cursor where terminals disagree.
            cursorCol_ = col + 1 < terminalCols ? col + 1 : -1;
        }
    }
    // The overlay is written again after any grid output or when it changed. Its bytes move the
    // cursor and set colours of their own, so both are forgotten afterwards.
    if (!overlay_.empty() && (out.size() > body || overlayChanged_)) {
        out += overlay_;
        cursorRow_ = -1;
        cursorCol_ = -1;
        pen_ = Pen{};
    }
    overlayChanged_ = false;
    valid = true;
    // If the frame produced nothing, the opening synchronized-output sequence is removed too.
    if (out.size() == body)
        out.resize(start);
    else if (synchronizedOutput)
        out += "\x1b[?2026l";
}
