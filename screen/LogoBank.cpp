#include "screen/AsciiEngine.h"

// Placeholder bank: every slot empty until the art is written.
void AsciiEngine::initLogoBank() {
    for (int k = 0; k < kLogoSlots; ++k) logos[k] = &logoRows[k * kLogoRows];
}

void AsciiEngine::drawLogo(int index, int fg, int bg, int transparentChar) {
    if (index < 0 || index >= kLogoSlots) return;
    const uint16_t attr = composeAttribute(fg, bg);
    for (int r = 0; r < kLogoRows && r < height; ++r) {
        const char* row = logos[index][r];
        if (row == nullptr) continue;
        for (int c = 0; c < 80 && c < width; ++c) {
            const unsigned char ch = static_cast<unsigned char>(row[c]);
            if (ch == static_cast<unsigned char>(transparentChar)) continue;
            cells[r * width + c] = static_cast<uint16_t>((attr << 8) | ch);
        }
    }
}
