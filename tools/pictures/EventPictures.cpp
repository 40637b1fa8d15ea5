// The event's name and year stand together over the rising fire: the name fills the upper
// half and the year the lower half, in cool colours with dark blue outlines so that neither
// melts into the fire's reds and yellows, and neither covers the other.
#include "tools/pictures/Lettering.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

Canvas drawEventName() {
    Canvas canvas(80, 50);
    const Lettering layout = tracedLettering(1.8, 3.2, 1.4, 1.6);
    const LetterStyle style = outlined({{0.25, White}, {0.55, LightCyan}, {1.0, Cyan}}, Blue);
    paintCentredText(canvas, "GIMLEBU", layout, 2, style);
    // A thin rule under the name ties it to the year that joins it below.
    for (int x = 6; x < 74; ++x) {
        canvas.set(x, 26, (x % 4 == 1) ? LightBlue : Blue);
    }
    return canvas;
}

Canvas drawEventYear() {
    Canvas canvas(80, 50);
    const Lettering layout = tracedLettering(3.0, 3.0, 2.0, 3.0);
    const LetterStyle style = outlined({{0.25, White}, {0.55, LightMagenta}, {1.0, Magenta}}, Blue);
    paintCentredText(canvas, "2006", layout, 28, style);
    return canvas;
}
