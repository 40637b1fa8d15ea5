// The 256 glyphs of code page 437 as 8x8 bitmaps (one byte a row, top row first, bit 7 the
// leftmost pixel), taken from a console font through its Unicode table. Characters the font
// lacks are drawn from a few built-in glyphs of the same style, else the font's replacement
// glyph, else a question mark. The program draws with builtInVgaFont(): the console font below,
// read when building and compiled in, so running needs no font file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/raster/PsfFont.h"

// The console font of Debian's console-setup-linux package with the VGA 8x8 glyphs: what the
// build compiles in (platform/raster/CMakeLists.txt), and what tests compare that with.
inline constexpr const char* kVgaFontPath = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
inline constexpr const char* kVgaFontPackage = "console-setup-linux";

struct VgaFont {
    enum class Source : uint8_t { Font, BuiltIn, Replacement };

    uint8_t glyphs[256][8];
    // Where each character's glyph came from.
    Source source[256];
};

// Builds the code page from an 8x8 font; false with error set for any other glyph size.
bool buildVgaFont(const PsfFont& psf, VgaFont& font, std::string& error);

// The code page of the font compiled in at build time; built on first use, never fails.
const VgaFont& builtInVgaFont();

// Loads path and builds the code page; a missing file names the package that provides it.
bool loadVgaFont(const std::string& path, VgaFont& font, std::string& error);
