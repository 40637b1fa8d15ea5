/*
 * Translates what a TerminalModel shows back into VGA colours and CellLooks. vgaColourOf undoes
 * the ANSI colour order and matches 256-colour and 24-bit values against the VGA palette, and
 * cp437FromUnicode finds the code page 437 byte for a code point. lookInModel joins the two to
 * give one cell's look, and any cell it cannot map comes back as the unreadable look.
 */
#include "tests/support/ModelLooks.h"

#include "cells/Cp437.h"

namespace {

// Written out here rather than taken from the encoder's side, so a slip there shows up.
constexpr int kAnsiToVga[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// The 24-bit RGB of each VGA colour, used to match direct colours.
constexpr int kVgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                             0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Glyph 0xFFFF lies outside the byte range of code page 437, so it never equals a presented cell.
CellLook unreadable() {
    return CellLook{0xFFFF, 0xFF, 0xFF};
}

CellLook solid(int colour) {
    return CellLook{CellLook::kSolid, static_cast<uint8_t>(colour), static_cast<uint8_t>(colour)};
}

// Equal halves fold into a solid look, so the comparison does not depend on which half block drew
// the cell.
CellLook halves(int top, int bottom) {
    if (top == bottom) return solid(top);
    return CellLook{CellLook::kUpperHalf, static_cast<uint8_t>(top), static_cast<uint8_t>(bottom)};
}

}  // namespace

// Model colour 1 (ANSI red) gives kAnsiToVga[1] = 4. A direct colour whose low 24 bits are
// 0xAA5500 gives 6. The other 256-colour indexes and the default give -1.
int vgaColourOf(int modelColour) {
    if (modelColour >= 0 && modelColour < 16) return kAnsiToVga[modelColour];
    // The two VGA colours xterm's fixed 256 entries hold exactly: black and white.
    if (modelColour == 16) return 0;
    if (modelColour == 231) return 15;
    if (modelColour >= TerminalModel::kDirect) {
        for (int v = 0; v < 16; ++v)
            if (kVgaRgb[v] == (modelColour & 0xFFFFFF)) return v;
    }
    return -1;
}

// Searches bytes 1 to 255 in order, so 0 is never returned and the first byte that maps to the
// code point wins.
int cp437FromUnicode(uint32_t codePoint) {
    for (int ch = 1; ch < 256; ++ch)
        if (cp437ToUnicode(static_cast<uint8_t>(ch)) == codePoint) return ch;
    return -1;
}

// Blanks read as the background and a full block as the foreground before both colours are
// checked, so an unmappable colour that does not show is ignored. In compact layout a lower half
// block with foreground 4 on background 1 gives halves(1, 4): top 1, bottom 4.
CellLook lookInModel(const TerminalModel& model, int row, int col, bool compact) {
    const TerminalModel::Cell& cell = model.at(row, col);
    const int fg = vgaColourOf(cell.fg);
    const int bg = vgaColourOf(cell.bg);
    const uint32_t cp = cell.codePoint;
    if (cp == ' ' || cp == 0x00A0) return bg < 0 ? unreadable() : solid(bg);
    if (cp == 0x2588) return fg < 0 ? unreadable() : solid(fg);
    if (fg < 0 || bg < 0) return unreadable();
    if (compact) {
        if (cp == 0x2580) return halves(fg, bg);
        if (cp == 0x2584) return halves(bg, fg);
        return unreadable();
    }
    const int ch = cp437FromUnicode(cp);
    if (ch < 0) return unreadable();
    // Any glyph drawn in one colour on the same colour looks solid.
    if (fg == bg) return solid(fg);
    return CellLook{static_cast<uint16_t>(ch), static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)};
}
