// The whole program in a real terminal: tmux runs it in a pane of a chosen size, the test reads
// the pane and its modes, presses keys or sends signals, and checks the terminal is given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/support/ScratchDir.h"
#include "tests/support/TmuxSession.h"
#include "tests/support/Waiting.h"
#ifndef SALSPURA_PROGRAM
#define SALSPURA_PROGRAM "salspura"
#endif

namespace {

const std::string kCaption = "Brakmo presents Salspura :V";

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// UTF-8 to code points (the pane's text is well formed).
std::u32string utf32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

int visibleCharacters(const std::string& screen) {
    int n = 0;
    for (char ch : screen)
        if (ch != ' ' && ch != '\n') ++n;
    return n;
}

using Tmux = TmuxSession;

std::string showCommand(const std::string& colourTerm, const std::string& positionals = "0 x",
                        const std::string& term = "tmux-256color") {
    return "env TERM=" + shellQuote(term) + " COLORTERM=" + colourTerm + " LANG=C.UTF-8 " + shellQuote(SALSPURA_PROGRAM) +
           " --data " + shellQuote(SALSPURA_DATA_DIR) + " --mute " + positionals;
}

// The pid of the program the pane's shell runs.
pid_t showPid(Tmux& t) {
    const std::string shell = t.format("#{pane_pid}");
    std::string children = readFile("/proc/" + shell + "/task/" + shell + "/children");
    return static_cast<pid_t>(std::atoi(children.c_str()));
}

enum class Look { Full, Blocks, Notice };
enum class Ending { Escape, CtrlC, Term, Hup };

struct ShowCase {
    const char* name;
    int cols;
    int rows;
    const char* colourTerm;
    const char* options;
    Look look;
    // Notice: a text the notice must hold.
    const char* noticeText;
    Ending ending;
    int status;
};

const ShowCase kShows[] = {
    {"80x50, Escape", 80, 50, "", "", Look::Full, "", Ending::Escape, 0},
    {"80x50 in 24-bit colour, Escape", 80, 50, "truecolor", "", Look::Full, "", Ending::Escape, 0},
    {"80x30 blocks, Escape", 80, 30, "", "", Look::Blocks, "", Ending::Escape, 0},
    {"60x20 blocks, Escape", 60, 20, "", "", Look::Blocks, "", Ending::Escape, 0},
    {"80x24 blocks, Escape", 80, 24, "", "", Look::Blocks, "", Ending::Escape, 0},
    {"20x6 blocks, Escape", 20, 6, "", "", Look::Blocks, "", Ending::Escape, 0},
    {"80x24 blocks in vga colours, Escape", 80, 24, "", "--colours vga", Look::Blocks, "", Ending::Escape, 0},
    {"19x5 size notice, Escape", 19, 5, "", "", Look::Notice, "20x6", Ending::Escape, 0},
    {"80x24 cells asked for: size notice, Escape", 80, 24, "", "--fit cells", Look::Notice, "80x50", Ending::Escape,
     0},
    {"80x50, Ctrl+C", 80, 50, "", "", Look::Full, "", Ending::CtrlC, 128 + SIGINT},
    {"80x50, SIGTERM", 80, 50, "", "", Look::Full, "", Ending::Term, 128 + SIGTERM},
    {"100x40 blocks, SIGHUP", 100, 40, "24bit", "", Look::Blocks, "", Ending::Hup, 128 + SIGHUP},
};

// Block elements (U+2580-U+259F) and other symbols the fitted picture is drawn with.
int blockSymbols(const std::string& screen) {
    int n = 0;
    for (size_t i = 0; i + 2 < screen.size(); ++i)
        if (screen[i] == '\xE2' && (screen[i + 1] == '\x96' || screen[i + 1] == '\x97')) ++n;
    return n;
}

bool haveTmux() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

TEST(ShowInTmux, RunsAndGivesTheTerminalBack) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    for (const ShowCase& k : kShows) {
        SCOPED_TRACE(k.name);
        const ScratchDir scratch("e2e-status");
        const std::string statusFile = scratch.file("status");
        // The pane stays alive after the show, so its modes are read from a live pane (tmux
        // resets some of them when a pane dies).
        // No start-up wait: the screen (notice included) is shown from the start, and an Escape
        // during the wait would only skip it.
        Tmux show(k.cols, k.rows,
                  showCommand(k.colourTerm, std::string("-1 x ") + k.options) + "; echo $? > " + shellQuote(statusFile) +
                      "; sleep 30");
        ASSERT_TRUE(waitFor([&] { return show.format("#{alternate_on}") == "1"; }, 20));
        EXPECT_EQ(show.format("#{cursor_flag}"), "0");
        EXPECT_EQ(show.format("#{pane_title}"), kCaption);
        std::string screen;
        const bool shown = waitFor(
            [&] {
                screen = show.capture();
                if (k.look == Look::Notice)
                    return screen.find(k.noticeText) != std::string::npos && blockSymbols(screen) == 0;
                // A picture, not a few stray symbols: a fifth of the smallest picture's cells.
                if (k.look == Look::Blocks) return blockSymbols(screen) >= 20;
                return visibleCharacters(screen) >= 10;
            },
            20);
        EXPECT_TRUE(shown) << screen;

        if (k.ending == Ending::Escape) show.keys("Escape");
        if (k.ending == Ending::CtrlC) show.keys("C-c");
        if (k.ending == Ending::Term) kill(showPid(show), SIGTERM);
        if (k.ending == Ending::Hup) kill(showPid(show), SIGHUP);
        ASSERT_TRUE(waitFor([&] { return !readFile(statusFile).empty(); }, 15));
        EXPECT_EQ(std::atoi(readFile(statusFile).c_str()), k.status);
        // tmux reads the pane's last output on its own time.
        waitFor([&] { return show.format("#{alternate_on} #{cursor_flag}") == "0 1"; }, 5);
        EXPECT_EQ(show.format("#{alternate_on}"), "0");
        EXPECT_EQ(show.format("#{cursor_flag}"), "1");
        EXPECT_NE(show.format("#{pane_title}"), kCaption);
        const std::string after = show.capture();
        EXPECT_EQ(after.find("\xE2\x96"), std::string::npos) << after;
    }
}

