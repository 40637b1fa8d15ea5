// A console font in the PC Screen Font format (version 1 or 2, gzip-compressed or plain), as
// glyph bitmaps (rows of bytes, most significant bit leftmost) and the Unicode table that says
// which code points each glyph draws. Fonts without a Unicode table are refused: the show needs
// to find code page 437 characters by meaning, not by position.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PsfFont {
    int width = 0;
    int height = 0;
    int glyphCount = 0;
    int bytesPerRow = 0;
    // glyphCount glyphs of height rows of bytesPerRow bytes each.
    std::vector<uint8_t> bitmaps;
    // (code point, glyph) sorted by code point; the first glyph listed for a code point wins.
    std::vector<std::pair<uint32_t, int>> unicode;

    // The glyph that draws codePoint, or -1.
    int glyphFor(uint32_t codePoint) const;
    const uint8_t* glyph(int index) const {
        return bitmaps.data() + static_cast<size_t>(index) * static_cast<size_t>(height * bytesPerRow);
    }
};

// Parses a whole font file already in memory; false with error set when it is not one.
bool parsePsfFont(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error);

// Reads path (gzip or plain) and parses it; the error names the file.
bool loadPsfFont(const std::string& path, PsfFont& font, std::string& error);
