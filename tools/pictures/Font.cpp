/*
 * Turns text into a Mask from a built-in seven-row bitmap font. findGlyph upper-cases letters and
 * returns null for characters not in the table, which every layout loop skips. A positive pen
 * sends textMask to tracedTextMask, which sizes the mask in a first pass and then has traceGlyph
 * stroke each ink pixel to its neighbours. Otherwise the glyphs are laid out at one pixel per cell
 * with gap columns between them, and that bitmap is resized.
 */
#include "tools/pictures/Font.h"

#include <cmath>
#include <cstring>

#include "tools/pictures/Shapes.h"

namespace {

// '#' is ink; every row of a glyph is as wide as its first, which glyphWidth relies on.
constexpr Glyph kGlyphs[] = {
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'-', {"....", "....", "....", "####", "....", "....", "...."}},
    {'.', {".", ".", ".", ".", ".", ".", "#"}},
    {':', {".", ".", "#", ".", ".", "#", "."}},
    {'!', {"#", "#", "#", "#", "#", ".", "#"}},
    {'\'', {"#", "#", ".", ".", ".", ".", "."}},
    {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
};

}  // namespace

const Glyph* findGlyph(char c) {
    // Lower-case letters share the upper-case glyphs; the first match in the table wins.
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.ch == c) {
            return &glyph;
        }
    }
    return nullptr;
}

namespace {

int glyphWidth(const Glyph& glyph) {
    return static_cast<int>(std::strlen(glyph.rows[0]));
}

bool ink(const Glyph& glyph, int col, int row) {
    // Cells outside the glyph read as empty, so the neighbour tests in traceGlyph need no edge
    // checks.
    return row >= 0 && row < kGlyphHeight && col >= 0 && col < glyphWidth(glyph) && glyph.rows[row][col] == '#';
}

// Pens drawn between neighbouring ink pixels: across and down always, diagonally only where
// no straight pair already turns that corner, so steps become slopes and corners round off.
// Pixel centres sit half a pixel in from the mask's pixel corners.
void traceGlyph(const Glyph& glyph, double left, const Lettering& style, Mask& mask) {
    auto centre = [&](int col, int row) {
        return Point{left + col * style.pixelWidth - 0.5, style.pen + row * style.pixelHeight - 0.5};
    };
    for (int row = 0; row < kGlyphHeight; ++row) {
        for (int col = 0; col < glyphWidth(glyph); ++col) {
            if (!ink(glyph, col, row)) {
                continue;
            }
            const Point p = centre(col, row);
            auto join = [&](int c, int r) { thickLine(mask, p, centre(c, r), style.pen, true); };
            // A zero-length join stamps a dot, so ink with no neighbour, like the '.' glyph's,
            // still shows. Only right and downward neighbours follow, so each pair gets one
            // stroke.
            join(col, row);
            if (ink(glyph, col + 1, row)) {
                join(col + 1, row);
            }
            if (ink(glyph, col, row + 1)) {
                join(col, row + 1);
            }
            // In 'N', at (column, row), (1,2) and (2,3) are ink while (2,2) and (1,3) are not, so
            // a down-right stroke links them.
            if (ink(glyph, col + 1, row + 1) && !ink(glyph, col + 1, row) && !ink(glyph, col, row + 1)) {
                join(col + 1, row + 1);
            }
            // The mirror case: in 'Z', (4,1) and (3,2) are linked down-left across the empty (3,1)
            // and (4,2).
            if (ink(glyph, col - 1, row + 1) && !ink(glyph, col - 1, row) && !ink(glyph, col, row + 1)) {
                join(col - 1, row + 1);
            }
        }
    }
}

Mask tracedTextMask(std::string_view text, const Lettering& style) {
    // First the extent, then the strokes.
    double right = 0;
    // Each glyph spans (width − 1) × pixelWidth between its outer pixel centres, plus pen on each
    // side. With pixelWidth 2, pen 1 and spacing 1, "II" puts the first I's right edge at 1 + 4 +
    // 1 = 6, starts the second at 8 and ends it at 13.
    double left = style.pen;
    for (char c : text) {
        if (const Glyph* glyph = findGlyph(c)) {
            right = left + (glyphWidth(*glyph) - 1) * style.pixelWidth + style.pen;
            // A space has no ink; it only moves the pen on.
            left = right + style.spacing + style.pen;
        }
    }
    // Text with no known character leaves right at 0 and gives a zero-width mask; a trailing space
    // still widens it.
    const int w = static_cast<int>(std::ceil(right));
    // The height puts pen above and below the span of the seven rows: pen 1 with pixelHeight 2
    // gives ceil(2 + 12) = 14.
    const int h = static_cast<int>(std::ceil(2 * style.pen + (kGlyphHeight - 1) * style.pixelHeight));
    Mask mask(w, h);
    left = style.pen;
    for (char c : text) {
        if (const Glyph* glyph = findGlyph(c)) {
            traceGlyph(*glyph, left, style, mask);
            // This is the same step as in the first pass, so the strokes land inside the measured
            // extent.
            left += (glyphWidth(*glyph) - 1) * style.pixelWidth + 2 * style.pen + style.spacing;
        }
    }
    return mask;
}

}  // namespace

Mask textMask(std::string_view text, const Lettering& style) {
    // Otherwise the blocky path is taken, where gap rather than spacing separates the glyphs.
    if (style.pen > 0) {
        return tracedTextMask(text, style);
    }
    int baseWidth = 0;
    int glyphs = 0;
    for (char c : text) {
        if (const Glyph* glyph = findGlyph(c)) {
            baseWidth += glyphWidth(*glyph);
            ++glyphs;
        }
    }
    // Gaps sit only between glyphs: "AB" with gap 1 is 5 + 5 + 1 = 11 columns.
    if (glyphs > 1) {
        baseWidth += (glyphs - 1) * style.gap;
    }
    Mask base(baseWidth, kGlyphHeight);
    int x = 0;
    for (char c : text) {
        const Glyph* glyph = findGlyph(c);
        // Unknown characters are skipped without leaving a gap, matching the count above.
        if (glyph == nullptr) {
            continue;
        }
        const int w = glyphWidth(*glyph);
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < w; ++col) {
                base.set(x + col, row, glyph->rows[row][col] == '#');
            }
        }
        x += w + style.gap;
    }
    // 11 columns at pixelWidth 2 become 22; seven rows at pixelHeight 1.5 become lround(10.5) =
    // 11.
    const int w = static_cast<int>(std::lround(baseWidth * style.pixelWidth));
    const int h = static_cast<int>(std::lround(kGlyphHeight * style.pixelHeight));
    return base.resized(w, h);
}
