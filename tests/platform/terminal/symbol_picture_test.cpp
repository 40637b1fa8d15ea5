// The symbols libchafa may pick: the Linux console's font has half blocks and shades but no
// quadrants, so with halvesOnly none of U+2596-U+259F may come out of a busy picture.
#include "platform/terminal/fit/SymbolPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A checkerboard of 3x3-pixel squares in four colours: quadrants fit it best where allowed.
std::vector<uint32_t> busyPicture(int w, int h) {
    const uint32_t colours[4] = {0xFF000000U, 0xFFAA0000U, 0xFF00AA00U, 0xFFFFFF55U};
    std::vector<uint32_t> p(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = colours[(x / 3 + 2 * (y / 3)) % 4];
    return p;
}

bool quadrant(uint32_t c) {
    return c >= 0x2596 && c <= 0x259F;
}

TEST(SymbolPicture, TheLinuxConsoleGetsNoQuadrants) {
    const std::vector<uint32_t> picture = busyPicture(120, 72);
    for (bool halvesOnly : {false, true}) {
        SymbolPicture symbols;
        symbols.configure(40, 24, ColourDepth::TrueColour, false, halvesOnly);
        symbols.draw(picture.data(), 120, 72);
        int quadrants = 0;
        for (const SymbolCell& cell : symbols.cells) quadrants += quadrant(cell.codePoint) ? 1 : 0;
        if (halvesOnly)
            EXPECT_EQ(quadrants, 0);
        else
            EXPECT_GT(quadrants, 0) << "the picture does not call for quadrants: the check proves nothing";
    }
}

}  // namespace
