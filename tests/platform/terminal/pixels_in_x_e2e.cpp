// The show fitted to real terminals on a private Xvfb display: xterm as a VT340 (sixel) and
// kitty (its graphics protocol, on Mesa's software OpenGL). A screenshot of the root window
// (ImageMagick's import) is compared with the show's own PNG frames of the same scene: pixels
// must match one frame pixel for pixel, symbols must come close to one frame cell by cell.
//
// The scene: from beat 104.1 to 108 the ring picture stands still. It draws no random numbers
// and nothing driven by ticks, so the live show started at beat 104 shows exactly the
// recorder's frame 1561 for 1.2 seconds; the show waits 4 seconds on a black screen first
// (start delay 3), while the terminal comes up, and screenshots are taken until one shows it.
// Further down: moving frames counted on the screen, and the wide look on double-width lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "PngRead.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "cells/FrameEncoder.h"
#include "platform/terminal/fit/FitPlan.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

#ifndef SALSPURA_PROGRAM
#define SALSPURA_PROGRAM "salspura"
#endif

namespace {

const std::string kCaption = "Brakmo presents Salspura :V";
constexpr int kStartBeat = 104;
// The frames of the still picture (300 ms a beat, 20 ms a frame) and the few before it the
// music starts in, which a slow terminal may show for longer.
constexpr int kFirstCandidate = 1556;
constexpr int kEndCandidate = 1562;

bool have(const std::string& command) {
    return std::system(("command -v " + command + " >/dev/null 2>&1").c_str()) == 0;
}

struct Rect {
    int x, y, width, height;
};

// The show's own frames of the scene, recorded once for all cases.
const std::vector<RgbImage>& candidateFrames(std::string& error) {
    static std::vector<RgbImage> frames;
    static std::string recordError;
    if (!frames.empty() || !recordError.empty()) {
        error = recordError;
        return frames;
    }
    const ScratchDir scratch("pixels-frames");
    const std::string dir = scratch.file("frames");
    std::string output;
    const int status = runToEnd({SALSPURA_PROGRAM, "--data", SALSPURA_DATA_DIR, "--record", dir, "--format", "png",
                                 "--frames", std::to_string(kFirstCandidate) + ":" + std::to_string(kEndCandidate)},
                                {}, 120000, &output);
    if (status != 0) recordError = "the recorder failed: " + output;
    for (int f = kFirstCandidate; f < kEndCandidate && recordError.empty(); ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", f);
        RgbImage image;
        if (!readPng(dir + name, image, recordError)) break;
        frames.push_back(std::move(image));
    }
    error = recordError;
    return frames;
}

// The root window's area (cropped, so that screenshots come quickly), its corner at 0,0.
bool screenshot(const std::string& display, const std::string& dir, const Rect& area, RgbImage& shot,
                std::string& error) {
    const std::string path = dir + "/shot.png";
    std::string output;
    const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                             std::to_string(area.x) + "+" + std::to_string(area.y);
    if (runToEnd({"import", "-window", "root", "-crop", crop, "+repage", path}, {"DISPLAY=" + display}, 20000,
                 &output) != 0) {
        error = "import failed: " + output;
        return false;
    }
    return readPng(path, shot, error);
}

int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        if (d > worst) worst = d;
    }
    return worst;
}

Rgb rgbOf(uint32_t p) {
    return Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

// Pixels of the picture area (scale x scale squares per frame pixel) that do not show the
// frame's VGA colour: a different nearest VGA colour, or more than tolerance off in a channel.
int pixelMismatches(const RgbImage& shot, const Rect& area, int scale, const RgbImage& frame, int tolerance) {
    int wrong = 0;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const uint32_t seen = shot.at(area.x + x, area.y + y);
            const uint32_t want = frame.at(x / scale, y / scale);
            if (nearestVgaColour(rgbOf(seen)) != nearestVgaColour(rgbOf(want)) ||
                channelDistance(seen, want) > tolerance)
                ++wrong;
        }
    return wrong;
}

