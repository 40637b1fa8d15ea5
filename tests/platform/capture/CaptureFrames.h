// Frames for capture tests: cells that exercise every colour as foreground and background, the
// glyphs the show draws and scene changes, with a per-frame twist so frames differ.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/offline/FrameSink.h"

// The 16 VGA colours as 0xRRGGBB, as a capture must show them: written out here rather than
// taken from cells/, so a wrong palette there shows.
inline constexpr uint32_t kVgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

inline std::vector<uint16_t> testCells(int variant) {
    static const uint8_t glyphs[] = {'A', 'g', '@', 176, 177, 178, 219, 254, 2, 3, 158, 169, 46, 'W', 0, 32, 1, 255};
    std::vector<uint16_t> cells(4000);
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) {
            const int fg = (row + col + variant) % 16;
            const int bg = (row / 2 + col / 5 + variant / 3) % 16;
            const uint8_t ch = glyphs[(row * 7 + col + variant) % sizeof glyphs];
            cells[static_cast<size_t>(row * 80 + col)] = static_cast<uint16_t>(ch | ((bg * 16 + fg) << 8));
        }
    }
    return cells;
}

// A sequence of frames as the recorder hands them over: index, music time, state and whether
// the state changed since the previous written frame.
struct TestFrames {
    std::vector<std::vector<uint16_t>> cells;
    std::vector<RecordedFrame> frames;
    std::vector<float> spectrum = std::vector<float>(512, 0.0f);

    TestFrames(int64_t first, int count, int changeEvery) {
        cells.reserve(static_cast<size_t>(count));
        int lastState = -1;
        for (int i = 0; i < count; ++i) {
            // Some frames repeat the one before, as still scenes do.
            cells.push_back(testCells(i % 4 == 3 ? (i - 1) : i));
            const int state = changeEvery > 0 ? i / changeEvery : 0;
            const int64_t index = first + i;
            frames.push_back(RecordedFrame{index, static_cast<int32_t>(20 * index), state, state != lastState, nullptr,
                                           spectrum.data()});
            lastState = state;
        }
        for (size_t i = 0; i < frames.size(); ++i) frames[i].cells = cells[i].data();
    }
};
