// The viewer's controls in the program itself, in a real terminal: tmux (a private server)
// runs the show muted, the test presses keys and reads the display line on the top row.
// Also: --list-scenes against a recording's states, --exit-at-end, and recordings that the
// viewer's keys leave alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TmuxSession.h"
#include "tests/support/Waiting.h"

namespace {

const std::string kProgram = std::string(SALSPURA_BINARY_DIR) + "/app/salspura";
const std::string kData = SALSPURA_DATA_DIR;

// The pane as the viewer sees it: 80x50, the program's exit status kept.
class Tmux : public TmuxSession {
public:
    explicit Tmux(const std::string& command) : TmuxSession(80, 50, command, true) {}
};

// Some of the show is on the pane (not the start-up wait's black).
bool drawing(Tmux& t) {
    for (char ch : t.capture())
        if (ch != ' ' && ch != '\n' && ch != '$') return true;
    return false;
}

std::string showCommand(const std::string& options) {
    return "env TERM=tmux-256color LANG=C.UTF-8 " + shellQuote(kProgram) + " --data " + shellQuote(kData) + " --mute " + options +
           " 0 x";
}

// What the display line says; fields are -1 when the line is not there.
struct Hud {
    bool paused = false;
    int musicS = -1;
    int beat = -1;
    int scene = -1;
    std::string line;
};

Hud readHud(const std::string& line) {
    Hud h;
    h.line = line;
    std::smatch m;
    if (std::regex_search(line, m, std::regex(R"((\d+):(\d\d)/\S+  beat (\d+)  scene (\d+) )"))) {
        h.musicS = std::stoi(m[1]) * 60 + std::stoi(m[2]);
        h.beat = std::stoi(m[3]);
        h.scene = std::stoi(m[4]);
    }
    h.paused = line.find(" paused ") != std::string::npos;
    return h;
}

bool haveTmux() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

class Watch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    }
    // Waits for the show to draw, then for the display line after key k.
    Hud pressAndRead(Tmux& t, const std::string& k, const std::function<bool(const Hud&)>& until) {
        t.keys(k);
        Hud h;
        waitFor(
            [&] {
                h = readHud(t.topRow());
                return h.beat >= 0 && until(h);
            },
            10);
        return h;
    }
};

TEST_F(Watch, SpacePausesEverythingAndResumes) {
    Tmux t(showCommand("--scene dancers"));
    ASSERT_TRUE(waitFor([&] { return drawing(t); }, 30)) << t.capture();
    const Hud paused = pressAndRead(t, "Space", [](const Hud& h) { return h.paused; });
    ASSERT_TRUE(paused.paused) << paused.line;
    EXPECT_EQ(paused.scene, 400) << paused.line;
    // Nothing may change while paused: this looks twice, a while apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string first = t.styled();
    const Hud firstHud = readHud(t.topRow());
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::string second = t.styled();
    EXPECT_TRUE(first == second) << "the picture moved while paused";
    EXPECT_EQ(readHud(t.topRow()).musicS, firstHud.musicS);
    EXPECT_EQ(firstHud.musicS, paused.musicS);

    const Hud resumed = pressAndRead(t, "Space", [](const Hud& h) { return !h.paused; });
    ASSERT_FALSE(resumed.paused) << resumed.line;
    Hud later;
    EXPECT_TRUE(waitFor(
        [&] {
            later = readHud(t.topRow());
            return later.beat > paused.beat + 2;
        },
        20))
        << later.line;
    EXPECT_FALSE(t.styled() == second);
    t.keys("q");
    EXPECT_TRUE(waitFor([&] { return !t.status().empty(); }, 10));
    EXPECT_EQ(t.status(), "0");
}

