// The symbols libchafa may pick: the Linux console's font has half blocks and shades but no
// quadrants, so with halvesOnly none of U+2596-U+259F may come out of a busy picture.
#include "platform/terminal/fit/SymbolPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A checkerboard of 2x2-pixel squares in four colours, each cell 4x4 pixels: every cell holds
// four colours, one a quadrant, so quadrants fit it best where allowed.
std::vector<uint32_t> busyPicture(int w, int h) {
    const uint32_t colours[4] = {0xFF000000U, 0xFFAA0000U, 0xFF00AA00U, 0xFFFFFF55U};
    std::vector<uint32_t> p(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = colours[(x / 2 % 2 + 2 * (y / 2 % 2)) % 4];
    return p;
}

bool quadrant(uint32_t c) {
    return c >= 0x2596 && c <= 0x259F;
}

TEST(SymbolPicture, TheLinuxConsoleGetsNoQuadrants) {
    const std::vector<uint32_t> picture = busyPicture(160, 96);
    for (bool halvesOnly : {false, true}) {
        SymbolPicture symbols;
        symbols.configure(40, 24, ColourDepth::TrueColour, false, halvesOnly);
        symbols.draw(picture.data(), 160, 96);
        int quadrants = 0;
        for (const SymbolCell& cell : symbols.cells) quadrants += quadrant(cell.codePoint) ? 1 : 0;
        if (halvesOnly)
            EXPECT_EQ(quadrants, 0);
        else
            EXPECT_GT(quadrants, 0) << "the picture does not call for quadrants: the check proves nothing";
    }
}

// Rows of cells over unchanged picture rows are kept and fits are remembered: a frame drawn
// after another must come out exactly as the same frame drawn afresh, in every symbol set.
TEST(SymbolPicture, AFrameAfterAnotherIsTheSameAsDrawnAfresh) {
    const int w = 640;
    const int h = 400;
    const std::vector<uint32_t> first = busyPicture(w, h);
    // The picture repeats every 4 rows, and rows alike are scaled once: the changes are a band
    // across the middle and a lone pixel low down, then the top rows, the ones every row
    // below was a copy of.
    std::vector<uint32_t> middle = first;
    for (int y = 150; y < 190; ++y)
        for (int x = 0; x < w; ++x) middle[static_cast<size_t>(y) * w + x] = 0xFF5555FFU;
    middle[static_cast<size_t>(350) * w + 17] = 0xFFFFFFFFU;
    std::vector<uint32_t> top = first;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < w; ++x) top[static_cast<size_t>(y) * w + x] = 0xFF00AAAAU + static_cast<uint32_t>(x % 3);
    struct Set {
        bool sextants;
        bool halvesOnly;
    };
    for (const auto* changed : {&middle, &top})
        for (const Set set : {Set{false, false}, Set{true, false}, Set{false, true}}) {
            const std::vector<uint32_t>& second = *changed;
            SymbolPicture running;
            running.configure(64, 24, ColourDepth::Ansi256, set.sextants, set.halvesOnly);
            running.draw(first.data(), w, h);
            const std::vector<SymbolCell> before = running.cells;
            running.draw(second.data(), w, h);
            SymbolPicture fresh;
            fresh.configure(64, 24, ColourDepth::Ansi256, set.sextants, set.halvesOnly);
            fresh.draw(second.data(), w, h);
            EXPECT_TRUE(running.cells == fresh.cells) << "sextants " << set.sextants << ", halves " << set.halvesOnly;
            EXPECT_FALSE(running.cells == before) << "the change does not show: the check proves nothing";
            // And back: the first frame's fits come from memory.
            running.draw(first.data(), w, h);
            EXPECT_TRUE(running.cells == before);
        }
}

}  // namespace
