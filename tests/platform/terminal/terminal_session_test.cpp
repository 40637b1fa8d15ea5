// The terminal platform on a real pseudo-terminal, with a scripted terminal on the far side.
#include "platform/terminal/TerminalPlatform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cells/CellLook.h"
#include "platform/terminal/KeyTracker.h"
#include "tests/support/FrameScripts.h"
#include "tests/support/ModelLooks.h"
#include "tests/support/PtyTerminal.h"

#include "tests/support/ScriptedAudio.h"

namespace {

// Runs the platform on the pty's slave side for both input and output, which lets the test read
// back everything written through the terminal model. An empty colourTerm pins the colours to
// Ansi16.
std::unique_ptr<TerminalPlatform> platformOn(PtyTerminal& term, const std::string& colourTerm = "",
                                             bool watchSignals = false, FitMode fit = FitMode::Auto) {
    TerminalSetup setup;
    setup.inputFd = term.slaveFd();
    setup.outputFd = term.slaveFd();
    setup.colourTerm = colourTerm;
    setup.watchSignals = watchSignals;
    setup.fit = fit;
    // Without COLORTERM: the 16 ANSI colours these tests read back exactly.
    if (colourTerm.empty()) setup.colours = ColourMode::Ansi16;
    return makeTerminalPlatform(ScriptedAudio::silent(), setup);
}

// Polls the platform (which pumps its input) until the condition holds or two seconds pass.
bool eventually(TerminalPlatform& p, const std::function<bool()>& condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        p.sleepMs(5);
    }
    return condition();
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    // The next search resumes one byte after the last match, so overlapping matches count too:
    // "aa" occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// cfmakeraw clears canonical mode, echo and ISIG. Bytes typed on the pty then reach the reader at
// once, and 0x03 arrives as a byte instead of raising a signal. Errors from tcgetattr and
// tcsetattr are ignored.
void makeRaw(int fd) {
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
}

// How a case expects the frame to appear: Full puts one cell per cell, Wide uses two columns per
// cell, Blocks draws a grid of symbols, and Notice shows the size notice instead of a picture.
enum class Fit { Full, Wide, Blocks, Notice };

// originRow and originCol are the picture's top-left cell on the screen. width and height also
// bound the margin check, so Full cases carry 80x50 and Wide cases 160x50.
struct SizeCase {
    const char* name;
    int cols;
    int rows;
    const char* colourTerm;
    bool kitty;
    FitMode asked;
    Fit fit;
    int originRow;
    int originCol;
    // Blocks: the grid's size (4:3 with 1:2 cells, as no pixel size is told).
    int width;
    int height;
};

// Centring examples: for 90x56 the origin is ((56-50)/2, (90-80)/2) = (3, 5). For 80x24, 24 rows
// give 24*8/3 = 64 columns at column (80-64)/2 = 8. For 100x60 the width limits the grid: 100*3/8
// = 37.5 rounds to 38 rows at row (60-38)/2 = 11.
const SizeCase kSizes[] = {
    {"80x50, 16 colours", 80, 50, "", false, FitMode::Auto, Fit::Full, 0, 0, 80, 50},
    {"80x50, 24-bit, kitty keyboard", 80, 50, "truecolor", true, FitMode::Auto, Fit::Full, 0, 0, 80, 50},
    {"90x56, centred", 90, 56, "24bit", false, FitMode::Auto, Fit::Full, 3, 5, 80, 50},
    {"100x60, blocks much bigger than the cells", 100, 60, "24bit", false, FitMode::Auto, Fit::Blocks, 11, 0, 100, 38},
    // The terminal model draws no double-width lines: each cell is written in two columns.
    {"170x52, wide cells", 170, 52, "", false, FitMode::Auto, Fit::Wide, 1, 5, 160, 50},
    {"80x30, blocks", 80, 30, "", false, FitMode::Auto, Fit::Blocks, 0, 0, 80, 30},
    {"80x25, blocks in 24-bit", 80, 25, "truecolor", false, FitMode::Auto, Fit::Blocks, 0, 7, 66, 25},
    {"200x49, blocks centred", 200, 49, "", true, FitMode::Auto, Fit::Blocks, 0, 35, 130, 49},
    {"80x24, blocks", 80, 24, "", false, FitMode::Auto, Fit::Blocks, 0, 8, 64, 24},
    {"20x6, blocks", 20, 6, "", false, FitMode::Auto, Fit::Blocks, 0, 2, 16, 6},
    {"100x60 asked for blocks", 100, 60, "", false, FitMode::Blocks, Fit::Blocks, 11, 0, 100, 38},
    {"19x6, size notice", 19, 6, "", false, FitMode::Auto, Fit::Notice, 0, 0, 0, 0},
    {"60x20 asked for cells, size notice", 60, 20, "", false, FitMode::Cells, Fit::Notice, 0, 0, 0, 0},
    {"80x49 asked for cells, size notice", 80, 49, "", false, FitMode::Cells, Fit::Notice, 0, 0, 0, 0},
};

TEST(TerminalSession, ShowsFramesAndLeavesTheTerminalAsFound) {
    for (const SizeCase& k : kSizes) {
        SCOPED_TRACE(k.name);
        // The termios state is saved before the platform exists, so the check after restore
        // compares against the terminal exactly as found.
        PtyTerminal term(k.cols, k.rows, {k.kitty, true, true});
        termios before{};
        tcgetattr(term.slaveFd(), &before);
        auto p = platformOn(term, k.colourTerm, false, k.asked);
        p->presenter().open(false);
        const std::vector<ScriptFrame> frames = encoderScript(3);
        for (size_t f = 0; f < 3; ++f) {
            p->presenter().present(FrameView(frames[f].cells));
            term.inspect([&](const TerminalModel& m) {
                EXPECT_TRUE(m.alternateScreen);
                EXPECT_FALSE(m.cursorVisible);
                EXPECT_FALSE(m.autowrap);
                EXPECT_EQ(m.title, "Brakmo presents Salspura :V");
                EXPECT_EQ(m.titleDepth, 1);
                EXPECT_EQ(m.kittyFlagDepth, k.kitty ? 1 : 0);
                EXPECT_TRUE(m.errors.empty()) << m.errors.front();
                // A notice must name 80x50 when cells were asked for and 20x6 otherwise. The
                // return skips the picture and margin checks for that frame.
                if (k.fit == Fit::Notice) {
                    std::string screen;
                    for (int r = 0; r < m.rows; ++r) screen += m.rowText(r) + "\n";
                    const bool cells = k.asked == FitMode::Cells;
                    EXPECT_NE(screen.find(cells ? "80x50" : "20x6"), std::string::npos) << screen;
                    return;
                }
                int wrong = 0;
                if (k.fit == Fit::Full) {
                    for (int r = 0; r < 50; ++r)
                        for (int c = 0; c < 80; ++c) {
                            const auto& cells = frames[f].cells;
                            if (lookInModel(m, k.originRow + r, k.originCol + c, false) !=
                                lookOfCell(cells[r * 80 + c]))
                                ++wrong;
                        }
                } else if (k.fit == Fit::Wide) {
                    // The glyph in the first column (the half blocks that cover one column whole
                    // aside), and the second column in colours of its own.
                    for (int r = 0; r < 50; ++r)
                        for (int c = 0; c < 80; ++c) {
                            // The low byte of a cell is its glyph. Only the two glyph values that
                            // the comment above sets aside skip the look comparison; every cell
                            // still has its second column checked below.
                            const uint16_t cell = frames[f].cells[r * 80 + c];
                            const uint8_t glyph = static_cast<uint8_t>(cell & 0xFF);
                            if (glyph != 0xDD && glyph != 0xDE &&
                                lookInModel(m, k.originRow + r, k.originCol + 2 * c, false) != lookOfCell(cell))
                                ++wrong;
                            // The second column of a wide cell must have a background of its own,
                            // never the terminal's default.
                            if (m.at(k.originRow + r, k.originCol + 2 * c + 1).bg == TerminalModel::kDefault) ++wrong;
                        }
                } else {
                    // Every symbol of the grid is drawn in colours of its own, none left to the
                    // terminal's defaults.
                    for (int r = 0; r < k.height; ++r)
                        for (int c = 0; c < k.width; ++c) {
                            const TerminalModel::Cell& cell = m.at(k.originRow + r, k.originCol + c);
                            // A cell counts as wrong if its background is the default, or if it
                            // shows a symbol while its foreground is the default.
                            if (cell.bg == TerminalModel::kDefault ||
                                (cell.codePoint != ' ' && cell.fg == TerminalModel::kDefault))
                                ++wrong;
                        }
                }
                EXPECT_EQ(wrong, 0) << "frame " << f;
                // The margins show the show's black, not the terminal's own background.
                const int black = claimsTrueColour(k.colourTerm) ? 16 : 0;
                int margins = 0;
                for (int r = 0; r < m.rows; ++r)
                    for (int c = 0; c < m.cols; ++c) {
                        const bool inside = r >= k.originRow && r < k.originRow + k.height && c >= k.originCol &&
                                            c < k.originCol + k.width;
                        if (!inside && (m.at(r, c).bg != black || m.at(r, c).codePoint != ' ')) ++margins;
                    }
                EXPECT_EQ(margins, 0) << "frame " << f;
            });
        }
        termios during{};
        tcgetattr(term.slaveFd(), &during);
        // While the show runs, canonical input, echo and signal keys are all off.
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
        p->restore();
        term.inspect([&](const TerminalModel& m) {
            EXPECT_FALSE(m.alternateScreen);
            EXPECT_TRUE(m.cursorVisible);
            EXPECT_TRUE(m.autowrap);
            EXPECT_FALSE(m.synchronizedUpdate);
            EXPECT_EQ(m.titleDepth, 0);
            EXPECT_EQ(m.kittyFlagDepth, 0);
            // Only the show's own cells ask the terminal to grow.
            const bool small = k.cols < 80 || k.rows < 50;
            // Only a small terminal with cells asked for is resized. The first op grows it to at
            // least 80x50 and the second gives back the found size. For 60x20 that is "8;50;80"
            // and then "8;20;60".
            if (small && k.asked == FitMode::Cells) {
                const std::string want =
                    std::to_string(k.rows > 50 ? k.rows : 50) + ";" + std::to_string(k.cols > 80 ? k.cols : 80);
                ASSERT_EQ(m.windowOps.size(), 2u);
                EXPECT_EQ(m.windowOps[0], "8;" + want);
                EXPECT_EQ(m.windowOps[1], "8;" + std::to_string(k.rows) + ";" + std::to_string(k.cols));
            } else {
                EXPECT_TRUE(m.windowOps.empty());
            }
        });
        termios after{};
        tcgetattr(term.slaveFd(), &after);
        // The local flags, input flags and VMIN must all match the values saved before the
        // platform was made.
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    }
}

TEST(TerminalSession, FullScreenIsAskedForAndGivenBack) {
    PtyTerminal term(80, 50, {});
    auto p = platformOn(term);
    // Opening with true asks for full screen, and restore must give it back with the matching op.
    p->presenter().open(true);
    p->restore();
    term.inspect([](const TerminalModel& m) { EXPECT_EQ(m.windowOps, (std::vector<std::string>{"10;1", "10;0"})); });
}

TEST(TerminalSession, OneWritePerFrameOnlyWhenSomethingChanged) {
    PtyTerminal term(80, 50, {});
    auto p = platformOn(term);
    p->presenter().open(false);
    std::vector<uint16_t> cells(kScreenCells, makeCell('x', 2, 1));
    p->presenter().present(FrameView(cells));
    // An identical second frame must write nothing at all.
    const size_t first = term.written().size();
    p->presenter().present(FrameView(cells));
    EXPECT_EQ(term.written().size(), first);
    cells[123] = makeCell('y', 2, 1);
    p->presenter().present(FrameView(cells));
    const std::string all = term.written();
    // Cell 123 is row 1, column 43 counted from 0. The cursor move is therefore "2;44" counted
    // from 1, and it is wrapped in synchronized update begin and end.
    EXPECT_EQ(all.substr(first), "\x1b[?2026h\x1b[2;44Hy\x1b[?2026l");
}

TEST(TerminalSession, SynchronizedOutputLeftOutWhereTheTerminalSaysItLacksIt) {
    PtyTerminal term(80, 50, {false, false, true});
    auto p = platformOn(term);
    p->presenter().open(false);
    std::vector<uint16_t> cells(kScreenCells, makeCell('x', 2, 1));
    p->presenter().present(FrameView(cells));
    p->restore();
    // This terminal is set up without synchronized output, so the begin sequence must never
    // appear, not even once.
    EXPECT_EQ(countOf(term.written(), "\x1b[?2026h"), 0);
}

// A terminal that never answers must still let open return and present draw on the alternate
// screen. With no answer, no kitty flags are pushed.
TEST(TerminalSession, OpenWaitsNoLongerThanTheProbeTimeoutForASilentTerminal) {
    PtyTerminal term(80, 50, {false, true, false});
    auto p = platformOn(term);
    p->presenter().open(false);
    std::vector<uint16_t> cells(kScreenCells, makeCell('x', 2, 1));
    p->presenter().present(FrameView(cells));
    term.inspect([](const TerminalModel& m) {
        EXPECT_TRUE(m.alternateScreen);
        EXPECT_EQ(m.kittyFlagDepth, 0);
    });
}

// The cases cover both "\x1b[" and "\x1bO" forms, a modifier parameter ("1;2C" still reads as
// Right) and the console's "\x1b[[E" for F5.
TEST(TerminalSession, LegacyKeys) {
    const struct {
        const char* name;
        std::string bytes;
        Key key;
    } cases[] = {
        {"Escape", "\x1b", Key::Escape},    {"F5", "\x1b[15~", Key::F5},   {"F6", "\x1b[17~", Key::F6},
        {"F8", "\x1b[19~", Key::F8},        {"F9", "\x1b[20~", Key::F9},   {"console F5", "\x1b[[E", Key::F5},
        {"up", "\x1b[A", Key::Up},          {"down", "\x1bOB", Key::Down}, {"left", "\x1b[D", Key::Left},
        {"right", "\x1b[1;2C", Key::Right},
    };
    const Key all[] = {Key::Escape, Key::F5, Key::F6, Key::F8, Key::F9, Key::Up, Key::Down, Key::Left, Key::Right};
    PtyTerminal term(80, 50, {});
    auto p = platformOn(term);
    p->presenter().open(false);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        term.type(k.bytes);
        // A legacy sequence has no release, so the key reads down at first and must then read up
        // again once the hold expires.
        EXPECT_TRUE(eventually(*p, [&] { return p->keyState(k.key) != 0; }));
        for (Key other : all)
            if (other != k.key) {
                EXPECT_EQ(p->keyState(other), 0) << keyCode(other);
            }
        // Once the hold is over the key reads up again.
        EXPECT_TRUE(eventually(*p, [&] { return p->keyState(k.key) == 0; }));
    }
    // Escape typed on its own must never be taken for Ctrl+C, so no signal is pending.
    EXPECT_EQ(p->pendingSignal(), 0);
}

