/*
 * Checks KeyLatch against scripted presses, releases and queries. A query reports kDown while the
 * key is held and kPressed once after any press. After a tap between queries it reports kPressed
 * alone, and after releaseAll the press is still reported once. Keys are kept apart, and Key::None
 * or codes out of range are never latched.
 */
#include "platform/window/KeyLatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/Platform.h"

namespace {

// Steps: 'p' press, 'r' release, 'a' release all, 'q' query (expected value follows).
struct Step {
    char action;
    Key key;
    // Used only by 'q' steps; other actions carry 0.
    int16_t expected;
};

struct LatchCase {
    const char* name;
    std::vector<Step> steps;
};

constexpr int16_t kDown = KeyLatch::kDown;
constexpr int16_t kPressed = KeyLatch::kPressed;
// The first query after a press: held and newly pressed together.
constexpr int16_t kBoth = static_cast<int16_t>(KeyLatch::kDown | KeyLatch::kPressed);

TEST(KeyLatch, ReadsLikeThePolledKeyState) {
    const LatchCase cases[] = {
        {"untouched", {{'q', Key::Escape, 0}}},
        {"held", {{'p', Key::F5, 0}, {'q', Key::F5, kBoth}, {'q', Key::F5, kDown}, {'q', Key::F5, kDown}}},
        {"tapped between queries", {{'p', Key::Up, 0}, {'r', Key::Up, 0}, {'q', Key::Up, kPressed}, {'q', Key::Up, 0}}},
        {"released after a query", {{'p', Key::Up, 0}, {'q', Key::Up, kBoth}, {'r', Key::Up, 0}, {'q', Key::Up, 0}}},
        {"repeat while held", {{'p', Key::Left, 0}, {'q', Key::Left, kBoth}, {'p', Key::Left, 0}, {'q', Key::Left, kBoth}}},
        {"keys apart", {{'p', Key::F8, 0}, {'q', Key::F9, 0}, {'q', Key::F8, kBoth}}},
        {"focus lost", {{'p', Key::Down, 0}, {'a', Key::None, 0}, {'q', Key::Down, kPressed}, {'q', Key::Down, 0}}},
        // What the window reads for a key the show has no use for, and codes out of the table.
        {"unknown keys",
         {{'p', Key::None, 0},
          {'p', static_cast<Key>(300), 0},
          {'q', Key::None, 0},
          {'q', static_cast<Key>(300), 0},
          {'q', static_cast<Key>(255), 0}}},
    };
    for (const auto& c : cases) {
        // A fresh latch for each case, so no state carries from one case to the next.
        KeyLatch latch;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.action == 'p') latch.press(s.key);
            if (s.action == 'r') latch.release(s.key);
            if (s.action == 'a') latch.releaseAll();
            if (s.action == 'q') {
                // The step index in the message tells which query in a case failed.
                EXPECT_EQ(latch.query(s.key), s.expected) << c.name << ", step " << i;
            }
        }
    }
}

}  // namespace
