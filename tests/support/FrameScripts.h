// Frame sequences that exercise a frame encoder: random screens, sparse changes, runs of one
// colour, flashes, every glyph in every colour pair, empty screens. Deterministic (own LCG).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ports/Platform.h"

// One step of the script: name labels the step and cells holds the whole screen after it, one
// packed value per cell as makeCell lays it out.
struct ScriptFrame {
    std::string name;
    std::vector<uint16_t> cells;
};

// A linear congruential generator, so one seed always gives the same script. next() drops the low
// 8 bits of the state, and a cast to uint16_t keeps state bits 8 to 23.
class FrameRandom {
public:
    explicit FrameRandom(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t state;
};

// Packs a cell as background in bits 12-15, foreground in 8-11 and glyph in 0-7, masking each
// part. makeCell(219, 15, 0) gives 0x0FDB.
inline uint16_t makeCell(int ch, int fg, int bg) {
    return static_cast<uint16_t>(((bg & 15) << 12) | ((fg & 15) << 8) | (ch & 0xFF));
}

// Every step edits the same cells vector and pushes a copy of it, so each frame after "empty" is a
// change of the one before, which is what an encoder sending differences meets.
inline std::vector<ScriptFrame> encoderScript(uint32_t seed) {
    FrameRandom rnd(seed);
    std::vector<ScriptFrame> script;
    std::vector<uint16_t> cells(kScreenCells, 0);
    script.push_back({"empty", cells});

    for (int i = 0; i < kScreenCells; ++i) cells[i] = static_cast<uint16_t>(rnd.next());
    script.push_back({"random", cells});

    // Three rounds where each cell is rewritten with chance 1 in 20; the changes pile up from
    // round to round.
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < kScreenCells; ++i)
            if (rnd.next() % 20 == 0) cells[i] = static_cast<uint16_t>(rnd.next());
        script.push_back({"sparse", cells});
    }

    // Groups of eight cells share one colour pair: makeCell takes the low nibble of colours as
    // foreground and the next nibble as background. kScreenCells must be a multiple of 8 here.
    for (int i = 0; i < kScreenCells; i += 8) {
        const uint32_t colours = rnd.next();
        for (int k = 0; k < 8; ++k) cells[i + k] = makeCell(static_cast<int>(rnd.next()), colours, colours >> 4);
    }
    script.push_back({"runs", cells});

    for (uint16_t& c : cells) c = makeCell(219, 15, 0);
    script.push_back({"flash", cells});

    // The high byte is the whole attribute and the low byte the glyph. For i = 300: attribute 44
    // (0x2C) gives background 2 and foreground 12, and the glyph is 300 / 16 = 18.
    for (int i = 0; i < kScreenCells; ++i) cells[i] = static_cast<uint16_t>(((i % 256) << 8) | ((i / 16) % 256));
    script.push_back({"every glyph and colour pair", cells});

    // Cells that look the same but are stored differently: blanks of every kind, blocks.
    for (int i = 0; i < kScreenCells; ++i) {
        // Each cell draws kind, colour and other before choosing; only kind 4 draws a fourth
        // number, for its glyph.
        const int kind = static_cast<int>(rnd.next() % 5);
        const int colour = static_cast<int>(rnd.next() % 16);
        const int other = static_cast<int>(rnd.next() % 16);
        if (kind == 0) cells[i] = makeCell(0, other, colour);
        if (kind == 1) cells[i] = makeCell(32, other, colour);
        if (kind == 2) cells[i] = makeCell(255, other, colour);
        if (kind == 3) cells[i] = makeCell(219, colour, other);
        if (kind == 4) cells[i] = makeCell(static_cast<int>(rnd.next()), colour, colour);
    }
    script.push_back({"patches", cells});

    // Four random rows are rewritten one at a time, each pushed as its own frame; a row may come
    // up twice.
    for (int k = 0; k < 4; ++k) {
        const int row = static_cast<int>(rnd.next() % 50);
        for (int c = 0; c < 80; ++c) cells[row * 80 + c] = static_cast<uint16_t>(rnd.next());
        script.push_back({"one row", cells});
    }
    for (int i = 0; i < kScreenCells; ++i) cells[i] = 0;
    script.push_back({"cleared", cells});
    // The same empty screen twice, so the last frame carries no change at all.
    script.push_back({"unchanged", cells});
    return script;
}