TEST(ShowInTmux, AResizeStormAcrossTheLooksLeavesNothingBehind) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const ScratchDir scratch("e2e-storm");
    const std::string statusFile = scratch.file("status");
    // The dancer: a busy picture, so a stale cell anywhere would show.
    Tmux show(120, 60,
              showCommand("", "-1 x --start-beat 110") + "; echo $? > " + shellQuote(statusFile) + "; sleep 30");
    ASSERT_TRUE(waitFor([&] { return show.format("#{alternate_on}") == "1"; }, 20));
    // The dancer's cells are coloured blanks; a little time for the first frames.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Cells (80x50 and up), symbols, the notice (below 20x6), back and forth, faster than frames.
    const int sizes[][2] = {{80, 50}, {200, 60}, {20, 6},  {19, 5},  {100, 50}, {60, 20}, {150, 30},
                            {80, 24}, {12, 4},   {90, 55}, {30, 10}, {160, 50}, {40, 12}, {100, 24}};
    for (int round = 0; round < 3; ++round) {
        for (const auto& size : sizes) {
            show.resize(size[0], size[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(15 + 10 * round));
        }
    }
    // 100x24 with cells of unknown pixel size (1:2): the picture is 64x24 from column 18.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string screen;
    const auto clean = [&] {
        screen = show.capture();
        std::istringstream lines(screen);
        std::string line;
        int row = 0;
        bool ok = true;
        while (std::getline(lines, line) && row < 24) {
            // capture-pane drops trailing blanks; a margin cell is a blank in either case.
            const std::u32string cells = utf32(line);
            for (size_t c = 0; c < cells.size(); ++c)
                if ((c < 18 || c >= 82) && cells[c] != U' ') ok = false;
            ++row;
        }
        return ok && row == 24 && blockSymbols(screen) >= 200 && screen.find("Salspura needs") == std::string::npos;
    };
    EXPECT_TRUE(waitFor(clean, 20)) << screen;
    show.keys("Escape");
    ASSERT_TRUE(waitFor([&] { return !readFile(statusFile).empty(); }, 15));
    EXPECT_EQ(std::atoi(readFile(statusFile).c_str()), 0);
}

// The rows and columns the picture's visible cells span (capture-pane drops trailing blanks).
struct Extent {
    int top = -1;
    int bottom = -1;
    int left = 1 << 20;
    int right = -1;
};

