/*
 * Checks the logo bank built from the built-in art text: slots of 50 rows of 80 characters, looked
 * up by slot and row, that draw onto an 80x50 AsciiEngine screen. Slot 3 is empty, slot 9 is the
 * closing logo with a window of spaces, and the other filled slots hold no blank. draw takes a
 * slot, a foreground, a background and a transparent character; cells holding that character are
 * skipped, and every other cell gets the character and an attribute made from the two colours. A
 * second group builds banks from hand-written text to pin how rows are padded, cut and left empty.
 */
#include "screen/LogoBank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "screen/AsciiEngine.h"

namespace {

class LogoBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<AsciiEngine>(80, 50);
        screen->clear();
    }

    std::unique_ptr<AsciiEngine> screen;
    // Built from the built-in art for each test; the screen above starts cleared, so a cell reads
    // 0 until draw writes it.
    const LogoBank bank{builtInLogoText()};
};

// Slot 9's window of spaces: rows 1 to 45 and columns 5 to 34, so 45 times 30 = 1350 cells.
bool inWindow(int r, int c) {
    return r >= 1 && r <= 45 && c >= 5 && c <= 34;
}
bool isArtChar(char ch) {
    return ch == '8' || ch == 'o' || ch == '#';
}

const int kFilledSlots[] = {0, 1, 2, 4, 5, 6, 7, 8, 9};

TEST_F(LogoBankTest, SlotThreeAndRowsOutsideTheBankHaveNoArt) {
    for (int r = 0; r < LogoBank::kRows; ++r) EXPECT_EQ(bank.row(3, r), nullptr) << r;
    const struct {
        int slot;
        int row;
    } outside[] = {{-1, 0}, {10, 0}, {1000, 0}, {0, -1}, {0, 50}, {9, 50}};
    for (const auto& c : outside) EXPECT_EQ(bank.row(c.slot, c.row), nullptr) << c.slot << ":" << c.row;
}

TEST_F(LogoBankTest, EveryFilledSlotIs50RowsOf80) {
    for (int k : kFilledSlots) {
        for (int r = 0; r < LogoBank::kRows; ++r) {
            const char* row = bank.row(k, r);
            ASSERT_NE(row, nullptr) << k << ":" << r;
            EXPECT_EQ(std::strlen(row), 80u) << "slot " << k << " row " << r;
        }
    }
}

// Only slot 9 has a window of spaces; the others cover the whole screen when drawn.
TEST_F(LogoBankTest, OtherSlotsHaveNoSpaceAndCoverTheScreen) {
    for (int k : kFilledSlots) {
        if (k == 9) continue;
        int dots = 0;
        int art = 0;
        for (int r = 0; r < LogoBank::kRows; ++r) {
            for (int c = 0; c < 80; ++c) {
                const char ch = bank.row(k, r)[c];
                EXPECT_NE(ch, ' ') << "slot " << k << " at " << r << "," << c;
                EXPECT_GT(static_cast<unsigned char>(ch), 32) << "slot " << k;
                EXPECT_LT(static_cast<unsigned char>(ch), 127) << "slot " << k;
                dots += ch == '.';
                art += ch != '.';
            }
        }
        EXPECT_GT(dots, 0) << "slot " << k;
        EXPECT_GT(art, 200) << "slot " << k;
        screen->clear();
        // With a space as the transparent character and no space in the art, every cell is
        // written; fg 15 on bg 1 gives 16 + 15 = 0x1F.
        bank.draw(*screen, k, 15, 1, ' ');
        for (int i = 0; i < AsciiEngine::kMaxCells; ++i) ASSERT_EQ(screen->cells[i] >> 8, 0x1F) << "slot " << k;
    }
}

