// The offline platform's clock, keys and presenter, as the recorder and the tests rely on them.
#include "platform/offline/OfflinePlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

namespace {

// Uses EXPECT because gtest's ASSERT can only return from a void function. On a failed parse, the
// keys come back as parseKeyScript left them.
KeyScript script(const std::string& text) {
    KeyScript keys;
    std::string error;
    EXPECT_TRUE(parseKeyScript(text, keys, error)) << error;
    return keys;
}

TEST(OfflineClock, FramesReadTick0Plus20kWrappingAndMusicTime20k) {
    struct Case {
        uint32_t tick0;
        int64_t frame;
        uint32_t tick;
        int64_t musicMs;
    } cases[] = {
        {5, -1, 5, 0}, {5, 0, 5, 0}, {5, 3, 65, 60}, {4294967290u, 1, 14, 20}, {0, 214748365, 4, 4294967300},
    };
    // Frame -1 reads like frame 0. 4294967290 + 20 wraps to 14. Frame 214748365 is 4294967300 ms,
    // whose tick wraps to 4 while the music time keeps the full value.
    for (const Case& c : cases) {
        OfflinePlatform offline(c.tick0, 0, KeyScript{}, [](std::function<int64_t()>) { return nullptr; });
        offline.beginFrame(c.frame);
        EXPECT_EQ(offline.tickCount(), c.tick) << c.tick0 << " frame " << c.frame;
        EXPECT_EQ(offline.tickCount(), c.tick) << "the frame's clock stands still";
        EXPECT_EQ(offline.virtualMusicMs(), c.musicMs);
    }
}

TEST(OfflineClock, SetByHandWithAStepAfterEachRead) {
    Harness port;
    port.setTick(4294967295u);
    port.setTickStep(2);
    EXPECT_EQ(port.tickCount(), 4294967295u);
    // The step comes after the read: 4294967295 is read first, then adding 2 wraps to 1.
    EXPECT_EQ(port.tickCount(), 1u);
    EXPECT_EQ(port.tickReads, 2);
    port.setMusicMs(1234);
    EXPECT_EQ(port.audio().positionMs(), 1234) << "the music reads the harness's time";
    port.beginFrame(2);
    EXPECT_EQ(port.tickCount(), 40u) << "a frame sets the clock again";
}

TEST(OfflineClock, WaitsMoveTheClockOnlyWhenAsked) {
    struct Case {
        bool move;
        uint32_t tick;
        uint32_t waitFor;
        uint32_t after;
    } cases[] = {
        {false, 100, 200, 100}, {true, 100, 200, 201},       {true, 300, 200, 300},
        {true, 200, 200, 201},  {true, 4294967290u, 14, 15}, {true, 14, 4294967290u, 14},
    };
    for (const Case& c : cases) {
        Harness port;
        port.setWaitsMoveClock(c.move);
        port.setTick(c.tick);
        // Moving waits go to one past the target or stay if already past, so 200 waits to 201.
        // Across the wrap, 4294967290 goes to 15, while 14 counts as already after 4294967290.
        port.waitUntilAfter(c.waitFor);
        EXPECT_EQ(port.tickCount(), c.after) << c.tick << " until after " << c.waitFor;
    }
    Harness port;
    port.setWaitsMoveClock(true);
    port.sleepMs(1000);
    port.sleepMs(20);
    // Each sleep adds its length to the clock and is recorded in order.
    EXPECT_EQ(port.tickCount(), 1020u);
    EXPECT_EQ(port.sleeps, (std::vector<uint32_t>{1000, 20}));
}

TEST(OfflineKeys, HeldKeysWinOverTheScriptAndNoKeyReadsBeforeFrame0) {
    OfflinePlatform offline(0, 0, script("F9@40,UP@0-100"), [](std::function<int64_t()>) { return nullptr; });
    offline.holdKey(Key::F5);
    // A key held by hand reads down even before the first frame.
    EXPECT_NE(offline.keyState(Key::F5), 0);
    EXPECT_EQ(offline.keyState(Key::Up), 0) << "the script starts with frame 0";
    offline.beginFrame(2);
    // F9@40 is a press in frame 2, and UP@0-100 holds frames 0 to 5.
    EXPECT_NE(offline.keyState(Key::F9), 0);
    EXPECT_NE(offline.keyState(Key::Up), 0);
    // Holding with 0 forces the key up over the script until releaseKeys.
    offline.holdKey(Key::Up, 0);
    EXPECT_EQ(offline.keyState(Key::Up), 0) << "held up, read as up";
    offline.releaseKeys();
    EXPECT_NE(offline.keyState(Key::Up), 0);
    EXPECT_EQ(offline.keyState(Key::F5), 0);
}

TEST(OfflinePresenter, KeepsTheLastFrameOnlyWhenNobodyTakesThem) {
    Harness port;
    uint16_t frame[kScreenCells] = {};
    frame[7] = 0x1F41;
    port.presenter().open(true);
    port.presenter().present(frame);
    EXPECT_TRUE(port.openedFullScreen());
    EXPECT_EQ(port.lastFrame()[7], 0x1F41);
    int handed = 0;
    port.onPresent([&](FrameView cells) { handed += cells[7]; });
    frame[7] = 2;
    port.presenter().present(frame);
    // Once a handler takes frames, present hands them over and lastFrame keeps the earlier copy.
    // presented counts both kinds.
    EXPECT_EQ(handed, 2);
    EXPECT_EQ(port.lastFrame()[7], 0x1F41) << "a taken frame is not copied";
    EXPECT_EQ(port.presented(), 2);
}

TEST(OfflineDialogs, AnswersAsSetAndKeepsEveryNotice) {
    Harness port;
    // With no answer set, ask answers No.
    EXPECT_EQ(port.ask("Full screen?", "Start"), Answer::No);
    port.setAnswer(Answer::Yes);
    EXPECT_EQ(port.ask("Full screen?", "Start"), Answer::Yes);
    port.notify("one", "A");
    port.notify("two", "B");
    // Each notice is the second argument, a colon, then the first.
    EXPECT_EQ(port.notices(), (std::vector<std::string>{"A: one", "B: two"}));
    EXPECT_EQ(port.lastNotice(), "B: two");
}

}  // namespace
