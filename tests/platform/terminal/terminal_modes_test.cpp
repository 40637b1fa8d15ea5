/*
 * Builds the bytes for entering and leaving the show's terminal state from a TerminalModes, then
 * feeds them to a TerminalModel that records what a terminal would do with them. The tests check
 * that leaving puts back every mode that entering changed, that the title is stripped of control
 * bytes, and that the probe asks its questions in a fixed order. They also check that the size
 * notice is centred and paints every cell black, and that the VGA palette is set only when chosen
 * and reset on leaving.
 */
#include "platform/terminal/TerminalModes.h"

#include <gtest/gtest.h>

#include "platform/terminal/fit/SizeNotice.h"
#include "tests/support/TerminalModel.h"

namespace {

// Each case turns on some of the modes. opsWhileIn is the list of window operations the model has
// seen after entering, and opsAfter is the whole list after leaving. Full screen adds "10;1" on
// entry and "10;0" on leaving. Resize asks for the wanted 50 rows by 100 columns and then gives
// back the found 30 rows.
TEST(TerminalModes, LeavingPutsEverythingBack) {
    const struct {
        const char* name;
        bool kitty;
        bool fullScreen;
        bool resize;
        std::vector<std::string> opsWhileIn;
        std::vector<std::string> opsAfter;
    } cases[] = {
        {"plain", false, false, false, {}, {}},
        {"kitty keyboard", true, false, false, {}, {}},
        {"full screen", false, true, false, {"10;1"}, {"10;1", "10;0"}},
        {"resized", false, false, true, {"8;50;100"}, {"8;50;100", "8;30;100"}},
        {"everything", true, true, true, {"10;1", "8;50;100"}, {"10;1", "8;50;100", "10;0", "8;30;100"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TerminalModes modes;
        modes.title = "Brakmo presents Salspura :V";
        modes.kittyKeyboard = k.kitty;
        modes.fullScreen = k.fullScreen;
        modes.resize = k.resize;
        modes.foundCols = 100;
        modes.foundRows = 30;
        modes.wantedCols = 100;
        modes.wantedRows = 50;
        TerminalModel model(100, 30);
        // The shell line typed before entering shows whether the main screen survives. After
        // leaving, row 0 must still start with it and the cursor must sit at column 10, its
        // length, even though "x" was written while inside.
        model.feed("$ salspura");
        model.feed(enterSequence(modes));
        EXPECT_TRUE(model.alternateScreen);
        EXPECT_FALSE(model.cursorVisible);
        EXPECT_FALSE(model.autowrap);
        EXPECT_EQ(model.title, "Brakmo presents Salspura :V");
        // A depth of 1 means one title was pushed on entry, and leaving must pop it back to 0.
        EXPECT_EQ(model.titleDepth, 1);
        EXPECT_EQ(model.kittyFlagDepth, k.kitty ? 1 : 0);
        EXPECT_EQ(model.windowOps, k.opsWhileIn);
        // The default background is set to black while inside, and leaving must reset it, which
        // the model records as an empty string.
        EXPECT_EQ(model.defaultBackground, "rgb:00/00/00");
        model.feed("x");
        model.feed(leaveSequence(modes));
        EXPECT_FALSE(model.alternateScreen);
        EXPECT_TRUE(model.cursorVisible);
        EXPECT_TRUE(model.autowrap);
        EXPECT_FALSE(model.synchronizedUpdate);
        EXPECT_EQ(model.titleDepth, 0);
        EXPECT_EQ(model.kittyFlagDepth, 0);
        EXPECT_EQ(model.windowOps, k.opsAfter);
        EXPECT_EQ(model.defaultBackground, "");
        EXPECT_EQ(model.rowText(0).substr(0, 10), "$ salspura");
        EXPECT_EQ(model.cursorCol, 10);
        // The streamed message is only evaluated when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(model.errors.empty()) << model.errors.front();
        EXPECT_EQ(model.controlBytes, 0);
    }
}

// The title carries BEL, ESC and a newline. All three are dropped, leaving "ab]c", and the
// printable ']' is kept as plain text.
TEST(TerminalModes, TitleCannotCarryControlBytes) {
    TerminalModes modes;
    modes.title = std::string("a\x07") + "b\x1b]c\n";
    const std::string bytes = enterSequence(modes);
    TerminalModel model(80, 25);
    model.feed(bytes);
    EXPECT_EQ(model.title, "ab]c");
    EXPECT_EQ(model.controlBytes, 0);
}

// The expected vector fixes the order: kitty flags first, then the mode 2026 report request, and
// the device attributes query last.
TEST(TerminalModes, ProbeAsksKittyFlagsSyncModeAndDa1Last) {
    TerminalModel model(80, 25);
    model.feed(probeSequence());
    EXPECT_EQ(model.queries, (std::vector<std::string>{"?u", "?2026$p", "c"}));
}

// firstRow is where the notice's first line lands. It is 8 on 20 rows, 10 on 24 and 23 on 49, so
// the block is centred vertically. With 3 rows or fewer it starts at row 0. black is the
// background value the model records for black in each colour depth.
TEST(SizeNotice, CentredAndCutToFitOnTheShowsBlack) {
    const struct {
        int cols;
        int rows;
        int firstRow;
        ColourDepth depth;
        int black;
    } cases[] = {{60, 20, 8, ColourDepth::Ansi16, 0},  {79, 49, 23, ColourDepth::TrueColour, TerminalModel::kDirect},
                 {80, 24, 10, ColourDepth::Ansi16, 0}, {30, 3, 0, ColourDepth::TrueColour, TerminalModel::kDirect},
                 {10, 1, 0, ColourDepth::Ansi16, 0},   {1, 1, 0, ColourDepth::Ansi16, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.cols) + "x" + std::to_string(k.rows));
        std::string out;
        encodeSizeNotice(k.cols, k.rows, true, k.depth, out);
        TerminalModel model(k.cols, k.rows);
        // With wrap off, text cut at the right edge cannot spill onto the next row and move the
        // lines being checked.
        model.autowrap = false;
        model.feed(out);
        EXPECT_TRUE(model.errors.empty()) << model.errors.front();
        EXPECT_EQ(model.controlBytes, 0);
        const std::vector<std::string> lines = sizeNoticeLines(k.cols, k.rows);
        // Lines that fall below the last row are not checked. Each line is cut to the screen width
        // and must sit centred: a 20-character line on 60 columns starts at column (60-20)/2 = 20.
        for (size_t i = 0; i < lines.size() && k.firstRow + static_cast<int>(i) < k.rows; ++i) {
            std::string want = lines[i].substr(0, static_cast<size_t>(k.cols));
            const size_t left = (static_cast<size_t>(k.cols) - want.size()) / 2;
            const std::string row = model.rowText(k.firstRow + static_cast<int>(i));
            EXPECT_EQ(row.substr(left, want.size()), want);
        }
        // Not one cell keeps the terminal's own background.
        int other = 0;
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.cols; ++c)
                if (model.at(r, c).bg != k.black) ++other;
        EXPECT_EQ(other, 0);
    }
}

// The notice names the size needed (20x6 in general, 80x50 when only cells will do) and the size
// present (19x5). Only the cells-only notice mentions "--fit blocks", and the general notice must
// never mention 80x50.
TEST(SizeNotice, NamesTheSizeNeededAndTheSizeThere) {
    const struct {
        bool cellsOnly;
        const char* needed;
        const char* other;
    } cases[] = {{false, "20x6", "80x50"}, {true, "80x50", "--fit blocks"}};
    for (const auto& k : cases) {
        std::string all;
        for (const std::string& line : sizeNoticeLines(19, 5, k.cellsOnly)) all += line + "\n";
        EXPECT_NE(all.find(k.needed), std::string::npos) << all;
        EXPECT_NE(all.find("19x5"), std::string::npos) << all;
        EXPECT_EQ(all.find(k.other) != std::string::npos, k.cellsOnly) << all;
    }
}

// Choosing the VGA palette sets all 16 entries on entry. Leaving clears them with exactly one
// palette reset.
TEST(TerminalModes, VgaPaletteSetOnEntryAndResetOnLeaving) {
    TerminalModes modes;
    modes.vgaPalette = true;
    TerminalModel model(80, 50);
    model.feed(enterSequence(modes));
    EXPECT_TRUE(model.errors.empty()) << model.errors.front();
    // ASSERT stops the test here, so the indexing below never reads past a short palette.
    ASSERT_EQ(model.palette.size(), 16u);
    // ANSI 3 (yellow on the terminal) shows VGA brown, ANSI 4 VGA blue, ANSI 11 bright yellow.
    EXPECT_EQ(model.palette[3], "rgb:aa/55/00");
    EXPECT_EQ(model.palette[4], "rgb:00/00/aa");
    EXPECT_EQ(model.palette[11], "rgb:ff/ff/55");
    model.feed(leaveSequence(modes));
    EXPECT_TRUE(model.palette.empty());
    EXPECT_EQ(model.paletteResets, 1);
    // Without the choice the palette is never touched.
    TerminalModel plain(80, 50);
    plain.feed(enterSequence(TerminalModes{}) + leaveSequence(TerminalModes{}));
    EXPECT_EQ(plain.paletteResets, 0);
    EXPECT_TRUE(plain.palette.empty());
}

}  // namespace