Extent extentOf(const std::string& screen) {
    Extent e;
    std::istringstream lines(screen);
    std::string line;
    for (int row = 0; std::getline(lines, line); ++row) {
        const std::u32string cells = utf32(line);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            if (cells[static_cast<size_t>(c)] == U' ') continue;
            if (e.top < 0) e.top = row;
            e.bottom = row;
            e.left = std::min(e.left, c);
            e.right = std::max(e.right, c);
        }
    }
    return e;
}

TEST(ShowInTmux, AutoFillsABigTerminalAtTheRightShape) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    // Beat 80 draws a glyph in every one of the 80x50 cells, so the text shows the whole picture
    // (the snake's frame, say, is partly coloured blanks, which a plain capture cannot tell from
    // the margin). Two equal captures in a row: a picture drawn in full, not half-way.
    Tmux show(200, 60, showCommand("", "-1 x --start-beat 80") + "; sleep 30");
    ASSERT_TRUE(waitFor([&] { return show.format("#{alternate_on}") == "1"; }, 20));
    std::string screen;
    Extent e;
    Extent before;
    const bool framed = waitFor(
        [&] {
            screen = show.capture();
            before = e;
            e = extentOf(screen);
            return e.top >= 0 && e.bottom - e.top + 1 >= 40 && e.top == before.top && e.bottom == before.bottom &&
                   e.left == before.left && e.right == before.right;
        },
        20);
    ASSERT_TRUE(framed) << screen;
    const int height = e.bottom - e.top + 1;
    const int width = e.right - e.left + 1;
    // At least 60% of the window's height, and no taller than the show's shape on 1:2 cells:
    // between 4:3 (2.67 columns a row) and 16:10 (3.2 columns a row).
    EXPECT_GE(height * 100, 60 * 60) << screen;
    EXPECT_GE(width * 100, 267 * height - 100) << width << "x" << height;
    EXPECT_LE(width * 100, 320 * height + 100) << width << "x" << height;
    show.keys("Escape");

    // The wide cells (tmux draws no double-width lines): the snake panel's letters padded.
    Tmux snake(200, 60, showCommand("", "-1 x --start-beat 232") + "; sleep 30");
    EXPECT_TRUE(waitFor([&] { return (screen = snake.capture()).find("S I Z E :") != std::string::npos; }, 20))
        << screen;
    snake.keys("Escape");
}

TEST(ShowInTmux, TheDisplayLineOverSymbolsIsText) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    Tmux show(80, 24, showCommand("", "-1 x --start-beat 110") + "; sleep 30");
    ASSERT_TRUE(waitFor([&] { return show.format("#{alternate_on}") == "1"; }, 20));
    ASSERT_TRUE(waitFor([&] { return blockSymbols(show.capture()) >= 200; }, 20));
    show.keys("h");
    std::string top;
    const bool readable = waitFor(
        [&] {
            const std::string screen = show.capture();
            top = screen.substr(0, screen.find('\n'));
            return top.find(" fps") != std::string::npos && top.find("blocks") != std::string::npos &&
                   top.find("beat ") != std::string::npos;
        },
        10);
    EXPECT_TRUE(readable) << top;
    // Off again: the symbols come back under it.
    show.keys("h");
    EXPECT_TRUE(waitFor(
        [&] {
            const std::string screen = show.capture();
            return screen.substr(0, screen.find('\n')).find(" fps") == std::string::npos;
        },
        10));
    show.keys("Escape");
}

