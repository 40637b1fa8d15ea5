// The program as a telnet server, run for real on loopback: scripted viewers negotiate (or do
// not), and what reaches each is replayed into a terminal model. Covers the fit of each size,
// resizes, colours by terminal name, a client that never reads, the limits, bad input, the
// goodbye on SIGTERM and giving up root.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "ServeFixture.h"
#include "TelnetViewer.h"
#include "platform/serve/ViewerLook.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TerminalModel.h"

#ifndef SALSPURA_PROGRAM
#define SALSPURA_PROGRAM "salspura"
#endif

namespace {

using Server = ServeFixture;

TerminalModel replay(const TelnetViewer& v, int cols, int rows) {
    TerminalModel model(cols, rows);
    model.feed(v.screenBytes);
    return model;
}

// Where the display line starts: row and column of " Salspura" in the model, or -1s. In the
// wide look each letter is followed by a blank.
std::pair<int, int> hudPlace(const TerminalModel& model) {
    for (int r = 0; r < model.rows; ++r) {
        const std::string text = model.rowText(r);
        const auto at = text.find(" Salspura  ");
        if (at != std::string::npos) return {r, static_cast<int>(at)};
        const auto wide = text.find("  S a l s p u r a    ");
        if (wide != std::string::npos) return {r, static_cast<int>(wide)};
    }
    return {-1, -1};
}

TEST(Serve, EachWindowSizeGetsTheTerminalPortsFit) {
    Server server;
    ASSERT_TRUE(server.started);
    struct Case {
        int cols;
        int rows;
        FitPlan::Look look;
        const char* word;
    };
    for (const Case& c : {Case{80, 24, FitPlan::Look::Blocks, "blocks"}, Case{120, 40, FitPlan::Look::Blocks, "blocks"},
                          Case{80, 50, FitPlan::Look::Cells, "cells"}, Case{200, 60, FitPlan::Look::Wide, "wide"}}) {
        const FitPlan plan = planForViewer(ViewerLook{c.cols, c.rows});
        ASSERT_EQ(plan.look, c.look) << c.cols << "x" << c.rows;
        auto v = server.viewer(c.cols, c.rows, "xterm-256color");
        v->pump(800);
        v->send("h");
        // The wide look spaces the line's letters out.
        ASSERT_TRUE(v->waitFor(c.look == FitPlan::Look::Wide ? "v i e w e r" : "viewer", 3000))
            << c.cols << "x" << c.rows;
        v->pump(200);
        const TerminalModel model = replay(*v, c.cols, c.rows);
        EXPECT_TRUE(model.alternateScreen);
        EXPECT_FALSE(model.cursorVisible);
        // The line sits on the picture's top row, from its left edge: where the plan put it.
        EXPECT_EQ(hudPlace(model), std::make_pair(plan.originRow, plan.originCol)) << c.cols << "x" << c.rows;
        v->send("q");
        v->pump(500);
        EXPECT_TRUE(v->closed);
        // The server tells the same in its log.
        EXPECT_NE(server.log().find(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " " + c.word +
                                    " xterm-256color 256 colours"),
                  std::string::npos)
            << server.log();
    }
}

TEST(Serve, ResizeMidStreamRefits) {
    Server server;
    ASSERT_TRUE(server.started);
    auto v = server.viewer(80, 24, "xterm-256color");
    v->pump(800);
    v->send("h");
    ASSERT_TRUE(v->waitFor("viewer", 3000));
    v->pump(200);
    // A terminal large enough for both sizes shows where each picture went.
    EXPECT_EQ(hudPlace(replay(*v, 200, 60)), std::make_pair(0, 8));
    v->resize(200, 60);
    v->pump(1000);
    EXPECT_EQ(hudPlace(replay(*v, 200, 60)), std::make_pair(5, 20));
    v->resize(120, 40);
    v->pump(1000);
    const FitPlan plan = planForViewer(ViewerLook{120, 40});
    EXPECT_EQ(hudPlace(replay(*v, 200, 60)), std::make_pair(plan.originRow, plan.originCol));
}

// Every colour the model saw set, as indexes or direct colours.
std::set<int> coloursUsed(const std::string& bytes, int cols, int rows) {
    TerminalModel model(cols, rows);
    model.feed(bytes);
    std::set<int> used;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            used.insert(model.at(r, c).fg);
            used.insert(model.at(r, c).bg);
        }
    return used;
}

