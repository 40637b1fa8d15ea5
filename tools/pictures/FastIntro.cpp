// The wide strip that scrolls past between the rotating bars: one line of big lettering,
// each phrase in its own colours, kept between rows 9 and 40 so the row wave (4.5 rows each
// way) never pushes it off the screen. Bright fills with dark grey outlines stand apart from
// the red, green and blue bars.
#include <string_view>
#include <vector>

#include "tools/pictures/Lettering.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

namespace {

struct Phrase {
    std::string_view text;
    LetterStyle style;
};

}  // namespace

Canvas drawFastIntro() {
    Canvas canvas(800, 50);
    const Lettering layout = tracedLettering(2.7, 4.2, 2.1, 3.0);
    const LetterStyle gold = outlined({{0.2, White}, {0.5, Yellow}, {0.8, Yellow}, {1.0, Brown}}, DarkGrey);
    const LetterStyle silver = outlined({{0.3, White}, {0.7, LightGrey}, {1.0, DarkGrey}}, Blue);
    const LetterStyle ice = outlined({{0.2, White}, {0.55, LightCyan}, {1.0, Cyan}}, Blue);
    const LetterStyle rose = outlined({{0.2, White}, {0.55, LightMagenta}, {1.0, Magenta}}, Blue);
    const LetterStyle star = outlined({{1.0, Yellow}}, Red);
    const std::vector<Phrase> phrases = {
        {"BRAKMO", gold}, {"PRESENTS", silver}, {"*", star},       {"SALSPURA", ice},
        {"*", star},      {"AT", silver},       {"GIMLEBU", rose}, {"2006", gold},
    };
    constexpr int kWordGap = 9;
    std::vector<Mask> masks;
    int total = 0;
    for (const Phrase& phrase : phrases) {
        masks.push_back(textMask(phrase.text, layout));
        total += masks.back().width;
    }
    total += kWordGap * static_cast<int>(phrases.size() - 1);
    int x = (canvas.width - total) / 2;
    for (size_t i = 0; i < phrases.size(); ++i) {
        const int y = 25 - masks[i].height / 2;
        paintLettering(canvas, masks[i], x, y, phrases[i].style);
        x += masks[i].width + kWordGap;
    }
    return canvas;
}