// Rows first to last-1 of the picture area against the same rows of the frame, as above.
bool rowsMatch(const RgbImage& shot, const Rect& area, int scale, const RgbImage& frame, int tolerance, int first,
               int last) {
    for (int y = first; y < last; ++y)
        for (int x = 0; x < area.width; ++x) {
            const uint32_t seen = shot.at(area.x + x, area.y + y);
            const uint32_t want = frame.at(x / scale, y / scale);
            if (nearestVgaColour(rgbOf(seen)) != nearestVgaColour(rgbOf(want)) ||
                channelDistance(seen, want) > tolerance)
                return false;
        }
    return true;
}

bool rowsBlack(const RgbImage& frame, int scale, int first, int last) {
    for (int y = first / scale; y < (last + scale - 1) / scale && y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if ((frame.at(x, y) & 0xFFFFFF) != 0) return false;
    return true;
}

// The mean over the symbol cells of the distance between the cell's mean colour on screen and
// the mean colour of the frame's pixels it stands for.
double cellDistance(const RgbImage& shot, const Rect& area, int cols, int rows, const RgbImage& frame) {
    double total = 0;
    const int cellWidth = area.width / cols;
    const int cellHeight = area.height / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            double screen[3] = {0, 0, 0};
            double source[3] = {0, 0, 0};
            for (int y = 0; y < cellHeight; ++y)
                for (int x = 0; x < cellWidth; ++x) {
                    const uint32_t p = shot.at(area.x + c * cellWidth + x, area.y + r * cellHeight + y);
                    for (int k = 0; k < 3; ++k) screen[k] += (p >> (16 - 8 * k)) & 0xFF;
                }
            const int x0 = c * 640 / cols;
            const int x1 = (c + 1) * 640 / cols;
            const int y0 = r * 400 / rows;
            const int y1 = (r + 1) * 400 / rows;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint32_t p = frame.at(x, y);
                    for (int k = 0; k < 3; ++k) source[k] += (p >> (16 - 8 * k)) & 0xFF;
                }
            double d2 = 0;
            for (int k = 0; k < 3; ++k) {
                const double d = screen[k] / (cellWidth * cellHeight) - source[k] / ((x1 - x0) * (y1 - y0));
                d2 += d * d;
            }
            total += std::sqrt(d2);
        }
    }
    return total / (cols * rows);
}

struct TerminalCase {
    const char* name;
    // The terminal program and the Debian package it comes in.
    const char* program;
    const char* package;
    bool kitty;
    FitMode fit;
    int cols;
    int rows;
};

std::vector<std::string> terminalCommand(const TerminalCase& k) {
    std::vector<std::string> show = {"env",    "LANG=C.UTF-8", SALSPURA_PROGRAM, "--data", SALSPURA_DATA_DIR, "--mute",
                                     "--fit",  fitModeName(k.fit), "--colours", "truecolor", "--start-beat",
                                     std::to_string(kStartBeat), "3", "x"};
    std::vector<std::string> argv;
    if (k.kitty) {
        argv = {"kitty", "--config", "NONE", "-o", "font_size=10", "-o", "window_padding_width=0", "-o",
                "remember_window_size=no", "-o", "initial_window_width=" + std::to_string(k.cols) + "c", "-o",
                "initial_window_height=" + std::to_string(k.rows) + "c", "-o", "linux_display_server=x11", "-o",
                "background=#000000", "-o", "cursor_blink_interval=0", "--start-as=normal"};
        show.insert(show.begin() + 1, "TERM=xterm-kitty");
    } else {
        // 256 colour registers and room for the whole picture in one sixel image.
        // Full screen (asked for by the two positional arguments) would move the picture.
        argv = {"xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-xrm",
                "XTerm*maxGraphicSize: 2000x2000", "-xrm",
                "XTerm*disallowedWindowOps: FullScreen", "-bg", "black", "-fg", "grey", "-b", "0", "-fn", "fixed",
                "-geometry", std::to_string(k.cols) + "x" + std::to_string(k.rows), "-e"};
        show.insert(show.begin() + 1, "TERM=xterm-256color");
    }
    argv.insert(argv.end(), show.begin(), show.end());
    return argv;
}

class PixelsInX : public ::testing::TestWithParam<TerminalCase> {};

