#include "images/Rotozoomer.h"

#include <cmath>

#include "images/RawFile.h"
#include "screen/AsciiEngine.h"

Rotozoomer::Rotozoomer(AsciiEngine& screen_, const std::string& path)
    : screen(&screen_), sineIndex(0), zoomIndex(0), mode(0), sineTable{}, zoomTable{}, texture{} {
    readRawFile(path, kTextureSize, kTextureSize, texture, loadError);
    for (uint8_t& t : texture) t = kRawToConsole[t];
    for (int i = 0; i < kTableSize; ++i) {
        // 1.41176 degrees per entry, so entry 255 sits just short of a full turn.
        const double s = std::sin(i * 1.41176 * 0.0174532);
        sineTable[i] = static_cast<int32_t>((s + 0.8) * 4096);
        zoomTable[i] = static_cast<int32_t>(s * 2 * 4096);
    }
}

void Rotozoomer::setMode(int m) {
    mode = m;
}

void Rotozoomer::step() {
    render(sineTable[sineIndex & 255], sineTable[(sineIndex + 128) & 255], zoomTable[zoomIndex & 255]);
    sineIndex = (sineIndex - 1) & 255;
    zoomIndex = (zoomIndex + 1) & 255;
}

void Rotozoomer::render(int32_t p, int32_t q, int32_t z) {
    const int32_t du = static_cast<int32_t>(fixedFloor(int64_t{p} * 10 * z));
    const int32_t dv = static_cast<int32_t>(fixedFloor(int64_t{q} * 10 * z));
    const bool flipRows = mode == 1 || mode == 3;
    const bool flipColumns = mode == 2 || mode == 3;
    // Only bits 12-19 of the coordinates pick a texel, and those come out the same from an
    // arithmetic shift and from wrapping unsigned sums, which cannot overflow.
    const uint32_t udu = static_cast<uint32_t>(du);
    const uint32_t udv = static_cast<uint32_t>(dv);
    uint32_t u0 = 0;
    uint32_t v0 = 0;
    for (int r = 0; r < kRows; ++r) {
        uint32_t u = u0;
        uint32_t v = v0;
        const int row = flipRows ? kRows - 1 - r : r;
        for (int c = 0; c < kColumns; ++c) {
            const int texel = texture[((u >> 12) & 255) * kTextureSize + ((v >> 12) & 255)];
            screen->putCell(row, flipColumns ? kColumns - 1 - c : c, 219, texel, 0);
            v += udu;
            u += udv;
        }
        u0 += udu;
        v0 -= udv;
    }
}
