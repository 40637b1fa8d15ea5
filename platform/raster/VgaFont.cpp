#include "platform/raster/VgaFont.h"

#include <cstring>

#include "cells/Cp437.h"

namespace {

struct BuiltInGlyph {
    uint8_t ch;
    uint8_t rows[8];
};

// Drawn in the style of the PC 8x8 set for the characters the Unicode console fonts leave out;
// several of them (the peseta, the reversed not sign) appear in the heat-following fire.
constexpr BuiltInGlyph kBuiltIn[] = {
    {16, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},   // black right-pointing pointer
    {17, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},   // black left-pointing pointer
    {158, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta sign
    {169, {0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not sign
    {236, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {239, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {240, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
};

const BuiltInGlyph* builtInFor(int ch) {
    for (const BuiltInGlyph& g : kBuiltIn) {
        if (g.ch == ch) return &g;
    }
    return nullptr;
}

}  // namespace

bool buildVgaFont(const PsfFont& psf, VgaFont& font, std::string& error) {
    if (psf.width != 8 || psf.height != 8) {
        error = "the font's glyphs are " + std::to_string(psf.width) + "x" + std::to_string(psf.height) +
                " pixels, not 8x8";
        return false;
    }
    int replacement = psf.glyphFor(0xFFFD);
    if (replacement < 0) replacement = psf.glyphFor('?');
    for (int ch = 0; ch < 256; ++ch) {
        const int index = psf.glyphFor(cp437ToUnicode(static_cast<uint8_t>(ch)));
        if (index >= 0) {
            std::memcpy(font.glyphs[ch], psf.glyph(index), 8);
            font.source[ch] = VgaFont::Source::Font;
        } else if (const BuiltInGlyph* g = builtInFor(ch)) {
            std::memcpy(font.glyphs[ch], g->rows, 8);
            font.source[ch] = VgaFont::Source::BuiltIn;
        } else {
            if (replacement >= 0)
                std::memcpy(font.glyphs[ch], psf.glyph(replacement), 8);
            else
                std::memset(font.glyphs[ch], 0, 8);
            font.source[ch] = VgaFont::Source::Replacement;
        }
    }
    return true;
}