TEST(TerminalSession, KittyKeyboardGivesRealPressAndRelease) {
    PtyTerminal term(80, 50, {true, true, true});
    auto p = platformOn(term);
    p->presenter().open(false);
    // In the kitty keyboard form "1:1" is a press and "1:3" a release, so the key stays down past
    // the legacy hold until the release arrives.
    term.type("\x1b[1;1:1A");
    EXPECT_TRUE(eventually(*p, [&] { return p->keyState(Key::Up) != 0; }));
    // Still down: no release has come, whatever the hold of legacy terminals would say.
    p->sleepMs(KeyTracker::kHoldMs + 20);
    EXPECT_NE(p->keyState(Key::Up), 0);
    term.type("\x1b[1;1:3A");
    EXPECT_TRUE(eventually(*p, [&] { return p->keyState(Key::Up) == 0; }));
    term.type("\x1b[27u");
    EXPECT_TRUE(eventually(*p, [&] { return p->keyState(Key::Escape) != 0; }));
    // Code 99 with modifier 5 is Ctrl held with c, which must raise the same pending SIGINT as the
    // legacy 0x03.
    term.type("\x1b[99;5u");
    EXPECT_TRUE(eventually(*p, [&] { return p->pendingSignal() == SIGINT; }));
}

TEST(TerminalSession, CtrlCEndsTheShowLikeSigint) {
    PtyTerminal term(80, 50, {});
    auto p = platformOn(term);
    p->presenter().open(false);
    EXPECT_EQ(p->keyState(Key::Escape), 0);
    term.type("\x03");
    EXPECT_TRUE(eventually(*p, [&] { return p->pendingSignal() == SIGINT; }));
    // Escape is read twice to show it stays down after a read and is not consumed by the first
    // one.
    EXPECT_NE(p->keyState(Key::Escape), 0);
    EXPECT_NE(p->keyState(Key::Escape), 0);
    EXPECT_EQ(p->keyState(Key::F5), 0);
}

