#include "platform/window/KeyLatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/Platform.h"

namespace {

// Steps: 'p' press, 'r' release, 'a' release all, 'q' query (expected value follows).
struct Step {
    char action;
    int key;
    int16_t expected;
};

struct LatchCase {
    const char* name;
    std::vector<Step> steps;
};

constexpr int16_t kDown = KeyLatch::kDown;
constexpr int16_t kPressed = KeyLatch::kPressed;
constexpr int16_t kBoth = static_cast<int16_t>(KeyLatch::kDown | KeyLatch::kPressed);

TEST(KeyLatch, ReadsLikeThePolledKeyState) {
    const LatchCase cases[] = {
        {"untouched", {{'q', KeyEscape, 0}}},
        {"held", {{'p', KeyF5, 0}, {'q', KeyF5, kBoth}, {'q', KeyF5, kDown}, {'q', KeyF5, kDown}}},
        {"tapped between queries", {{'p', KeyUp, 0}, {'r', KeyUp, 0}, {'q', KeyUp, kPressed}, {'q', KeyUp, 0}}},
        {"released after a query", {{'p', KeyUp, 0}, {'q', KeyUp, kBoth}, {'r', KeyUp, 0}, {'q', KeyUp, 0}}},
        {"repeat while held", {{'p', KeyLeft, 0}, {'q', KeyLeft, kBoth}, {'p', KeyLeft, 0}, {'q', KeyLeft, kBoth}}},
        {"keys apart", {{'p', KeyF8, 0}, {'q', KeyF9, 0}, {'q', KeyF8, kBoth}}},
        {"focus lost", {{'p', KeyDown, 0}, {'a', 0, 0}, {'q', KeyDown, kPressed}, {'q', KeyDown, 0}}},
        {"unknown keys", {{'p', -1, 0}, {'p', 300, 0}, {'q', -1, 0}, {'q', 300, 0}, {'q', 255, 0}}},
    };
    for (const auto& c : cases) {
        KeyLatch latch;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.action == 'p') latch.press(s.key);
            if (s.action == 'r') latch.release(s.key);
            if (s.action == 'a') latch.releaseAll();
            if (s.action == 'q') {
                EXPECT_EQ(latch.query(s.key), s.expected) << c.name << ", step " << i;
            }
        }
    }
}

}  // namespace
