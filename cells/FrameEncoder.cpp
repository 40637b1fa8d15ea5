#include "cells/FrameEncoder.h"

#include <cstdlib>

#include "base/Decimal.h"
#include "cells/Cp437.h"
#include "cells/CursorMove.h"
#include "cells/VgaPalette.h"

namespace {

constexpr char kSyncBegin[] = "\x1b[?2026h";
constexpr char kSyncEnd[] = "\x1b[?2026l";
constexpr char kReset[] = "\x1b[0m";
constexpr char kErase[] = "\x1b[2J";
constexpr char kSpace[] = " ";
constexpr char kFullBlock[] = "\xE2\x96\x88";
constexpr char kUpperHalf[] = "\xE2\x96\x80";
constexpr char kLowerHalf[] = "\xE2\x96\x84";
constexpr char kDoubleWidthLine[] = "\x1b#6";

void appendNumber(std::string& out, int n) {
    char digits[kMaxDigits];
    out.append(digits, static_cast<size_t>(writeDecimal(n, digits)));
}

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int squaredDistance(Rgb a, Rgb b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The xterm index showing exactly rgb, or -1.
int exactXterm256(Rgb rgb) {
    const int index = nearestXterm256(rgb);
    const Rgb shown = xterm256Rgb(index);
    return shown.r == rgb.r && shown.g == rgb.g && shown.b == rgb.b ? index : -1;
}

}  // namespace

int nearestVgaColour(Rgb rgb) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int c = 0; c < 16; ++c) {
        const int d = squaredDistance(rgb, vgaRgb(c));
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

Rgb xterm256Rgb(int index) {
    if (index >= 232) {
        const auto level = static_cast<uint8_t>(8 + 10 * (index - 232));
        return Rgb{level, level, level};
    }
    const int i = index < 16 ? 0 : index - 16;
    return Rgb{static_cast<uint8_t>(kCubeLevels[i / 36]), static_cast<uint8_t>(kCubeLevels[(i / 6) % 6]),
               static_cast<uint8_t>(kCubeLevels[i % 6])};
}

int nearestXterm256(Rgb rgb) {
    // The distance splits by channel, so the nearest cube colour is the nearest level in each
    // channel (the lower one on a tie, as the lowest index wins), and the nearest grey is the
    // grey nearest the mean. Of the two, the cube wins a tie: its indexes come first.
    auto nearestLevel = [](int value) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(value - kCubeLevels[i]) < std::abs(value - kCubeLevels[best])) best = i;
        return best;
    };
    const int cube = 16 + 36 * nearestLevel(rgb.r) + 6 * nearestLevel(rgb.g) + nearestLevel(rgb.b);
    // Grey i is 8 + 10 i; sum of (c - L)^2 is smallest for the L nearest the mean, so compare
    // 3 L against the channels' sum to stay in whole numbers.
    const int sum = rgb.r + rgb.g + rgb.b;
    int grey = 0;
    for (int i = 1; i < 24; ++i)
        if (std::abs(sum - 3 * (8 + 10 * i)) < std::abs(sum - 3 * (8 + 10 * grey))) grey = i;
    const int greyIndex = 232 + grey;
    return squaredDistance(rgb, xterm256Rgb(greyIndex)) < squaredDistance(rgb, xterm256Rgb(cube)) ? greyIndex : cube;
}

