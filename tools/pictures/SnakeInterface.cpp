// The snake game's screen: a one-pixel frame round the 48x48 field (columns and rows 1-48
// stay colour 0, so the star streaks show behind the snake) and a dark grey panel on the
// right. The panel's green boxes lie exactly under the white-on-green texts the game writes:
// the scores (rows 3-7 from column 55), the greetings (rows 15-16 from column 56) and the
// key menu (rows 24-26 from column 53); the game's own title and a small snake fill the rest.
#include <cmath>
#include <vector>

#include "tools/pictures/Lettering.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Shapes.h"
#include "tools/pictures/Vga.h"

namespace {

constexpr int kFieldEdge = 49;  // frame column and row; the field is 1-48
constexpr int kPanelLeft = 50;
constexpr int kBoxLeft = 52;  // box borders; interiors run from column 53 to 77
constexpr int kBoxRight = 78;

void drawFrame(Canvas& canvas) {
    for (int i = 0; i <= kFieldEdge; ++i) {
        // Scales: light and dark green in pairs, like the snake's own skin.
        const uint8_t colour = (i / 2) % 2 == 0 ? LightGreen : Green;
        canvas.set(i, 0, colour);
        canvas.set(i, kFieldEdge, colour);
        canvas.set(0, i, colour);
        canvas.set(kFieldEdge, i, colour);
    }
    canvas.set(0, 0, White);
    canvas.set(kFieldEdge, 0, White);
    canvas.set(0, kFieldEdge, White);
    canvas.set(kFieldEdge, kFieldEdge, White);
}

void drawBox(Canvas& canvas, int top, int bottom) {
    canvas.fillRect(kBoxLeft, top, kBoxRight - kBoxLeft + 1, bottom - top + 1, LightGreen);
    canvas.fillRect(kBoxLeft + 1, top + 1, kBoxRight - kBoxLeft - 1, bottom - top - 1, Green);
    // Cut corners soften the boxes against the plate.
    canvas.set(kBoxLeft, top, DarkGrey);
    canvas.set(kBoxRight, top, DarkGrey);
    canvas.set(kBoxLeft, bottom, DarkGrey);
    canvas.set(kBoxRight, bottom, DarkGrey);
}

// A dotted green rule across the panel.
void drawRule(Canvas& canvas, int row) {
    for (int x = kPanelLeft + 2; x < 80 - 1; ++x) {
        canvas.set(x, row, x % 2 == 0 ? Green : LightGreen);
    }
}

void drawTitle(Canvas& canvas) {
    Lettering layout;
    const Mask title = textMask("SNAKE", layout);
    LetterStyle style = outlined({{0.3, White}, {1.0, LightGreen}}, 0);
    style.shadow = Green;
    paintLettering(canvas, title, kPanelLeft, 32, style);
}

// A little snake crawling towards an apple at the foot of the panel.
void drawMascot(Canvas& canvas) {
    std::vector<Point> body;
    for (int i = 0; i <= 36; ++i) {
        const double x = 52.0 + i * 0.5;
        body.push_back({x, 44.5 + 1.8 * std::sin(i * 0.45)});
    }
    thickPath(canvas, body, 1.0, Green);
    for (size_t i = 2; i < body.size(); i += 4) {
        canvas.set(static_cast<int>(std::lround(body[i].x)), static_cast<int>(std::lround(body[i].y)), LightGreen);
    }
    fillEllipse(canvas, 71.0, 44.0, 2.2, 1.6, LightGreen);
    canvas.set(72, 43, DarkGrey);                   // eye
    canvas.set(74, 45, LightRed);                   // tongue
    fillCircle(canvas, 77.0, 45.0, 1.3, LightRed);  // apple
    canvas.set(78, 46, Red);
    canvas.set(77, 43, Green);  // leaf
}

}  // namespace

Canvas drawSnakeInterface() {
    Canvas canvas(80, 50);
    drawFrame(canvas);
    canvas.fillRect(kPanelLeft, 0, 80 - kPanelLeft, 50, DarkGrey);
    drawBox(canvas, 2, 8);
    drawBox(canvas, 14, 17);
    drawBox(canvas, 23, 27);
    drawRule(canvas, 11);
    drawRule(canvas, 20);
    drawRule(canvas, 29);
    drawTitle(canvas);
    drawMascot(canvas);
    return canvas;
}
