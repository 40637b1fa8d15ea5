// The sixteen colours a picture may use, in the screen's own order (bit 0 blue, bit 1 green,
// bit 2 red, bit 3 intensity). Pictures are drawn in these numbers; only the .raw writer
// turns them into the file's order.
#pragma once

#include <cstdint>

enum Vga : uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};
