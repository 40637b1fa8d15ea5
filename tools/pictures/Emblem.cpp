// The show's emblem: a round badge (gold rim, dark blue field, an eight-pointed two-tone
// star and a red seal with the title's initial). Every pixel lies within 24 pixels of the
// picture's centre (column 40, row 25), so turning it a quarter turn, squeezing it or
// spinning it about that centre never cuts it off; outside the badge is colour 0.
#include <cmath>
#include <numbers>

#include "tools/pictures/Lettering.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Shapes.h"
#include "tools/pictures/Vga.h"

namespace {

constexpr double kCx = 40.0;
constexpr double kCy = 25.0;

Point polar(double radius, double angle) {
    return {kCx + radius * std::cos(angle), kCy + radius * std::sin(angle)};
}

}  // namespace

Canvas drawEmblem() {
    Canvas canvas(80, 50);
    const double pi = std::numbers::pi;
    fillCircle(canvas, kCx, kCy, 24.0, Brown);
    fillCircle(canvas, kCx, kCy, 23.0, Yellow);
    fillCircle(canvas, kCx, kCy, 20.5, Brown);
    fillCircle(canvas, kCx, kCy, 19.5, Blue);
    // Studs around the rim catch the light.
    for (int i = 0; i < 16; ++i) {
        const Point p = polar(21.75, 2 * pi * i / 16 + pi / 16);
        canvas.set(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), White);
    }
    // Eight-pointed star, each point split into a light and a dark half for relief; the
    // four long points are cyan, the four short ones white.
    for (int i = 0; i < 8; ++i) {
        const bool major = i % 2 == 0;
        const double a = 2 * pi * i / 8 - pi / 2;
        const double half = pi / 8;
        const Point tip = polar(major ? 18.5 : 14.5, a);
        const Point left = polar(7.5, a - half);
        const Point right = polar(7.5, a + half);
        const Point centre{kCx, kCy};
        fillPolygon(canvas, {centre, left, tip}, major ? LightCyan : White);
        fillPolygon(canvas, {centre, tip, right}, major ? Cyan : LightGrey);
    }
    fillCircle(canvas, kCx, kCy, 9.5, Yellow);
    fillCircle(canvas, kCx, kCy, 8.5, Red);
    const Mask initial = textMask("S", tracedLettering(2.0, 2.0, 1.2, 0.0));
    const LetterStyle style = outlined({{0.5, White}, {1.0, Yellow}}, 0);
    paintLettering(canvas, initial, 40 - initial.width / 2, 25 - initial.height / 2, style);
    return canvas;
}
