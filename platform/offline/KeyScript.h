// Scripted key presses for offline rendering: "NAME@MS" presses a key in the one frame
// k = ceil(MS / 20); "NAME@MS-MS2" holds it in every frame with MS <= 20k <= MS2.
// NAME is ESC, F5, F6, F8, F9, UP, DOWN, LEFT or RIGHT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ports/Key.h"

struct KeyEvent {
    Key key;
    int64_t firstFrame;
    int64_t lastFrame;
};

struct KeyScript {
    std::vector<KeyEvent> events;

    bool isDown(Key key, int64_t frame) const;
};

// false with a message naming the bad item.
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error);
