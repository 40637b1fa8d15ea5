// The whole program in a window on a private Xvfb display: the start-up question as a message
// box, the show on screen, Escape and the close button ending it with status 0, and a clear
// failure without a display.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "XClient.h"
#include "XvfbServer.h"
#include "platform/window/DialogWatch.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Waiting.h"

#ifndef SALSPURA_PROGRAM
#define SALSPURA_PROGRAM "salspura"
#endif

namespace {

const std::string kCaption = "Brakmo presents Salspura :V";
XvfbServer* server = nullptr;

// Distinct colours inside the window's area of the screen.
int coloursIn(const XScreenshot& shot, int x, int y, int w, int h) {
    std::vector<uint32_t> seen;
    for (int sy = y; sy < y + h && sy < shot.height; sy += 4) {
        for (int sx = x; sx < x + w && sx < shot.width; sx += 4) {
            const uint32_t p = shot.at(sx, sy);
            bool known = false;
            for (uint32_t s : seen) known = known || s == p;
            if (!known) seen.push_back(p);
        }
    }
    return static_cast<int>(seen.size());
}

class WindowShow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new XvfbServer();
        // Where the test itself looks for the dialog's fonts.
        if (server->running()) setenv("DISPLAY", server->display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server->running()) GTEST_SKIP() << "no X server for the window: " << server->why();
    }
    void TearDown() override { show.stop(); }

    bool startShow(const std::vector<std::string>& extra) {
        std::vector<std::string> argv = {SALSPURA_PROGRAM, "--mute", "--data", SALSPURA_DATA_DIR};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return show.start(argv, {"DISPLAY=" + server->display(), "WAYLAND_DISPLAY"}, dir + "/out", dir + "/err");
    }

    const ScratchDir scratch{"window-e2e"};
    const std::string dir = scratch.path();
    ChildProcess show;
};

TEST_F(WindowShow, RunsFullScreenAndEndsOnEscape) {
    // Two positional arguments: no question, full screen; a negative delay: no waiting.
    ASSERT_TRUE(startShow({"--display", "window", "-1", "x"}));
    XClient x(server->display());
    ASSERT_TRUE(x.connected());
    unsigned long w = 0;
    ASSERT_TRUE(waitFor([&] { return (w = x.findWindow("Salspura")) != 0; }, 30)) << readWholeFile(dir + "/err");
    int wx = 0, wy = 0, ww = 0, wh = 0;
    // Full screen: the window covers the whole display.
    EXPECT_TRUE(
        waitFor([&] { return x.geometry(w, wx, wy, ww, wh) && ww == server->width && wh == server->height; }, 30))
        << ww << "x" << wh;
    // The show draws: the window's area soon holds more than a couple of colours.
    EXPECT_TRUE(waitFor([&] { return coloursIn(x.screenshot(), wx, wy, ww, wh) >= 3; }, 30));
    ASSERT_TRUE(x.tapKey(w, "Escape"));
    ASSERT_TRUE(show.waitEnd(15000)) << "the show did not end on Escape";
    EXPECT_EQ(show.exitStatus, 0) << readWholeFile(dir + "/err");
    EXPECT_EQ(x.findWindow("Salspura"), 0u);
}

TEST_F(WindowShow, AutoPicksTheWindowWithoutATerminalAndTheCloseButtonEndsIt) {
    ASSERT_TRUE(startShow({"-1", "x"}));
    XClient x(server->display());
    unsigned long w = 0;
    ASSERT_TRUE(waitFor([&] { return (w = x.findWindow("Salspura")) != 0; }, 30)) << readWholeFile(dir + "/err");
    // The close button ends the show at any time, set-up included.
    ASSERT_TRUE(x.requestClose(w));
    ASSERT_TRUE(show.waitEnd(15000)) << "the show did not end on the close button";
    EXPECT_EQ(show.exitStatus, 0) << readWholeFile(dir + "/err");
}

TEST_F(WindowShow, QuestionAnsweredYesShowsTheWindow) {
    // Without them SDL's box fails unseen; the program would ask elsewhere or tell stderr.
    ASSERT_EQ(dialogFontProblem(), "");
    ASSERT_TRUE(startShow({"--display", "window", "-1"}));
    XClient x(server->display());
    unsigned long box = 0;
    ASSERT_TRUE(waitFor([&] { return (box = x.findWindow(kCaption)) != 0; }, 30)) << readWholeFile(dir + "/err");
    // Before the answer nothing of the show is on screen.
    EXPECT_EQ(x.findWindow("Salspura"), 0u);
    ASSERT_TRUE(x.tapKey(box, "Return"));
    unsigned long w = 0;
    ASSERT_TRUE(waitFor([&] { return (w = x.findWindow("Salspura")) != 0; }, 30)) << readWholeFile(dir + "/err");
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(x.geometry(w, wx, wy, ww, wh));
    // Escape during set-up only cuts the start delay short; the show ends on one pressed
    // once it runs.
    EXPECT_TRUE(waitFor([&] { return coloursIn(x.screenshot(), wx, wy, ww, wh) >= 3; }, 30));
    ASSERT_TRUE(x.tapKey(w, "Escape"));
    ASSERT_TRUE(show.waitEnd(15000));
    EXPECT_EQ(show.exitStatus, 0) << readWholeFile(dir + "/err");
}