TEST_F(Watch, NextSceneAndSeekMoveTheSceneAndTheBeat) {
    Tmux t(showCommand("--scene dancers"));
    // Paused, every reading is exact: a seek shows its first frame and stands still.
    const Hud before = pressAndRead(t, "Space", [](const Hud& h) { return h.paused; });
    ASSERT_EQ(before.scene, 400) << before.line;
    const Hud next = pressAndRead(t, "n", [](const Hud& h) { return h.scene != 400; });
    EXPECT_EQ(next.scene, 450) << next.line;
    EXPECT_EQ(next.beat, 172) << next.line;
    EXPECT_TRUE(next.paused) << next.line;
    const Hud seeked = pressAndRead(t, ".", [&](const Hud& h) { return h.beat != next.beat; });
    EXPECT_TRUE(seeked.beat - next.beat == 33 || seeked.beat - next.beat == 34) << seeked.line;
    EXPECT_EQ(seeked.scene, 470) << seeked.line;
    const Hud back = pressAndRead(t, ",", [&](const Hud& h) { return h.beat != seeked.beat; });
    EXPECT_TRUE(seeked.beat - back.beat == 33 || seeked.beat - back.beat == 34) << back.line;
    // Page Down is n; Home goes back to the start.
    const Hud paged = pressAndRead(t, "NPage", [&](const Hud& h) { return h.scene != back.scene; });
    EXPECT_EQ(back.scene, 450) << back.line;
    EXPECT_EQ(paged.scene, 470) << paged.line;
    EXPECT_EQ(paged.beat, 178) << paged.line;
    // p: the start of this scene; p again at once: the scene before.
    const Hud seekedInStrip = pressAndRead(t, ".", [&](const Hud& h) { return h.beat != paged.beat; });
    ASSERT_EQ(seekedInStrip.scene, 470) << seekedInStrip.line;
    const Hud startOfStrip = pressAndRead(t, "p", [&](const Hud& h) { return h.beat != seekedInStrip.beat; });
    EXPECT_EQ(startOfStrip.beat, 178) << startOfStrip.line;
    const Hud horns = pressAndRead(t, "p", [&](const Hud& h) { return h.beat != startOfStrip.beat; });
    EXPECT_EQ(horns.scene, 450) << horns.line;
    EXPECT_EQ(horns.beat, 172) << horns.line;
    const Hud home = pressAndRead(t, "Home", [](const Hud& h) { return h.beat < 2; });
    EXPECT_EQ(home.scene, 1) << home.line;
    EXPECT_EQ(home.musicS, 0) << home.line;
}

TEST_F(Watch, CtrlZThenFgResumesOnTheSameBeat) {
    if (std::system("bash --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "bash is not installed";
    Tmux t("env PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(waitFor([&] { return t.capture().find('$') != std::string::npos; }, 10));
    t.keys(shellQuote(showCommand("--scene strip")) + " Enter");
    ASSERT_TRUE(
        waitFor([&] { return readHud(t.topRow()).beat < 0 && t.capture().find('$') == std::string::npos; }, 20));
    ASSERT_TRUE(waitFor([&] { return drawing(t); }, 30)) << t.capture();
    // h keeps the line on.
    const Hud before = pressAndRead(t, "h", [](const Hud&) { return true; });
    ASSERT_GE(before.beat, 178) << before.line;
    t.keys("C-z");
    ASSERT_TRUE(waitFor([&] { return t.capture().find("Stopped") != std::string::npos; }, 10)) << t.capture();
    const Hud stoppedAt = before;
    // Time passes while stopped; the show must not count it.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    t.keys("fg Enter");
    Hud after;
    ASSERT_TRUE(waitFor(
        [&] {
            after = readHud(t.topRow());
            return after.beat >= 0;
        },
        10))
        << t.capture();
    EXPECT_LE(std::abs(after.beat - stoppedAt.beat), 2) << before.line << " / " << after.line;
    t.keys("Escape");
    EXPECT_TRUE(waitFor([&] { return t.capture().find('$') != std::string::npos; }, 10));
}

TEST_F(Watch, ExitAtEndLeavesTenSecondsIntoTheEndScreen) {
    Tmux t(showCommand("--scene 'end screen' --exit-at-end"));
    ASSERT_TRUE(waitFor([&] { return t.capture().find("(F5 - Snake, ESC - Quit)") != std::string::npos; }, 20));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return !t.status().empty(); }, 30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
    EXPECT_EQ(t.status(), "0");
}

TEST_F(Watch, LoopStartsAgainTenSecondsIntoTheEndScreen) {
    Tmux t(showCommand("--scene 'end screen' --loop"));
    // h keeps the line on through the restart.
    const Hud end = pressAndRead(t, "h", [](const Hud& h) { return h.scene == 999; });
    ASSERT_EQ(end.scene, 999) << end.line;
    Hud again;
    ASSERT_TRUE(waitFor(
        [&] {
            again = readHud(t.topRow());
            return again.scene >= 0 && again.scene != 999;
        },
        20))
        << again.line;
    EXPECT_EQ(again.scene, 1) << again.line;
    EXPECT_LE(again.beat, 5) << again.line;
    EXPECT_TRUE(t.status().empty()) << "the show ended instead of starting again";
}

// Without --frames a recording holds the whole music: it runs until the music time reaches the
// file's length (where it then holds) and one second of frames beyond.
TEST(DefaultRecording, CoversTheMusic) {
    const ScratchDir scratch("watch-default");
    const std::string dir = scratch.path();
    std::string output;
    ASSERT_EQ(runToEnd({kProgram, "--data", kData, "--record", dir}, {}, 120000, &output), 0) << output;
    std::ifstream states(dir + "/states.tsv");
    int frame = 0, ms = 0, state = 0;
    int frames = 0, lastMs = -1, held = 0;
    while (states >> frame >> ms >> state) {
        held = ms == lastMs ? held + 1 : 0;
        lastMs = ms;
        ++frames;
    }
    // The generated music runs about three minutes; the show's own end is at 167 s.
    EXPECT_GT(lastMs, 170000);
    EXPECT_GE(int64_t{frames} * 20, lastMs);
    EXPECT_EQ(held + 1, 50) << "frames at the music's end: one second of them";
    EXPECT_EQ(state, 999);
}

// The states of --list-scenes and their start beats: the first frame a recording shows each
// state in is the first whose music time is past the scene's beat.
TEST(ListScenes, MatchesTheStatesARecordingWrites) {
    std::string listing;
    ASSERT_EQ(runToEnd({kProgram, "--list-scenes"}, {}, 20000, &listing), 0) << listing;
    std::map<int, int> beats;
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line);
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, std::regex(R"(^\s*(\d+)  .{15}  \s*(\d+)  \d+:\d\d\.\d$)")))
            beats[std::stoi(m[1])] = std::stoi(m[2]);
    }
    ASSERT_EQ(beats.size(), 14u) << listing;

    const ScratchDir scratch("watch-list");
    const std::string dir = scratch.path();
    std::string output;
    ASSERT_EQ(runToEnd({kProgram, "--data", kData, "--record", dir, "--frames", "0:8400"}, {}, 120000, &output), 0)
        << output;
    std::ifstream states(dir + "/states.tsv");
    std::map<int, int> firstMs;
    int previousMs = -1;
    std::map<int, int> msBefore;
    int frame = 0;
    int ms = 0;
    int state = 0;
    while (states >> frame >> ms >> state) {
        if (firstMs.count(state) == 0) {
            firstMs[state] = ms;
            msBefore[state] = previousMs;
        }
        previousMs = ms;
    }
    // State 0 only sets the fire up and hands over to state 1 within the first frame.
    ASSERT_EQ(firstMs.size(), beats.size() - 1);
    for (const auto& [s, first] : firstMs) {
        ASSERT_EQ(beats.count(s), 1u) << "state " << s << " is not listed";
        const int beatStart = 300 * beats[s] - 10;
        if (beats[s] == 0) {
            EXPECT_EQ(first, 0) << s;
            continue;
        }
        EXPECT_GT(first, beatStart) << "state " << s;
        EXPECT_LE(msBefore[s], beatStart) << "state " << s;
    }
}

