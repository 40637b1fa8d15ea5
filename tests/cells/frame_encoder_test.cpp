/*
 * Checks FrameEncoder, which turns an 80-column screen of 16-bit cells into terminal bytes. Its
 * output is fed to TerminalModel, and what the model shows is compared with lookOfCell, or with
 * lookOfPair in compact layout, where each terminal row carries two cell rows. The encoder keeps
 * track of what it has sent, so a second encode writes only the differences, and invalidate()
 * forces a full repaint. Placement (origin, terminal size, synchronized output) is set on the
 * public fields before the first encode. Colour depth decides which form appendSgrColour gives
 * each colour.
 */
#include "cells/FrameEncoder.h"

#include <gtest/gtest.h>

#include "tests/support/FrameScripts.h"
#include "tests/support/ModelLooks.h"
#include "tests/support/TerminalModel.h"

namespace {

const std::string kEsc = "\x1b";

// One terminal set-up: colour depth, layout, terminal size, where the picture's top-left corner
// sits, and whether output is bracketed as a synchronized update.
struct EncoderCase {
    const char* name;
    ColourDepth depth;
    CellLayout layout;
    int termCols;
    int termRows;
    int originRow;
    int originCol;
    bool sync;
};

// Compact layout needs only 25 terminal rows for the 50 cell rows. The centred cases leave margins
// on every side, and 81 columns with origin column 1 leaves a one-column margin on the left.
const EncoderCase kCases[] = {
    {"16 colours", ColourDepth::Ansi16, CellLayout::Full, 80, 50, 0, 0, true},
    {"24-bit", ColourDepth::TrueColour, CellLayout::Full, 80, 50, 0, 0, true},
    {"compact 16 colours", ColourDepth::Ansi16, CellLayout::Compact, 80, 25, 0, 0, true},
    {"compact 24-bit", ColourDepth::TrueColour, CellLayout::Compact, 80, 25, 0, 0, false},
    {"centred in a bigger terminal", ColourDepth::Ansi16, CellLayout::Full, 100, 61, 5, 10, true},
    {"compact centred", ColourDepth::TrueColour, CellLayout::Compact, 90, 40, 7, 5, true},
    {"no synchronized output", ColourDepth::Ansi16, CellLayout::Full, 81, 50, 0, 1, false},
};

// In compact layout, terminal row r shows cell rows 2r and 2r+1; for example, row 3, column 7
// pairs cells 487 and 567.
CellLook expectedLook(const std::vector<uint16_t>& cells, CellLayout layout, int row, int col) {
    if (layout == CellLayout::Compact) return lookOfPair(cells[2 * row * 80 + col], cells[(2 * row + 1) * 80 + col]);
    return lookOfCell(cells[row * 80 + col]);
}

// Bytes that cell content must never bring: C0 controls other than ESC, and DEL.
int strayControlBytes(const std::string& bytes) {
    int n = 0;
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // ESC is allowed because every escape sequence starts with it.
        if ((b < 0x20 && b != 0x1B) || b == 0x7F) ++n;
    }
    return n;
}

std::string describe(const CellLook& look) {
    return "glyph " + std::to_string(look.glyph) + " fg " + std::to_string(look.fg) + " bg " + std::to_string(look.bg);
}