TEST_F(WindowShow, QuestionCancelledEndsWithoutAShow) {
    // Without them SDL's box fails unseen; the program would ask elsewhere or tell stderr.
    ASSERT_EQ(dialogFontProblem(), "");
    ASSERT_TRUE(startShow({"--display", "window"}));
    XClient x(server->display());
    unsigned long box = 0;
    ASSERT_TRUE(waitFor([&] { return (box = x.findWindow(kCaption)) != 0; }, 30)) << readWholeFile(dir + "/err");
    ASSERT_TRUE(x.tapKey(box, "Escape"));
    ASSERT_TRUE(show.waitEnd(15000));
    EXPECT_EQ(show.exitStatus, 0) << readWholeFile(dir + "/err");
    EXPECT_EQ(x.findWindow("Salspura"), 0u);
}

TEST_F(WindowShow, MissingMusicIsToldInAMessageBox) {
    // Without them SDL's box fails unseen; the program would ask elsewhere or tell stderr.
    ASSERT_EQ(dialogFontProblem(), "");
    // The show's data without its music.
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    for (const auto& entry : std::filesystem::directory_iterator(SALSPURA_DATA_DIR))
        if (entry.path().filename() != "dodozidi5.mp3")
            std::filesystem::create_symlink(entry.path(), data / entry.path().filename());
    std::vector<std::string> argv = {SALSPURA_PROGRAM, "--mute", "--display", "window", "--data", data, "-1", "x"};
    ASSERT_TRUE(show.start(argv, {"DISPLAY=" + server->display(), "WAYLAND_DISPLAY"}, dir + "/out", dir + "/err"));
    XClient x(server->display());
    unsigned long box = 0;
    ASSERT_TRUE(waitFor([&] { return (box = x.findWindow("Music file error")) != 0; }, 30))
        << readWholeFile(dir + "/err");
    ASSERT_TRUE(x.tapKey(box, "Return"));
    ASSERT_TRUE(show.waitEnd(15000));
    EXPECT_EQ(show.exitStatus, 1);
    std::filesystem::remove_all(data);
}

// An X server with only its built-in fonts, as on a machine without the X core fonts.
TEST(WindowShowWithoutFonts, TheQuestionNamesTheMissingFontsAndTakesNo) {
    XvfbServer bare(1280, 1024, {"-fp", "built-ins"});
    if (!bare.running()) GTEST_SKIP() << "no X server for the window: " << bare.why();
    const ScratchDir scratch("window-fonts");
    const std::string dir = scratch.path();
    ChildProcess show;
    // setsid: no controlling terminal to ask in instead.
    ASSERT_TRUE(show.start({"setsid", SALSPURA_PROGRAM, "--mute", "--data", SALSPURA_DATA_DIR, "--display", "window"},
                           {"DISPLAY=" + bare.display(), "WAYLAND_DISPLAY"}, dir + "/out", dir + "/err"));
    XClient x(bare.display());
    unsigned long w = 0;
    // The answer No: the show opens in a window at once.
    EXPECT_TRUE(waitFor([&] { return (w = x.findWindow("Salspura")) != 0; }, 30)) << readWholeFile(dir + "/err");
    const std::string err = readWholeFile(dir + "/err");
    EXPECT_NE(err.find("xfonts-base"), std::string::npos) << err;
    EXPECT_NE(err.find("taking No"), std::string::npos) << err;
    EXPECT_EQ(x.findWindow(kCaption), 0u);
    show.signal(SIGTERM);
    ASSERT_TRUE(show.waitEnd(15000));
    EXPECT_EQ(show.exitStatus, 128 + SIGTERM) << readWholeFile(dir + "/err");
}

TEST(WindowShowWithoutDisplay, FailsWithAClearMessage) {
    std::string output;
    const int status =
        runToEnd({SALSPURA_PROGRAM, "--display", "window", "--mute", "--data", SALSPURA_DATA_DIR, "-1", "x"},
                 {"DISPLAY", "WAYLAND_DISPLAY"}, 30000, &output);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("cannot open a window"), std::string::npos) << output;
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
    // Only our own message: the display libraries probed on the way stay quiet.
    EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << output;
    EXPECT_EQ(output.rfind("salspura: ", 0), 0u) << output;
}

}  // namespace
