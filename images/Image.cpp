/*
 * Loads a .raw picture into console colours and draws it one cell per pixel. drawArea works out
 * which screen cells an offset can reach, so draw can index pixels without checking each one.
 */
#include "images/Image.h"

#include <algorithm>
#include <cstring>

#include "screen/AsciiEngine.h"

Image::Image(AsciiEngine& screen_, const std::string& path, int width_, int height_) {
    load(screen_, path, width_, height_);
}

void Image::load(AsciiEngine& screen_, const std::string& path, int width_, int height_) {
    screen = &screen_;
    // A non-positive size is an empty picture; it still has to exist as a file.
    width = std::max(0, width_);
    height = std::max(0, height_);
    // The default table is copied and applied once here, so editing remap afterwards does not
    // change pixels that are already loaded.
    std::memcpy(remap, kRawToConsole, sizeof remap);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    loadError.clear();
    // On failure the buffer comes back all zeros, which remap to colour 0.
    readRawFile(path, width, height, pixels.data(), loadError);
    for (uint8_t& p : pixels) p = remap[p];
}

Image::Area Image::drawArea(int xOffset, int yOffset) const {
    // 64-bit so that extreme offsets cannot overflow.
    const int64_t y = yOffset, x = xOffset;
    // Example: with a 50-row screen, height 50 and yOffset 10, firstRow is 0 and endRow is min(50,
    // 40) = 40, so rows 0..39 show picture rows 10..49.
    const int64_t firstRow = y < 0 ? -y : 0;
    const int64_t endRow = std::min<int64_t>(screen->height, height - y);
    const int64_t firstColumn = x < 0 ? -x : 0;
    const int64_t endColumn = std::min<int64_t>(screen->width, width - x);
    Area a{};
    // Starts are capped at the screen size and ends are floored at zero, which keeps the casts in
    // int range; an empty area has first >= end, so nothing is drawn.
    a.firstRow = static_cast<int>(std::min<int64_t>(firstRow, screen->height));
    a.endRow = static_cast<int>(std::max<int64_t>(endRow, 0));
    a.firstColumn = static_cast<int>(std::min<int64_t>(firstColumn, screen->width));
    a.endColumn = static_cast<int>(std::max<int64_t>(endColumn, 0));
    return a;
}

void Image::draw(int ch, int transparent, int xOffset, int yOffset) const {
    if (screen == nullptr) return;
    const Area a = drawArea(xOffset, yOffset);
    for (int row = a.firstRow; row < a.endRow; ++row) {
        const uint8_t* line = pixels.data() + static_cast<size_t>(row + yOffset) * width;
        for (int col = a.firstColumn; col < a.endColumn; ++col) {
            const int p = line[col + xOffset];
            if (p != transparent) screen->putCell(row, col, ch, p, 0);
        }
    }
}
