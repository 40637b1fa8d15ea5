// The eight letters of the title word swing over the grey wall one under another, so each
// is a bold 8x6 capital in warm colours (white top fading to red) that stands out from grey.
#include <cstring>

#include "tools/pictures/Pictures.h"
#include "tools/pictures/Vga.h"

namespace {

struct TitleGlyph {
    char letter;
    const char* rows[6];
};

constexpr TitleGlyph kTitleGlyphs[] = {
    {'S', {".######.", "##....##", ".####...", "...####.", "##....##", ".######."}},
    {'A', {"...##...", "..####..", ".##..##.", "##....##", "########", "##....##"}},
    {'L', {"##......", "##......", "##......", "##......", "##....##", "########"}},
    {'P', {"#######.", "##....##", "##....##", "#######.", "##......", "##......"}},
    {'U', {"##....##", "##....##", "##....##", "##....##", "##....##", ".######."}},
    {'R', {"#######.", "##....##", "##....##", "#######.", "##..##..", "##...###"}},
};

// Row colours from the top: a hot gradient, brightest where the light falls.
constexpr uint8_t kRowColours[6] = {White, Yellow, Yellow, LightRed, LightRed, Red};

}  // namespace

Canvas drawTitleLetter(char letter) {
    Canvas canvas(8, 6);
    for (const TitleGlyph& glyph : kTitleGlyphs) {
        if (glyph.letter != letter) {
            continue;
        }
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (glyph.rows[y][x] == '#') {
                    canvas.set(x, y, kRowColours[y]);
                }
            }
        }
    }
    return canvas;
}