// Replays the scripted frames into one model per case, so each frame's bytes are judged on top of
// everything sent before them.
TEST(FrameEncoder, ReplayedOutputShowsEveryFrameExactly) {
    for (const EncoderCase& k : kCases) {
        SCOPED_TRACE(k.name);
        FrameEncoder encoder(k.depth, k.layout);
        encoder.originRow = k.originRow;
        encoder.originCol = k.originCol;
        encoder.terminalCols = k.termCols;
        encoder.terminalLines = k.termRows;
        encoder.synchronizedOutput = k.sync;
        TerminalModel model(k.termCols, k.termRows);
        model.autowrap = false;
        const bool compact = k.layout == CellLayout::Compact;
        // Black as the model records it: 24-bit output writes black as xterm's fixed entry 16 (see
        // ColourForms), and 16-colour output writes it as 0.
        const int black = k.depth == ColourDepth::TrueColour ? 16 : 0;
        for (const ScriptFrame& frame : encoderScript(7)) {
            SCOPED_TRACE(frame.name);
            std::string out;
            encoder.encode(frame.cells.data(), out);
            EXPECT_EQ(strayControlBytes(out), 0);
            model.feed(out);
            ASSERT_TRUE(model.errors.empty()) << model.errors.front();
            // No frame may leave the model inside a synchronized update.
            EXPECT_FALSE(model.synchronizedUpdate);
            int wrong = 0;
            for (int r = 0; r < encoder.terminalRows(); ++r) {
                for (int c = 0; c < 80; ++c) {
                    const CellLook want = expectedLook(frame.cells, k.layout, r, c);
                    const CellLook got = lookInModel(model, k.originRow + r, k.originCol + c, compact);
                    // Counts every wrong cell but reports only the first three.
                    if (want != got && wrong++ < 3)
                        ADD_FAILURE() << "cell " << r << "," << c << ": want " << describe(want) << ", got "
                                      << describe(got);
                }
            }
            EXPECT_EQ(wrong, 0);
            // Outside the picture the terminal shows the show's black, whatever its own colours.
            for (int r = 0; r < k.termRows; ++r) {
                for (int c = 0; c < k.termCols; ++c) {
                    const bool inside = r >= k.originRow && r < k.originRow + encoder.terminalRows() &&
                                        c >= k.originCol && c < k.originCol + 80;
                    if (inside) continue;
                    EXPECT_EQ(model.at(r, c).codePoint, ' ');
                    EXPECT_EQ(model.at(r, c).bg, black);
                }
            }
        }
    }
}

// The model is kept across all 60 frames, so an encoder that loses track of the screen shows up in
// a later frame.
TEST(FrameEncoder, RandomFramesSurviveReplayInEveryMode) {
    for (const EncoderCase& k : kCases) {
        SCOPED_TRACE(k.name);
        FrameEncoder encoder(k.depth, k.layout);
        encoder.originRow = k.originRow;
        encoder.originCol = k.originCol;
        encoder.terminalCols = k.termCols;
        TerminalModel model(k.termCols, k.termRows);
        model.autowrap = false;
        FrameRandom rnd(99);
        std::vector<uint16_t> cells(kScreenCells, 0);
        for (int frame = 0; frame < 60; ++frame) {
            // Changes of every density, in small value ranges so that runs and repeats occur.
            const uint32_t density = 1 + rnd.next() % 40;
            const uint32_t glyphs = 1 + rnd.next() % 256;
            const uint32_t colours = 1 + rnd.next() % 16;
            // Each cell changes with a chance of 1 in density, taking its glyph and colours from
            // the first glyphs and colours values.
            for (uint16_t& cell : cells)
                if (rnd.next() % density == 0)
                    cell = makeCell(static_cast<int>(rnd.next() % glyphs), static_cast<int>(rnd.next() % colours),
                                    static_cast<int>(rnd.next() % colours));
            // Invalidating at frames 5, 22, 39 and 56 mixes full repaints in among the deltas.
            if (frame % 17 == 5) encoder.invalidate();
            std::string out;
            encoder.encode(cells.data(), out);
            ASSERT_EQ(strayControlBytes(out), 0);
            model.feed(out);
            ASSERT_TRUE(model.errors.empty()) << model.errors.front();
            for (int r = 0; r < encoder.terminalRows(); ++r)
                for (int c = 0; c < 80; ++c)
                    ASSERT_EQ(lookInModel(model, k.originRow + r, k.originCol + c, k.layout == CellLayout::Compact),
                              expectedLook(cells, k.layout, r, c))
                        << "frame " << frame << " cell " << r << "," << c;
        }
    }
}

// Exact bytes for small changes after a black screen: colour codes only where the colour
// changes, only the colour that matters, short gaps rewritten, long ones jumped.
struct DeltaCase {
    const char* name;
    ColourDepth depth;
    std::vector<std::pair<int, uint16_t>> changes;
    std::string expected;
};

