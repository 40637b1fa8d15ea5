// Console fonts read from PSF files (version 1 and 2, gzip or plain) and the code page 437
// glyph set built from them through their Unicode tables.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cells/Cp437.h"
#include "platform/raster/PsfFont.h"
#include "platform/raster/VgaFont.h"
#include "tests/support/ScratchDir.h"

namespace {

// A glyph whose eight rows all hold its own number, so a lookup shows which glyph it found.
std::vector<uint8_t> numberedGlyphs(int count, int rowsPerGlyph) {
    // Every byte of glyph g is g cast to a byte, so from index 256 on the values repeat 0, 1, and
    // so on. The checks only tell glyphs 0 to 5 apart.
    std::vector<uint8_t> out;
    for (int g = 0; g < count; ++g)
        for (int r = 0; r < rowsPerGlyph; ++r) out.push_back(static_cast<uint8_t>(g));
    return out;
}

// Little-endian, so 0x0301 becomes 0x01 then 0x03.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Little-endian, lowest byte first.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// Appends as many UTF-8 bytes as encodeUtf8 reports.
void putUtf8(std::vector<uint8_t>& out, uint32_t cp) {
    char bytes[4];
    const int n = encodeUtf8(cp, bytes);
    out.insert(out.end(), bytes, bytes + n);
}

// Glyph g stands for the code points table[g]; a sequence (0xFFFE / 0xFE) follows for glyph 1.
using Table = std::vector<std::vector<uint32_t>>;

// Builds a version 1 file. Four header bytes hold two fixed bytes, the mode (low bit set for 512
// glyphs) and the height, followed by glyphs*height bitmap bytes. Then comes each glyph's 16-bit
// code points closed by 0xFFFF. Glyphs past the end of table get an empty entry. The tests show
// modes 0x02 and 0x04 accepted and 0x00 refused for having no Unicode table.
std::vector<uint8_t> psf1(const Table& table, int glyphs = 256, int height = 8, uint8_t mode = 0x02) {
    std::vector<uint8_t> out = {0x36, 0x04, static_cast<uint8_t>(mode | (glyphs == 512 ? 1 : 0)),
                                static_cast<uint8_t>(height)};
    const auto bitmaps = numberedGlyphs(glyphs, height);
    out.insert(out.end(), bitmaps.begin(), bitmaps.end());
    for (int g = 0; g < glyphs; ++g) {
        if (g < static_cast<int>(table.size()))
            for (uint32_t cp : table[static_cast<size_t>(g)]) put16(out, cp);
        // The e + U+0301 sequence follows glyph 1's own code points and must not make U+0301 alone
        // map to glyph 1.
        if (g == 1) {
            put16(out, 0xFFFE);
            put16(out, 'e');
            put16(out, 0x0301);
        }
        put16(out, 0xFFFF);
    }
    return out;
}

// Builds a version 2 file. The four fixed bytes and seven 32-bit fields make a 32-byte header,
// which is the second field's value. Flags 1 is accepted and 0 refused for having no Unicode
// table. Each glyph takes height*ceil(width/8) bytes, so 9x8 gives 16. The table is UTF-8 with
// 0xFF closing each glyph's entry.
std::vector<uint8_t> psf2(const Table& table, int glyphs = 256, int width = 8, int height = 8, uint32_t flags = 1) {
    std::vector<uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
    const int bytesPerRow = (width + 7) / 8;
    put32(out, 0);
    put32(out, 32);
    put32(out, flags);
    put32(out, static_cast<uint32_t>(glyphs));
    put32(out, static_cast<uint32_t>(height * bytesPerRow));
    put32(out, static_cast<uint32_t>(height));
    put32(out, static_cast<uint32_t>(width));
    const auto bitmaps = numberedGlyphs(glyphs, height * bytesPerRow);
    out.insert(out.end(), bitmaps.begin(), bitmaps.end());
    for (int g = 0; g < glyphs; ++g) {
        if (g < static_cast<int>(table.size()))
            for (uint32_t cp : table[static_cast<size_t>(g)]) putUtf8(out, cp);
        if (g == 1) {
            out.push_back(0xFE);
            putUtf8(out, 'e');
            putUtf8(out, 0x0301);
        }
        out.push_back(0xFF);
    }
    return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes, bool gzip) {
    // The gzip branch lets the loader's decompression be tested on the same bytes as the plain
    // file.
    if (gzip) {
        gzFile f = gzopen(path.c_str(), "wb");
        gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(f);
    } else {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Glyph 0 draws U+0041 and U+0391 (Alpha shares the A), glyph 2 the heart, glyph 3 the full
// block, glyph 4 a second 'A' that must not win over glyph 0.
const Table kTable = {{'A', 0x0391}, {'e'}, {0x2665}, {0x2588}, {'A'}, {0xFFFD}};

TEST(PsfFont, ParsesBothVersionsGzipOrPlain) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool gzip;
        int glyphCount;
    };
    // Covers both versions plain and gzipped, the 512-glyph mode bit, mode 0x04 and a 300-glyph
    // version 2 file. psf1 can only state 256 or 512.
    const Case cases[] = {
        {"v1.psf", psf1(kTable), false, 256},
        {"v1.psf.gz", psf1(kTable), true, 256},
        {"v1-512.psf.gz", psf1(kTable, 512), true, 512},
        {"v1-seq.psf", psf1(kTable, 256, 8, 0x04), false, 256},
        {"v2.psf", psf2(kTable), false, 256},
        {"v2.psf.gz", psf2(kTable, 300), true, 300},
    };
    const ScratchDir scratch("font");
    ASSERT_FALSE(scratch.path().empty());
    for (const auto& c : cases) {
        const std::string path = scratch.file(c.name);
        // Each case goes to disk and back through loadPsfFont, so the loader has to tell gzip from
        // plain by itself.
        writeFile(path, c.bytes, c.gzip);
        PsfFont font;
        std::string error;
        ASSERT_TRUE(loadPsfFont(path, font, error)) << c.name << ": " << error;
        EXPECT_EQ(font.width, 8) << c.name;
        EXPECT_EQ(font.height, 8) << c.name;
        EXPECT_EQ(font.glyphCount, c.glyphCount) << c.name;
        // Glyph 4 also lists 'A', yet 'A' maps to 0, so the first glyph to name a code point keeps
        // it.
        EXPECT_EQ(font.glyphFor('A'), 0) << c.name;
        EXPECT_EQ(font.glyphFor(0x0391), 0) << c.name;
        EXPECT_EQ(font.glyphFor('e'), 1) << c.name;
        EXPECT_EQ(font.glyphFor(0x2665), 2) << c.name;
        EXPECT_EQ(font.glyphFor(0x2588), 3) << c.name;
        // Combining sequences describe glyphs but never stand for a single code point.
        EXPECT_EQ(font.glyphFor(0x0301), -1) << c.name;
        EXPECT_EQ(font.glyphFor('Z'), -1) << c.name;
        // Glyph 3's first and last rows both hold 3, so glyph() reaches the right bitmap bytes.
        EXPECT_EQ(font.glyph(3)[0], 3) << c.name;
        EXPECT_EQ(font.glyph(3)[7], 3) << c.name;
    }
}

TEST(PsfFont, RefusesWhatIsNotAUsableFont) {
    // 256 glyphs of 8 rows take 2048 bytes after psf1's 4-byte header, so 100 bytes ends inside
    // the bitmaps. psf2's 32-byte header plus 2048 likewise puts 200 inside them.
    auto cut = psf1(kTable);
    cut.resize(100);
    auto cut2 = psf2(kTable);
    cut2.resize(200);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    // Width 0 gives zero bytes per row and so zero-byte glyphs, which is the case called not
    // sensible.
    const Case cases[] = {
        {"empty", {}, "not a PC Screen Font"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PC Screen Font"},
        {"v1 without table", psf1(kTable, 256, 8, 0x00), "no Unicode table"},
        {"v2 without table", psf2(kTable, 256, 8, 8, 0), "no Unicode table"},
        {"v1 cut short", cut, "cut short"},
        {"v2 cut short", cut2, "cut short"},
        {"v2 absurd size", psf2(kTable, 256, 0, 8), "not a sensible font"},
    };
    for (const auto& c : cases) {
        PsfFont font;
        std::string error;
        // parsePsfFont works on bytes in memory, without the file and gzip layer.
        EXPECT_FALSE(parsePsfFont(c.bytes, font, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PsfFont, MissingFileIsNamed) {
    PsfFont font;
    std::string error;
    // The error has to name the path that failed.
    EXPECT_FALSE(loadPsfFont("/nonexistent/font.psf.gz", font, error));
    EXPECT_NE(error.find("/nonexistent/font.psf.gz"), std::string::npos) << error;
}

TEST(VgaFont, TakesGlyphsByMeaningAndFillsGaps) {
    PsfFont psf;
    std::string error;
    ASSERT_TRUE(parsePsfFont(psf1(kTable), psf, error)) << error;
    VgaFont font;
    ASSERT_TRUE(buildVgaFont(psf, font, error)) << error;
    struct Case {
        int ch;
        int rowValue;
        VgaFont::Source source;
    };
    // Row 0 shows which PSF glyph was taken. 3 and 219 are found through the heart and full block
    // code points. 'B' is not in the table, so glyph 5, U+FFFD, stands in. 158 and 169 have no
    // entry and come from built-in shapes.
    const Case cases[] = {
        {'A', 0, VgaFont::Source::Font},        {'e', 1, VgaFont::Source::Font},
        {3, 2, VgaFont::Source::Font},           // the heart
        {219, 3, VgaFont::Source::Font},         // the full block
        {'B', 5, VgaFont::Source::Replacement},  // U+FFFD stands in
        {158, 0xF8, VgaFont::Source::BuiltIn},   // the peseta's top row
        {169, 0x00, VgaFont::Source::BuiltIn},   // the reversed not sign's top row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font.glyphs[c.ch][0], c.rowValue) << c.ch;
        EXPECT_EQ(font.source[c.ch], c.source) << c.ch;
    }
}

TEST(VgaFont, WithoutAReplacementGlyphAQuestionMarkOrBlank) {
    PsfFont psf;
    std::string error;
    // Here '?' is glyph 1 and there is no U+FFFD, so the missing 'Z' takes glyph 1, whose rows
    // hold 1.
    ASSERT_TRUE(parsePsfFont(psf1({{'A'}, {'?'}}), psf, error)) << error;
    VgaFont font;
    ASSERT_TRUE(buildVgaFont(psf, font, error)) << error;
    EXPECT_EQ(font.glyphs['Z'][0], 1);
    // With neither U+FFFD nor '?' available, 'Z' gets eight zero rows.
    ASSERT_TRUE(parsePsfFont(psf1({{'A'}}), psf, error)) << error;
    ASSERT_TRUE(buildVgaFont(psf, font, error)) << error;
    for (int r = 0; r < 8; ++r) EXPECT_EQ(font.glyphs['Z'][r], 0);
}

TEST(VgaFont, RefusesOtherGlyphSizes) {
    struct Case {
        int width, height;
    };
    // Each size parses as a PSF font but is refused by the build.
    for (const Case c : {Case{8, 16}, Case{8, 14}, Case{9, 8}, Case{16, 32}}) {
        PsfFont psf;
        std::string error;
        ASSERT_TRUE(parsePsfFont(psf2(kTable, 256, c.width, c.height), psf, error)) << error;
        VgaFont font;
        EXPECT_FALSE(buildVgaFont(psf, font, error)) << c.width << "x" << c.height;
        EXPECT_NE(error.find("not 8x8"), std::string::npos) << error;
    }
}

// The font the show uses, as installed.
class InstalledVgaFont : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips rather than fails when kVgaFontPath cannot be read.
        if (access(kVgaFontPath, R_OK) != 0) GTEST_SKIP() << kVgaFontPath << " is not installed";
        std::string error;
        // The same file is read twice: once built into a VgaFont, and once as a raw PsfFont that
        // the glyphs are compared against.
        ASSERT_TRUE(loadVgaFont(kVgaFontPath, font, error)) << error;
        ASSERT_TRUE(loadPsfFont(kVgaFontPath, psf, error)) << error;
    }
    VgaFont font;
    PsfFont psf;
};

TEST_F(InstalledVgaFont, ShowGlyphsComeFromTheFont) {
    // Every character the show draws: blocks, shades, the snake's, the fire's range, text.
    std::vector<int> used = {219, 254, 176, 46, 2, 3, 32, 0};
    // 138 to 198 is the fire's range, and 33 to 126 is printable text.
    for (int ch = 138; ch <= 198; ++ch) used.push_back(ch);
    for (int ch = 33; ch < 127; ++ch) used.push_back(ch);
    for (int ch : used) {
        const int index = psf.glyphFor(cp437ToUnicode(static_cast<uint8_t>(ch)));
        // 158 and 169 must be built-in and skip the glyph comparison.
        if (ch == 158 || ch == 169) {
            EXPECT_EQ(font.source[ch], VgaFont::Source::BuiltIn) << ch;
            continue;
        }
        ASSERT_GE(index, 0) << ch;
        EXPECT_EQ(font.source[ch], VgaFont::Source::Font) << ch;
        // 8 bytes is one glyph of 8 one-byte rows.
        EXPECT_EQ(std::memcmp(font.glyphs[ch], psf.glyph(index), 8), 0) << ch;
    }
}

TEST_F(InstalledVgaFont, KnownShapes) {
    const uint8_t fullBlock[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t blank[8] = {};
    EXPECT_EQ(std::memcmp(font.glyphs[219], fullBlock, 8), 0);
    EXPECT_EQ(std::memcmp(font.glyphs[0], blank, 8), 0);
    EXPECT_EQ(std::memcmp(font.glyphs[32], blank, 8), 0);
    // The light shade sets a quarter of its pixels; the full stop a few near the bottom.
    int shade = 0;
    for (uint8_t row : font.glyphs[176]) shade += __builtin_popcount(row);
    // 16 set pixels out of 64 is the quarter.
    EXPECT_EQ(shade, 16);
    EXPECT_EQ(font.glyphs[46][0], 0);
    // Row 0 is empty, and at least one pixel is set in row 5 or row 6.
    EXPECT_NE(font.glyphs[46][5] | font.glyphs[46][6], 0);
}

TEST_F(InstalledVgaFont, OnlyAFewCharactersNeedStandIns) {
    std::vector<int> standIns;
    for (int ch = 0; ch < 256; ++ch)
        if (font.source[ch] != VgaFont::Source::Font) standIns.push_back(ch);
    // Exactly these seven, so any further character not taken from the installed font fails here.
    EXPECT_EQ(standIns, (std::vector<int>{16, 17, 158, 169, 236, 239, 240}));
    // None of them uses the replacement glyph.
    for (int ch : standIns) EXPECT_EQ(font.source[ch], VgaFont::Source::BuiltIn) << ch;
}

// What the program draws with is the installed font compiled in, glyph for glyph and with the
// same stand-ins, so pictures stay as they were when the font was read at run time.
TEST_F(InstalledVgaFont, CompiledInFontIsTheInstalledOne) {
    // builtInVgaFont() reads no file, unlike the fixture's font.
    const VgaFont& built = builtInVgaFont();
    for (int ch = 0; ch < 256; ++ch) {
        EXPECT_EQ(std::memcmp(built.glyphs[ch], font.glyphs[ch], 8), 0) << ch;
        EXPECT_EQ(built.source[ch], font.source[ch]) << ch;
    }
}

TEST(VgaFontFile, MissingFontNamesThePackage) {
    VgaFont font;
    std::string error;
    EXPECT_FALSE(loadVgaFont("/nonexistent/Uni2-VGA8.psf.gz", font, error));
    EXPECT_NE(error.find("/nonexistent/Uni2-VGA8.psf.gz"), std::string::npos) << error;
    // Besides the path, the message must name the package that installs the font.
    EXPECT_NE(error.find("console-setup-linux"), std::string::npos) << error;
}

TEST(VgaFontFile, AnEightBySixteenFontIsRefused) {
    const char* path = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
    if (access(path, R_OK) != 0) GTEST_SKIP() << path << " is not installed";
    VgaFont font;
    std::string error;
    EXPECT_FALSE(loadVgaFont(path, font, error));
    // The refusal names the size it found.
    EXPECT_NE(error.find("8x16"), std::string::npos) << error;
}

}  // namespace