TEST(ListScenes, ABadSceneIsAUsageError) {
    std::string output;
    EXPECT_EQ(runToEnd({kProgram, "--data", kData, "--scene", "dancer"}, {}, 20000, &output), 2);
    EXPECT_NE(output.find("--scene takes a scene name or state number (see --list-scenes), not 'dancer'"),
              std::string::npos)
        << output;
}

// A recording has no viewer: the viewer's keys pressed through the key script change no byte.
TEST(ViewerKeys, LeaveARecordingAlone) {
    const ScratchDir scratch("watch-keys");
    const std::string dir = scratch.path();
    const std::string frames = "2500:2800";
    std::string output;
    ASSERT_EQ(
        runToEnd({kProgram, "--data", kData, "--record", dir + "/plain", "--frames", frames, "--format", "cells,cast"},
                 {}, 120000, &output),
        0)
        << output;
    ASSERT_EQ(runToEnd({kProgram, "--data", kData, "--record", dir + "/keys", "--frames", frames, "--format",
                        "cells,cast", "--keys",
                        "SPACE@50100,PERIOD@51000-51500,N@52000,PGDN@52500,COMMA@53000,HOME@53500,P@54000,PGUP@54100,"
                        "PLUS@54500,MINUS@54600,M@54700,H@54800,F1@54900,Q@55000"},
                       {}, 120000, &output),
              0)
        << output;
    for (const char* file : {"frames.cells", "states.tsv", "spectrum.f32", "show.cast"}) {
        const std::string plain = readWholeFile(dir + "/plain/" + file);
        EXPECT_FALSE(plain.empty()) << file;
        EXPECT_TRUE(plain == readWholeFile(dir + "/keys/" + file)) << file << " differs";
    }
}

}  // namespace
