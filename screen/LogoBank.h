// The logo bank: ten slots of 50 rows by 80 characters, drawn over the screen in one colour
// with one character left transparent. Built from art text in the export format (one row a
// line, an empty slot as 50 empty lines); a short row is padded with blanks. Slot 3 is empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class AsciiEngine;

class LogoBank {
public:
    static constexpr int kSlots = 10;
    static constexpr int kRows = 50;
    static constexpr int kWidth = 80;

    explicit LogoBank(std::string_view text);

    // The 80 characters of row r of slot, or nullptr for an empty slot or one outside the bank.
    const char* row(int slot, int r) const;
    // Copies slot index onto the screen from its top-left corner; cells showing transparentChar
    // keep what is there. An empty slot or one outside 0-9 draws nothing.
    void draw(AsciiEngine& screen, int index, int fg, int bg, int transparentChar) const;

private:
    // kRows rows of kWidth characters per slot; empty for a slot without art.
    std::vector<std::string> slots_[kSlots];
};

// The art compiled into the program, in the export format.
std::string_view builtInLogoText();
