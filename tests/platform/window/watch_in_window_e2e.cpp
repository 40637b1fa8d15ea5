// The viewer's keys in the window, on a private Xvfb display: Space stands the picture still
// with the display line over its top row only, n shows the next scene while paused, a second
// Space plays on, and q ends the show with status 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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

XvfbServer* server = nullptr;

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The rows of the screen (top, bottom inclusive) where two shots differ; top > bottom when none.
void differingRows(const XScreenshot& a, const XScreenshot& b, int& top, int& bottom) {
    top = a.height;
    bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                break;
            }
        }
    }
}

class WindowWatch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new XvfbServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->running()) GTEST_SKIP() << "no X server for the window: " << server->why();
    }
    void TearDown() override { show.stop(); }
    // Before show: the program is stopped before its folder goes.
    const ScratchDir scratch{"window-watch"};
    const std::string dir = scratch.path();
    ChildProcess show;
};

TEST_F(WindowWatch, SpaceNextSceneAndQuitWorkInTheWindow) {
    ASSERT_TRUE(show.start({SALSPURA_PROGRAM, "--mute", "--data", SALSPURA_DATA_DIR, "--display", "window", "--scene",
                            "dancers", "-1", "x"},
                           {"DISPLAY=" + server->display(), "WAYLAND_DISPLAY"}, dir + "/out", dir + "/err"));
    XClient x(server->display());
    ASSERT_TRUE(x.connected());
    unsigned long w = 0;
    ASSERT_TRUE(waitFor([&] { return (w = x.findWindow("Salspura")) != 0; }, 30)) << readWholeFile(dir + "/err");
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(waitFor([&] { return x.geometry(w, wx, wy, ww, wh) && ww >= 640 && wh >= 400; }, 30));
    // The picture: 640x400 at the largest whole scale, centred in the window.
    const int scale = std::min(ww / 640, wh / 400);
    const int top = wy + (wh - 400 * scale) / 2;
    const int row = 8 * scale;
    int first = 0, last = 0;
    // Each step waits (generously) for what the key should show, not for a fixed time.
    // The picture stands still: two shots a moment apart are the same; shot is the later one.
    const auto standsStill = [&](XScreenshot& shot) {
        const XScreenshot before = x.screenshot();
        pause(300);
        shot = x.screenshot();
        differingRows(before, shot, first, last);
        return first > last;
    };
    // The show plays: below the top row of cells, two shots a moment apart differ.
    const auto plays = [&] {
        const XScreenshot before = x.screenshot();
        pause(300);
        differingRows(before, x.screenshot(), first, last);
        return last > top + row;
    };
    ASSERT_TRUE(waitFor(plays, 30)) << "the show never started playing in the window";

    ASSERT_TRUE(x.tapKey(w, "space"));
    XScreenshot withLine;
    ASSERT_TRUE(waitFor([&] { return standsStill(withLine); }, 10)) << "Space did not pause the show";
    // Still for a while, not just for a moment (the line stays 3 s after the key).
    pause(1000);
    const XScreenshot stillWithLine = x.screenshot();
    differingRows(withLine, stillWithLine, first, last);
    EXPECT_GT(first, last) << "the paused picture changed between rows " << first << " and " << last;
    // Three seconds after the key the line goes; only the top row of cells changes.
    XScreenshot withoutLine;
    EXPECT_TRUE(waitFor(
        [&] {
            withoutLine = x.screenshot();
            differingRows(withLine, withoutLine, first, last);
            return first <= last;
        },
        15))
        << "the display line never showed or never went";
    EXPECT_GE(first, top);
    EXPECT_LT(last, top + row) << "the display line reached below the top row of cells";

    // n while paused draws the next scene's first frame and stands still again.
    ASSERT_TRUE(x.tapKey(w, "n"));
    XScreenshot next;
    EXPECT_TRUE(waitFor(
        [&] {
            next = x.screenshot();
            differingRows(withoutLine, next, first, last);
            return last > top + row;
        },
        10))
        << "n did not change the picture";
    XScreenshot settled;
    EXPECT_TRUE(waitFor([&] { return standsStill(settled); }, 10)) << "the show did not stand still after n";
    pause(700);
    differingRows(settled, x.screenshot(), first, last);
    EXPECT_GT(first, last) << "the show ran on after n while paused";

    ASSERT_TRUE(x.tapKey(w, "space"));
    EXPECT_TRUE(waitFor(plays, 10)) << "the show did not play on after the second Space";

    ASSERT_TRUE(x.tapKey(w, "q"));
    ASSERT_TRUE(show.waitEnd(15000)) << "q did not end the show";
    EXPECT_EQ(show.exitStatus, 0) << readWholeFile(dir + "/err");
}

}  // namespace