TEST_F(LogoBankTest, ClosingLogoLayout) {
    int spaces = 0;
    int art = 0;
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 80; ++c) {
            const char ch = bank.row(9, r)[c];
            if (inWindow(r, c)) {
                EXPECT_EQ(ch, ' ') << r << "," << c;
            } else if (r >= 1 && r <= 39 && c >= 36) {
                EXPECT_TRUE(ch == '.' || isArtChar(ch)) << r << "," << c << " holds " << ch;
            } else {
                EXPECT_EQ(ch, '.') << r << "," << c;
            }
            spaces += ch == ' ';
            art += isArtChar(ch);
        }
    }
    EXPECT_EQ(spaces, 1350);
    EXPECT_EQ(art, 546);
}

TEST_F(LogoBankTest, ClosingLogoOnAClearedScreen) {
    bank.draw(*screen, 9, 15, 4, 32);
    int coloured = 0;
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 80; ++c) {
            const uint16_t cell = screen->cellAt(r, c);
            if (inWindow(r, c)) {
                EXPECT_EQ(cell, 0) << r << "," << c;
            } else {
                // Background 4 and foreground 15 give 4 * 16 + 15 = 0x4F, with the art character
                // in the low byte.
                EXPECT_EQ(cell >> 8, 0x4F) << r << "," << c;
                EXPECT_EQ(cell & 0xFF, static_cast<unsigned char>(bank.row(9, r)[c]));
                ++coloured;
            }
        }
    }
    EXPECT_EQ(coloured, 2650);
}

TEST_F(LogoBankTest, ClosingLogoOverAPicture) {
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c) screen->putCell(r, c, 219, (r + c) % 16, 0);
    bank.draw(*screen, 9, 15, 4, 32);
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 80; ++c) {
            const uint16_t cell = screen->cellAt(r, c);
            if (inWindow(r, c)) {
                EXPECT_EQ(cell, static_cast<uint16_t>(((r + c) % 16) << 8 | 219)) << r << "," << c;
            } else {
                EXPECT_EQ(cell >> 8, 0x4F) << r << "," << c;
            }
        }
    }
}

TEST_F(LogoBankTest, FullStopAsTheTransparentCharacter) {
    // With the full stop transparent, the window's spaces are drawn and the dots are skipped
    // instead.
    bank.draw(*screen, 9, 15, 4, '.');
    int windowSpaces = 0;
    int art = 0;
    int untouched = 0;
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 80; ++c) {
            const uint16_t cell = screen->cellAt(r, c);
            const char ch = bank.row(9, r)[c];
            if (inWindow(r, c)) {
                EXPECT_EQ(cell, 0x4F20) << r << "," << c;
                windowSpaces += cell == 0x4F20;
            } else if (ch == '.') {
                EXPECT_EQ(cell, 0) << r << "," << c;
                ++untouched;
            } else {
                EXPECT_EQ(cell, static_cast<uint16_t>(0x4F00 | static_cast<unsigned char>(ch)));
                ++art;
            }
        }
    }
    EXPECT_EQ(windowSpaces, 1350);
    EXPECT_EQ(art, 546);
    // 4000 - 1350 - 546 = 2104 dots left at 0.
    EXPECT_EQ(untouched, 4000 - 1350 - 546);
}

TEST_F(LogoBankTest, EmptySlotAndSlotsOutsideTheBankDrawNothing) {
    for (int index : {3, -1, 10, 1000}) {
        // A pattern in every cell shows any stray write; an empty slot, or one outside 0 to 9,
        // must leave all of it unchanged.
        for (int i = 0; i < AsciiEngine::kMaxCells; ++i) screen->cells[i] = static_cast<uint16_t>(i * 7 + 1);
        bank.draw(*screen, index, 15, 4, 32);
        for (int i = 0; i < AsciiEngine::kMaxCells; ++i)
            ASSERT_EQ(screen->cells[i], static_cast<uint16_t>(i * 7 + 1)) << index;
    }
}

