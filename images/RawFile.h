// Reading of .raw pictures: headerless files of width x height bytes, one colour index per
// pixel in the file's order (bit 0 red, bit 2 blue). A file that is missing, unreadable or too
// short is a failure with a message naming the file and the sizes expected and found.
#pragma once

#include <cstdint>
#include <string>

// File colour index to console Colour: bits 0 and 2 swap places.
inline constexpr uint8_t kRawToConsole[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Fills out[0 .. width*height) with the file's first width*height bytes, each cut to its low
// four bits (still in the file's colour order). On failure out is all zeros, error says why,
// and the result is false. A longer file is not an error.
bool readRawFile(const std::string& path, int width, int height, uint8_t* out, std::string& error);
