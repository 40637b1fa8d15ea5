/*
 * Checks that a key script of comma-separated items, KEY@MS presses and KEY@MS-MS2 holds, becomes
 * key states per 20 ms frame, that malformed items are refused with an error naming --keys, and
 * that an empty script holds no key down.
 */
#include "platform/offline/KeyScript.h"

#include <gtest/gtest.h>

#include "ports/Platform.h"

namespace {

struct FrameCase {
    const char* script;
    Key key;
    int64_t frame;
    bool down;
};

TEST(KeyScript, PressAndHoldFrames) {
    // F5@100 lands in frame 5 because 100/20 is whole, while F5@101 rounds up to 6, and the frames
    // on either side and other keys stay up. LEFT@30-100 holds frames 2 to 5 (40 to 100 ms).
    // UP@40-59 holds only frame 2, since 60 is past 59.
    const FrameCase cases[] = {
        // A press lands in frame ceil(MS / 20) only.
        {"F5@100", Key::F5, 5, true},
        {"F5@100", Key::F5, 4, false},
        {"F5@100", Key::F5, 6, false},
        {"F5@101", Key::F5, 6, true},
        {"F5@101", Key::F5, 5, false},
        {"ESC@0", Key::Escape, 0, true},
        {"F5@100", Key::F6, 5, false},
        // A hold covers every frame with MS <= 20k <= MS2.
        {"LEFT@30-100", Key::Left, 1, false},
        {"LEFT@30-100", Key::Left, 2, true},
        {"LEFT@30-100", Key::Left, 5, true},
        {"LEFT@30-100", Key::Left, 6, false},
        {"UP@40-59", Key::Up, 2, true},
        {"UP@40-59", Key::Up, 3, false},
        {"DOWN@1,RIGHT@20", Key::Right, 1, true},
        {"DOWN@1,RIGHT@20", Key::Down, 1, true},
        {"F8@0,F9@0", Key::F9, 0, true},
    };
    for (const auto& c : cases) {
        KeyScript script;
        std::string error;
        // Each case parses its own script, so one case's state cannot leak into the next.
        ASSERT_TRUE(parseKeyScript(c.script, script, error)) << c.script << ": " << error;
        EXPECT_EQ(script.isDown(c.key, c.frame), c.down) << c.script << " frame " << c.frame;
    }
}

TEST(KeyScript, RejectsBadItems) {
    // In order these are refused: no time, F7, an empty time, a negative time, a non-number, a
    // range ending before it starts, an empty item at either end, a lowercase name, and an open
    // range.
    const char* bad[] = {"F5", "F7@100", "F5@", "F5@-3", "F5@x", "LEFT@100-50", "F5@100,", ",F5@1", "esc@10", "F5@1-"};
    for (const char* text : bad) {
        KeyScript script;
        std::string error;
        EXPECT_FALSE(parseKeyScript(text, script, error)) << text;
        EXPECT_NE(error.find("--keys"), std::string::npos) << text;
    }
}

TEST(KeyScript, EmptyScriptPressesNothing) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parseKeyScript("", script, error));
    EXPECT_FALSE(script.isDown(Key::Escape, 0));
}

}  // namespace
