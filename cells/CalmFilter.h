// Calm mode for the live picture: a filter between the show's frames and the screen that dims
// the colours (bright colours shown as their dark halves) and lets at most kMaxChanges
// full-screen brightness changes through in any second. A frame whose mean brightness differs
// from the last one shown by more than kChangeLevel (0-1, of white) counts as a change; when the
// second's changes are used up, the last frame shown stays until one is free again. Works on the
// show's 80x50 cells (glyph byte, foreground bits 8-11, background bits 12-15), so the window,
// the terminals and the web page share it. The show's own frames and every recording are left
// alone: only what a live port presents passes through here. Times are ms of any clock that
// does not run backwards.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

class CalmFilter {
public:
    static constexpr int kMaxChanges = 3;
    static constexpr double kChangeLevel = 0.08;

    // The frame to present instead of cells (count cells), valid until the next call.
    const uint16_t* filter(const uint16_t* cells, int count, uint32_t nowMs);

    // Mean brightness (0 black - 1 white) of cells as the eye sees them, glyph marks included.
    static double brightness(const uint16_t* cells, int count);
    // The dimmed form of one cell.
    static uint16_t dimmed(uint16_t cell);

private:
    std::vector<uint16_t> shown_;
    std::vector<uint16_t> next_;
    double shownLevel_ = -1.0;
    // When the changes of the last second were let through.
    std::deque<uint32_t> changes_;
};
