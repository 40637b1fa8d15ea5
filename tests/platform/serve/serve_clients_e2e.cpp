// The server with the clients people watch it with: telnet in a real terminal (tmux, whose
// screen and modes are read back) and nc. Covers the time limit per viewer, the cut-off of a
// viewer that stops reading (made short with --stuck-seconds) while another watches on, SIGHUP
// giving every viewer their terminal back, and IPv4 clients reaching a "::" listener.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ServeFixture.h"
#include "platform/serve/ViewerLook.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TmuxSession.h"
#include "tests/support/Waiting.h"

namespace {

// telnet, telling the server a terminal name. The shell stays a while after it: tmux hides
// the cursor of a pane whose program has ended, and the cursor telnet left is what counts.
std::string telnetCommand(const std::string& host, int port, const std::string& term = "xterm-256color") {
    return "TERM=" + term + " telnet " + host + " " + std::to_string(port) + "; sleep 60";
}

// The show is on: the server switched the terminal to its alternate screen and hid the cursor.
bool watching(TmuxSession& t) {
    return t.format("#{alternate_on}") == "1" && t.format("#{cursor_flag}") == "0";
}

// The terminal is as telnet found it, once telnet has ended: main screen, cursor shown.
void expectGivenBack(TmuxSession& t, const std::string& why) {
    EXPECT_TRUE(waitFor([&] { return t.capture().find("Connection closed by foreign host") != std::string::npos; }, 20))
        << why << "\n"
        << t.capture();
    EXPECT_EQ(t.format("#{alternate_on}"), "0") << why;
    EXPECT_EQ(t.format("#{cursor_flag}"), "1") << why;
}

// Cells outside the plan's picture that show anything; the bottom-right one included.
int strayCells(const std::string& screen, const FitPlan& plan) {
    std::istringstream lines(screen);
    std::string line;
    int stray = 0;
    for (int row = 0; std::getline(lines, line); ++row) {
        // The screen is UTF-8: count columns by characters.
        int col = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
            const bool inside = row >= plan.originRow && row < plan.originRow + plan.height && col >= plan.originCol &&
                                col < plan.originCol + plan.width;
            if (!inside && line[i] != ' ') ++stray;
            ++col;
        }
    }
    return stray;
}

TEST(ServeClients, NothingShowsAroundThePictureInARealTerminal) {
    ServeFixture server;
    ASSERT_TRUE(server.started);
    TmuxSession terminal(80, 24, telnetCommand("127.0.0.1", server.port));
    ASSERT_TRUE(waitFor([&] { return watching(terminal); }, 20)) << terminal.capture();
    // The window as it starts, with the display line, then larger, then as large as the cells.
    struct Step {
        int cols;
        int rows;
    };
    for (const Step& step : {Step{80, 24}, Step{100, 30}, Step{81, 50}}) {
        if (step.cols != 80) terminal.resize(step.cols, step.rows);
        if (step.cols == 80) terminal.keys("h");
        const FitPlan plan = planForViewer(ViewerLook{step.cols, step.rows});
        // Many frames, each screen read as it is.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::string screen = terminal.capture();
            ASSERT_EQ(strayCells(screen, plan), 0) << step.cols << "x" << step.rows << "\n" << screen;
        }
    }
}

TEST(ServeClients, TimeLimitEndsTheViewingWithALineAndTheTerminalBack) {
    // Three seconds: the limit is in minutes, decimals allowed.
    ServeFixture server({"--max-minutes", "0.05"});
    ASSERT_TRUE(server.started);
    TmuxSession terminal(80, 24, telnetCommand("127.0.0.1", server.port));
    ASSERT_TRUE(waitFor([&] { return watching(terminal); }, 20)) << terminal.capture();
    ASSERT_TRUE(waitFor([&] { return terminal.capture().find("minutes are up") != std::string::npos; }, 30))
        << terminal.capture();
    EXPECT_NE(terminal.capture().find("salspura: your 0.05 minutes are up. Thanks for watching."), std::string::npos);
    expectGivenBack(terminal, "time limit");
    EXPECT_TRUE(waitFor([&] { return server.log().find(": time limit") != std::string::npos; }, 10)) << server.log();
    // The server goes on for the next viewer.
    EXPECT_TRUE(server.child.running());
}

