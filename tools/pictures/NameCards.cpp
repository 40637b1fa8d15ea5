// Eight name cards shown two beats each between the rotating bars. Each card is a bevelled
// panel across the middle of the picture in its own colour scheme, with a nickname in big
// letters and a drop shadow; above and below the card is colour 0, so the stars and the
// bars behind show there while the card hides them.
#include <string_view>

#include "tools/pictures/Lettering.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

namespace {

struct CardScheme {
    std::string_view name;
    uint8_t panel;
    uint8_t light;  // top and left bevel
    uint8_t dark;   // bottom and right bevel, and the letters' shadow
    uint8_t top;    // letter colours, top to bottom
    uint8_t middle;
    uint8_t bottom;
};

constexpr CardScheme kCards[8] = {
    {"ZORBLAX", Blue, LightBlue, DarkGrey, White, Yellow, Yellow},
    {"QUIMBLE", Red, LightRed, Brown, White, Yellow, White},
    {"FENWRAX", Green, LightGreen, DarkGrey, White, White, Yellow},
    {"MOLTOBU", Magenta, LightMagenta, Blue, White, LightCyan, LightCyan},
    {"JIXXEL", Cyan, LightCyan, Blue, White, Yellow, Yellow},
    {"DRUMPOT", Brown, Yellow, Red, White, White, Yellow},
    {"KALIVEX", DarkGrey, LightGrey, Blue, Yellow, LightRed, LightRed},
    {"OBBELIN", LightGrey, White, DarkGrey, Blue, Blue, Magenta},
};

constexpr int kLeft = 2;
constexpr int kTop = 13;
constexpr int kWidth = 76;
constexpr int kHeight = 25;

}  // namespace

Canvas drawNameCard(int which) {
    const CardScheme& card = kCards[which & 7];
    Canvas canvas(80, 50);
    // Panel with clipped corners and a two-sided bevel.
    canvas.fillRect(kLeft, kTop, kWidth, kHeight, card.panel);
    for (int x = kLeft + 1; x < kLeft + kWidth - 1; ++x) {
        canvas.set(x, kTop, card.light);
        canvas.set(x, kTop + kHeight - 1, card.dark);
    }
    for (int y = kTop + 1; y < kTop + kHeight - 1; ++y) {
        canvas.set(kLeft, y, card.light);
        canvas.set(kLeft + kWidth - 1, y, card.dark);
    }
    canvas.set(kLeft, kTop, 0);
    canvas.set(kLeft + kWidth - 1, kTop, 0);
    canvas.set(kLeft, kTop + kHeight - 1, 0);
    canvas.set(kLeft + kWidth - 1, kTop + kHeight - 1, 0);
    // Small studs in the corners.
    canvas.set(kLeft + 2, kTop + 2, card.light);
    canvas.set(kLeft + kWidth - 3, kTop + 2, card.light);
    canvas.set(kLeft + 2, kTop + kHeight - 3, card.dark);
    canvas.set(kLeft + kWidth - 3, kTop + kHeight - 3, card.dark);

    const Lettering layout = tracedLettering(1.5, 2.6, 1.2, 1.6);
    const Mask name = textMask(card.name, layout);
    LetterStyle style;
    style.fill = {{0.3, card.top}, {0.65, card.middle}, {1.0, card.bottom}};
    style.shadow = card.dark;
    style.shadowX = 1;
    style.shadowY = 1;
    paintLettering(canvas, name, (80 - name.width) / 2, kTop + (kHeight - name.height) / 2, style);
    return canvas;
}
