// The show's one screen: 80x50 cells (character in bits 0-7, attribute bg*16+fg in bits
// 8-15), row-major, row 0 on top, and the primitives every effect draws with. Positions are
// row first; anything outside the screen is skipped silently. Presenting the cells is the frame
// loop's business, not the screen's.
#pragma once

#include <cstdint>

// Attribute byte formed from a foreground and a background: only the low 8 bits of each count.
inline uint16_t composeAttribute(int fg, int bg) {
    return static_cast<uint16_t>(((bg & 0xFF) * 16 + (fg & 0xFF)) & 0xFF);
}

class AsciiEngine {
public:
    static constexpr int kMaxCells = 80 * 50;

    // width x height at most kMaxCells; every cell starts as 0 (a blank on black).
    AsciiEngine(int width, int height);

    void clear();
    void fill(int ch, int fg, int bg);
    void putText(int row, int col, const char* text, int fg, int bg);
    // A whole cell value; 0x0020 (a blank space on black) is transparent. Inline, as putCell.
    void putRaw(int row, int col, uint16_t value) {
        if (!inside(row, col) || value == 0x0020) return;
        cells[row * width + col] = value;
    }
    // A space is transparent: it leaves the cell as it was. Inline: pictures put cells by the
    // hundred thousand a frame.
    void putCell(int row, int col, int ch, int fg, int bg) {
        if (!inside(row, col)) return;
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (byte == ' ') return;
        cells[row * width + col] = static_cast<uint16_t>((composeAttribute(fg, bg) << 8) | byte);
    }
    int attrAt(int row, int col) const;
    void brighten(int row, int col, int amount);

    bool inside(int row, int col) const { return row >= 0 && row < height && col >= 0 && col < width; }
    uint16_t cellAt(int row, int col) const { return cells[row * width + col]; }

    int width;   // cells, width * height <= kMaxCells
    int height;  // cells
    uint16_t cells[kMaxCells];
};
