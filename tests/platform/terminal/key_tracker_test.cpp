/*
 * Tests KeyTracker, which turns key press, repeat and release events into a per-key held state
 * answered by query. Each case scripts the life of Key::Up as timed events and queries. When
 * releases are not reported, a hold lasts kHoldMs after the last press or repeat. When they are, a
 * release ends the hold, and a hold whose release never comes goes stale after kStaleMs. A tap
 * must read non-zero at least once, however late the query comes.
 */
#include "platform/terminal/KeyTracker.h"

#include <gtest/gtest.h>

#include "ports/Platform.h"

namespace {

// One moment of a key's life: an event at a time ('p' press, 'r' repeat, 'u' release) or a
// query ('?') that must read non-zero ('1') or zero ('0').
struct Step {
    char what;
    uint32_t at;
    char reads = ' ';
};

// releases is copied into releasesReported before the steps run.
struct TrackerCase {
    const char* name;
    bool releases;
    std::vector<Step> steps;
};

// In "held while it repeats", the repeat at hold−1 restarts the window: a query at 2·hold−2 is
// hold−1 ms after it and reads 1, while a query at 2·hold−1 is a full hold after it and reads 0.
TEST(KeyTracker, Lives) {
    const uint32_t hold = KeyTracker::kHoldMs;
    const TrackerCase cases[] = {
        {"never pressed", false, {{'?', 0, '0'}}},
        {"a tap reads, then lets go", false, {{'p', 0}, {'?', 0, '1'}, {'?', hold, '0'}}},
        {"a tap is seen even when queried late", false, {{'p', 0}, {'?', 5000, '1'}, {'?', 5001, '0'}}},
        {"held while it repeats",
         false,
         {{'p', 0},
          {'?', 0, '1'},
          {'?', hold - 1, '1'},
          {'r', hold - 1},
          {'?', 2 * hold - 2, '1'},
          {'?', 2 * hold - 1, '0'}}},
        {"a repeat alone is not a new press",
         false,
         {{'p', 0}, {'?', hold, '1'}, {'r', 5000}, {'?', 5000 + hold, '0'}}},
        {"real release ends the hold", true, {{'p', 0}, {'?', 1000, '1'}, {'u', 1001}, {'?', 1001, '0'}}},
        {"a tap released before the query still reads once", true, {{'p', 0}, {'u', 1}, {'?', 2, '1'}, {'?', 3, '0'}}},
        {"a lost release goes stale", true, {{'p', 0}, {'?', 0, '1'}, {'?', KeyTracker::kStaleMs, '0'}}},
    };
    for (const TrackerCase& k : cases) {
        SCOPED_TRACE(k.name);
        KeyTracker keys;
        keys.releasesReported = k.releases;
        int index = 0;
        for (const Step& s : k.steps) {
            if (s.what == 'p') keys.press(Key::Up, s.at);
            if (s.what == 'r') keys.repeat(Key::Up, s.at);
            if (s.what == 'u') keys.release(Key::Up, s.at);
            if (s.what == '?') {
                EXPECT_EQ(keys.query(Key::Up, s.at) != 0, s.reads == '1') << "step " << index;
            }
            ++index;
        }
    }
}

// State is kept per key, and clear() forgets every key at once.
TEST(KeyTracker, KeysAreIndependent) {
    KeyTracker keys;
    keys.press(Key::F5, 0);
    EXPECT_EQ(keys.query(Key::F6, 1), 0);
    EXPECT_NE(keys.query(Key::F5, 1), 0);
    keys.clear();
    EXPECT_EQ(keys.query(Key::F5, 2), 0);
}

}  // namespace
