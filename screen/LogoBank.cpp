/*
 * Splits export-format art text into ten slots of fixed-size rows, then hands out single rows or
 * copies a slot into the screen's cell array. The constructor reads the text in order, so each
 * slot's rows begin where the previous slot's fifty lines ended; row() and draw() only read the
 * stored slots.
 */
#include "screen/LogoBank.h"

#include "screen/AsciiEngine.h"

LogoBank::LogoBank(std::string_view text) {
    size_t at = 0;
    for (int k = 0; k < kSlots; ++k) {
        std::vector<std::string> rows;
        bool anyArt = false;
        for (int r = 0; r < kRows; ++r) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            // Longer rows are cut to 80, and the emptiness test runs before padding, so a row of
            // only spaces still counts as art.
            std::string row(text.substr(at, end - at).substr(0, kWidth));
            anyArt = anyArt || !row.empty();
            row.resize(kWidth, ' ');
            rows.push_back(std::move(row));
            // At the end of the text, at stays put, so every remaining row and slot reads as empty
            // lines and those slots stay without art.
            at = end < text.size() ? end + 1 : end;
        }
        // A slot of empty lines has no art at all, which is not the same as a blank picture.
        if (anyArt) slots_[k] = std::move(rows);
    }
}

const char* LogoBank::row(int slot, int r) const {
    if (slot < 0 || slot >= kSlots || r < 0 || r >= kRows || slots_[slot].empty()) return nullptr;
    return slots_[slot][r].c_str();
}

void LogoBank::draw(AsciiEngine& screen, int index, int fg, int bg, int transparentChar) const {
    if (index < 0 || index >= kSlots || slots_[index].empty()) return;
    const uint16_t attr = composeAttribute(fg, bg);
    const unsigned char skip = static_cast<unsigned char>(transparentChar);
    for (int r = 0; r < kRows && r < screen.height; ++r) {
        const std::string& row = slots_[index][r];
        for (int c = 0; c < kWidth && c < screen.width; ++c) {
            const unsigned char ch = static_cast<unsigned char>(row[c]);
            if (ch == skip) continue;
            // The attribute goes in the high byte and the character in the low byte; for example
            // an attribute of 0x1F with 'A' (0x41) gives the cell 0x1F41.
            screen.cells[r * screen.width + c] = static_cast<uint16_t>((attr << 8) | ch);
        }
    }
}
