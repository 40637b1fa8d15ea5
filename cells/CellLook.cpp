#include "cells/CellLook.h"

namespace {

bool isBlank(int ch) {
    return ch == 0 || ch == 32 || ch == 255;
}

// Marks whose ink is a small part of the cell: on a coloured field the cell reads as the field.
bool isThin(int ch) {
    switch (ch) {
        case '.':
        case ',':
        case '\'':
        case '`':
        case '-':
        case '_':
        case ':':
        case ';':
        case '"':
        case '~':
        case '^':
        case 249:
        case 250:
            return true;
        default:
            return false;
    }
}

CellLook solid(int colour) {
    return CellLook{CellLook::kSolid, static_cast<uint8_t>(colour), static_cast<uint8_t>(colour)};
}

}  // namespace

CellLook lookOfCell(uint16_t cell) {
    const int ch = cell & 0xFF;
    const int fg = (cell >> 8) & 15;
    const int bg = (cell >> 12) & 15;
    if (isBlank(ch)) return solid(bg);
    if (ch == 219 || fg == bg) return solid(fg);
    return CellLook{static_cast<uint16_t>(ch), static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)};
}

CellLook lookOfPair(uint16_t upper, uint16_t lower) {
    const int top = dominantColour(upper);
    const int bottom = dominantColour(lower);
    if (top == bottom) return solid(top);
    return CellLook{CellLook::kUpperHalf, static_cast<uint8_t>(top), static_cast<uint8_t>(bottom)};
}

int dominantColour(uint16_t cell) {
    const int ch = cell & 0xFF;
    const int fg = (cell >> 8) & 15;
    const int bg = (cell >> 12) & 15;
    if (isBlank(ch)) return bg;
    // On black a thin mark is what there is to see (a star); on a colour the colour is.
    if (isThin(ch)) return bg == 0 ? fg : bg;
    return fg;
}
