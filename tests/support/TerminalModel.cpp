/*
 * Parses a byte stream into a grid of cells the way a terminal would. feed appends bytes to
 * buffer_, and step consumes one unit at a time: a control byte, printable text, a UTF-8 character
 * or an escape sequence, handed to csi, osc or stringControl. A unit cut off at the end of the
 * buffer returns 0 and waits for the next feed. Cursor, pen, pending wrap and saved cursor carry
 * over between feeds. Anything not understood goes to errors, and queries are recorded in queries
 * for a caller to answer.
 */
#include "tests/support/TerminalModel.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Empty fields give -1, so "1;;38" gives [1, -1, 38] and "" gives [-1]. The result is never empty,
// which is why callers may read p[0]. Bytes that are neither digits nor separators, such as '?',
// are skipped.
std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    int value = -1;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            value = (value < 0 ? 0 : value * 10) + (ch - '0');
        } else if (ch == ';' || ch == ':') {
            out.push_back(value);
            value = -1;
        }
    }
    out.push_back(value);
    return out;
}

// The usual CSI default: a missing, empty or zero count means 1, so count([-1], 0) and count([0],
// 0) are both 1.
int count(const std::vector<int>& p, size_t i) {
    return i < p.size() && p[i] > 0 ? p[i] : 1;
}

// 0x1B gives "0x1B".
std::string hex(unsigned char b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

}  // namespace

// Two screens of cols × rows default cells.
TerminalModel::TerminalModel(int cols_, int rows_)
    : cols(cols_), rows(rows_), main_(static_cast<size_t>(cols_ * rows_)), alt_(static_cast<size_t>(cols_ * rows_)) {}

// A return of 0 stops the loop and keeps the unfinished tail. feed("A\x1b") prints A and holds the
// ESC until the next call completes it.
void TerminalModel::feed(const std::string& bytes) {
    buffer_ += bytes;
    size_t pos = 0;
    while (pos < buffer_.size()) {
        const size_t n = step(pos);
        if (n == 0) break;
        pos += n;
    }
    buffer_.erase(0, pos);
}