TEST(Serve, TerminalNameChoosesTheColours) {
    Server server;
    ASSERT_TRUE(server.started);
    auto rich = server.viewer(120, 40, "xterm-256color");
    auto plain = server.viewer(120, 40, "vt100");
    auto direct = server.viewer(120, 40, "xterm-direct");
    for (int i = 0; i < 20; ++i)
        for (auto* v : {rich.get(), plain.get(), direct.get()}) v->pump(50);
    // 256 colours are written as 38;5 / 48;5 indexes; the vt100 gets the 16 ANSI ones only.
    EXPECT_NE(rich->screenBytes.find(";5;"), std::string::npos);
    EXPECT_EQ(plain->screenBytes.find(";5;"), std::string::npos);
    EXPECT_EQ(plain->screenBytes.find(";2;"), std::string::npos);
    for (int colour : coloursUsed(plain->screenBytes, 120, 40)) EXPECT_LT(colour, 16);
    bool above16 = false;
    for (int colour : coloursUsed(rich->screenBytes, 120, 40)) above16 = above16 || (colour >= 16 && colour < 256);
    EXPECT_TRUE(above16);
    EXPECT_NE(direct->screenBytes.find(";2;"), std::string::npos);
}

TEST(Serve, PlainTcpClientGets80x24BlocksIn256Colours) {
    Server server;
    ASSERT_TRUE(server.started);
    auto v = server.viewer(0, 0, "", false);
    v->pump(1200);
    v->send("h");
    ASSERT_TRUE(v->waitFor("viewer", 3000));
    v->pump(200);
    const FitPlan plan = planForViewer(ViewerLook{80, 24});
    EXPECT_EQ(hudPlace(replay(*v, 80, 24)), std::make_pair(plan.originRow, plan.originCol));
    EXPECT_NE(v->screenBytes.find(";5;"), std::string::npos);
    EXPECT_EQ(v->screenBytes.find(";2;"), std::string::npos);
}

// Frames a reading viewer gets in 5 s from the show's start, with or without a viewer beside
// it that never reads (the biggest frames there are: 200x60 cells in 24-bit colour).
int framesBeside(bool neverReading) {
    Server server;
    EXPECT_TRUE(server.started);
    std::unique_ptr<TelnetViewer> stuck;
    if (neverReading) {
        // It answers the negotiation, so that it costs the server no encoding of its own (its
        // look is the reader's), and then never reads again.
        stuck = server.viewer(200, 60, "xterm-direct");
        stuck->pump(300);
    }
    auto reader = server.viewer(200, 60, "xterm-direct");
    reader->keep = false;
    reader->pump(1000);
    const int before = reader->frames();
    reader->pump(5000);
    return reader->frames() - before;
}

TEST(Serve, ViewerThatNeverReadsDoesNotSlowAReader) {
    // Frames that change nothing send nothing, so the count depends on the show: the same
    // stretch of show alone is the yardstick. A server that waited on the other viewer would
    // stop once that viewer's socket is full (within a second or two). The machine is shared,
    // so the bound is generous.
    const int alone = framesBeside(false);
    const int beside = framesBeside(true);
    EXPECT_GT(alone, 50);
    EXPECT_GT(beside, alone / 2) << "alone " << alone;
}

TEST(Serve, LimitsRefuseWithALine) {
    {
        Server server;
        ASSERT_TRUE(server.started);
        std::vector<std::unique_ptr<TelnetViewer>> four;
        for (int i = 0; i < 4; ++i) four.push_back(server.viewer(80, 24, "xterm"));
        for (auto& v : four) v->pump(100);
        auto fifth = server.viewer(80, 24, "xterm");
        fifth->pump(1500);
        EXPECT_TRUE(fifth->closed);
        EXPECT_NE(fifth->screenBytes.find("4 viewers from your address already watch"), std::string::npos)
            << fifth->screenBytes;
        for (auto& v : four) {
            v->pump(50);
            EXPECT_FALSE(v->closed);
        }
    }
    {
        Server server({"--max-viewers", "3"});
        ASSERT_TRUE(server.started);
        std::vector<std::unique_ptr<TelnetViewer>> three;
        for (int i = 0; i < 3; ++i) three.push_back(server.viewer(80, 24, "xterm"));
        for (auto& v : three) v->pump(100);
        auto fourth = server.viewer(80, 24, "xterm");
        fourth->pump(1500);
        EXPECT_TRUE(fourth->closed);
        EXPECT_NE(fourth->screenBytes.find("the show is full (3 viewers)"), std::string::npos) << fourth->screenBytes;
    }
    {
        Server server({"--connects-per-minute", "2", "--max-per-address", "10"});
        ASSERT_TRUE(server.started);
        auto a = server.viewer(80, 24, "xterm");
        auto b = server.viewer(80, 24, "xterm");
        auto c = server.viewer(80, 24, "xterm");
        c->pump(1500);
        EXPECT_TRUE(c->closed);
        EXPECT_NE(c->screenBytes.find("too many connections from your address"), std::string::npos);
    }
}

