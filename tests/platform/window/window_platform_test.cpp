// The window platform on a private Xvfb display: what the screen shows, the window's size and
// modes, keys and the close button sent the way X delivers them, the dialogs, the clock.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "FakeAudio.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "platform/live/SignalWatch.h"
#include "platform/raster/VgaFont.h"
#include "platform/window/DialogWatch.h"
#include "platform/window/SdlWindowPlatform.h"
#include "platform/window/WindowPlatform.h"

namespace {

// In a sanitizer build under a UTF-8 locale SDL's box, shown from a process forked off this
// multithreaded test, hangs before it maps; the same box in the sanitized program itself (the
// window show tests) and every box in the normal build answer. Those two tests stand there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The children of thread tid as /proc lists them, read without allocating: see below.
size_t readChildren(pid_t tid, char* out, size_t size) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/children", static_cast<int>(tid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = read(fd, out, size);
    close(fd);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// SDL shows its message box from a process forked by the asking thread. A test thread inside
// Xlib or the allocator at the moment of the fork would leave their locks taken in that process,
// which then hangs (the sanitizer's allocator shows it most). So the test's own X calls wait,
// without allocating, until the asking thread's children differ from before. False after about
// 10 s or once done.
struct ChildList {
    explicit ChildList(pid_t asker) : tid(asker) { length = readChildren(tid, text, sizeof text); }
    pid_t tid;
    char text[512] = {};
    size_t length = 0;
};

bool waitForForkedBox(const ChildList& before, const std::atomic<bool>& done) {
    char now[sizeof before.text];
    for (int i = 0; i < 1000 && !done; ++i) {
        const size_t n = readChildren(before.tid, now, sizeof now);
        if (n != before.length || std::memcmp(now, before.text, n) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The VGA text palette as the screen must show it.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

XvfbServer* server = nullptr;

// Every colour as foreground and background, glyphs with detail (letters, shades, the fire's
// characters, the snake's) and the screen's corners marked.
std::vector<uint16_t> knownFrame() {
    std::vector<uint16_t> cells(kScreenCells);
    const uint8_t glyphs[] = {'A', 'g', '@', 176, 177, 178, 219, 254, 2, 3, 158, 169, 46, 'W', '#', 0};
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) {
            const int fg = (row + col) % 16;
            const int bg = (row / 2 + col / 5) % 16;
            const uint8_t ch = glyphs[(row * 7 + col) % 16];
            cells[static_cast<size_t>(row * 80 + col)] = static_cast<uint16_t>(ch | ((bg * 16 + fg) << 8));
        }
    }
    cells[0] = 0x04DB;
    cells[79] = 0x0EDB;
    cells[49 * 80] = 0x0ADB;
    cells[49 * 80 + 79] = 0xF1DB;
    return cells;
}

// The colour of picture pixel (x, y) of the frame, from the font's bits and the palette.
uint32_t expectedPixel(const std::vector<uint16_t>& cells, const VgaFont& font, int x, int y) {
    const uint16_t cell = cells[static_cast<size_t>((y / 8) * 80 + x / 8)];
    const bool on = (font.glyphs[cell & 0xFF][y % 8] & (0x80 >> (x % 8))) != 0;
    return kVga[on ? (cell >> 8) & 15 : (cell >> 12) & 15];
}

// Pixels of the picture, seen at its top-left (left, top) with the given scale, that differ.
int differingPixels(const XScreenshot& shot, const std::vector<uint16_t>& cells, const VgaFont& font, int left, int top,
                    int scale) {
    int differing = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            for (const int d : {0, scale - 1}) {
                const int sx = left + x * scale + d;
                const int sy = top + y * scale + d;
                if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
                if (shot.at(sx, sy) != expectedPixel(cells, font, x, y)) ++differing;
            }
        }
    }
    return differing;
}

