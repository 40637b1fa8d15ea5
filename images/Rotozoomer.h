// A full-screen rotozoomer: an endlessly tiled 256x256 texture (.raw, console Colours after
// loading) swinging over a little more than a quarter turn and zooming through zero, in 12-bit
// fixed point. Each step draws all 80x50 cells as full blocks and advances two table indices.
#pragma once

#include <cstdint>
#include <string>

class AsciiEngine;

// Fixed point with 12 fractional bits to its integer part, rounding toward minus infinity.
inline int64_t fixedFloor(int64_t v) {
    return v >> 12;
}

class Rotozoomer {
public:
    static constexpr int kTextureSize = 256;
    static constexpr int kTableSize = 256;
    static constexpr int kRows = 50;
    static constexpr int kColumns = 80;

    // A texture file that cannot be read leaves an all-black texture and a message in loadError.
    Rotozoomer(AsciiEngine& screen, const std::string& path);

    void step();
    // 1 upside down, 2 mirrored left to right, 3 both, anything else plain; used from the next step.
    void setMode(int m);
    // One frame with sampling factors p, q and zoom z (all 12-bit fixed point).
    void render(int32_t p, int32_t q, int32_t z);

    AsciiEngine* screen;
    int32_t sineIndex;  // 0..255
    int32_t zoomIndex;  // 0..255
    int32_t mode;       // 0 plain, 1 rows flipped, 2 columns flipped, 3 both
    int32_t sineTable[kTableSize];
    int32_t zoomTable[kTableSize];
    // Row-major console Colours.
    uint8_t texture[kTextureSize * kTextureSize];
    std::string loadError;
};
