// Four brass instruments, one per half beat: trumpet, trombone, tuba and French horn, each
// in shaded brass over its own burst of rays in a dark colour, so that the change on every
// half beat is seen even where the instruments look alike. Kept inside the middle of the
// picture, because the scene shows them slightly enlarged.
#include <cmath>
#include <numbers>

#include "tools/pictures/Brass.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

namespace {

void rays(Canvas& canvas, uint8_t colour, double turn) {
    const double sector = 2 * std::numbers::pi / 16;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const double a = std::atan2(y - 25.0, x - 40.0) + std::numbers::pi + turn;
            if (static_cast<int>(std::floor(a / sector)) % 2 == 0) {
                canvas.set(x, y, colour);
            }
        }
    }
}

Canvas trumpet() {
    Canvas c(80, 50);
    brassTube(c, {{10, 22}, {30, 22}}, 1.5);
    brassTube(c, {{30, 31}, {48, 31}, {52, 29}, {52, 25}, {48, 22}, {44, 22}}, 1.6);
    brassTube(c, {{30, 31}, {20, 31}, {16, 28}, {16, 25}, {20, 22}}, 1.6);
    brassBell(c, {44, 22}, {70, 22}, 1.7, 11.0);
    for (int i = 0; i < 3; ++i) {
        brassValve(c, 31 + 5 * i, 18, 33, 1.9);
    }
    // Mouthpiece cup.
    brassBell(c, {12, 22}, {7, 22}, 1.0, 2.4);
    return c;
}

Canvas trombone() {
    Canvas c(80, 50);
    brassTube(c, {{40, 17}, {64, 17}, {69, 20}, {69, 27}, {64, 31}, {56, 31}}, 1.5);
    brassBell(c, {40, 17}, {10, 17}, 1.6, 11.0);
    // The slide: two long tubes joined by a U at the far end.
    brassTube(c, {{56, 31}, {14, 31}, {11, 33.5}, {14, 36}, {64, 36}}, 1.4);
    brassTube(c, {{50, 31}, {50, 36}}, 0.8);
    brassTube(c, {{30, 17}, {30, 31}}, 0.8);
    brassBell(c, {64, 36}, {70, 36}, 1.0, 2.4);
    return c;
}

Canvas tuba() {
    Canvas c(80, 50);
    // Leadpipe and valve block between the two long branches.
    brassTube(c, {{30, 27}, {46, 27}}, 1.4);
    for (int i = 0; i < 3; ++i) {
        brassValve(c, 35 + 4.5 * i, 22, 32, 1.8);
    }
    // The body: down one branch, round the bow at the foot and up into the bell.
    brassTube(c, {{30, 16}, {30, 38}, {34, 43}, {45, 43}, {49, 38}, {49, 34}}, 3.2);
    brassBell(c, {49, 34}, {49, 5}, 3.2, 13.0);
    brassTube(c, {{30, 16}, {22, 10}}, 1.3);
    brassBell(c, {23, 11}, {19, 7}, 1.0, 2.4);
    return c;
}

Canvas frenchHorn() {
    Canvas c(80, 50);
    // The coil of tubing, three turns around one centre.
    const double cx = 32;
    const double cy = 24;
    for (int ring = 0; ring < 3; ++ring) {
        const double r = 16.0 - ring * 3.5;
        std::vector<Point> circle;
        for (int k = 0; k <= 48; ++k) {
            const double a = 2 * std::numbers::pi * k / 48;
            circle.push_back({cx + r * std::cos(a), cy + r * std::sin(a) * 0.95});
        }
        brassTube(c, circle, 1.5);
    }
    brassBell(c, {42, 36}, {71, 37}, 2.0, 11.5);
    // Rotary valves in the middle of the coil.
    for (int i = 0; i < 3; ++i) {
        brassTube(c, {{cx - 4 + 4 * i, cy}, {cx - 4 + 4 * i, cy}}, 1.9);
    }
    brassTube(c, {{cx - 6, cy}, {cx + 6, cy}}, 0.8);
    brassTube(c, {{cx - 6, cy - 3}, {12, 6}}, 1.1);
    brassBell(c, {13, 7}, {9, 3}, 1.0, 2.2);
    return c;
}

}  // namespace

Canvas drawHorn(int which) {
    static constexpr uint8_t kRayColours[4] = {Blue, Red, Magenta, Green};
    Canvas canvas(80, 50);
    rays(canvas, kRayColours[which & 3], which * 0.1);
    Canvas instrument = which == 0 ? trumpet() : which == 1 ? trombone() : which == 2 ? tuba() : frenchHorn();
    instrument.outline(DarkGrey, true);
    canvas.blit(instrument, 0, 0);
    return canvas;
}
