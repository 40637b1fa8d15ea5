#include "screen/LogoBank.h"

#include "screen/AsciiEngine.h"
#include "screen/LogoArt.h"
#include "screen/LogoText.h"

namespace {
constexpr int kLogoWidth = 80;

// Slot 3 was never given art.
const char* const* const kSlots[AsciiEngine::kLogoSlots] = {
    kLogoArt0, kLogoArt1, kLogoArt2, nullptr, kLogoArt4,
    kLogoArt5, kLogoArt6, kLogoArt7, kLogoArt8, kLogoArt9,
};
}  // namespace

const char* const* logoArt(int slot) {
    if (slot < 0 || slot >= AsciiEngine::kLogoSlots) return nullptr;
    return kSlots[slot];
}

std::string logoBankText() {
    std::string text;
    text.reserve(AsciiEngine::kLogoSlots * AsciiEngine::kLogoRows * (kLogoWidth + 1));
    for (int k = 0; k < AsciiEngine::kLogoSlots; ++k) {
        const char* const* rows = logoArt(k);
        for (int r = 0; r < AsciiEngine::kLogoRows; ++r) {
            if (rows != nullptr) text.append(rows[r], kLogoWidth);
            text += '\n';
        }
    }
    return text;
}

void AsciiEngine::initLogoBank() {
    for (int k = 0; k < kLogoSlots; ++k) {
        const char* const* art = logoArt(k);
        // The empty slot keeps null rows, which drawLogo passes over.
        for (int r = 0; r < kLogoRows; ++r) logoRows[k * kLogoRows + r] = art != nullptr ? art[r] : nullptr;
    }
    for (int k = 0; k < kLogoSlots; ++k) logos[k] = &logoRows[k * kLogoRows];
}

void AsciiEngine::drawLogo(int index, int fg, int bg, int transparentChar) {
    if (index < 0 || index >= kLogoSlots) return;
    const uint16_t attr = composeAttribute(fg, bg);
    const unsigned char skip = static_cast<unsigned char>(transparentChar);
    for (int r = 0; r < kLogoRows && r < height; ++r) {
        const char* row = logos[index][r];
        if (row == nullptr) continue;
        for (int c = 0; c < kLogoWidth && c < width; ++c) {
            const unsigned char ch = static_cast<unsigned char>(row[c]);
            if (ch == skip) continue;
            cells[r * width + c] = static_cast<uint16_t>((attr << 8) | ch);
        }
    }
}