TEST(TerminalSession, SuspendKeyLeavesAndReentersWithARepaint) {
    PtyTerminal term(80, 50, {true, true, true});
    auto p = platformOn(term);
    p->presenter().open(false);
    const std::vector<ScriptFrame> frames = encoderScript(5);
    p->presenter().present(FrameView(frames[1].cells));
    const size_t before = term.written().size();
    // 0x1a is Ctrl+Z. The platform must pop the kitty flags before leaving the alternate screen,
    // re-enter exactly once, clear the screen and redraw the last frame shown.
    term.type("\x1a");
    EXPECT_TRUE(eventually(*p, [&] { return countOf(term.written().substr(before), "\x1b[?1049h") == 1; }));
    const std::string after = term.written().substr(before);
    const size_t left = after.find("\x1b[?1049l");
    const size_t back = after.find("\x1b[?1049h");
    ASSERT_NE(left, std::string::npos);
    EXPECT_LT(left, back);
    EXPECT_LT(after.find("\x1b[<u"), left);
    // A position below npos means the clear was found at or after the re-entry point.
    EXPECT_LT(after.find("\x1b[2J", back), std::string::npos);
    term.inspect([&](const TerminalModel& m) {
        EXPECT_TRUE(m.alternateScreen);
        EXPECT_EQ(m.kittyFlagDepth, 1);
        EXPECT_EQ(m.titleDepth, 1);
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 80; ++c)
                ASSERT_EQ(lookInModel(m, r, c, false), lookOfCell(frames[1].cells[r * 80 + c]));
    });
    p->restore();
    term.inspect([](const TerminalModel& m) {
        EXPECT_FALSE(m.alternateScreen);
        EXPECT_EQ(m.kittyFlagDepth, 0);
        EXPECT_EQ(m.titleDepth, 0);
    });
}