// Each case first encodes an all-zero screen, so the second encode is a pure delta. s and e open
// and close every expected frame.
TEST(FrameEncoder, SmallChangesCostOnlyWhatTheyNeed) {
    const std::string s = kEsc + "[?2026h";
    const std::string e = kEsc + "[?2026l";
    // Cell index i is row i/80, column i%80, written 1-based: 10·80+20 goes to 11;21. In the
    // long-gap case, 'a' at column 0 leaves the cursor at column 1 and 'b' sits at column 10, a
    // jump of 9. The short gap's two unchanged blanks are cheaper to write again than to jump.
    const DeltaCase cases[] = {
        {"one letter sets only its foreground",
         ColourDepth::Ansi16,
         {{10 * 80 + 20, makeCell('X', 4, 0)}},
         s + kEsc + "[11;21H" + kEsc + "[31mX" + e},
        {"bright colours use 90-97 and 100-107",
         ColourDepth::Ansi16,
         {{0, makeCell('A', 12, 9)}},
         s + kEsc + "[H" + kEsc + "[91;104mA" + e},
        {"24-bit colours are the VGA palette",
         ColourDepth::TrueColour,
         {{0, makeCell('A', 6, 1)}},
         s + kEsc + "[H" + kEsc + "[38;2;170;85;0;48;2;0;0;170mA" + e},
        {"a blank sets only its background",
         ColourDepth::Ansi16,
         {{80, makeCell(' ', 7, 3)}},
         s + kEsc + "[2H" + kEsc + "[46m " + e},
        {"a full block uses the pen's foreground when it matches",
         ColourDepth::Ansi16,
         {{80, makeCell('A', 2, 0)}, {81, makeCell(219, 2, 5)}},
         s + kEsc + "[2H" + kEsc + "[32mA\xE2\x96\x88" + e},
        {"one colour change for a run",
         ColourDepth::Ansi16,
         {{160, makeCell('a', 1, 0)}, {161, makeCell('b', 1, 0)}, {162, makeCell('c', 1, 0)}},
         s + kEsc + "[3H" + kEsc + "[34mabc" + e},
        {"a short unchanged gap is written again",
         ColourDepth::Ansi16,
         {{240, makeCell('a', 1, 0)}, {243, makeCell('b', 1, 0)}},
         s + kEsc + "[4H" + kEsc + "[34ma  b" + e},
        {"a long unchanged gap is jumped",
         ColourDepth::Ansi16,
         {{240, makeCell('a', 1, 0)}, {250, makeCell('b', 1, 0)}},
         s + kEsc + "[4H" + kEsc + "[34ma" + kEsc + "[9Cb" + e},
        {"the next row is reached by next-line",
         ColourDepth::Ansi16,
         {{79, makeCell('a', 1, 0)}, {80, makeCell('b', 1, 0)}},
         s + kEsc + "[1;80H" + kEsc + "[34ma" + kEsc + "[Eb" + e},
        {"control characters are glyphs",
         ColourDepth::Ansi16,
         {{0, makeCell(1, 15, 0)},
          {1, makeCell(10, 15, 0)},
          {2, makeCell(13, 15, 0)},
          {3, makeCell(27, 15, 0)},
          {4, makeCell(127, 15, 0)}},
         s + kEsc + "[H" + kEsc + "[97m\xE2\x98\xBA\xE2\x97\x99\xE2\x99\xAA\xE2\x86\x90\xE2\x8C\x82" + e},
    };
    for (const DeltaCase& k : cases) {
        SCOPED_TRACE(k.name);
        FrameEncoder encoder(k.depth, CellLayout::Full);
        std::vector<uint16_t> cells(kScreenCells, 0);
        std::string first;
        encoder.encode(cells.data(), first);
        for (const auto& [index, value] : k.changes) cells[static_cast<size_t>(index)] = value;
        std::string out;
        encoder.encode(cells.data(), out);
        EXPECT_EQ(out, k.expected);
    }
}

TEST(FrameEncoder, UnchangedFrameSendsNothing) {
    FrameEncoder encoder(ColourDepth::Ansi16, CellLayout::Full);
    std::vector<uint16_t> cells(kScreenCells, makeCell('x', 3, 5));
    std::string out;
    encoder.encode(cells.data(), out);
    EXPECT_FALSE(out.empty());
    out.clear();
    encoder.encode(cells.data(), out);
    EXPECT_TRUE(out.empty());
    // Blanks in another foreground, or blocks on another background, look the same.
    for (uint16_t& c : cells) c = makeCell(' ', 1, 4);
    // This encode is not checked; it only brings the encoder to blanks on background 4. Character
    // 0 in foreground 9 then looks the same as a blank on 4, so nothing is sent.
    encoder.encode(cells.data(), out);
    out.clear();
    for (uint16_t& c : cells) c = makeCell(0, 9, 4);
    encoder.encode(cells.data(), out);
    EXPECT_TRUE(out.empty());
}