TEST(ShowInTmux, SuspendAndResumeFromAShell) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    Tmux show(80, 50, "env PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(waitFor([&] { return show.capture().find("$") != std::string::npos; }, 10));
    show.keys(shellQuote(showCommand("")) + " Enter");
    ASSERT_TRUE(waitFor([&] { return show.format("#{alternate_on}") == "1"; }, 20));
    ASSERT_TRUE(waitFor([&] { return visibleCharacters(show.capture()) >= 10; }, 20));

    show.keys("C-z");
    ASSERT_TRUE(waitFor([&] { return show.format("#{alternate_on}") == "0"; }, 10));
    EXPECT_EQ(show.format("#{cursor_flag}"), "1");
    EXPECT_TRUE(waitFor([&] { return show.capture().find("Stopped") != std::string::npos; }, 10));

    show.keys("fg Enter");
    ASSERT_TRUE(waitFor([&] { return show.format("#{alternate_on}") == "1"; }, 10));
    EXPECT_EQ(show.format("#{cursor_flag}"), "0");
    EXPECT_TRUE(waitFor([&] { return visibleCharacters(show.capture()) >= 10; }, 10));

    show.keys("Escape");
    ASSERT_TRUE(waitFor([&] { return show.format("#{alternate_on}") == "0"; }, 10));
    EXPECT_EQ(show.format("#{cursor_flag}"), "1");
    show.keys(shellQuote("echo RC=$?") + " Enter");
    EXPECT_TRUE(waitFor([&] { return show.capture().find("RC=0") != std::string::npos; }, 10));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct SignalCase {
    const char* name;
    int signal;
    bool fault;
};

const SignalCase kSignals[] = {
    {"SIGINT", SIGINT, false},   {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},
    {"SIGQUIT", SIGQUIT, false}, {"SIGPIPE", SIGPIPE, false}, {"SIGUSR1", SIGUSR1, false},
    {"SIGUSR2", SIGUSR2, false}, {"SIGALRM", SIGALRM, false}, {"SIGVTALRM", SIGVTALRM, false},
    {"SIGPROF", SIGPROF, false}, {"SIGXCPU", SIGXCPU, false}, {"SIGXFSZ", SIGXFSZ, false},
    {"SIGSEGV", SIGSEGV, true},  {"SIGBUS", SIGBUS, true},    {"SIGFPE", SIGFPE, true},
    {"SIGILL", SIGILL, true},    {"SIGABRT", SIGABRT, true},
};

TEST(ShowInTmux, EveryFatalSignalGivesTheTerminalBack) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    for (const SignalCase& k : kSignals) {
        SCOPED_TRACE(k.name);
        // An empty folder of this case's own for what the pane's shell writes.
        const ScratchDir scratch("e2e-files");
        const std::string dir = scratch.path();
        // The line modes before and after, read by the pane's shell on the same terminal.
        Tmux pane(80, 50,
                  "ulimit -c 0; stty -a > " + shellQuote(dir + "/before") + "; " + showCommand("") + "; echo $? > " +
                      shellQuote(dir + "/status") + "; stty -a > " + shellQuote(dir + "/after") + "; sleep 30");
        ASSERT_TRUE(waitFor([&] { return pane.format("#{alternate_on}") == "1"; }, 20));
        ASSERT_TRUE(waitFor([&] { return visibleCharacters(pane.capture()) >= 10; }, 20));
        kill(showPid(pane), k.signal);
        ASSERT_TRUE(waitFor([&] { return !readFile(dir + "/after").empty(); }, 15));
        // A fault under a sanitizer ends in the sanitizer's report and status instead.
        if (!(k.fault && kSanitized)) {
            EXPECT_EQ(std::atoi(readFile(dir + "/status").c_str()), 128 + k.signal);
        }
        waitFor([&] { return pane.format("#{alternate_on} #{cursor_flag}") == "0 1"; }, 5);
        EXPECT_EQ(pane.format("#{alternate_on}"), "0");
        EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
        EXPECT_EQ(readFile(dir + "/after"), readFile(dir + "/before"));
    }
}

TEST(ShowInTmux, KeysComeFromTheTerminalWhenStandardInputIsNot) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    for (const char* input : {"/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(input);
        // An empty folder of this case's own for what the pane's shell writes.
        const ScratchDir scratch("e2e-files");
        const std::string dir = scratch.path();
        Tmux pane(80, 50,
                  "stty -a > " + shellQuote(dir + "/before") + "; " + showCommand("") + " < " + input + "; echo $? > " +
                      shellQuote(dir + "/status") + "; stty -a > " + shellQuote(dir + "/after") + "; sleep 30");
        ASSERT_TRUE(waitFor([&] { return visibleCharacters(pane.capture()) >= 10; }, 20));
        pane.keys("Escape");
        ASSERT_TRUE(waitFor([&] { return !readFile(dir + "/after").empty(); }, 15));
        EXPECT_EQ(std::atoi(readFile(dir + "/status").c_str()), 0);
        waitFor([&] { return pane.format("#{alternate_on} #{cursor_flag}") == "0 1"; }, 5);
        EXPECT_EQ(pane.format("#{alternate_on}"), "0");
        EXPECT_EQ(readFile(dir + "/after"), readFile(dir + "/before"));
    }
}

