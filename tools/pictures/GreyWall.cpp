// The wall behind the swinging title letters: staggered bricks in light grey with darker
// speckle, dark grey mortar and a white glint along each brick's top edge. It is drawn in
// the light shade character, so it reads as a dim backdrop; no pixel is colour 0.
#include "tools/pictures/Noise.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

namespace {

constexpr int kBrickWidth = 10;
constexpr int kBrickHeight = 5;
constexpr uint32_t kWallSeed = 0x6a11u;

}  // namespace

Canvas drawGreyWall() {
    Canvas canvas(80, 50, DarkGrey);
    for (int y = 0; y < 50; ++y) {
        const int course = y / kBrickHeight;
        const int inCourse = y % kBrickHeight;
        const int shift = (course % 2) * (kBrickWidth / 2);
        for (int x = 0; x < 80; ++x) {
            const int along = (x + shift) % kBrickWidth;
            const int brick = (x + shift) / kBrickWidth;
            if (inCourse == kBrickHeight - 1 || along == kBrickWidth - 1) {
                continue;  // mortar
            }
            // Some bricks are pale and some worn; the rest light grey with dark speckle.
            const uint32_t kind = hashNoise(brick, course, kWallSeed) % 7;
            const double speckle = unitNoise(x, y, kWallSeed + 1);
            uint8_t colour = LightGrey;
            if (kind == 0) {
                colour = speckle < 0.45 ? White : LightGrey;
            } else if (kind == 1) {
                colour = speckle < 0.4 ? DarkGrey : LightGrey;
            } else if (speckle < 0.12) {
                colour = DarkGrey;
            }
            if (inCourse == 0 && along < kBrickWidth - 2 && kind != 1) {
                colour = White;
            }
            canvas.set(x, y, colour);
        }
    }
    return canvas;
}