TEST(FrameEncoder, InvalidateRepaintsFromAClearedTerminal) {
    FrameEncoder encoder(ColourDepth::Ansi16, CellLayout::Full);
    std::vector<uint16_t> cells(kScreenCells, makeCell('x', 3, 5));
    std::string out;
    encoder.encode(cells.data(), out);
    // The repaint sequence starts at offset 8, right after the 8-byte opening bracket s from the
    // delta test.
    EXPECT_EQ(out.find(kEsc + "[0m" + kEsc + "[40m" + kEsc + "[2J"), 8u);
    out.clear();
    encoder.invalidate();
    encoder.encode(cells.data(), out);
    EXPECT_EQ(out.find(kEsc + "[0m" + kEsc + "[40m" + kEsc + "[2J"), 8u);
    // At least one byte per cell: after invalidate() the whole picture is written again.
    EXPECT_GE(out.size(), static_cast<size_t>(kScreenCells));
}

// Each pair is checked both through lookOfPair and through a compact encode; cells 0 and 80 are
// column 0 of cell rows 0 and 1, both shown in terminal row 0. The upper cell's dominant colour
// becomes the half block's foreground and the lower cell's becomes its background. For example,
// '.' on 4 over '#' in 2 gives 4 over 2, and equal colours give a solid patch.
TEST(FrameEncoder, CompactModeShowsDominantColoursAsHalfBlocks) {
    struct PairCase {
        const char* name;
        uint16_t upper;
        uint16_t lower;
        CellLook look;
    };
    const PairCase cases[] = {
        {"block over blank", makeCell(219, 14, 0), makeCell(' ', 3, 1), {CellLook::kUpperHalf, 14, 1}},
        {"letter over nothing", makeCell('A', 15, 4), makeCell(0, 0, 0), {CellLook::kUpperHalf, 15, 0}},
        {"full stop reads as its background", makeCell('.', 15, 4), makeCell('#', 2, 4), {CellLook::kUpperHalf, 4, 2}},
        {"a star on black shows", makeCell('.', 15, 0), makeCell(0, 0, 0), {CellLook::kUpperHalf, 15, 0}},
        {"light shade reads as its ink", makeCell(176, 12, 1), makeCell(' ', 12, 1), {CellLook::kUpperHalf, 12, 1}},
        {"same colour twice is a patch", makeCell(219, 5, 0), makeCell(' ', 0, 5), {CellLook::kSolid, 5, 5}},
    };
    for (const PairCase& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(lookOfPair(k.upper, k.lower), k.look);
        FrameEncoder encoder(ColourDepth::Ansi16, CellLayout::Compact);
        std::vector<uint16_t> cells(kScreenCells, 0);
        cells[0] = k.upper;
        cells[80] = k.lower;
        std::string out;
        encoder.encode(cells.data(), out);
        TerminalModel model(80, 25);
        model.feed(out);
        EXPECT_EQ(lookInModel(model, 0, 0, true), k.look);
    }
}