// Starts a terminal on the private X server with its output in DIR, and waits (40 s at most)
// for its window, found by the show's caption. The window, or 0 when it never came.
unsigned long startTerminal(const XvfbServer& server, XClient& x, ChildProcess& terminal,
                            const std::vector<std::string>& argv, const std::string& dir) {
    if (!terminal.start(argv, {"DISPLAY=" + server.display(), "WAYLAND_DISPLAY", "LIBGL_ALWAYS_SOFTWARE=1", "TMUX",
                               "COLORTERM"},
                        dir + "/out", dir + "/err"))
        return 0;
    unsigned long window = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while ((window = x.findWindow(kCaption)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return window;
}

TEST_P(PixelsInX, TheTerminalShowsTheShowsOwnFrame) {
    const TerminalCase& k = GetParam();
    // xterm draws sixels more slowly than the show makes frames on this virtual display: the
    // 1.2 s of still picture pass before a whole frame, or even each band, is on the screen
    // exactly once the earlier frames are through. Run with SALSPURA_SIXEL_EXACT=1 to try.
    if (!k.kitty && k.fit == FitMode::Pixels && std::getenv("SALSPURA_SIXEL_EXACT") == nullptr)
        GTEST_SKIP() << "xterm's sixels cannot keep up with a still picture that short; set SALSPURA_SIXEL_EXACT=1";
    ASSERT_TRUE(have(k.program)) << k.program << " is not installed: install the Debian package " << k.package;
    ASSERT_TRUE(have("import")) << "import is not installed: install the Debian package imagemagick";
    ASSERT_TRUE(have("Xvfb")) << "Xvfb is not installed: install the Debian package xvfb";
    std::string error;
    const std::vector<RgbImage>& frames = candidateFrames(error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(frames.empty());

    XvfbServer server(1280, 1024);
    ASSERT_TRUE(server.running()) << server.why();
    // Left in place when the pixels do not match, for the nearest miss the message points at.
    ScratchDir scratch(std::string("pixels-e2e-") + k.name);
    const std::string& dir = scratch.path();
    ChildProcess terminal;
    XClient x(server.display());
    const unsigned long window = startTerminal(server, x, terminal, terminalCommand(k), dir);
    ASSERT_NE(window, 0u) << readWholeFile(dir + "/err");
    Rect win{};
    ASSERT_TRUE(x.geometry(window, win.x, win.y, win.width, win.height));
    // The cell size the terminal reports to the show (its window over its cells; kitty may
    // add a pixel of slack).
    const TerminalGeometry geometry{k.cols, k.rows, win.width / k.cols, win.height / k.rows};
    const PixelProtocol protocol = k.kitty ? PixelProtocol::Kitty : PixelProtocol::Sixel;
    const FitPlan plan = planFit(k.fit, geometry, protocol);
    ASSERT_EQ(plan.look, k.fit == FitMode::Pixels ? FitPlan::Look::Pixels : FitPlan::Look::Blocks);

    bool matched = false;
    std::string best = "no screenshot";
    Rect area{};
    if (k.fit == FitMode::Pixels)
        area = Rect{win.x + plan.originCol * geometry.cellWidth + plan.pictureLeft,
                    win.y + plan.originRow * geometry.cellHeight + plan.pictureTop, 640 * plan.scale, 400 * plan.scale};
    else
        area = Rect{win.x + plan.originCol * geometry.cellWidth, win.y + plan.originRow * geometry.cellHeight,
                    plan.width * geometry.cellWidth, plan.height * geometry.cellHeight};
    // One cell more to the right, for the control below.
    const Rect grab{area.x, area.y, area.width + geometry.cellWidth, area.height};
    const Rect local{0, 0, area.width, area.height};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    double closest = 1e18;
    std::vector<bool> bandSeen;
    while (!matched && std::chrono::steady_clock::now() < end) {
        double score = 0;
        RgbImage shot;
        ASSERT_TRUE(screenshot(server.display(), dir, grab, shot, error)) << error;
        ASSERT_EQ(shot.width, grab.width);
        if (k.fit == FitMode::Pixels) {
            // Every pixel must show the frame's VGA colour: the nearest of the 16 (which are 85
            // apart in some channel) must be the frame's, and no channel may be more than 16
            // off. The slack is the protocols' and terminals' own: sixel colours are registers
            // from a fixed palette in whole percentages (170 comes back as 175 or 168), and kitty
            // on software OpenGL samples a few single columns 5% towards their neighbour (255
            // shows as 243). A pixel one place off shows another VGA colour at the picture's
            // edges, and fails.
            const int tolerance = 16;
            int wrong = area.width * area.height;
            for (const RgbImage& frame : frames) {
                const int n = pixelMismatches(shot, local, plan.scale, frame, tolerance);
                if (n < wrong) wrong = n;
            }
            matched = wrong == 0;
            // A terminal slower than the show (xterm draws sixels slowly on a virtual display)
            // may never show one whole frame while the picture stands still; each band of rows
            // is one sixel image, though, and each must then be seen to match the frame
            // exactly in some screenshot. Bands are whole cells and whole sixel rows (6 pixels)
            // up to 48 pixels high, as the program cuts them.
            if (!k.kitty && !matched) {
                int unit = 1;
                while ((unit * geometry.cellHeight) % 6 != 0) ++unit;
                int bandRows = unit;
                while ((bandRows + unit) * geometry.cellHeight <= 48) bandRows += unit;
                const int bandPixels = bandRows * geometry.cellHeight;
                const int bands = (plan.canvasHeight + bandPixels - 1) / bandPixels;
                bandSeen.resize(static_cast<size_t>(bands), false);
                bool all = true;
                for (int b = 0; b < bands; ++b) {
                    const int first = std::max(0, b * bandPixels - plan.pictureTop);
                    const int last = std::min(area.height, (b + 1) * bandPixels - plan.pictureTop);
                    if (first >= last) continue;
                    for (const RgbImage& frame : frames) {
                        if (bandSeen[static_cast<size_t>(b)]) break;
                        // A black band proves nothing: an erased band looks the same.
                        if (rowsBlack(frame, plan.scale, first, last)) continue;
                        if (rowsMatch(shot, local, plan.scale, frame, tolerance, first, last))
                            bandSeen[static_cast<size_t>(b)] = true;
                    }
                    const bool blackEverywhere = std::all_of(frames.begin(), frames.end(), [&](const RgbImage& f) {
                        return rowsBlack(f, plan.scale, first, last);
                    });
                    if (!bandSeen[static_cast<size_t>(b)] && !blackEverywhere) all = false;
                }
                if (all) {
                    matched = true;
                    wrong = 0;
                }
            }
            score = wrong;
            if (score < closest) best = std::to_string(wrong) + " pixels differ";
        } else {
            // Symbols give each cell two colours in a shape from a fixed set, so a cell that
            // holds three VGA colours, or a shape between two symbols, is off by part of a
            // colour step. Measured over all cells (distance in RGB, 0-441): the right frame
            // 3.6 in kitty, 15 in xterm (its bitmap font draws shades as sparse dots and leaves
            // a gap row under some blocks); the same picture one cell off 31-36 (checked below
            // every time). 24 sits between them.
            constexpr double kThreshold = 24;
            const RgbImage& frame = frames.back();
            const double d = cellDistance(shot, local, plan.width, plan.height, frame);
            matched = d < kThreshold;
            score = d;
            if (score < closest || matched) best = "mean cell distance " + std::to_string(d);
            if (matched) {
                const Rect shifted{geometry.cellWidth, 0, area.width, area.height};
                const double off = cellDistance(shot, shifted, plan.width, plan.height, frame);
                EXPECT_GT(off, kThreshold) << "a picture one cell off passes too: " << off;
                best += ", one cell off " + std::to_string(off);
            }
        }
        // The nearest miss is kept for a look.
        if (!matched && score < closest) std::rename((dir + "/shot.png").c_str(), (dir + "/nearest-miss.png").c_str());
        if (score < closest) closest = score;
    }
    RecordProperty("comparison", best);
    std::printf("%s: %s\n", k.name, best.c_str());
    if (!matched) scratch.keep();
    EXPECT_TRUE(matched) << best << "; the nearest screenshot is in " << dir
                         << "; stderr: " << readWholeFile(dir + "/err");
    terminal.stop();
}

INSTANTIATE_TEST_SUITE_P(
    RealTerminals, PixelsInX,
    ::testing::Values(TerminalCase{"xterm_sixel_pixels", "xterm", "xterm", false, FitMode::Pixels, 110, 40},
                      TerminalCase{"kitty_graphics_pixels", "kitty", "kitty", true, FitMode::Pixels, 110, 40},
                      TerminalCase{"xterm_blocks", "xterm", "xterm", false, FitMode::Blocks, 100, 30},
                      TerminalCase{"kitty_blocks", "kitty", "kitty", true, FitMode::Blocks, 100, 30}),
    [](const ::testing::TestParamInfo<TerminalCase>& p) { return std::string(p.param.name); });

// Frames the terminal really drew: the show plays a scene that moves in every frame (the
// fountain, then the spectrum) in a pixel look, and the terminal window is read back from the
// screen for 5 s; more than a few distinct pictures must be seen, none of them black. xterm's
// window is 1600x1000 pixels, larger than the 1000x1000 it takes in one sixel image (the
// show asks and must keep within it). No rate is asserted: the machine may be busy.
struct MovingCase {
    const char* name;
    bool kitty;
    int widthPixels;
    int heightPixels;
};

class FramesInX : public ::testing::TestWithParam<MovingCase> {};

TEST_P(FramesInX, TheTerminalDrawsMovingFrames) {
    const MovingCase& k = GetParam();
    ASSERT_TRUE(have(k.kitty ? "kitty" : "xterm")) << "install the Debian package " << (k.kitty ? "kitty" : "xterm");
    ASSERT_TRUE(have("Xvfb")) << "Xvfb is not installed: install the Debian package xvfb";
    XvfbServer server(1700, 1100);
    ASSERT_TRUE(server.running()) << server.why();
    const ScratchDir scratch(std::string("frames-e2e-") + k.name);
    const std::string& dir = scratch.path();
    std::vector<std::string> show = {"env", "LANG=C.UTF-8", SALSPURA_PROGRAM, "--data", SALSPURA_DATA_DIR, "--mute",
                                     "--fit", "pixels", "--colours", "truecolor", "--full-screen", "no",
                                     "--start-beat", "388"};
    std::vector<std::string> argv;
    if (k.kitty) {
        argv = {"kitty", "--config", "NONE", "-o", "font_size=10", "-o", "window_padding_width=0", "-o",
                "remember_window_size=no", "-o", "initial_window_width=" + std::to_string(k.widthPixels), "-o",
                "initial_window_height=" + std::to_string(k.heightPixels), "-o", "linux_display_server=x11", "-o",
                "background=#000000", "--start-as=normal"};
        show.insert(show.begin() + 1, "TERM=xterm-kitty");
    } else {
        // The font "fixed" is 6x13 pixels: 266x76 cells are about 1600x1000 pixels. The
        // terminal's own image limit (1000x1000) is left as it is.
        argv = {"xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-bg", "black", "-fg", "grey",
                "-b", "0", "-fn", "fixed", "-geometry",
                std::to_string(k.widthPixels / 6) + "x" + std::to_string(k.heightPixels / 13), "-e"};
        show.insert(show.begin() + 1, "TERM=xterm-256color");
    }
    argv.insert(argv.end(), show.begin(), show.end());
    ChildProcess terminal;
    XClient x(server.display());
    const unsigned long window = startTerminal(server, x, terminal, argv, dir);
    ASSERT_NE(window, 0u) << readWholeFile(dir + "/err");
    Rect win{};
    ASSERT_TRUE(x.geometry(window, win.x, win.y, win.width, win.height));
    // The show's one-second start delay, and the terminal's first pictures.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int distinct = 0;
    int reads = 0;
    long mostLit = 0;
    uint64_t last = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        const XScreenshot shot = x.screenshot();
        ASSERT_GE(shot.width, win.x + win.width);
        uint64_t hash = 1469598103934665603ULL;
        long lit = 0;
        // Below the top row, where the notice about sound is.
        for (int y = win.y + win.height / 10; y < win.y + win.height; ++y)
            for (int px = win.x; px < win.x + win.width; ++px) {
                const uint32_t p = shot.at(px, y) & 0xFFFFFF;
                hash = (hash ^ p) * 1099511628211ULL;
                lit += p != 0 ? 1 : 0;
            }
        if (reads == 0 || hash != last) ++distinct;
        last = hash;
        ++reads;
        mostLit = std::max(mostLit, lit);
    }
    RecordProperty("distinct_pictures_in_5s", distinct);
    std::printf("%s: %d distinct pictures in %d reads over 5 s\n", k.name, distinct, reads);
    EXPECT_GT(mostLit, 1000) << "the terminal showed nothing but black";
    EXPECT_GT(distinct, 5) << "the terminal drew almost no frames; stderr: " << readWholeFile(dir + "/err");
    terminal.stop();
}

INSTANTIATE_TEST_SUITE_P(RealTerminals, FramesInX,
                         ::testing::Values(MovingCase{"kitty_900x720", true, 900, 720},
                                           MovingCase{"xterm_sixel_1600x1000", false, 1600, 1000}),
                         [](const ::testing::TestParamInfo<MovingCase>& p) { return std::string(p.param.name); });

// The wide look on xterm's double-width lines (DECDWL): each show cell is one double-width
// character, which xterm draws as its own glyph stretched to two columns. The end screen's
// bottom row holds a still line of text, "(F5 - Snake, ESC - Quit)" in red, from its first
// beat on; the picture above it turns. The same row is read from xterm in the one-column cells
// look (the glyphs as the font draws them) and in the wide look, and the wide row must be the
// narrow one with every pixel column doubled, pixel for pixel.
constexpr int kEndScreenBeat = 557;
constexpr int kTextCells = 24;

struct TextRow {
    int cellWidth = 0;
    int cellHeight = 0;
    // 0xRRGGBB, kTextCells * cellWidth by cellHeight, rows top first.
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * kTextCells * cellWidth + x)]; }
};