// Encodes each code point as 1 to 3 UTF-8 bytes.
std::string TerminalModel::rowText(int row) const {
    std::string out;
    for (int c = 0; c < cols; ++c) {
        const uint32_t cp = at(row, c).codePoint;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Returns the number of bytes used, or 0 when the unit is not complete yet.
size_t TerminalModel::step(size_t pos) {
    const std::string& s = buffer_;
    const unsigned char b = static_cast<unsigned char>(s[pos]);
    if (b == 0x1B) {
        // A lone ESC at the end waits for its next byte.
        if (pos + 1 >= s.size()) return 0;
        const char next = s[pos + 1];
        if (next == '[') return csi(pos);
        if (next == ']') return osc(pos);
        if (next == 'P' || next == '_') return stringControl(pos);
        // ESC 7 and ESC 8 use the same saved position as mode 1049.
        if (next == '7') {
            savedRow_ = cursorRow;
            savedCol_ = cursorCol;
            return 2;
        }
        if (next == '#') {
            // Line size (DECDWL and the rest): the model draws every line single width.
            if (pos + 2 >= s.size()) return 0;
            // ESC # uses three bytes, and the third is recorded.
            lineSizes.push_back(s[pos + 2]);
            return 3;
        }
        if (next == '8') {
            cursorRow = savedRow_;
            cursorCol = savedCol_;
            return 2;
        }
        // Any other escape uses two bytes, so parsing goes on after it.
        errors.push_back(std::string("unknown escape ESC ") + next);
        return 2;
    }
    // A control byte cancels a pending wrap. LF moves down but stops at the last row, without
    // scrolling, and keeps the column. BEL is silently accepted.
    if (b < 0x20 || b == 0x7F) {
        ++controlBytes;
        wrapPending_ = false;
        if (b == '\r')
            cursorCol = 0;
        else if (b == '\n')
            cursorRow = cursorRow + 1 < rows ? cursorRow + 1 : rows - 1;
        else if (b == '\b')
            cursorCol = cursorCol > 0 ? cursorCol - 1 : 0;
        else if (b != 0x07)
            errors.push_back("control byte " + hex(b));
        return 1;
    }
    if (b < 0x80) {
        print(b);
        return 1;
    }
    // The lead byte gives the length and the top bits. E2 96 88 gives 2, then (2 << 6) | 0x16 =
    // 0x96, then (0x96 << 6) | 0x08 = 0x2588.
    size_t length = 0;
    uint32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        cp = b & 0x07;
    } else {
        errors.push_back("stray UTF-8 byte " + hex(b));
        return 1;
    }
    // A sequence cut off at the end waits for more bytes.
    if (pos + length > s.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[pos + i]);
        if ((c & 0xC0) != 0x80) {
            errors.push_back("broken UTF-8 sequence at " + hex(b));
            // Only the bytes before the bad one are used, so the bad byte is parsed again as a
            // unit of its own.
            return i;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    print(cp);
    return length;
}

// Ends at BEL or at ESC followed by any byte. The body runs from after "ESC ]" to the terminator.
size_t TerminalModel::osc(size_t pos) {
    const std::string& s = buffer_;
    for (size_t i = pos + 2; i < s.size(); ++i) {
        size_t end = 0;
        if (s[i] == 0x07) end = i + 1;
        if (s[i] == 0x1B) {
            if (i + 1 >= s.size()) return 0;
            end = i + 2;
        }
        if (end == 0) continue;
        const std::string body = s.substr(pos + 2, i - pos - 2);
        if (body.rfind("0;", 0) == 0 || body.rfind("2;", 0) == 0)
            title = body.substr(2);
        else if (body.rfind("11;", 0) == 0)
            defaultBackground = body.substr(3);
        else if (body == "111")
            defaultBackground.clear();
        else if (body == "104") {
            palette.clear();
            ++paletteResets;
        } else if (body.rfind("4;", 0) == 0) {
            // 4;index;colour;index;colour...
            size_t at = 2;
            // "4;1;rgb:ff/00/00;2;#00ff00" sets palette[1] to "rgb:ff/00/00" and palette[2] to
            // "#00ff00". A last index with no colour after it is dropped.
            while (at < body.size()) {
                const size_t semi = body.find(';', at);
                if (semi == std::string::npos) break;
                const int index = std::atoi(body.substr(at, semi - at).c_str());
                size_t colourEnd = body.find(';', semi + 1);
                if (colourEnd == std::string::npos) colourEnd = body.size();
                palette[index] = body.substr(semi + 1, colourEnd - semi - 1);
                at = colourEnd + 1;
            }
        }
        else
            errors.push_back("unknown OSC " + body);
        return end - pos;
    }
    return 0;
}

// DCS and APC strings end at ESC followed by any byte. The stored text starts at the introducer
// letter, so entries begin with 'P' or '_'.
size_t TerminalModel::stringControl(size_t pos) {
    const std::string& s = buffer_;
    for (size_t i = pos + 2; i < s.size(); ++i) {
        if (s[i] != 0x1B) continue;
        if (i + 1 >= s.size()) return 0;
        strings.push_back(s.substr(pos + 1, i - pos - 1));
        return i + 2 - pos;
    }
    return 0;
}

// Parameter bytes are 0x30-0x3F, intermediates 0x20-0x2F, then one final byte. "\x1b[?2026$p"
// gives params "?2026", inter "$", final 'p' and used 9.
size_t TerminalModel::csi(size_t pos) {
    const std::string& s = buffer_;
    size_t i = pos + 2;
    while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
    const std::string params = s.substr(pos + 2, i - pos - 2);
    const size_t interStart = i;
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
    if (i >= s.size()) return 0;
    const std::string inter = s.substr(interStart, i - interStart);
    const char final = s[i];
    const size_t used = i + 1 - pos;
    const std::vector<int> p = numbers(params);
    // Only '<', '=', '>' or '?' at the start count as a private marker.
    const char marker = !params.empty() && params[0] >= '<' && params[0] <= '?' ? params[0] : 0;
    // REP ('b') leaves a pending wrap in place, so the repeated glyphs wrap as printed ones would.
    if (final != 'b') wrapPending_ = false;

    if (marker == '?' && (final == 'h' || final == 'l') && inter.empty()) {
        setMode(params.substr(1), final == 'h');
        return used;
    }
    if (marker == '?' && final == 'u') {
        queries.push_back("?u");
        return used;
    }
    if (marker == '?' && final == 'p' && inter == "$") {
        queries.push_back("?" + params.substr(1) + "$p");
        return used;
    }
    if (marker == '?' && final == 'S' && inter.empty()) {
        queries.push_back(params + "S");
        return used;
    }
    if (marker == '>' && final == 'u') {
        ++kittyFlagDepth;
        return used;
    }
    if (marker == '<' && final == 'u') {
        // Pops count(...) levels, 1 by default. A depth below zero is logged and left as it is.
        kittyFlagDepth -= count(numbers(params.substr(1)), 0);
        if (kittyFlagDepth < 0) errors.push_back("kitty flags popped below empty");
        return used;
    }
    // Any other private or intermediate form is logged and used up whole.
    if (marker != 0 || !inter.empty()) {
        errors.push_back("unknown CSI " + params + inter + final);
        return used;
    }
    switch (final) {
        case 'H':
        case 'f':
            // Positions are 1-based: "\x1b[5;10H" puts the cursor at row 4, column 9, and "\x1b[H"
            // at 0, 0.
            cursorRow = count(p, 0) - 1;
            cursorCol = count(p, 1) - 1;
            break;
        case 'A':
            cursorRow -= count(p, 0);
            break;
        case 'B':
            cursorRow += count(p, 0);
            break;
        case 'C':
            cursorCol += count(p, 0);
            break;
        case 'D':
            cursorCol -= count(p, 0);
            break;
        case 'E':
            cursorRow += count(p, 0);
            cursorCol = 0;
            break;
        case 'F':
            cursorRow -= count(p, 0);
            cursorCol = 0;
            break;
        case 'G':
            cursorCol = count(p, 0) - 1;
            break;
        case 'd':
            cursorRow = count(p, 0) - 1;
            break;
        // Mode 0 erases from the cursor to the end, mode 1 from the start up to and including the
        // cursor, and modes 2 and 3 erase everything.
        case 'J': {
            const int mode = p[0] < 0 ? 0 : p[0];
            if (mode == 2 || mode == 3)
                erase(0, 0, rows - 1, cols - 1);
            else if (mode == 0)
                erase(cursorRow, cursorCol, rows - 1, cols - 1);
            else
                erase(0, 0, cursorRow, cursorCol);
            break;
        }
        case 'K': {
            const int mode = p[0] < 0 ? 0 : p[0];
            if (mode == 0)
                erase(cursorRow, cursorCol, cursorRow, cols - 1);
            else if (mode == 1)
                erase(cursorRow, 0, cursorRow, cursorCol);
            else
                erase(cursorRow, 0, cursorRow, cols - 1);
            break;
        }
        case 'm':
            sgr(p);
            break;
        case 'b':
            // Repeats go through print, so wrapping and the pen apply to them.
            for (int k = 0; k < count(p, 0); ++k) print(lastPrinted_);
            break;
        case 't':
            if (p[0] == 22)
                ++titleDepth;
            else if (p[0] == 23)
                --titleDepth;
            else
                windowOps.push_back(params);
            break;
        case 'c':
            queries.push_back("c");
            break;
        case 'n':
            queries.push_back(params + "n");
            break;
        default:
            errors.push_back("unknown CSI " + params + final);
            break;
    }
    // Relative moves may overshoot; they are logged and pulled back here. Branches that returned
    // early never reach this.
    clampCursor();
    return used;
}

// "25;1049" applies both modes in turn.
void TerminalModel::setMode(const std::string& params, bool on) {
    for (int mode : numbers(params)) {
        switch (mode) {
            case 25:
                cursorVisible = on;
                break;
            case 7:
                autowrap = on;
                break;
            case 1049:
                // Saves the cursor and switches before erasing, and a second 1049h while already
                // switched does nothing.
                if (on && !alternateScreen) {
                    savedRow_ = cursorRow;
                    savedCol_ = cursorCol;
                    alternateScreen = true;
                    erase(0, 0, rows - 1, cols - 1);
                } else if (!on && alternateScreen) {
                    alternateScreen = false;
                    cursorRow = savedRow_;
                    cursorCol = savedCol_;
                }
                break;
            case 2026:
                // Only a change from on to off counts as a finished synchronized update.
                if (!on && synchronizedUpdate) ++synchronizedUpdates;
                synchronizedUpdate = on;
                break;
            default:
                errors.push_back("unknown private mode " + std::to_string(mode));
                break;
        }
    }
}

// Empty parameters give [-1], which reads as 0 and resets the pen. "38;5;196" sets the foreground
// to 196. "48;2;170;85;0" sets the background to kDirect | 0xAA5500.
void TerminalModel::sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        const int v = p[i] < 0 ? 0 : p[i];
        if (v == 0)
            pen_ = Pen{};
        else if (v >= 30 && v <= 37)
            pen_.fg = v - 30;
        else if (v >= 40 && v <= 47)
            pen_.bg = v - 40;
        else if (v >= 90 && v <= 97)
            pen_.fg = v - 90 + 8;
        else if (v >= 100 && v <= 107)
            pen_.bg = v - 100 + 8;
        else if (v == 39)
            pen_.fg = kDefault;
        else if (v == 49)
            pen_.bg = kDefault;
        else if ((v == 38 || v == 48) && i + 1 < p.size()) {
            int colour = kDefault;
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                colour = p[i + 2];
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                colour = kDirect | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
                i += 4;
            } else {
                // A malformed extended colour ends the list, so later parameters are ignored.
                errors.push_back("bad extended colour");
                return;
            }
            (v == 38 ? pen_.fg : pen_.bg) = colour;
        } else {
            errors.push_back("unknown SGR " + std::to_string(v));
        }
    }
}

