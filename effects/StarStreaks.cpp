/*
 * Advances each dot by its speed, respawns any past column 79 and draws every dot on each step.
 */
#include "effects/StarStreaks.h"

StarStreaks::StarStreaks(AsciiEngine& screen_, Random& random_)
    : screen(screen_), random(random_), dotColumn{}, dotRow{}, dotSpeed{} {
    for (int k = 0; k < kDots; ++k) respawn(k);
}

void StarStreaks::respawn(int k) {
    dotColumn[k] = 0;
    // Row before speed: the order of the two draws fixes the whole field.
    dotRow[k] = random.next() % 50;
    dotSpeed[k] = random.next() % 6 + 1;
}

void StarStreaks::step() {
    for (int k = 0; k < kDots; ++k) {
        dotColumn[k] += static_cast<uint32_t>(dotSpeed[k]);
        // A respawned dot is drawn at column 0 in this same step.
        if (dotColumn[k] > 79) respawn(k);
        const int fg = dotSpeed[k] <= 3 ? 8 : 15;
        screen.putCell(dotRow[k], static_cast<int>(dotColumn[k]), '.', fg, 0);
    }
}
