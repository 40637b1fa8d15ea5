// Fuzz target: frames built from the input, encoded in a mode the input picks, replayed into a
// terminal model. What the model shows must be exactly the frame, every time, and no control
// byte other than ESC may be sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cells/FrameEncoder.h"
#include "ports/Platform.h"
#include "tests/support/ModelLooks.h"
#include "tests/support/TerminalModel.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const bool compact = (data[0] & 1) != 0;
    const ColourDepth depth = (data[0] & 2) != 0 ? ColourDepth::TrueColour : ColourDepth::Ansi16;
    const int originRow = data[1] % 4;
    const int originCol = data[2] % 4;
    const int termCols = 80 + originCol + ((data[0] >> 2) & 1);
    const int termRows = (compact ? 25 : 50) + originRow;
    FrameEncoder encoder(depth, compact ? CellLayout::Compact : CellLayout::Full);
    encoder.originRow = originRow;
    encoder.originCol = originCol;
    encoder.terminalCols = termCols;
    encoder.synchronizedOutput = (data[0] & 8) != 0;
    TerminalModel model(termCols, termRows);
    model.autowrap = false;
    std::vector<uint16_t> cells(kScreenCells, 0);
    size_t pos = 3;
    // Enough frames to carry state from frame to frame; more would only make each run slower.
    constexpr int kMaxFrames = 16;
    for (int frame = 0; pos < size && frame < kMaxFrames; ++frame) {
        // A frame: a count of changes, then per change a 2-byte position and a 2-byte cell; a
        // change of 0xFFFF at a position fills from there to the end of the row.
        const size_t changes = data[pos++];
        for (size_t k = 0; k < changes && pos + 4 <= size; ++k, pos += 4) {
            const int at = ((data[pos] << 8) | data[pos + 1]) % kScreenCells;
            const uint16_t value = static_cast<uint16_t>((data[pos + 2] << 8) | data[pos + 3]);
            if (value == 0xFFFF)
                for (int i = at; i < (at / 80 + 1) * 80; ++i)
                    cells[static_cast<size_t>(i)] = static_cast<uint16_t>(at * 7919);
            else
                cells[static_cast<size_t>(at)] = value;
        }
        if (changes == 0xFF) encoder.invalidate();
        std::string out;
        encoder.encode(cells.data(), out);
        for (char ch : out) {
            const unsigned char b = static_cast<unsigned char>(ch);
            check((b >= 0x20 || b == 0x1B) && b != 0x7F);
        }
        model.feed(out);
        check(model.errors.empty());
        for (int r = 0; r < encoder.terminalRows(); ++r) {
            for (int c = 0; c < 80; ++c) {
                const CellLook want = compact ? lookOfPair(cells[static_cast<size_t>(2 * r * 80 + c)],
                                                           cells[static_cast<size_t>((2 * r + 1) * 80 + c)])
                                              : lookOfCell(cells[static_cast<size_t>(r * 80 + c)]);
                check(lookInModel(model, originRow + r, originCol + c, compact) == want);
            }
        }
    }
    return 0;
}
