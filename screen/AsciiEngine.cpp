/*
 * Clears, fills and writes the cell grid, each cell holding a character in its low byte and
 * composeAttribute's attribute in its high byte, with positions outside width x height ignored.
 */
#include "screen/AsciiEngine.h"

#include <cstring>

AsciiEngine::AsciiEngine(int width_, int height_) : width(width_), height(height_), cells{} {}

void AsciiEngine::clear() {
    std::memset(cells, 0, sizeof(uint16_t) * width * height);
}

void AsciiEngine::fill(int ch, int fg, int bg) {
    const uint16_t value = static_cast<uint16_t>((composeAttribute(fg, bg) << 8) | (ch & 0xFF));
    for (int i = 0; i < width * height; ++i) cells[i] = value;
}

void AsciiEngine::putText(int row, int col, const char* text, int fg, int bg) {
    if (row < 0 || row >= height || text == nullptr) return;
    const uint16_t attr = composeAttribute(fg, bg);
    for (int i = 0; text[i] != '\0'; ++i) {
        const int c = col + i;
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        // Spaces and off-screen columns are skipped but still advance the column.
        if (ch == ' ' || c < 0 || c >= width) continue;
        cells[row * width + c] = static_cast<uint16_t>((attr << 8) | ch);
    }
}

int AsciiEngine::attrAt(int row, int col) const {
    if (!inside(row, col)) return 0;
    return cells[row * width + col] >> 8;
}

void AsciiEngine::brighten(int row, int col, int amount) {
    if (!inside(row, col)) return;
    uint16_t& cell = cells[row * width + col];
    // The attribute wraps modulo 256 and can carry into the background: 0x1F plus 1 gives 0x20.
    const int attr = ((cell >> 8) + amount) & 0xFF;
    cell = static_cast<uint16_t>((attr << 8) | (cell & 0xFF));
}