void appendSgrColour(std::string& out, Rgb rgb, bool background, ColourDepth depth) {
    if (depth == ColourDepth::Ansi16) {
        const int ansi = vgaToAnsi(nearestVgaColour(rgb));
        const int base = (ansi & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
        appendNumber(out, base + (ansi & 7));
        return;
    }
    const int index = depth == ColourDepth::Ansi256 ? nearestXterm256(rgb) : exactXterm256(rgb);
    if (index >= 0) {
        out += background ? "48;5;" : "38;5;";
        appendNumber(out, index);
        return;
    }
    out += background ? "48;2;" : "38;2;";
    appendNumber(out, rgb.r);
    out += ';';
    appendNumber(out, rgb.g);
    out += ';';
    appendNumber(out, rgb.b);
}

FrameEncoder::FrameEncoder(ColourDepth depth_, CellLayout layout_) : depth(depth_), layout(layout_) {
    for (CellLook& look : shown) look = CellLook{CellLook::kSolid, 0, 0};
}

void FrameEncoder::invalidate() {
    valid = false;
}

void FrameEncoder::encode(const uint16_t* cells, std::string& out) {
    const int rows = terminalRows();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            CellLook& look = next_[r * kColumns + c];
            if (layout == CellLayout::Compact)
                look = lookOfPair(cells[2 * r * kColumns + c], cells[(2 * r + 1) * kColumns + c]);
            else
                look = lookOfCell(cells[r * kColumns + c]);
        }
    }

    const size_t start = out.size();
    if (synchronizedOutput) out += kSyncBegin;
    const size_t body = out.size();
    const bool repaint = !valid;
    if (repaint) {
        // Erased with black as the pen's background: terminals that erase in the current
        // colours (most) show no flash of their own background before the margins are painted.
        out += kReset;
        pen_ = Pen{};
        appendSgr(out, pen_, -1, 0);
        out += kErase;
        if (wide == WideCells::DoubleWidthLines) {
            // Erasing makes lines single width again on some terminals: set them afterwards.
            const int lines = terminalLines > 0 ? terminalLines : originRow + rows;
            for (int row = 0; row < lines; ++row) {
                appendCursorMove(out, -1, -1, row, 0);
                out += kDoubleWidthLine;
            }
        }
        cursorRow_ = -1;
        cursorCol_ = -1;
        paintMargins(out);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int i = r * kColumns + c;
            if (!repaint && next_[i] == shown[i]) continue;
            moveTo(r, c, out);
            // How many cells right after this one will be written with the same look.
            int same = 0;
            for (int j = i + 1; j < (r + 1) * kColumns && same < 2; ++j, ++same)
                if (next_[j] != next_[i] || (!repaint && next_[j] == shown[j])) break;
            if (wide == WideCells::Doubled)
                emitDoubled(next_[i], pen_, out);
            else
                emitLook(next_[i], pen_, out, same);
            shown[i] = next_[i];
            const int col = originCol + span() * (c + 1);
            cursorCol_ = col < terminalCols ? col : -1;
        }
    }
    valid = true;

    if (out.size() == body)
        out.resize(start);
    else if (synchronizedOutput)
        out += kSyncEnd;
}

void FrameEncoder::paintMargins(std::string& out) {
    const int top = originRow;
    const int bottom = originRow + terminalRows();
    const int left = originCol;
    const int right = originCol + span() * kColumns;
    const auto blanks = [&](int row, int from, int to) {
        if (to <= from) return;
        appendCursorMove(out, -1, -1, row, from);
        out.append(static_cast<size_t>(to - from), ' ');
    };
    const int lines = terminalLines > 0 ? terminalLines : bottom;
    for (int row = 0; row < lines; ++row) {
        if (row < top || row >= bottom) {
            blanks(row, 0, terminalCols);
        } else {
            blanks(row, 0, left);
            blanks(row, right, terminalCols);
        }
    }
    cursorRow_ = -1;
    cursorCol_ = -1;
}

void FrameEncoder::moveTo(int row, int col, std::string& out) {
    const int toRow = originRow + row;
    const int toCol = originCol + span() * col;
    if (cursorRow_ == toRow && cursorCol_ == toCol) return;

    const int moveLength = cursorMoveLength(cursorRow_, cursorCol_, toRow, toCol);
    const int gap = toCol - cursorCol_;
    if (cursorRow_ == toRow && cursorCol_ >= originCol && gap > 0 && gap <= kMaxGapRewrite * span()) {
        // The cells in between are unchanged; writing them again can be cheaper than a jump.
        scratch_.clear();
        Pen pen = pen_;
        for (int c = (cursorCol_ - originCol) / span(); c < col; ++c) {
            if (wide == WideCells::Doubled)
                emitDoubled(shown[row * kColumns + c], pen, scratch_);
            else
                emitLook(shown[row * kColumns + c], pen, scratch_, 0);
        }
        if (static_cast<int>(scratch_.size()) <= moveLength) {
            out += scratch_;
            pen_ = pen;
            cursorCol_ = toCol;
            return;
        }
    }
    appendCursorMove(out, cursorRow_, cursorCol_, toRow, toCol);
    cursorRow_ = toRow;
    cursorCol_ = toCol;
}

