// The .raw picture file: width x height bytes, row-major, no header, one colour per byte in
// the file's order (bit 0 red, bit 2 blue), which is the screen's order with bits 0 and 2
// swapped. Reading and writing here convert to and from screen colours 0-15.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Swaps bits 0 and 2: screen colour to file byte and file byte to screen colour alike.
inline uint8_t swapRedBlue(uint8_t colour) {
    return static_cast<uint8_t>((colour & 0xFA) | ((colour & 1) << 2) | ((colour >> 2) & 1));
}

// Writes screen colours (0-15) as a .raw file; false with a message in error on failure.
bool writeRawFile(const std::string& path, const std::vector<uint8_t>& screenColours, std::string& error);

// Reads a whole .raw file into screen colours; bytes keep their high bits (values above 15
// are outside the format and left for the caller to judge). False with a message on failure.
bool readRawFile(const std::string& path, std::vector<uint8_t>& screenColours, std::string& error);