TEST(ServeClients, AViewerThatStopsReadingIsCutOffAndTheOtherWatchesOn) {
    ServeFixture server({"--stuck-seconds", "2"});
    ASSERT_TRUE(server.started);
    TmuxSession reader(80, 24, telnetCommand("127.0.0.1", server.port));
    ASSERT_TRUE(waitFor([&] { return watching(reader); }, 20)) << reader.capture();
    // nc with a small receive buffer, so that its stop is felt at once, reading until it is
    // stopped as a hung client would be.
    ChildProcess stuck;
    ASSERT_TRUE(
        stuck.start({"nc", "-I", "4096", "127.0.0.1", std::to_string(server.port)}, {}, "/dev/null", "/dev/null"));
    ASSERT_TRUE(waitFor(
        [&] { return server.log().find("connect 127.0.0.1", server.log().find("connect") + 1) != std::string::npos; },
        10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stuck.signal(SIGSTOP);
    ASSERT_TRUE(waitFor([&] { return server.log().find("stuck: took no bytes for 2 s") != std::string::npos; }, 30))
        << server.log();
    // One viewer left, the reader; its picture still moves.
    EXPECT_EQ(server.log().find("closed by viewer"), std::string::npos) << server.log();
    const std::string before = reader.capture();
    EXPECT_TRUE(waitFor([&] { return reader.capture() != before; }, 10));
    EXPECT_TRUE(watching(reader));
    stuck.signal(SIGCONT);
    // The cut-off one finds its connection closed and ends.
    EXPECT_TRUE(stuck.waitEnd(10000));
}

TEST(ServeClients, SighupGivesEveryViewerTheirTerminalBack) {
    ServeFixture server;
    ASSERT_TRUE(server.started);
    TmuxSession small(80, 24, telnetCommand("127.0.0.1", server.port));
    TmuxSession wide(200, 60, telnetCommand("127.0.0.1", server.port, "vt100"));
    const ScratchDir scratch("serve-nc");
    const std::string ncOut = scratch.file("received");
    ChildProcess nc;
    ASSERT_TRUE(nc.start({"nc", "127.0.0.1", std::to_string(server.port)}, {}, ncOut, "/dev/null"));
    ASSERT_TRUE(waitFor([&] { return watching(small) && watching(wide); }, 20));
    ASSERT_TRUE(waitFor([&] { return readWholeFile(ncOut).size() > 1000; }, 20));
    server.child.signal(SIGHUP);
    ASSERT_TRUE(server.child.waitEnd(10000));
    EXPECT_EQ(server.child.exitStatus, 128 + SIGHUP);
    for (TmuxSession* t : {&small, &wide}) {
        expectGivenBack(*t, "SIGHUP");
        EXPECT_NE(t->capture().find("the server is stopping"), std::string::npos) << t->capture();
    }
    ASSERT_TRUE(nc.waitEnd(10000));
    const std::string raw = readWholeFile(ncOut);
    EXPECT_NE(raw.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(raw.find("\x1b[?25h"), std::string::npos);
    EXPECT_NE(raw.find("the server is stopping"), std::string::npos);
}

TEST(ServeClients, AnIpv6WildcardListenerTakesIpv4ClientsToo) {
    ServeFixture server({}, "::");
    ASSERT_TRUE(server.started);
    ASSERT_TRUE(server.child.running()) << server.log();
    TmuxSession v4(80, 24, telnetCommand("127.0.0.1", server.port));
    EXPECT_TRUE(waitFor([&] { return watching(v4); }, 20)) << v4.capture();
    const ScratchDir scratch("serve-nc6");
    const std::string ncOut = scratch.file("received");
    ChildProcess v6;
    ASSERT_TRUE(v6.start({"nc", "-6", "::1", std::to_string(server.port)}, {}, ncOut, "/dev/null"));
    EXPECT_TRUE(waitFor([&] { return readWholeFile(ncOut).find("\x1b[?2026l") != std::string::npos; }, 20));
    // Each counted as its own address: the IPv4 one as such, not as an IPv6-mapped one.
    EXPECT_NE(server.log().find("connect 127.0.0.1 "), std::string::npos) << server.log();
    EXPECT_NE(server.log().find("connect ::1 "), std::string::npos) << server.log();
}

}  // namespace
