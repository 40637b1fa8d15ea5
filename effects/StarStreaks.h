// Thirty dots streaking left to right across the 80x50 screen, 1 to 6 columns a frame; fast
// ones white, slow ones dark grey. A dot past column 79 comes back at column 0 on a random row
// with a random speed (two draws of the shared generator). The bounds are fixed, not the screen's.
#pragma once

#include <cstdint>

#include "effects/Random.h"
#include "screen/AsciiEngine.h"

class StarStreaks {
public:
    static constexpr int kDots = 30;

    // Places every dot at column 0; draws two random numbers per dot.
    StarStreaks(AsciiEngine& screen, Random& random);

    // Moves every dot and draws it where it lands.
    void step();

    AsciiEngine& screen;
    Random& random;
    uint32_t dotColumn[kDots];  // 0..79 once drawn
    int32_t dotRow[kDots];      // 0..49
    int32_t dotSpeed[kDots];    // columns a frame, 1..6

private:
    void respawn(int k);
};