bool waitFor(SdlWindowPlatform& platform, const std::function<bool()>& condition) {
    for (int i = 0; i < 200; ++i) {
        platform.pumpEvents();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return condition();
}

class WindowPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new XvfbServer();
        if (server->running()) setenv("DISPLAY", server->display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server->running()) GTEST_SKIP() << "no X server for the window: " << server->why();
        std::string error;
        platform = makeSdlWindowPlatform(std::make_unique<FakeAudio>(&audioDestroyed), error);
        ASSERT_NE(platform, nullptr) << error;
        x = std::make_unique<XClient>(server->display());
        ASSERT_TRUE(x->connected());
    }

    unsigned long shownWindow() {
        unsigned long w = 0;
        waitFor(*platform, [&] { return (w = x->findWindow("Salspura")) != 0; });
        return w;
    }

    bool audioDestroyed = false;
    std::unique_ptr<SdlWindowPlatform> platform;
    std::unique_ptr<XClient> x;
};

TEST_F(WindowPlatformTest, HiddenUntilOpened) {
    EXPECT_EQ(x->findWindow("Salspura"), 0u);
    EXPECT_FALSE(platform->window.shown());
    platform->presenter().open(false);
    EXPECT_NE(shownWindow(), 0u);
}

TEST_F(WindowPlatformTest, ShowsTheFrameAtTwiceTheSize) {
    const auto cells = knownFrame();
    platform->presenter().open(false);
    platform->presenter().present(FrameView(cells));
    const unsigned long w = shownWindow();
    ASSERT_NE(w, 0u);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(x->geometry(w, wx, wy, ww, wh));
    EXPECT_EQ(ww, 1280);
    EXPECT_EQ(wh, 800);
    EXPECT_EQ(platform->window.fit.scale, 2);
    int differing = -1;
    EXPECT_TRUE(waitFor(*platform,
                        [&] {
                            differing = differingPixels(x->screenshot(), cells, platform->font, wx, wy, 2);
                            return differing == 0;
                        }))
        << differing << " pixels differ";
    // Known cells: a red full block at the top left, bright yellow at the top right, bright
    // green at the bottom left, blue on white at the bottom right.
    const XScreenshot shot = x->screenshot();
    EXPECT_EQ(shot.at(wx + 5, wy + 5), 0xAA0000u);
    EXPECT_EQ(shot.at(wx + 1279 - 5, wy + 5), 0xFFFF55u);
    EXPECT_EQ(shot.at(wx + 5, wy + 799 - 5), 0x55FF55u);
    EXPECT_EQ(shot.at(wx + 1279 - 5, wy + 799 - 5), 0x0000AAu);
}

