// The show in a real terminal with light colours: xterm, black on white, on a private Xvfb
// display. The margins around the 80x50 picture must show the show's black, never the
// terminal's white, while the show runs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "XClient.h"
#include "XvfbServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Waiting.h"

#ifndef SALSPURA_PROGRAM
#define SALSPURA_PROGRAM "salspura"
#endif

namespace {

const std::string kCaption = "Brakmo presents Salspura :V";
// xterm's "fixed" font: 6x13 pixels a cell; no inner border.
constexpr int kCellWidth = 6;
constexpr int kCellHeight = 13;
constexpr uint32_t kWhite = 0xFFFFFF;

bool haveXterm() {
    return std::system("command -v xterm >/dev/null 2>&1") == 0;
}

struct Area {
    int x, y, width, height;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Pixels of the colour inside the window but outside the picture.
int marginPixels(const XScreenshot& shot, const Area& window, const Area& picture, uint32_t colour) {
    int n = 0;
    for (int y = window.y; y < window.y + window.height && y < shot.height; ++y)
        for (int x = window.x; x < window.x + window.width && x < shot.width; ++x)
            if (!picture.contains(x, y) && shot.at(x, y) == colour) ++n;
    return n;
}

TEST(ShowInXterm, MarginsShowTheShowsBlackOnAWhiteTerminal) {
    if (!haveXterm()) GTEST_SKIP() << "xterm is not installed";
    XvfbServer server(1280, 1024);
    if (!server.running()) GTEST_SKIP() << "no X server: " << server.why();
    const ScratchDir scratch("xterm-e2e");
    const std::string dir = scratch.path();
    struct TerminalCase {
        const char* name;
        const char* geometry;
        const char* colourTerm;
    };
    const TerminalCase cases[] = {
        {"100x60, 16 colours", "100x60", ""},
        {"120x40 compact, 24-bit", "120x40", "truecolor"},
        {"60x20 size notice", "60x20", ""},
    };
    for (const TerminalCase& k : cases) {
        SCOPED_TRACE(k.name);
        ChildProcess show;
        // Two positional arguments: full screen asked for, which xterm grants (the whole
        // display); the strip beyond the last whole cell is the terminal's default background.
        ASSERT_TRUE(show.start({"xterm",
                                "-bg",
                                "white",
                                "-fg",
                                "black",
                                "-b",
                                "0",
                                "-fn",
                                "fixed",
                                "-geometry",
                                k.geometry,
                                "-e",
                                "env",
                                "TERM=xterm",
                                std::string("COLORTERM=") + k.colourTerm,
                                "LANG=C.UTF-8",
                                SALSPURA_PROGRAM,
                                "--data",
                                SALSPURA_DATA_DIR,
                                "--mute",
                                // The margins of the cells themselves: the fitted looks have
                                // tests of their own.
                                "--fit",
                                "cells",
                                "--start-beat",
                                "100",
                                "-1",
                                "x"},
                               {"DISPLAY=" + server.display(), "WAYLAND_DISPLAY"}, dir + "/out", dir + "/err"));
        XClient x(server.display());
        unsigned long w = 0;
        ASSERT_TRUE(waitFor([&] { return (w = x.findWindow(kCaption)) != 0; }, 30)) << readWholeFile(dir + "/err");
        // The title shows as soon as the program starts; the full-screen request comes after its
        // set-up, which under the sanitizers can be seconds later. Until xterm has the whole
        // display the picture is not where it will stay, so that is waited for first (generously).
        Area window{};
        waitFor([&] {
            return x.geometry(w, window.x, window.y, window.width, window.height) && window.width == server.width &&
                   window.height == server.height;
        }, 60);
        // Where the window is and where the picture sits in it, read afresh for every look.
        Area picture{};
        const auto whiteAround = [&] {
            if (!x.geometry(w, window.x, window.y, window.width, window.height)) return -1;
            const int cols = window.width / kCellWidth;
            const int rows = window.height / kCellHeight;
            picture = Area{window.x, window.y, 0, 0};
            if (cols >= 80 && rows >= 25) {
                const int pictureRows = rows >= 50 ? 50 : 25;
                picture = Area{window.x + (cols - 80) / 2 * kCellWidth,
                               window.y + (rows - pictureRows) / 2 * kCellHeight, 80 * kCellWidth,
                               pictureRows * kCellHeight};
            }
            return marginPixels(x.screenshot(), window, picture, kWhite);
        };
        // The show is on: the terminal's white is gone from the margins.
        int white = -1;
        EXPECT_TRUE(waitFor([&] { return (white = whiteAround()) == 0; }, 30))
            << white << " white pixels around the picture (window " << window.width << "x" << window.height << ")";
        // And stays gone while frames come. A resize shows the terminal's white until the repaint
        // that follows it, so each look allows that repaint.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(waitFor([&] { return (white = whiteAround()) == 0; }, 3))
                << "look " << i << ": " << white << " white pixels around the picture (window " << window.width << "x"
                << window.height << ")";
        }
        EXPECT_GT(marginPixels(x.screenshot(), window, picture, 0x000000), 0);
        show.stop();
    }
}

}  // namespace