void FrameEncoder::emitLook(const CellLook& look, Pen& pen, std::string& out, int sameAfter) const {
    if (look.glyph == CellLook::kSolid) {
        // A patch is a blank on the background or a full block in the foreground: whichever
        // the pen already holds, unless a run follows, for which one colour change and 1-byte
        // blanks beat 3-byte blocks.
        if (pen.bg != look.bg && pen.fg == look.fg && sameAfter < 2) {
            out += kFullBlock;
        } else {
            appendSgr(out, pen, -1, look.bg);
            out += kSpace;
        }
        return;
    }
    if (look.glyph == CellLook::kUpperHalf) {
        // The lower-half block with the colours swapped shows the same; take the one that
        // needs fewer colour changes.
        const int upperChanges = (pen.fg != look.fg) + (pen.bg != look.bg);
        const int lowerChanges = (pen.fg != look.bg) + (pen.bg != look.fg);
        if (lowerChanges < upperChanges) {
            appendSgr(out, pen, look.bg, look.fg);
            out += kLowerHalf;
        } else {
            appendSgr(out, pen, look.fg, look.bg);
            out += kUpperHalf;
        }
        return;
    }
    appendSgr(out, pen, look.fg, look.bg);
    const Utf8Glyph& g = cp437Utf8(static_cast<uint8_t>(look.glyph));
    out.append(g.bytes, g.length);
}

void FrameEncoder::emitDoubled(const CellLook& look, Pen& pen, std::string& out) const {
    const uint16_t g = look.glyph;
    if (g == CellLook::kSolid || g == CellLook::kUpperHalf) {
        emitLook(look, pen, out, 1);
        emitLook(look, pen, out, 0);
        return;
    }
    // The left and right half blocks cover one of the two columns whole.
    if (g == 0xDD || g == 0xDE) {
        const CellLook left{CellLook::kSolid, g == 0xDD ? look.fg : look.bg, g == 0xDD ? look.fg : look.bg};
        const CellLook right{CellLook::kSolid, g == 0xDD ? look.bg : look.fg, g == 0xDD ? look.bg : look.fg};
        emitLook(left, pen, out, 0);
        emitLook(right, pen, out, 0);
        return;
    }
    appendSgr(out, pen, look.fg, look.bg);
    const Utf8Glyph& glyph = cp437Utf8(static_cast<uint8_t>(g));
    out.append(glyph.bytes, glyph.length);
    uint8_t second = ' ';
    switch (g) {
        // Shades, half blocks and horizontal lines: the same again.
        case 0xB0:
        case 0xB1:
        case 0xB2:
        case 0xDC:
        case 0xDF:
        case 0xC4:
        case 0xCD:
            second = static_cast<uint8_t>(g);
            break;
        // Box corners and joints with a single line going right: the line carries on.
        case 0xC0:
        case 0xC1:
        case 0xC2:
        case 0xC3:
        case 0xC5:
        case 0xDA:
        case 0xD0:
        case 0xD2:
        case 0xD3:
        case 0xD6:
        case 0xD7:
            second = 0xC4;
            break;
        // ... and with a double line going right.
        case 0xC6:
        case 0xC8:
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCC:
        case 0xCE:
        case 0xD1:
        case 0xD4:
        case 0xD5:
        case 0xD8:
            second = 0xCD;
            break;
        default:
            break;
    }
    const Utf8Glyph& next = cp437Utf8(second);
    out.append(next.bytes, next.length);
}

void FrameEncoder::appendSgr(std::string& out, Pen& pen, int fg, int bg) const {
    const bool setFg = fg >= 0 && fg != pen.fg;
    const bool setBg = bg >= 0 && bg != pen.bg;
    if (!setFg && !setBg) return;
    out += "\x1b[";
    if (setFg) {
        appendColour(out, fg, false);
        pen.fg = fg;
    }
    if (setBg) {
        if (setFg) out += ';';
        appendColour(out, bg, true);
        pen.bg = bg;
    }
    out += 'm';
}

void FrameEncoder::appendColour(std::string& out, int colour, bool background) const {
    if (depth != ColourDepth::Ansi16) {
        appendSgrColour(out, vgaRgb(colour), background, depth);
        return;
    }
    const int ansi = vgaToAnsi(colour);
    const int base = (ansi & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
    appendNumber(out, base + (ansi & 7));
}