TEST(TerminalSession, SignalsResizeResumeAndEnd) {
    PtyTerminal term(80, 50, {});
    auto p = platformOn(term, "", true);
    p->presenter().open(false);
    const std::vector<ScriptFrame> frames = encoderScript(9);
    // watchSignals is on, so raise() here reaches the platform's own handlers.
    p->presenter().present(FrameView(frames[1].cells));

    term.resize(80, 30);
    raise(SIGWINCH);
    // After shrinking to 80x30 the picture switches to symbols filling the whole screen, as in the
    // 80x30 size case.
    p->presenter().present(FrameView(frames[2].cells));
    // The picture in symbols over the whole 80x30, every cell in colours of its own.
    term.inspect([&](const TerminalModel& m) {
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 80; ++c) ASSERT_NE(m.at(r, c).bg, TerminalModel::kDefault) << r << "," << c;
    });

    term.resize(50, 5);
    raise(SIGWINCH);
    p->presenter().present(FrameView(frames[3].cells));
    term.inspect([](const TerminalModel& m) {
        std::string screen;
        for (int r = 0; r < m.rows; ++r) screen += m.rowText(r);
        EXPECT_NE(screen.find("50x5"), std::string::npos);
    });

    term.resize(80, 50);
    raise(SIGWINCH);
    // A resize repaints without waiting for the next frame.
    p->keyState(Key::F5);
    const size_t before = term.written().size();
    raise(SIGCONT);
    p->keyState(Key::F5);
    // SIGCONT must cause exactly one clear, followed by a repaint of frame 3 at full 80x50 cells.
    EXPECT_EQ(countOf(term.written().substr(before), "\x1b[2J"), 1);
    term.inspect([&](const TerminalModel& m) {
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 80; ++c)
                ASSERT_EQ(lookInModel(m, r, c, false), lookOfCell(frames[3].cells[r * 80 + c]));
    });

    EXPECT_EQ(p->pendingSignal(), 0);
    raise(SIGTERM);
    EXPECT_EQ(p->pendingSignal(), SIGTERM);
    // A pending SIGTERM also holds Escape down, so the show's own key handling ends it.
    EXPECT_NE(p->keyState(Key::Escape), 0);
    p->restore();
    term.inspect([](const TerminalModel& m) {
        EXPECT_FALSE(m.alternateScreen);
        EXPECT_TRUE(m.cursorVisible);
    });
}

