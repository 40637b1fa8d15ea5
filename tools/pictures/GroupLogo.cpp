// The group's logo, panned over the second rotozoomer: "BRAKMO" in letters 70 pixels high
// filling the 300x80 picture, in chrome (a sky of white and cyan above a dark horizon line,
// a warm ground below), with a light rim and a drop shadow. An 80x50 window of it is on
// screen at a time, so the letters carry detail at that scale; around them is colour 0.
#include "tools/pictures/Lettering.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

Canvas drawGroupLogo() {
    Canvas canvas(300, 80);
    const Lettering layout = tracedLettering(8.6, 10.0, 5.0, 5.0);
    const Mask logo = textMask("BRAKMO", layout);
    LetterStyle style;
    style.fill = {{0.12, White}, {0.28, LightCyan}, {0.42, Cyan},   {0.5, Blue},
                  {0.54, Brown}, {0.7, Yellow},     {0.85, Yellow}, {1.0, White}};
    style.outline = LightGrey;
    style.roundOutline = true;
    style.shadow = DarkGrey;
    style.shadowX = 3;
    style.shadowY = 3;
    style.topEdge = White;
    style.bottomEdge = Brown;
    paintLettering(canvas, logo, (300 - logo.width) / 2 - 1, (80 - logo.height) / 2 - 1, style);
    return canvas;
}
