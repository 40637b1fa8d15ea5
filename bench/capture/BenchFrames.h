// Frames for the capture benchmarks: the show's own cells when SALSPURA_BENCH_CELLS names a
// frames.cells recording (salspura --record DIR --format cells; up to 1000 frames spread over
// it), otherwise synthetic frames in which every cell changes from one frame to the next (the
// worst case for diffed output).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/offline/FrameSink.h"

struct BenchFrames {
    std::vector<std::vector<uint16_t>> cells;
    std::vector<float> spectrum = std::vector<float>(512, 0.0f);

    BenchFrames() {
        const char* path = std::getenv("SALSPURA_BENCH_CELLS");
        if (path != nullptr) {
            if (std::FILE* f = std::fopen(path, "rb")) {
                std::fseek(f, 0, SEEK_END);
                const long total = std::ftell(f) / 8000;
                // Up to 1000 frames spread over the whole recording, in order.
                const long step = total > 1000 ? total / 1000 : 1;
                std::vector<uint16_t> frame(4000);
                for (long k = 0; k < total && cells.size() < 1000; k += step) {
                    std::fseek(f, k * 8000, SEEK_SET);
                    // Little-endian on disk and in memory on the machines this runs on.
                    if (std::fread(frame.data(), 2, 4000, f) == 4000) cells.push_back(frame);
                }
                std::fclose(f);
            }
        }
        if (!cells.empty()) return;
        static const uint8_t glyphs[] = {'A', 'g', '@', 176, 177, 178, 219, 254, 2, 3, 158, 169, 46, 'W', 0, 32};
        for (int v = 0; v < 64; ++v) {
            std::vector<uint16_t> frame(4000);
            for (int i = 0; i < 4000; ++i) {
                const int fg = (i + v) % 16;
                const int bg = (i / 7 + v / 3) % 16;
                frame[static_cast<size_t>(i)] = static_cast<uint16_t>(glyphs[(i * 7 + v) % 16] | ((bg * 16 + fg) << 8));
            }
            cells.push_back(frame);
        }
    }

    RecordedFrame frame(int64_t k, bool changed = false) const {
        return RecordedFrame{k,
                             static_cast<int32_t>(20 * k),
                             0,
                             changed || k == 0,
                             cells[static_cast<size_t>(k) % cells.size()].data(),
                             spectrum.data()};
    }
};
