/*
 * Checks terminalTypeProblem against a terminfo database built in a scratch folder, and
 * terminfoDirectories against a set environment. An empty result means TERM is accepted; any other
 * result must name the problem and point to --display window and --record.
 */
#include "platform/terminal/TerminalType.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScratchDir.h"

namespace {

TEST(TerminalType, KnownTypesPassAndOthersAreRefusedWithWhatToUseInstead) {
    // A terminfo database of our own: one entry under its letter, one under its hex code. It sits
    // one level down, so that "../" from it stays in our own folder.
    const ScratchDir scratch("terminfo");
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path db = scratch.file("terminfo");
    std::filesystem::create_directories(db / "x");
    std::filesystem::create_directories(db / "6b");
    std::ofstream(db / "x" / "xterm-test") << "entry";
    std::ofstream(db / "6b" / "kitty-test") << "entry";
    // A directory with an entry's name under its letter folder, which must be refused like a
    // missing entry.
    std::filesystem::create_directories(db / "d" / "dir-not-entry");
    // The first directory does not exist, so a missing directory must be passed over, not end the
    // search.
    const std::vector<std::string> dirs = {"/nonexistent", db.string()};
    const struct {
        const char* term;
        bool accepted;
        const char* named;
    } cases[] = {
        {"xterm-test", true, ""},
        {"kitty-test", true, ""},
        {"dumb", false, "TERM=dumb"},
        {"", false, "TERM is not set"},
        {"no-such-type", false, "TERM=no-such-type"},
        {"dir-not-entry", false, "no terminfo entry"},
        {"../x/xterm-test", false, "no terminfo entry"},
        {".hidden", false, "no terminfo entry"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.term);
        const std::string problem = terminalTypeProblem(k.term, dirs);
        EXPECT_EQ(problem.empty(), k.accepted) << problem;
        if (k.accepted) continue;
        // Whatever the reason, a refusal must name it and say what to use instead.
        EXPECT_NE(problem.find(k.named), std::string::npos) << problem;
        EXPECT_NE(problem.find("--display window"), std::string::npos) << problem;
        EXPECT_NE(problem.find("--record"), std::string::npos) << problem;
    }
}

TEST(TerminalType, DirectoriesFollowTheEnvironmentThenTheSystem) {
    setenv("TERMINFO", "/own", 1);
    setenv("HOME", "/home/someone", 1);
    // The empty item between /a and /b stands for the system directory, so /usr/share/terminfo
    // follows /a and also ends the list.
    setenv("TERMINFO_DIRS", "/a::/b", 1);
    const std::vector<std::string> dirs = terminfoDirectories();
    const std::vector<std::string> want = {
        "/own",          "/home/someone/.terminfo", "/a", "/usr/share/terminfo", "/b", "/etc/terminfo",
        "/lib/terminfo", "/usr/share/terminfo"};
    EXPECT_EQ(dirs, want);
    // Cleared so these values do not reach later tests in the same process.
    unsetenv("TERMINFO");
    unsetenv("TERMINFO_DIRS");
}

}  // namespace
