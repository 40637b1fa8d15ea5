/*
 * Checks what building a Demo does before its first frame, on a scripted test platform. It covers
 * the start delay as a count of one-second sleeps, Escape ending that delay, where the first frame
 * slot lands and how it steps, the full-screen choice, and the single notice given when a picture
 * or the music fails. Each test makes a MusicPlayer on the platform's audio and hands the Demo the
 * ports built from both. The platform records sleeps, waits, notices and the music state for the
 * test to read. The failure tests also pin the set-up order: pictures are read before the delay,
 * and the music is opened after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/SceneState.h"
#include "app/ShowPorts.h"
#include "audio/MusicPlayer.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"

namespace {

class DemoSetUp : public ::testing::Test {
protected:
    // The clock a live show would read: it starts at 1000 and sleeps and waits move it on.
    DemoSetUp() {
        platform_.setTick(1000);
        platform_.setCalendar(12345);
        platform_.setWaitsMoveClock(true);
    }
    // A show on the test platform with a music player of its own, as at program start.
    std::unique_ptr<Demo> makeDemo(bool fullScreen, int musicVolume, int startDelay,
                                   const std::string& dataDir = SALSPURA_DATA_DIR) {
        // The player belongs to the fixture and is replaced on every call; in the looping tests
        // the previous iteration's Demo has already been destroyed by then.
        music_ = std::make_unique<MusicPlayer>(platform_.audio());
        return std::make_unique<Demo>(portsOf(platform_, *music_), dataDir, fullScreen, musicVolume, startDelay);
    }
    Harness platform_;
    std::unique_ptr<MusicPlayer> music_;
};

// sleeps is how many one-second sleeps the argument should cause.
struct SleepCase {
    const char* argument;  // nullptr: no argument
    size_t sleeps;
};

TEST_F(DemoSetUp, StartDelaySleepsOneSecondMoreThanAsked) {
    const SleepCase cases[] = {{nullptr, 2}, {"0", 1}, {"5", 6}, {"-1", 0}, {"abc", 1}};
    for (const auto& c : cases) {
        platform_.sleeps.clear();
        // No argument stands for a delay of 1; otherwise the argument goes through the command
        // line's own reader. The sleeps come to delay + 1 for any delay from 0 up (5 gives 6),
        // none for -1, and "abc" sleeps once, as "0" does.
        const int delay = c.argument == nullptr ? 1 : readStartDelay(c.argument);
        const auto demo = makeDemo(false, 255, delay);
        EXPECT_FALSE(demo->setUpFailed);
        EXPECT_EQ(platform_.sleeps.size(), c.sleeps) << (c.argument ? c.argument : "(none)");
        for (uint32_t ms : platform_.sleeps) EXPECT_EQ(ms, 1000u);
    }
}

TEST_F(DemoSetUp, EscapeCutsTheDelayShort) {
    // Held before the delay: no sleep at all. Pressed during it: the current sleep ends it.
    const int cases[][2] = {{0, 0}, {1, 1}, {3, 3}};
    // c[0] is the number of sleeps before Escape is seen, c[1] the sleeps expected; without
    // Escape, delay 10 would give 11.
    for (const auto& c : cases) {
        platform_.sleeps.clear();
        platform_.escapeAfterSleeps = c[0];
        const auto demo = makeDemo(false, 5, 10);
        EXPECT_EQ(platform_.sleeps.size(), static_cast<size_t>(c[1])) << "escape after " << c[0];
        EXPECT_FALSE(demo->setUpFailed) << "the music still starts";
        EXPECT_TRUE(platform_.music.isOpen);
    }
}

TEST_F(DemoSetUp, FirstSlotStartsAtTheTickAfterSetUpAndMovesBy20) {
    // 4294967290 is six ticks short of 2^32, so the second slot crosses the wrap: 4294967290 + 20
    // - 2^32 = 14. With delay -1 nothing sleeps, so the first slot is the starting tick itself.
    platform_.setTick(4294967290u);
    const auto demo = makeDemo(false, 255, -1);
    EXPECT_EQ(stateNumber(demo->state), 0);
    EXPECT_EQ(demo->nextFrameTick, 4294967290u);
    for (int i = 0; i < 3; ++i) demo->frame();
    ASSERT_EQ(platform_.waits.size(), 3u);
    EXPECT_EQ(platform_.waits[0], 4294967290u);
    EXPECT_EQ(platform_.waits[1], 14u);  // wraps around 2^32 like the tick count
    EXPECT_EQ(platform_.waits[2], 34u);
    EXPECT_EQ(platform_.presented(), 3);
}

TEST_F(DemoSetUp, FullScreenAnswerReachesThePresenter) {
    const auto demo = makeDemo(true, 255, -1);
    EXPECT_TRUE(platform_.openedFullScreen());
}

TEST_F(DemoSetUp, MissingMusicIsFatalWithItsNotice) {
    // Only the .raw pictures are copied, so every picture loads and dodozidi5.mp3 is the one file
    // missing.
    const ScratchDir scratch("nomusic");
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path dir = scratch.path();
    for (const auto& entry : std::filesystem::directory_iterator(SALSPURA_DATA_DIR)) {
        if (entry.path().extension() == ".raw") std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    }
    const auto demo = makeDemo(false, 255, 0, dir.string());
    EXPECT_TRUE(demo->setUpFailed);
    ASSERT_EQ(platform_.notices().size(), 1u);
    // The show's own line, then which file and why.
    EXPECT_EQ(platform_.notices()[0], "Music file error: Fatal error: Music file not found or wrong music file\n" +
                                          (dir / "dodozidi5.mp3").string() +
                                          ": cannot be opened: No such file or directory");
    EXPECT_EQ(platform_.sleeps.size(), 1u) << "the delay passes before the music is tried";
}

TEST_F(DemoSetUp, ShortPictureStopsBeforeTheDelayAndTheMusic) {
    const ScratchDir scratch("shortpic");
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path dir = scratch.path();
    for (const auto& entry : std::filesystem::directory_iterator(SALSPURA_DATA_DIR)) {
        std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    }
    // horn3.raw cut to five bytes; with delay 3, an empty sleep list shows the pictures are
    // checked before any sleep.
    std::ofstream(dir / "horn3.raw", std::ios::binary | std::ios::trunc) << "short";
    const auto demo = makeDemo(false, 255, 3, dir.string());
    EXPECT_TRUE(demo->setUpFailed);
    ASSERT_EQ(platform_.notices().size(), 1u);
    EXPECT_NE(platform_.notices()[0].find("horn3.raw"), std::string::npos) << platform_.notices()[0];
    EXPECT_NE(platform_.notices()[0].find("4000"), std::string::npos) << platform_.notices()[0];
    EXPECT_TRUE(platform_.sleeps.empty());
    EXPECT_FALSE(platform_.music.isOpen);
}

TEST_F(DemoSetUp, OnlyTheFirstBadPictureInReadingOrderIsTold) {
    const ScratchDir scratch("twobadpics");
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path dir = scratch.path();
    for (const auto& entry : std::filesystem::directory_iterator(SALSPURA_DATA_DIR)) {
        // dance2.raw is left out and horn3.raw is then made short; only dance2.raw is reported, so
        // it is read first and set-up stops at the first failure.
        if (entry.path().filename() == "dance2.raw") continue;
        std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    }
    std::ofstream(dir / "horn3.raw", std::ios::binary | std::ios::trunc) << "short";
    const auto demo = makeDemo(false, 255, 3, dir.string());
    EXPECT_TRUE(demo->setUpFailed);
    ASSERT_EQ(platform_.notices().size(), 1u);
    EXPECT_EQ(platform_.notices()[0],
              "Picture file error: " + (dir / "dance2.raw").string() + ": cannot be opened: No such file or directory");
}

}  // namespace
