// The letter panel's picture: 50 rows of 80 pattern characters, one per screen cell. "." is
// background, a digit d a stroke of the letter in block d, a letter a..j the box of block 0..9.
// Eight blocks of 11-row capitals spell TERMINAL on rows 6-16, boxed by rows 5 and 17.
#pragma once

#include <array>

constexpr int kLetterPatternRows = 50;
constexpr int kLetterPatternColumns = 80;

// The rows, top first; each is exactly 80 characters long.
const std::array<const char*, kLetterPatternRows>& letterPatternRows();
