/*
 * Parses PC Screen Font version 1 and 2 data into a PsfFont: the glyph bitmaps as stored, plus a
 * table of (code point, glyph) pairs. parsePsfFont resets the font, picks a parser by the magic
 * bytes, and on success finishTable sorts the table by code point and keeps one entry for each,
 * which the binary search in glyphFor depends on. Multi-code-point sequences are skipped, so only
 * single code points map to glyphs.
 */
#include "platform/raster/PsfFont.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Entries arrive in glyph order and unique keeps the first of each run, so the lowest glyph wins:
// (0x41, 5) and (0x41, 9) leave only (0x41, 5).
void finishTable(PsfFont& font) {
    // Stable, so the first glyph listed for a code point stays in front of later ones.
    std::stable_sort(font.unicode.begin(), font.unicode.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto last = std::unique(font.unicode.begin(), font.unicode.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; });
    font.unicode.erase(last, font.unicode.end());
}

// The caller has checked that at least 4 bytes exist. Version 1 rows are one byte wide; mode bit 0
// doubles the glyph count to 512.
bool parseVersion1(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
    const uint8_t mode = bytes[2];
    font.width = 8;
    font.height = bytes[3];
    font.bytesPerRow = 1;
    font.glyphCount = (mode & 0x01) ? 512 : 256;
    const size_t glyphBytes = static_cast<size_t>(font.glyphCount) * static_cast<size_t>(font.height);
    // For example, 256 glyphs of height 8 need 4 + 2048 bytes.
    if (font.height == 0 || bytes.size() < 4 + glyphBytes) {
        error = "the glyphs are cut short";
        return false;
    }
    // Either table bit (mode 0x02 or 0x04) counts as having a table.
    if ((mode & 0x06) == 0) {
        error = "the font has no Unicode table";
        return false;
    }
    font.bitmaps.assign(bytes.begin() + 4, bytes.begin() + static_cast<long>(4 + glyphBytes));
    // Little-endian 16-bit code points per glyph, 0xFFFE opening sequences, 0xFFFF closing.
    size_t pos = 4 + glyphBytes;
    int glyph = 0;
    bool inSequences = false;
    // Stops once every glyph has its terminator or fewer than two bytes remain; a table that ends
    // early is accepted, and later glyphs simply get no code points.
    while (glyph < font.glyphCount && pos + 1 < bytes.size()) {
        const uint32_t v = static_cast<uint32_t>(bytes[pos]) | (static_cast<uint32_t>(bytes[pos + 1]) << 8);
        pos += 2;
        if (v == 0xFFFF) {
            ++glyph;
            inSequences = false;
        } else if (v == 0xFFFE) {
            inSequences = true;
        } else if (!inSequences) {
            font.unicode.emplace_back(v, glyph);
        }
    }
    return true;
}

bool parseVersion2(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
    if (bytes.size() < 32) {
        error = "the header is cut short";
        return false;
    }
    const uint32_t headerSize = le32(&bytes[8]);
    const uint32_t flags = le32(&bytes[12]);
    const uint32_t count = le32(&bytes[16]);
    const uint32_t charSize = le32(&bytes[20]);
    const uint32_t height = le32(&bytes[24]);
    const uint32_t width = le32(&bytes[28]);
    // charSize must equal rows times bytes per row: width 8 and height 16 need 16, width 9 and
    // height 16 need 32.
    if (width == 0 || height == 0 || width > 64 || height > 64 || count == 0 || count > 65536 ||
        charSize != height * ((width + 7) / 8)) {
        error = "the header is not a sensible font";
        return false;
    }
    // Computed in 64 bits so that the sum cannot wrap before it is compared with the data size.
    const uint64_t glyphEnd = static_cast<uint64_t>(headerSize) + static_cast<uint64_t>(count) * charSize;
    if (headerSize < 32 || glyphEnd > bytes.size()) {
        error = "the glyphs are cut short";
        return false;
    }
    if ((flags & 1u) == 0) {
        error = "the font has no Unicode table";
        return false;
    }
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.bytesPerRow = static_cast<int>((width + 7) / 8);
    font.glyphCount = static_cast<int>(count);
    font.bitmaps.assign(bytes.begin() + headerSize, bytes.begin() + static_cast<long>(glyphEnd));
    // UTF-8 code points per glyph, 0xFE opening sequences, 0xFF closing.
    size_t pos = static_cast<size_t>(glyphEnd);
    int glyph = 0;
    bool inSequences = false;
    while (glyph < font.glyphCount && pos < bytes.size()) {
        const uint8_t b = bytes[pos];
        if (b == 0xFF) {
            ++glyph;
            inSequences = false;
            ++pos;
            continue;
        }
        if (b == 0xFE) {
            inSequences = true;
            ++pos;
            continue;
        }
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
        // 4; any other lead, or a sequence running past the data, fails.
        int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || pos + static_cast<size_t>(length) > bytes.size()) {
            error = "the Unicode table is not valid UTF-8";
            return false;
        }
        // The mask keeps the lead byte's payload bits, 0xFF >> 3 = 0x1F for length 2, so C3 A9
        // becomes (0x03 << 6) | 0x29 = 0xE9.
        uint32_t cp = length == 1 ? b : static_cast<uint32_t>(b & (0xFF >> (length + 1)));
        for (int i = 1; i < length; ++i) cp = (cp << 6) | (bytes[pos + static_cast<size_t>(i)] & 0x3Fu);
        pos += static_cast<size_t>(length);
        if (!inSequences) font.unicode.emplace_back(cp, glyph);
    }
    return true;
}

}  // namespace

// Needs the sorted, de-duplicated table finishTable leaves; returns -1 when the code point has no
// glyph.
int PsfFont::glyphFor(uint32_t codePoint) const {
    auto it = std::lower_bound(unicode.begin(), unicode.end(), codePoint,
                               [](const auto& entry, uint32_t cp) { return entry.first < cp; });
    return (it != unicode.end() && it->first == codePoint) ? it->second : -1;
}

bool parsePsfFont(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
    // Reset first so a reused font never mixes with the one it held before.
    font = PsfFont{};
    bool ok = false;
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        ok = parseVersion1(bytes, font, error);
    } else if (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A && bytes[3] == 0x86) {
        ok = parseVersion2(bytes, font, error);
    } else {
        error = "not a PC Screen Font";
    }
    if (ok) finishTable(font);
    return ok;
}