// Runs the show from the end screen in xterm (font "fixed", 6x13) in the look fit on a terminal
// of cols x 50 cells, and reads the text row once it is lit and the same in two screenshots
// 300 ms apart. Empty pixels (and why) when it never settled in 30 s.
TextRow endScreenTextRow(const XvfbServer& server, FitMode fit, int cols, std::string& why) {
    TextRow row;
    const ScratchDir scratch(std::string("wide-e2e-") + fitModeName(fit));
    const std::string& dir = scratch.path();
    std::vector<std::string> argv = {"xterm", "-bg", "black", "-fg", "grey", "-b", "0", "-fn", "fixed", "-xrm",
                                     "XTerm*disallowedWindowOps: FullScreen", "-geometry",
                                     std::to_string(cols) + "x" + std::to_string(kWideRows), "-e", "env",
                                     "TERM=xterm-256color", "LANG=C.UTF-8", SALSPURA_PROGRAM, "--data",
                                     SALSPURA_DATA_DIR, "--mute", "--fit", fitModeName(fit), "--colours",
                                     "truecolor", "--full-screen", "no", "--start-beat",
                                     std::to_string(kEndScreenBeat)};
    ChildProcess terminal;
    XClient x(server.display());
    const unsigned long window = startTerminal(server, x, terminal, argv, dir);
    Rect win{};
    if (window == 0 || !x.geometry(window, win.x, win.y, win.width, win.height)) {
        why = "xterm never showed the show: " + readWholeFile(dir + "/err");
        return row;
    }
    row.cellWidth = win.width / cols;
    row.cellHeight = win.height / kWideRows;
    const FitPlan plan =
        planFit(fit, TerminalGeometry{cols, kWideRows, row.cellWidth, row.cellHeight}, PixelProtocol::None);
    const int left = win.x + plan.originCol * row.cellWidth;
    const int top = win.y + (plan.originRow + kWideRows - 1) * row.cellHeight;
    const int width = kTextCells * row.cellWidth * (plan.look == FitPlan::Look::Wide ? 2 : 1);
    row.cellWidth = width / kTextCells;
    std::vector<uint32_t> previous;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        const XScreenshot shot = x.screenshot();
        if (shot.width < left + width || shot.height < top + row.cellHeight) break;
        std::vector<uint32_t> band;
        int lit = 0;
        for (int y = 0; y < row.cellHeight; ++y)
            for (int px = 0; px < width; ++px) {
                band.push_back(shot.at(left + px, top + y) & 0xFFFFFF);
                lit += band.back() != 0 ? 1 : 0;
            }
        if (lit > 0 && band == previous) {
            row.pixels = band;
            break;
        }
        previous = band;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    if (row.pixels.empty()) why = "the text row never stood still; stderr: " + readWholeFile(dir + "/err");
    terminal.stop();
    return row;
}