TEST(FrameEncoder, RepaintsPaintTheMarginsBlackAndFramesLeaveThemAlone) {
    struct MarginCase {
        const char* name;
        int cols;
        int lines;
        ColourDepth depth;
        CellLayout layout;
        int black;
    };
    const MarginCase cases[] = {
        {"100x60, 16 colours", 100, 60, ColourDepth::Ansi16, CellLayout::Full, 0},
        {"101x51, 24-bit", 101, 51, ColourDepth::TrueColour, CellLayout::Full, 16},
        {"200x40 compact, 16 colours", 200, 40, ColourDepth::Ansi16, CellLayout::Compact, 0},
        {"81x25 compact, 24-bit", 81, 25, ColourDepth::TrueColour, CellLayout::Compact, 16},
    };
    for (const MarginCase& k : cases) {
        SCOPED_TRACE(k.name);
        FrameEncoder encoder(k.depth, k.layout);
        encoder.terminalCols = k.cols;
        encoder.terminalLines = k.lines;
        // Centring 100x60 in full layout: 60 lines less 50 rows gives origin row 5, and 100
        // columns less 80 gives column 10. Compact 200x40 gives row 7 and column 60.
        encoder.originRow = (k.lines - encoder.terminalRows()) / 2;
        encoder.originCol = (k.cols - FrameEncoder::kColumns) / 2;
        std::vector<uint16_t> cells(kScreenCells, makeCell('x', 14, 1));
        std::string out;
        encoder.encode(cells.data(), out);
        TerminalModel model(k.cols, k.lines);
        model.autowrap = false;
        model.feed(out);
        EXPECT_TRUE(model.errors.empty()) << model.errors.front();
        const auto inPicture = [&](int r, int c) {
            return r >= encoder.originRow && r < encoder.originRow + encoder.terminalRows() && c >= encoder.originCol &&
                   c < encoder.originCol + FrameEncoder::kColumns;
        };
        int wrong = 0;
        for (int r = 0; r < k.lines; ++r)
            for (int c = 0; c < k.cols; ++c)
                if (!inPicture(r, c) && (model.at(r, c).bg != k.black || model.at(r, c).codePoint != ' ')) ++wrong;
        EXPECT_EQ(wrong, 0);

        // The next frame changes every cell of the picture and nothing outside it.
        for (uint16_t& c : cells) c = makeCell('y', 2, 4);
        out.clear();
        encoder.encode(cells.data(), out);
        // A fresh model sees only the delta frame, so any margin cell that gets a colour was
        // written by that frame.
        TerminalModel blank(k.cols, k.lines);
        blank.autowrap = false;
        blank.feed(out);
        int touched = 0;
        for (int r = 0; r < k.lines; ++r)
            for (int c = 0; c < k.cols; ++c)
                if (!inPicture(r, c) && blank.at(r, c).bg != TerminalModel::kDefault) ++touched;
        EXPECT_EQ(touched, 0);
    }
}

// appendSgrColour writes only the colour parameters. In 24-bit mode, a colour with an exact entry
// in xterm's 256-colour table uses the shorter 38;5 or 48;5 form; lower depths take the nearest
// entry they have.
TEST(ColourForms, EachDepthWritesTheCheapestFormItCanShow) {
    const struct {
        const char* name;
        Rgb rgb;
        bool background;
        ColourDepth depth;
        const char* want;
    } cases[] = {
        {"24-bit black is xterm's fixed 16", {0, 0, 0}, false, ColourDepth::TrueColour, "38;5;16"},
        {"24-bit white is xterm's fixed 231", {255, 255, 255}, true, ColourDepth::TrueColour, "48;5;231"},
        {"24-bit brown has no exact entry", {170, 85, 0}, false, ColourDepth::TrueColour, "38;2;170;85;0"},
        {"a cube colour in 24-bit", {95, 135, 175}, false, ColourDepth::TrueColour, "38;5;67"},
        {"256: brown is the nearest cube entry", {170, 85, 0}, false, ColourDepth::Ansi256, "38;5;130"},
        {"256: dark grey is on the grey ramp", {85, 85, 85}, true, ColourDepth::Ansi256, "48;5;240"},
        {"16: brown is ANSI yellow", {170, 85, 0}, false, ColourDepth::Ansi16, "33"},
        {"16: a near colour takes the nearest VGA one", {250, 90, 80}, true, ColourDepth::Ansi16, "101"},
    };
    for (const auto& k : cases) {
        std::string out;
        appendSgrColour(out, k.rgb, k.background, k.depth);
        EXPECT_EQ(out, k.want) << k.name;
    }
}

// Alternating white-on-black and black-on-white cells change colour at every cell. Both colours
// have exact 256-colour entries, so neither 38;2 nor 48;2 may appear, and the replay must still
// show every cell correctly.
TEST(ColourForms, TwentyFourBitFramesCostLessThanBefore) {
    // A frame of black and white text: each colour change is 3 to 8 bytes shorter than 38;2.
    std::vector<uint16_t> cells(80 * 50);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = makeCell('a' + i % 26, i % 2 ? 15 : 0, i % 2 ? 0 : 15);
    FrameEncoder encoder(ColourDepth::TrueColour, CellLayout::Full);
    std::string out;
    encoder.encode(cells.data(), out);
    EXPECT_EQ(out.find("38;2;"), std::string::npos);
    EXPECT_EQ(out.find("48;2;"), std::string::npos);
    TerminalModel model(80, 50);
    model.feed(out);
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c) ASSERT_EQ(lookInModel(model, r, c, false), lookOfCell(cells[r * 80 + c]));
}

}  // namespace