TEST_F(LogoBankTest, AttributeIsComposedFromTheLowBits) {
    struct Case {
        int fg;
        int bg;
        int attribute;
    };
    // The expected attributes are the low byte of bg * 16 + fg: fg 20 on bg 1 gives 16 + 20 =
    // 0x24, and fg 12 on bg 0x4E gives 0x4EC, kept as 0xEC.
    const Case cases[] = {{15, 4, 0x4F}, {12, 0x4E, 0xEC}, {20, 1, 0x24}, {0, 0, 0x00}, {7, 0x1F7, 0x77}};
    for (const Case& c : cases) {
        screen->clear();
        bank.draw(*screen, 9, c.fg, c.bg, 32);
        // Both corners of slot 9 hold a full stop, which is not transparent here, so each is drawn
        // with the attribute.
        EXPECT_EQ(screen->cellAt(0, 0), static_cast<uint16_t>((c.attribute << 8) | '.')) << c.fg << "/" << c.bg;
        EXPECT_EQ(screen->cellAt(49, 79) >> 8, c.attribute);
    }
}

TEST_F(LogoBankTest, BankAsText) {
    const std::string text(builtInLogoText());
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 500u);
    // Nine filled slots of 50 rows, each row 80 characters plus a newline, and 50 bare newlines
    // for slot 3: 36450 + 50 = 36500.
    EXPECT_EQ(text.size(), 9u * 50u * 81u + 50u);
    EXPECT_EQ(text.back(), '\n');
    for (int k = 0; k < LogoBank::kSlots; ++k) {
        for (int r = 0; r < LogoBank::kRows; ++r) {
            const std::string& line = lines[k * 50 + r];
            if (k == 3) {
                EXPECT_TRUE(line.empty()) << r;
            } else {
                EXPECT_EQ(line, std::string(bank.row(k, r))) << "slot " << k << " row " << r;
            }
        }
    }
}

// Art text written by hand: rows shorter than 80 are padded with blanks, longer ones cut, a slot
// of empty lines has no art, and text that ends early leaves the remaining slots empty.
TEST(LogoBankText, RowsArePaddedOrCutAndEmptySlotsStayEmpty) {
    std::string text;
    text += "ab\n";
    text += std::string(85, 'x') + "\n";
    // Rows 2 to 49 of slot 0 are empty lines, which pad to 80 blanks because the slot holds some
    // text.
    for (int r = 2; r < 50; ++r) text += "\n";
    for (int r = 0; r < 50; ++r) text += "\n";
    // There is no final newline, so z is slot 2's row 0; the text ending there leaves slot 2's
    // other rows blank and slots 3 onward empty.
    text += "z";
    const LogoBank bank(text);
    ASSERT_NE(bank.row(0, 0), nullptr);
    EXPECT_EQ(std::string(bank.row(0, 0)), "ab" + std::string(78, ' '));
    EXPECT_EQ(std::string(bank.row(0, 1)), std::string(80, 'x'));
    EXPECT_EQ(std::string(bank.row(0, 2)), std::string(80, ' '));
    EXPECT_EQ(bank.row(1, 0), nullptr);
    ASSERT_NE(bank.row(2, 0), nullptr);
    EXPECT_EQ(std::string(bank.row(2, 0)), "z" + std::string(79, ' '));
    EXPECT_EQ(std::string(bank.row(2, 49)), std::string(80, ' '));
    for (int k = 3; k < LogoBank::kSlots; ++k) EXPECT_EQ(bank.row(k, 0), nullptr) << k;

    // Blanks are drawn like any other character unless they are the transparent one.
    AsciiEngine screen(80, 50);
    bank.draw(screen, 0, 15, 4, '.');
    // 'a' with attribute 0x4F; the padding blanks are not transparent here, so they are drawn as
    // 0x4F20.
    EXPECT_EQ(screen.cellAt(0, 0), 0x4F61);
    EXPECT_EQ(screen.cellAt(0, 2), 0x4F20);
    EXPECT_EQ(screen.cellAt(49, 79), 0x4F20);
}

}  // namespace
