/*
 * Checks the mapping from code page 437 bytes to the Unicode text that cells are drawn with.
 * cp437ToUnicode gives each byte a code point, and cp437Utf8 gives that code point's stored UTF-8
 * form. Both must agree with the table, contain no control bytes and be distinct for every byte
 * but 0. encodeUtf8 is checked at its length boundaries.
 */
#include "cells/Cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct GlyphCase {
    int ch;
    uint32_t codePoint;
    const char* utf8;
};

// Each row pairs a byte with its expected code point and UTF-8 bytes; bytes 0 and 32 both map to
// the space.
const GlyphCase kGlyphs[] = {
    {0, 0x0020, " "},
    {1, 0x263A, "\xE2\x98\xBA"},  // smiley
    {2, 0x263B, "\xE2\x98\xBB"},  // the snake's head
    {3, 0x2665, "\xE2\x99\xA5"},  // heart: the snake's food
    {7, 0x2022, "\xE2\x80\xA2"},
    {10, 0x25D9, "\xE2\x97\x99"},
    {13, 0x266A, "\xE2\x99\xAA"},
    {20, 0x00B6, "\xC2\xB6"},
    {27, 0x2190, "\xE2\x86\x90"},
    {31, 0x25BC, "\xE2\x96\xBC"},
    {32, 0x0020, " "},
    {46, 0x002E, "."},
    {126, 0x007E, "~"},
    {127, 0x2302, "\xE2\x8C\x82"},  // house
    {128, 0x00C7, "\xC3\x87"},
    {138, 0x00E8, "\xC3\xA8"},  // first of the fire's characters
    {158, 0x20A7, "\xE2\x82\xA7"},
    {176, 0x2591, "\xE2\x96\x91"},  // light shade
    {198, 0x255E, "\xE2\x95\x9E"},  // last of the fire's characters
    {219, 0x2588, "\xE2\x96\x88"},  // full block
    {220, 0x2584, "\xE2\x96\x84"},
    {223, 0x2580, "\xE2\x96\x80"},
    {224, 0x03B1, "\xCE\xB1"},
    {254, 0x25A0, "\xE2\x96\xA0"},  // small square
    {255, 0x00A0, "\xC2\xA0"},
};

TEST(Cp437, KnownGlyphs) {
    for (const GlyphCase& k : kGlyphs) {
        SCOPED_TRACE(k.ch);
        EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(k.ch)), k.codePoint);
        const Utf8Glyph& g = cp437Utf8(static_cast<uint8_t>(k.ch));
        EXPECT_EQ(std::string(g.bytes, g.length), std::string(k.utf8));
    }
}

// Sent as they are, bytes 0–31 and 127 would be terminal controls. So every byte must map to a
// printable code point and encode with no byte below 0x20 and none equal to 0x7F.
TEST(Cp437, NoByteBecomesAControlCharacter) {
    for (int ch = 0; ch < 256; ++ch) {
        const uint32_t cp = cp437ToUnicode(static_cast<uint8_t>(ch));
        EXPECT_GE(cp, 0x20u) << ch;
        EXPECT_FALSE(cp >= 0x7F && cp < 0xA0) << ch;
        const Utf8Glyph& g = cp437Utf8(static_cast<uint8_t>(ch));
        ASSERT_GE(g.length, 1);
        ASSERT_LE(g.length, 3);
        for (int i = 0; i < g.length; ++i) {
            const unsigned char b = static_cast<unsigned char>(g.bytes[i]);
            EXPECT_TRUE(b >= 0x20 && b != 0x7F) << ch;
        }
    }
}

TEST(Cp437, EveryByteButZeroHasItsOwnGlyph) {
    std::set<uint32_t> seen;
    // Starts at 1 because byte 0 shares the space's code point.
    for (int ch = 1; ch < 256; ++ch) EXPECT_TRUE(seen.insert(cp437ToUnicode(static_cast<uint8_t>(ch))).second) << ch;
}

TEST(Cp437, Utf8Lengths) {
    // The pairs sit on both sides of each UTF-8 length step, at 0x7F/0x80 and 0x7FF/0x800, with
    // 0xFFFF as the largest three-byte value.
    const std::pair<uint32_t, int> cases[] = {{0x41, 1}, {0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}};
    for (const auto& [cp, length] : cases) {
        char out[4];
        EXPECT_EQ(encodeUtf8(cp, out), length) << cp;
    }
}

}  // namespace
