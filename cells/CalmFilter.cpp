/*
 * Dims each frame's colours, measures the dimmed frame's mean brightness and, once too many large
 * brightness jumps have passed within the last second, holds the previous frame instead. filter
 * builds and measures the candidate in next_, then swaps it into shown_ only when it is let
 * through. changes_ keeps the times of let-through changes and is cut back to the last 1000 ms on
 * each call.
 */
#include "cells/CalmFilter.h"

#include <cmath>

#include "cells/CellLook.h"
#include "cells/VgaPalette.h"

namespace {

// Relative luminance of each VGA colour, 0-1.
const double* colourLevels() {
    // Filled on the first call and reused afterwards; the weights are the Rec. 709 luminance
    // coefficients, scaled from 0-255 channels to 0-1.
    static double levels[16];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 16; ++i) {
            const Rgb c = vgaRgb(i);
            levels[i] = (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 255.0;
        }
        made = true;
    }
    return levels;
}

// A colour's dimmed form: bright colours become their dark halves, light grey dark grey.
int dimColour(int colour) {
    // Light grey goes to dark grey, and dark grey stays as it is. Every other colour loses its
    // bright bit, so 12 becomes 4 and 15 becomes 7.
    if (colour == 7) return 8;
    if (colour == 8) return 8;
    return colour & 7;
}

}  // namespace

uint16_t CalmFilter::dimmed(uint16_t cell) {
    const int fg = dimColour((cell >> 8) & 15);
    const int bg = dimColour((cell >> 12) & 15);
    return static_cast<uint16_t>((cell & 0xFF) | (fg << 8) | (bg << 12));
}

double CalmFilter::brightness(const uint16_t* cells, int count) {
    if (count <= 0) return 0.0;
    const double* level = colourLevels();
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const CellLook look = lookOfCell(cells[i]);
        if (look.glyph == CellLook::kSolid) {
            sum += level[look.fg];
        } else if (look.glyph == CellLook::kUpperHalf) {
            sum += 0.5 * (level[look.fg] + level[look.bg]);
        } else {
            // A glyph's marks cover about a quarter of its 8x8 box.
            sum += 0.75 * level[look.bg] + 0.25 * level[look.fg];
        }
    }
    return sum / count;
}

const uint16_t* CalmFilter::filter(const uint16_t* cells, int count, uint32_t nowMs) {
    next_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) next_[static_cast<size_t>(i)] = dimmed(cells[i]);
    // Measured on the dimmed cells, so the jump is judged on what is actually presented.
    const double level = brightness(next_.data(), count);
    while (!changes_.empty() && nowMs - changes_.front() >= 1000) changes_.pop_front();
    // shownLevel_ starts at -1, so the first frame never counts as a change.
    const bool change = shownLevel_ >= 0.0 && std::fabs(level - shownLevel_) > kChangeLevel;
    // With kMaxChanges 3, a fourth change inside 1000 ms returns the old frame. If the cell count
    // differs from the held frame, the new frame goes through anyway.
    if (change && static_cast<int>(changes_.size()) >= kMaxChanges && shown_.size() == next_.size())
        return shown_.data();
    if (change) changes_.push_back(nowMs);
    shown_.swap(next_);
    shownLevel_ = level;
    return shown_.data();
}