TEST_F(WindowPlatformTest, ResizedWindowKeepsTheLargestWholeScaleCentred) {
    struct SizeCase {
        int width, height, scale, left, top;
    };
    const SizeCase cases[] = {
        {1000, 700, 1, 180, 150},
        {1280, 1000, 2, 0, 100},
        {1279, 800, 1, 319, 200},
        {640, 400, 1, 0, 0},
    };
    const auto cells = knownFrame();
    platform->presenter().open(false);
    platform->presenter().present(FrameView(cells));
    const unsigned long w = shownWindow();
    ASSERT_NE(w, 0u);
    for (const auto& c : cases) {
        SDL_SetWindowSize(platform->window.window, c.width, c.height);
        int wx = 0, wy = 0, ww = 0, wh = 0;
        EXPECT_TRUE(waitFor(*platform,
                            [&] {
                                return x->geometry(w, wx, wy, ww, wh) && ww == c.width && wh == c.height &&
                                       platform->window.fit.width == 640 * c.scale;
                            }))
            << c.width << "x" << c.height;
        EXPECT_EQ(platform->window.fit.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(platform->window.fit.x, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(platform->window.fit.y, c.top) << c.width << "x" << c.height;
        int differing = -1;
        EXPECT_TRUE(waitFor(*platform,
                            [&] {
                                differing = differingPixels(x->screenshot(), cells, platform->font, wx + c.left,
                                                            wy + c.top, c.scale);
                                return differing == 0;
                            }))
            << c.width << "x" << c.height << ": " << differing << " pixels differ";
        // The border around the picture is black.
        if (c.left > 0) {
            EXPECT_EQ(x->screenshot().at(wx + c.left - 1, wy + wh / 2), 0u);
        }
    }
}

TEST_F(WindowPlatformTest, FullScreenWhenAsked) {
    const auto cells = knownFrame();
    platform->presenter().open(true);
    platform->presenter().present(FrameView(cells));
    const unsigned long w = shownWindow();
    ASSERT_NE(w, 0u);
    const Uint32 flags = SDL_GetWindowFlags(platform->window.window);
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_TRUE(platform->window.fullScreen);
    // The whole screen (no window manager runs here, so the window places itself), the
    // picture twice its size in the middle: 1280x800 on 1280x1024.
    int wx = 0, wy = 0, ww = 0, wh = 0;
    EXPECT_TRUE(waitFor(*platform,
                        [&] { return x->geometry(w, wx, wy, ww, wh) && ww == server->width && wh == server->height; }))
        << ww << "x" << wh;
    EXPECT_EQ(wx, 0);
    EXPECT_EQ(wy, 0);
    int differing = -1;
    EXPECT_TRUE(waitFor(*platform,
                        [&] {
                            differing = differingPixels(x->screenshot(), cells, platform->font, 0, 112, 2);
                            return differing == 0;
                        }))
        << differing << " pixels differ";
}

TEST_F(WindowPlatformTest, FullScreenKeysToggle) {
    struct ToggleCase {
        const char* key;
        bool alt;
    };
    const ToggleCase cases[] = {{"F11", false}, {"Return", true}};
    platform->presenter().open(false);
    const unsigned long w = shownWindow();
    ASSERT_NE(w, 0u);
    for (const auto& c : cases) {
        for (const bool expectFull : {true, false}) {
            if (c.alt) {
                ASSERT_TRUE(x->pressKey(w, "Alt_L", true));
            }
            ASSERT_TRUE(x->tapKey(w, c.key, c.alt ? "Mod1" : ""));
            if (c.alt) {
                ASSERT_TRUE(x->pressKey(w, "Alt_L", false));
            }
            int wx = 0, wy = 0, ww = 0, wh = 0;
            const int wantWidth = expectFull ? server->width : 1280;
            const int wantHeight = expectFull ? server->height : 800;
            EXPECT_TRUE(waitFor(*platform,
                                [&] {
                                    return platform->window.fullScreen == expectFull &&
                                           x->geometry(w, wx, wy, ww, wh) && ww == wantWidth && wh == wantHeight;
                                }))
                << c.key << ": " << ww << "x" << wh;
        }
        // The toggle is no key of the show's.
        EXPECT_EQ(platform->keyState(Key::Escape), 0) << c.key;
    }
}

TEST_F(WindowPlatformTest, WindowedWhenNotAsked) {
    platform->presenter().open(false);
    ASSERT_NE(shownWindow(), 0u);
    EXPECT_EQ(SDL_GetWindowFlags(platform->window.window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_FALSE(platform->window.fullScreen);
}

TEST_F(WindowPlatformTest, KeysReadAsDownOrPressedSinceTheLastQuery) {
    struct KeyCase {
        const char* keysym;
        Key key;
    };
    const KeyCase cases[] = {
        {"Escape", Key::Escape}, {"F5", Key::F5},       {"F6", Key::F6}, {"F8", Key::F8},     {"F9", Key::F9},
        {"Left", Key::Left},     {"Right", Key::Right}, {"Up", Key::Up}, {"Down", Key::Down},
    };
    platform->presenter().open(false);
    const unsigned long w = shownWindow();
    ASSERT_NE(w, 0u);
    for (const auto& c : cases) {
        EXPECT_EQ(platform->keyState(c.key), 0) << c.keysym;
        int16_t seen = 0;
        // Held: down now and pressed since the last query, then only down.
        ASSERT_TRUE(x->pressKey(w, c.keysym, true));
        EXPECT_TRUE(waitFor(*platform, [&] { return (seen = platform->keyState(c.key)) != 0; })) << c.keysym;
        EXPECT_EQ(seen, static_cast<int16_t>(KeyLatch::kDown | KeyLatch::kPressed)) << c.keysym;
        EXPECT_EQ(platform->keyState(c.key), KeyLatch::kDown) << c.keysym;
        ASSERT_TRUE(x->pressKey(w, c.keysym, false));
        EXPECT_TRUE(waitFor(*platform, [&] { return platform->keyState(c.key) == 0; })) << c.keysym;
        // Pressed and released between two queries: read once as pressed, then nothing.
        ASSERT_TRUE(x->tapKey(w, c.keysym));
        EXPECT_TRUE(waitFor(*platform, [&] { return (seen = platform->keyState(c.key)) != 0; })) << c.keysym;
        EXPECT_NE(seen & KeyLatch::kPressed, 0) << c.keysym;
        EXPECT_TRUE(waitFor(*platform, [&] { return platform->keyState(c.key) == 0; })) << c.keysym;
    }
}

TEST_F(WindowPlatformTest, CloseButtonEndsTheShowLikeEscape) {
    platform->presenter().open(false);
    const unsigned long w = shownWindow();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(platform->keyState(Key::Escape), 0);
    ASSERT_TRUE(x->requestClose(w));
    EXPECT_TRUE(waitFor(*platform, [&] { return platform->keyState(Key::Escape) != 0; }));
    // And it stays that way, for every loop that polls Escape.
    EXPECT_NE(platform->keyState(Key::Escape), 0);
    EXPECT_NE(platform->keyState(Key::Escape), 0);
    EXPECT_EQ(platform->keyState(Key::F5), 0);
}

TEST_F(WindowPlatformTest, RestoreClosesTheWindowAndKeepsTheAudio) {
    platform->presenter().open(false);
    ASSERT_NE(shownWindow(), 0u);
    platform->restore();
    platform->restore();
    EXPECT_TRUE(waitFor(*platform, [&] { return x->findWindow("Salspura") == 0; }));
    EXPECT_FALSE(audioDestroyed);
    EXPECT_EQ(platform->audio().positionMs(), 0);
    platform.reset();
    EXPECT_TRUE(audioDestroyed);
}

TEST_F(WindowPlatformTest, AskAnswersWithTheButtonChosen) {
    if (kSanitized) GTEST_SKIP() << "the in-process box hangs in sanitizer builds; covered by the normal build";
    struct AskCase {
        const char* key;
        Answer answer;
    };
    const AskCase cases[] = {{"Return", Answer::Yes}, {"Escape", Answer::Cancel}};
    const std::string caption = "Brakmo presents Salspura :V";
    // Without them SDL's box fails unseen and the question goes to the terminal.
    ASSERT_EQ(dialogFontProblem(), "");
    for (const auto& c : cases) {
        std::atomic<bool> done{false};
        unsigned long focused = 0;
        unsigned long box = 0;
        // Connected before the box's process forks: a connection being opened at that moment
        // would leave Xlib's global lock taken in the child.
        XClient clicker(server->display());
        const ChildList before(static_cast<pid_t>(syscall(SYS_gettid)));
        std::thread user([&] {
            waitForForkedBox(before, done);
            for (int i = 0; i < 400 && !done && (box = clicker.findWindow(caption)) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            // No window manager runs here: the box takes the keyboard itself.
            for (int i = 0; i < 200 && box != 0 && (focused = clicker.focusedWindow()) != box; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (box != 0) clicker.tapKey(box, c.key);
        });
        const Answer answer = platform->ask("Switch to fullscreen?\n", caption);
        done = true;
        user.join();
        EXPECT_EQ(answer, c.answer) << c.key;
        EXPECT_NE(box, 0u) << c.key;
        EXPECT_EQ(focused, box) << c.key;
    }
}

TEST_F(WindowPlatformTest, AnEndingSignalEndsTheQuestion) {
    ASSERT_EQ(dialogFontProblem(), "");
    const std::string caption = "Question ended by a signal";
    std::atomic<bool> done{false};
    XClient watcher(server->display());
    const ChildList before(static_cast<pid_t>(syscall(SYS_gettid)));
    std::thread sender([&] {
        waitForForkedBox(before, done);
        for (int i = 0; i < 400 && !done && watcher.findWindow(caption) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (!done) kill(getpid(), SIGUSR1);
    });
    const Answer answer = platform->ask("Nobody answers", caption);
    done = true;
    sender.join();
    EXPECT_EQ(answer, Answer::Cancel);
    EXPECT_EQ(platform->pendingSignal(), SIGUSR1);
    EXPECT_NE(platform->keyState(Key::Escape), 0);
    EXPECT_TRUE(waitFor(*platform, [&] { return x->findWindow(caption) == 0; }));
}

TEST_F(WindowPlatformTest, ClosingTheQuestionCancels) {
    if (kSanitized) GTEST_SKIP() << "the in-process box hangs in sanitizer builds; covered by the normal build";
    ASSERT_EQ(dialogFontProblem(), "");
    const std::string caption = "Closing question";
    std::atomic<bool> done{false};
    XClient clicker(server->display());
    const ChildList before(static_cast<pid_t>(syscall(SYS_gettid)));
    std::thread user([&] {
        unsigned long box = 0;
        waitForForkedBox(before, done);
        for (int i = 0; i < 400 && !done && (box = clicker.findWindow(caption)) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (box != 0) clicker.requestClose(box);
    });
    const Answer answer = platform->ask("Close me", caption);
    done = true;
    user.join();
    EXPECT_EQ(answer, Answer::Cancel);
}

// The watch that brings the box forward looks at each top-level window while other clients'
// windows come and go. One gone between the listing and the look is no error of the program's:
// Xlib's default handler would print it and end the program, the box left without an asker.
TEST_F(WindowPlatformTest, TheDialogWatchOutlivesWindowsThatVanish) {
    XClient churning(server->display());
    ASSERT_TRUE(churning.connected());
    // As in the program, which sets no handler of its own.
    XClient::useXlibsErrorHandler();
    std::atomic<bool> done{false};
    long windows = 0;
    std::thread churn([&] { windows = churning.churnWindows(done); });
    {
        DialogWatch watch("A box no one shows", true);
        // The watch looks only once the box's process exists: a child of this thread stands in.
        const pid_t child = fork();
        if (child == 0) {
            pause();
            _exit(0);
        }
        EXPECT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    done = true;
    churn.join();
    // Still here, after about a hundred looks at a screen changing under them.
    EXPECT_GT(windows, 100);
}

TEST_F(WindowPlatformTest, WaitsUntilTheTickHasPassed) {
    const uint32_t now = platform->tickCount();
    const uint32_t ticks[] = {now - 100, now, now + 1, now + 30};
    for (const uint32_t tick : ticks) {
        platform->waitUntilAfter(tick);
        EXPECT_GT(static_cast<int32_t>(platform->tickCount() - tick), 0) << tick - now;
    }
    const uint32_t before = platform->tickCount();
    platform->sleepMs(15);
    EXPECT_GE(platform->tickCount() - before, 15u);
}

TEST(WindowPlatformSetUp, NoDisplayIsAClearError) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved != nullptr ? saved : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    bool destroyed = false;
    auto platform = makeWindowPlatform(std::make_unique<FakeAudio>(&destroyed), error);
    EXPECT_EQ(platform, nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_TRUE(destroyed);
    if (saved != nullptr) setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
