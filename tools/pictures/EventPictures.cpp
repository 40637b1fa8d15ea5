// The event's name and year stand together over the rising fire, below the letter panel that
// fills rows 5-17 at the same time: the name on rows 18-33 and the year on rows 34-48, in cool
// colours with dark blue outlines so that neither melts into the fire's reds and yellows, and
// neither covers the other.
#include "tools/pictures/Lettering.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

Canvas drawEventName() {
    Canvas canvas(80, 50);
    const Lettering layout = tracedLettering(1.8, 1.85, 1.4, 1.6);
    const LetterStyle style = outlined({{0.25, White}, {0.55, LightCyan}, {1.0, Cyan}}, Blue);
    paintCentredText(canvas, "GIMLEBU", layout, 19, style);
    return canvas;
}

Canvas drawEventYear() {
    Canvas canvas(80, 50);
    const Lettering layout = tracedLettering(3.0, 1.65, 1.5, 3.0);
    const LetterStyle style = outlined({{0.25, White}, {0.55, LightMagenta}, {1.0, Magenta}}, Blue);
    paintCentredText(canvas, "2006", layout, 35, style);
    return canvas;
}
