// Frame sequences for measuring terminal output: every cell new, runs of 8 cells per colour,
// 5% of cells changed per frame, and full-screen colour flashes between busy frames. Glyphs are
// any code page 437 byte (1 to 3 UTF-8 bytes each) or printable ASCII only; colours any of the
// 16. Deterministic (own LCG).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using BenchFrame = std::vector<uint16_t>;

enum class BenchPattern { EveryCell, RunsOf8, FivePercent, FlashAfterBusy };
enum class BenchGlyphs { Cp437, Ascii };

class BenchRandom {
public:
    explicit BenchRandom(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t state;
};

inline uint16_t benchCell(uint32_t glyph, uint32_t fg, uint32_t bg) {
    return static_cast<uint16_t>(((bg & 15) << 12) | ((fg & 15) << 8) | (glyph & 0xFF));
}

inline uint32_t benchGlyph(BenchRandom& rnd, BenchGlyphs glyphs) {
    return glyphs == BenchGlyphs::Ascii ? 33 + rnd.next() % 94 : rnd.next() % 256;
}

// count frames of a pattern. For FlashAfterBusy even frames are busy, odd ones flashes.
inline std::vector<BenchFrame> makeBenchFrames(BenchPattern pattern, BenchGlyphs glyphs, int count, uint32_t seed) {
    BenchRandom rnd(seed);
    std::vector<BenchFrame> frames;
    BenchFrame cells(80 * 50, 0);
    for (uint16_t& c : cells) c = benchCell(benchGlyph(rnd, glyphs), rnd.next(), rnd.next());
    for (int k = 0; k < count; ++k) {
        switch (pattern) {
            case BenchPattern::EveryCell:
                for (uint16_t& c : cells) c = benchCell(benchGlyph(rnd, glyphs), rnd.next(), rnd.next());
                break;
            case BenchPattern::RunsOf8:
                for (size_t i = 0; i < cells.size(); i += 8) {
                    const uint32_t fg = rnd.next();
                    const uint32_t bg = rnd.next();
                    for (size_t j = 0; j < 8; ++j) cells[i + j] = benchCell(benchGlyph(rnd, glyphs), fg, bg);
                }
                break;
            case BenchPattern::FivePercent:
                for (int n = 0; n < 200; ++n)
                    cells[rnd.next() % cells.size()] = benchCell(benchGlyph(rnd, glyphs), rnd.next(), rnd.next());
                break;
            case BenchPattern::FlashAfterBusy:
                if (k % 2 == 0) {
                    for (uint16_t& c : cells) c = benchCell(benchGlyph(rnd, glyphs), rnd.next(), rnd.next());
                } else {
                    const uint32_t colour = 1 + static_cast<uint32_t>(k / 2) % 15;
                    for (uint16_t& c : cells) c = benchCell(219, colour, 0);
                }
                break;
        }
        frames.push_back(cells);
    }
    return frames;
}

// Frames of a pattern whose bytes count: all but the first; for flashes only the flashes.
inline bool benchFrameCounts(BenchPattern pattern, size_t k) {
    if (k == 0) return false;
    return pattern != BenchPattern::FlashAfterBusy || k % 2 == 1;
}