// Deferred wrap: a glyph in the last column sets wrapPending_, and the next glyph starts at column
// 0 of the next row. On 80 columns, the 80th glyph goes to column 79 and the 81st to the next row.
// On the last row the cursor goes back to column 0 of that same row. With autowrap off, the last
// column is overwritten.
void TerminalModel::print(uint32_t codePoint) {
    if (wrapPending_ && autowrap) {
        cursorCol = 0;
        if (cursorRow + 1 < rows)
            ++cursorRow;
        else
            errors.push_back("wrapped past the last row");
    }
    wrapPending_ = false;
    if (cursorRow < 0 || cursorRow >= rows || cursorCol < 0 || cursorCol >= cols) {
        errors.push_back("print outside the screen");
        return;
    }
    Cell& cell = screen()[static_cast<size_t>(cursorRow * cols + cursorCol)];
    cell.codePoint = codePoint;
    cell.fg = pen_.fg;
    cell.bg = pen_.bg;
    lastPrinted_ = codePoint;
    if (cursorCol + 1 < cols)
        ++cursorCol;
    else
        wrapPending_ = true;
}

// An inclusive range in reading order: the first row starts at fromCol, the last ends at toCol,
// and rows between are whole. Cells off the screen are skipped.
void TerminalModel::erase(int fromRow, int fromCol, int toRow, int toCol) {
    for (int r = fromRow; r <= toRow; ++r) {
        const int c0 = r == fromRow ? fromCol : 0;
        const int c1 = r == toRow ? toCol : cols - 1;
        for (int c = c0; c <= c1; ++c) {
            if (r < 0 || r >= rows || c < 0 || c >= cols) continue;
            Cell& cell = screen()[static_cast<size_t>(r * cols + c)];
            cell = Cell{};
            // Erased cells take the pen's background, as terminals with bce do.
            cell.bg = pen_.bg;
        }
    }
}

// Logs a position off the screen, then clamps each coordinate into range.
void TerminalModel::clampCursor() {
    if (cursorRow < 0 || cursorRow >= rows || cursorCol < 0 || cursorCol >= cols)
        errors.push_back("cursor moved off the screen to " + std::to_string(cursorRow) + "," +
                         std::to_string(cursorCol));
    cursorRow = cursorRow < 0 ? 0 : (cursorRow >= rows ? rows - 1 : cursorRow);
    cursorCol = cursorCol < 0 ? 0 : (cursorCol >= cols ? cols - 1 : cursorCol);
}