// Pixels of the wide row that differ from the narrow row doubled, its columns moved by shift
// pixels (xterm may set a stretched glyph a pixel to the left), and started fromCell cells in.
int doubledMismatches(const TextRow& wide, const TextRow& narrow, int shift, int fromCell) {
    int wrong = 0;
    const int width = kTextCells * wide.cellWidth;
    for (int y = 0; y < wide.cellHeight; ++y)
        for (int x = 0; x < width; ++x) {
            const int source = (x + shift) / 2 + fromCell * narrow.cellWidth;
            const uint32_t want = source >= 0 && source < kTextCells * narrow.cellWidth ? narrow.at(source, y) : 0;
            if (channelDistance(wide.at(x, y), want) > 16) ++wrong;
        }
    return wrong;
}

TEST(WideInXterm, DoubleWidthLinesShowTheGlyphsStretched) {
    ASSERT_TRUE(have("xterm")) << "xterm is not installed: install the Debian package xterm";
    ASSERT_TRUE(have("Xvfb")) << "Xvfb is not installed: install the Debian package xvfb";
    XvfbServer server(1280, 1024);
    ASSERT_TRUE(server.running()) << server.why();
    std::string why;
    const TextRow narrow = endScreenTextRow(server, FitMode::Cells, FrameEncoder::kColumns, why);
    ASSERT_FALSE(narrow.pixels.empty()) << "cells look: " << why;
    const TextRow wide = endScreenTextRow(server, FitMode::Wide, kWideCols, why);
    ASSERT_FALSE(wide.pixels.empty()) << "wide look: " << why;
    ASSERT_EQ(wide.cellWidth, 2 * narrow.cellWidth);
    ASSERT_EQ(wide.cellHeight, narrow.cellHeight);

    // The text is there: the row's letters light a good part of it.
    const long lit = std::count_if(narrow.pixels.begin(), narrow.pixels.end(), [](uint32_t p) { return p != 0; });
    EXPECT_GT(lit, 150) << "the cells look shows no text on its bottom row";
    int best = 1 << 30;
    int bestShift = 0;
    for (int shift = -1; shift <= 2; ++shift) {
        const int wrong = doubledMismatches(wide, narrow, shift, 0);
        if (wrong < best) {
            best = wrong;
            bestShift = shift;
        }
    }
    // Controls: the narrow glyphs not stretched, and the stretched row one cell off, are far off.
    int unstretched = 0;
    for (int y = 0; y < wide.cellHeight; ++y)
        for (int x = 0; x < kTextCells * narrow.cellWidth; ++x)
            unstretched += channelDistance(wide.at(x, y), narrow.at(x, y)) > 16 ? 1 : 0;
    const int cellOff = doubledMismatches(wide, narrow, bestShift, 1);
    RecordProperty("doubled_mismatch", best);
    std::printf(
        "wide row against the narrow row doubled: %d of %ld lit pixels differ (shift %d); not stretched %d, "
        "one cell off %d\n",
        best, 2 * lit, bestShift, unstretched, cellOff);
    EXPECT_EQ(best, 0) << "the double-width glyphs are not the font's glyphs stretched";
    EXPECT_GT(unstretched, lit / 2);
    EXPECT_GT(cellOff, lit / 2);
}

}  // namespace