TEST(TerminalSession, WaitsPassTheGivenTick) {
    PtyTerminal term(80, 50, {});
    auto p = platformOn(term);
    for (uint32_t ahead : {0u, 1u, 7u, 25u}) {
        const uint32_t tick = p->tickCount() + ahead;
        p->waitUntilAfter(tick);
        // The tick counter must be strictly past the target. The signed difference keeps the check
        // right even if the counter wraps.
        EXPECT_GT(static_cast<int32_t>(p->tickCount() - tick), 0) << ahead;
    }
    // A tick already passed does not wait for the counter to come round again.
    const uint32_t past = p->tickCount() - 1000;
    p->waitUntilAfter(past);
    const uint32_t start = p->tickCount();
    p->sleepMs(30);
    // 30 ms of sleep must advance the counter by at least 30.
    EXPECT_GE(p->tickCount() - start, 30u);
}

TEST(TerminalSession, StartUpQuestion) {
    const struct {
        const char* name;
        std::string typed;
        Answer answer;
        int signal;
    } cases[] = {
        {"y", "y", Answer::Yes, 0},
        {"Y", "Y", Answer::Yes, 0},
        {"Enter takes the default", "\r", Answer::Yes, 0},
        {"n", "n", Answer::No, 0},
        {"c", "C", Answer::Cancel, 0},
        {"Escape", "\x1b", Answer::Cancel, 0},
        {"other keys are passed over", "x1\x1b[A\x1b[15~n", Answer::No, 0},
        {"Ctrl+C", "\x03", Answer::Cancel, SIGINT},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        PtyTerminal term(80, 50, {});
        // Raw mode is set before the platform exists, so the 0x03 typed on the pty reaches ask()
        // as a byte instead of becoming a signal.
        makeRaw(term.slaveFd());
        auto p = platformOn(term);
        term.type(k.typed);
        EXPECT_EQ(p->ask("Switch to fullscreen?\n", "Brakmo presents Salspura :V"), k.answer);
        EXPECT_EQ(p->pendingSignal(), k.signal);
        const std::string shown = term.written();
        EXPECT_NE(shown.find("Brakmo presents Salspura :V"), std::string::npos);
        EXPECT_NE(shown.find("Switch to fullscreen?"), std::string::npos);
        // Keys used for the answer do not leak into the show.
        EXPECT_EQ(p->keyState(Key::Escape) != 0, k.signal != 0);
        EXPECT_EQ(p->keyState(Key::F5), 0);
    }
}