TEST(ShowInTmux, EscapeDuringTheStartUpWait) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    struct WaitCase {
        const char* name;
        bool hold;
    };
    for (const WaitCase k : {WaitCase{"a tap skips the wait and the show plays", false},
                             WaitCase{"a hold quits before the first frame", true}}) {
        SCOPED_TRACE(k.name);
        const ScratchDir scratch("e2e-wait");
        const std::string statusFile = scratch.file("status");
        // Three seconds of waiting (DELAY 2), no question.
        Tmux pane(80, 50, showCommand("", "2 x") + "; echo $? > " + shellQuote(statusFile) + "; sleep 30");
        ASSERT_TRUE(waitFor([&] { return pane.format("#{alternate_on}") == "1"; }, 20));
        std::string drawn;
        if (k.hold) {
            // A held key as a terminal sends it: the key again every 30 ms (auto-repeat).
            for (int i = 0; i < 300 && readFile(statusFile).empty(); ++i) {
                pane.keys("Escape");
                const std::string screen = pane.capture();
                if (drawn.empty() && pane.format("#{alternate_on}") == "1" && visibleCharacters(screen) > 0)
                    drawn = screen;
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            ASSERT_TRUE(waitFor([&] { return !readFile(statusFile).empty(); }, 10));
            EXPECT_EQ(drawn, "") << "a frame was drawn before the show ended";
        } else {
            pane.keys("Escape");
            EXPECT_TRUE(waitFor([&] { return visibleCharacters(pane.capture()) >= 10; }, 20));
            EXPECT_TRUE(readFile(statusFile).empty());
            pane.keys("Escape");
            ASSERT_TRUE(waitFor([&] { return !readFile(statusFile).empty(); }, 10));
        }
        EXPECT_EQ(std::atoi(readFile(statusFile).c_str()), 0);
    }
}

// Keys that are no answer, typed at the start-up question, are nobody's: not echoed there,
// not drawn over the show, not left for the shell that reads the terminal afterwards.
TEST(ShowInTmux, StrayKeysAtTheQuestionGoNowhere) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const ScratchDir scratch("e2e-stray");
    const std::string lineFile = scratch.file("line");
    Tmux pane(80, 50,
              showCommand("", "--fit cells") + "; printf 'ready> '; read line; echo \"got:[$line]\" > " +
                  shellQuote(lineFile) + "; sleep 30");
    ASSERT_TRUE(waitFor([&] { return pane.capture().find("Switch to fullscreen?") != std::string::npos; }, 20));
    pane.keys("qwz");
    pane.keys("Space");
    pane.keys("Right");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(pane.capture().find("qwz"), std::string::npos) << pane.capture();
    pane.keys("n");
    ASSERT_TRUE(waitFor([&] { return pane.format("#{alternate_on}") == "1"; }, 20));
    ASSERT_TRUE(waitFor([&] { return visibleCharacters(pane.capture()) >= 10; }, 20));
    EXPECT_EQ(pane.capture().find("qwz"), std::string::npos) << pane.capture();
    pane.keys("Escape");
    ASSERT_TRUE(waitFor([&] { return pane.capture().find("ready>") != std::string::npos; }, 20)) << pane.capture();
    pane.keys("abc");
    pane.keys("Enter");
    ASSERT_TRUE(waitFor([&] { return !readFile(lineFile).empty(); }, 10));
    EXPECT_EQ(readFile(lineFile), "got:[abc]\n");
}

TEST(ShowInTmux, TerminalsItCannotDriveAreRefused) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    for (const char* term : {"dumb", "no-such-terminal-type", ""}) {
        SCOPED_TRACE(term);
        const ScratchDir scratch("e2e-term");
        const std::string statusFile = scratch.file("status");
        Tmux pane(200, 50, showCommand("", "0 x", term) + "; echo $? > " + shellQuote(statusFile) + "; sleep 30");
        ASSERT_TRUE(waitFor([&] { return !readFile(statusFile).empty(); }, 15));
        EXPECT_EQ(std::atoi(readFile(statusFile).c_str()), 1);
        const std::string screen = pane.capture();
        EXPECT_NE(screen.find("--display window"), std::string::npos) << screen;
        EXPECT_NE(screen.find("--record"), std::string::npos) << screen;
        EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    }
}

}  // namespace
