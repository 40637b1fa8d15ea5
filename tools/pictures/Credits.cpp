// The credits over the plasma: a title ("CODE", then "MUSIC") across the top that waves by
// a row and a half, and the nickname it credits, which rocks about the picture's centre
// beneath it. The plasma is blue, cyan, white and grey, so both are in warm colours with
// dark outlines; everything else is colour 0.
#include "tools/pictures/Lettering.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

Canvas drawCreditTitle(bool music) {
    Canvas canvas(80, 50);
    const Lettering layout = tracedLettering(2.6, 2.6, 1.8, 3.0);
    const LetterStyle style = outlined({{0.25, White}, {0.6, Yellow}, {1.0, LightRed}}, Red);
    paintCentredText(canvas, music ? "MUSIC" : "CODE", layout, 2, style);
    return canvas;
}

Canvas drawCreditName(bool second) {
    Canvas canvas(80, 50);
    const Lettering layout = tracedLettering(1.5, 2.5, 1.25, 1.4);
    const LetterStyle style = outlined({{0.3, White}, {0.65, LightMagenta}, {1.0, Magenta}}, Blue);
    const Mask name = textMask(second ? "VEBBELO" : "TORVQUIL", layout);
    // Centred on row 33: low enough to stay clear of the title while it rocks.
    paintLettering(canvas, name, (80 - name.width) / 2, 33 - name.height / 2, style);
    return canvas;
}