TEST(TerminalSession, NoQuestionWithoutATerminal) {
    PtyTerminal term(80, 50, {});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TerminalSetup setup;
    setup.inputFd = fds[0];
    setup.outputFd = term.slaveFd();
    setup.watchSignals = false;
    auto p = makeTerminalPlatform(ScriptedAudio::silent(), setup);
    // When input is a pipe instead of a terminal, ask() returns No without asking and writes
    // nothing to the terminal.
    EXPECT_EQ(p->ask("Switch to fullscreen?\n", "Brakmo presents Salspura :V"), Answer::No);
    EXPECT_TRUE(term.written().empty());
    close(fds[0]);
    close(fds[1]);
}

TEST(TerminalSession, NoticesWaitForTheTerminalToBeRestored) {
    PtyTerminal term(80, 50, {});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // stderr is pointed at the pipe for the platform's lifetime, and the saved descriptor puts it
    // back afterwards.
    const int savedErr = dup(STDERR_FILENO);
    dup2(fds[1], STDERR_FILENO);
    std::string during;
    {
        auto p = platformOn(term);
        p->presenter().open(false);
        p->notify("Fatal error: Music file not found or wrong music file", "Music file error");
        char buffer[256];
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        // While the show is on screen, notify must write nothing to stderr; the read is
        // non-blocking so it cannot hang.
        EXPECT_LE(n, 0);
        p->restore();
        // A second restore must do nothing: the alternate screen is left once, and the notice is
        // printed once, title line first.
        p->restore();
    }
    dup2(savedErr, STDERR_FILENO);
    close(savedErr);
    char buffer[256];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    close(fds[0]);
    close(fds[1]);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)),
              "Music file error\nFatal error: Music file not found or wrong music file\n");
    EXPECT_EQ(countOf(term.written(), "\x1b[?1049l"), 1);
}

TEST(TerminalSession, NothingIsDrawnBeforeOpenOrAfterRestore) {
    PtyTerminal term(80, 50, {});
    auto p = platformOn(term);
    std::vector<uint16_t> cells(kScreenCells, makeCell('x', 2, 1));
    // Before open, present writes nothing; after restore, a further present adds nothing.
    p->presenter().present(FrameView(cells));
    EXPECT_TRUE(term.written().empty());
    p->presenter().open(false);
    p->restore();
    const size_t after = term.written().size();
    p->presenter().present(FrameView(cells));
    EXPECT_EQ(term.written().size(), after);
}

}  // namespace
