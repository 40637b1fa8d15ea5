// The program on a pseudo-terminal with --colours vga: the bytes it writes are replayed into a
// terminal model, which must see the 16 palette entries set while the show runs and reset
// (OSC 104) however the show ends: Escape, Ctrl+C, ending signals, faults, a failed set-up,
// and around a suspend.
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/PtyTerminal.h"
#include "tests/support/ScratchDir.h"

#ifndef SALSPURA_PROGRAM
#define SALSPURA_PROGRAM "salspura"
#endif

namespace {

// The program on the terminal's slave side, in a session of its own with that terminal as its
// controlling terminal, so a suspend stops only it.
pid_t startShow(PtyTerminal& term, const std::string& dataDir, bool inSession = false) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Every signal at its default, whatever the test runner left us: an ignored SIGPIPE or
    // SIGHUP would stay ignored in the show, as it should under nohup.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int fd = term.slaveFd();
    if (!inSession) {
        setsid();
        ioctl(fd, TIOCSCTTY, 0);
    } else {
        setpgid(0, 0);
    }
    dup2(fd, 0);
    dup2(fd, 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("TMUX");
    setenv("LANG", "C.UTF-8", 1);
    // Core dumps of the fault cases would only fill the disk.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // No start-up wait (-1): an Escape during the wait would only skip it.
    execl(SALSPURA_PROGRAM, SALSPURA_PROGRAM, "--colours", "vga", "--fit", "cells", "--mute", "--data",
          dataDir.c_str(), "--", "-1", "x", static_cast<char*>(nullptr));
    _exit(127);
}

bool eventually(const std::function<bool()>& condition, int ms) {
    for (int i = 0; i < ms / 20; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

bool paletteIsVga(PtyTerminal& term) {
    bool set = false;
    term.inspect([&](const TerminalModel& m) {
        set = m.alternateScreen && m.palette.size() == 16 && m.palette.at(3) == "rgb:aa/55/00";
    });
    return set;
}

// The status the way a shell reports it: 128 + the signal for a signal's end.
int waitStatus(pid_t pid, int ms) {
    int status = 0;
    for (int i = 0; i < ms / 10; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct EndCase {
    const char* name;
    std::function<void(PtyTerminal&, pid_t)> end;
    int status;
};

TEST(PaletteRestore, EveryWayOutResetsThePalette) {
    const EndCase cases[] = {
        {"Escape", [](PtyTerminal& t, pid_t) { t.type("\x1b"); }, 0},
        {"Ctrl+C", [](PtyTerminal& t, pid_t) { t.type("\x03"); }, 128 + SIGINT},
        {"SIGTERM", [](PtyTerminal&, pid_t p) { kill(p, SIGTERM); }, 128 + SIGTERM},
        {"SIGHUP", [](PtyTerminal&, pid_t p) { kill(p, SIGHUP); }, 128 + SIGHUP},
        {"SIGPIPE", [](PtyTerminal&, pid_t p) { kill(p, SIGPIPE); }, 128 + SIGPIPE},
        {"two SIGTERMs at once", [](PtyTerminal&, pid_t p) { kill(p, SIGTERM), kill(p, SIGTERM); }, 128 + SIGTERM},
        {"SIGSEGV (a fault)", [](PtyTerminal&, pid_t p) { kill(p, SIGSEGV); }, 128 + SIGSEGV},
        {"SIGABRT (a fault)", [](PtyTerminal&, pid_t p) { kill(p, SIGABRT); }, 128 + SIGABRT},
    };
    for (const EndCase& k : cases) {
        SCOPED_TRACE(k.name);
        PtyTerminal term(80, 50, {});
        const pid_t pid = startShow(term, SALSPURA_DATA_DIR);
        ASSERT_TRUE(eventually([&] { return paletteIsVga(term); }, 20000));
        k.end(term, pid);
        const int status = waitStatus(pid, 15000);
        // A fault under a sanitizer ends in the sanitizer's report and status instead; the
        // palette must come back all the same.
        const bool fault = std::string(k.name).find("(a fault)") != std::string::npos;
        if (status != k.status && !(fault && kSanitized)) {
            ADD_FAILURE() << term.written().substr(0, 3000);
        }
        // Two quick signals may end it as the second one's fault path does; either way it ends.
        if (std::string(k.name) != "two SIGTERMs at once" && !(fault && kSanitized)) {
            EXPECT_EQ(status, k.status);
        }
        term.inspect([&](const TerminalModel& m) {
            EXPECT_TRUE(m.palette.empty()) << m.palette.size() << " entries left";
            EXPECT_GE(m.paletteResets, 1);
            EXPECT_FALSE(m.alternateScreen);
        });
    }
}

TEST(PaletteRestore, AFailedSetUpResetsThePalette) {
    // A data folder without its pictures: the show starts, then cannot set up.
    const ScratchDir scratch("palette");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& dir = scratch.path();
    const std::string copy = std::string("cp ") + SALSPURA_DATA_DIR + "/*.mp3 " + dir + "/";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    PtyTerminal term(80, 50, {});
    const pid_t pid = startShow(term, dir);
    const int status = waitStatus(pid, 20000);
    EXPECT_EQ(status, 1);
    const std::string written = term.written();
    // The screen was taken over (palette and all) before the pictures were found missing.
    EXPECT_NE(written.find("\x1b]4;0;rgb:00/00/00;1;rgb:aa/00/00;2;rgb:00/aa/00;3;rgb:aa/55/00"), std::string::npos)
        << written.size();
    EXPECT_NE(written.find("\x1b]104"), std::string::npos);
    term.inspect([&](const TerminalModel& m) {
        EXPECT_TRUE(m.palette.empty());
        EXPECT_FALSE(m.alternateScreen);
    });
}

TEST(PaletteRestore, ASuspendGivesThePaletteBackAndResumeTakesItAgain) {
    // A stop is only delivered to a process group with a parent in its session: a session
    // leader starts the show in a foreground group of its own and reports its stops on a pipe.
    PtyTerminal term(80, 50, {});
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t leader = fork();
    if (leader == 0) {
        close(report[0]);
        setsid();
        ioctl(term.slaveFd(), TIOCSCTTY, 0);
        const pid_t show = startShow(term, SALSPURA_DATA_DIR, true);
        setpgid(show, show);
        const ssize_t sent = write(report[1], &show, sizeof show);
        (void)sent;
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(term.slaveFd(), show);
        int status = 0;
        while (waitpid(show, &status, WUNTRACED) == show) {
            const char what = WIFSTOPPED(status) ? 'S' : 'E';
            const ssize_t n = write(report[1], &what, 1);
            (void)n;
            if (what == 'E') _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        _exit(99);
    }
    close(report[1]);
    pid_t show = 0;
    ASSERT_EQ(read(report[0], &show, sizeof show), static_cast<ssize_t>(sizeof show));
    ASSERT_TRUE(eventually([&] { return paletteIsVga(term); }, 20000));
    term.type("\x1a");
    pollfd wait{report[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 10000), 1);
    char what = 0;
    ASSERT_EQ(read(report[0], &what, 1), 1);
    ASSERT_EQ(what, 'S');
    term.inspect([&](const TerminalModel& m) {
        EXPECT_TRUE(m.palette.empty());
        EXPECT_EQ(m.paletteResets, 1);
        EXPECT_FALSE(m.alternateScreen);
    });
    kill(show, SIGCONT);
    EXPECT_TRUE(eventually([&] { return paletteIsVga(term); }, 10000));
    term.type("\x1b");
    EXPECT_EQ(waitStatus(leader, 15000), 0);
    term.inspect([&](const TerminalModel& m) {
        EXPECT_TRUE(m.palette.empty());
        EXPECT_EQ(m.paletteResets, 2);
    });
    close(report[0]);
}

}  // namespace
