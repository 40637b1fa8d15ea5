// Code page 437 as the terminal shows it: every byte 0-255 to one Unicode character, using the
// graphic glyphs (smileys, hearts, arrows, house) for 1-31 and 127 and a blank for 0, so no cell
// ever sends a control byte. The UTF-8 forms are 1 to 3 bytes long.
#pragma once

#include <cstdint>

// The Unicode code point that stands for a code page 437 byte.
uint32_t cp437ToUnicode(uint8_t ch);

// The UTF-8 bytes of that code point: a pointer to a static, NUL-free buffer and its length.
struct Utf8Glyph {
    char bytes[4];
    uint8_t length;
};
const Utf8Glyph& cp437Utf8(uint8_t ch);

// Writes the UTF-8 form of a code point (below 0x10000) into out; returns the byte count.
int encodeUtf8(uint32_t codePoint, char* out);