TEST(Serve, BadInputLeavesTheServerAndOthersWatching) {
    Server server;
    ASSERT_TRUE(server.started);
    // The same look as the noisy ones (a client that tells nothing), so they add no encoding.
    auto watcher = server.viewer(0, 0, "", false);
    watcher->keep = false;
    watcher->pump(1000);
    std::mt19937 random(7);
    auto noise = server.viewer(80, 24, "", false);
    std::string junk(1 << 20, '\0');
    for (char& ch : junk) {
        ch = static_cast<char>(random());
        // Random keys would include q and Esc, which leave: that is allowed, but this client
        // is to stay and keep sending.
        if (ch == 'q' || ch == 'Q' || ch == 0x1b || ch == 3) ch = 'x';
    }
    auto endless = server.viewer(80, 24, "", false);
    auto iacs = server.viewer(80, 24, "", false);
    const std::string subStart = "\xff\xfa\x18";
    const std::string manyIac(1 << 20, '\xff');
    std::thread sender([&] {
        noise->send(junk);
        endless->send(subStart + std::string(1 << 20, 'a'));
        iacs->send(manyIac);
    });
    const int before = watcher->frames();
    for (int i = 0; i < 30; ++i) {
        watcher->pump(100);
        for (auto* v : {noise.get(), endless.get(), iacs.get()}) v->pump(1);
    }
    sender.join();
    EXPECT_TRUE(server.child.running());
    // 150 at 50 frames a second; the machine is shared and the noise is read meanwhile.
    EXPECT_GT(watcher->frames() - before, 15);
    EXPECT_FALSE(watcher->closed);
    // The one with the endless subnegotiation is still let to watch.
    endless->pump(300);
    EXPECT_FALSE(endless->closed);
}

TEST(Serve, SigtermGivesEveryViewerTheirTerminalBack) {
    Server server;
    ASSERT_TRUE(server.started);
    std::vector<std::unique_ptr<TelnetViewer>> viewers;
    viewers.push_back(server.viewer(80, 24, "xterm-256color"));
    viewers.push_back(server.viewer(200, 60, "vt100"));
    viewers.push_back(server.viewer(0, 0, "", false));
    for (int i = 0; i < 15; ++i)
        for (auto& v : viewers) v->pump(50);
    server.child.signal(SIGTERM);
    for (auto& v : viewers) v->pump(2500);
    ASSERT_TRUE(server.child.waitEnd(5000));
    EXPECT_EQ(server.child.exitStatus, 128 + SIGTERM);
    for (auto& v : viewers) {
        EXPECT_TRUE(v->closed);
        const TerminalModel model = replay(*v, 200, 60);
        EXPECT_FALSE(model.alternateScreen);
        EXPECT_TRUE(model.cursorVisible);
        EXPECT_TRUE(model.defaultBackground.empty());
        EXPECT_EQ(model.titleDepth, 0);
        EXPECT_NE(v->screenBytes.find("\x1b[0m"), std::string::npos);
        EXPECT_NE(v->screenBytes.find("the server is stopping"), std::string::npos);
    }
}

TEST(Serve, IPv6LoopbackServes) {
    Server server({}, "::1");
    ASSERT_TRUE(server.started);
    auto v = server.viewer(80, 24, "xterm-256color");
    v->pump(1500);
    // It serves at all: frames arrive (their number is the machine's business).
    EXPECT_GT(v->frames(), 3);
}

uid_t uidOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Uid:", 0) == 0) return static_cast<uid_t>(std::stoul(line.substr(4)));
    return static_cast<uid_t>(-1);
}

TEST(Serve, StartedAsRootItServesAsTheUserNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    Server server({"--user", "nobody"});
    ASSERT_TRUE(server.started);
    ASSERT_TRUE(server.child.running()) << server.log();
    EXPECT_EQ(uidOf(server.child.id()), nobody->pw_uid);
    auto v = server.viewer(80, 24, "xterm-256color");
    v->pump(1500);
    EXPECT_GT(v->frames(), 3);
    // And a user that does not exist stops it at start, saying so.
    std::string out;
    const int status = runToEnd({SALSPURA_PROGRAM, "--serve", std::to_string(freePort()), "--data", SALSPURA_DATA_DIR,
                                 "--user", "no-such-user-here"},
                                {}, 20000, &out);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("no-such-user-here"), std::string::npos) << out;
}

}  // namespace
