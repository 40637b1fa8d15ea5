// The viewer's controls in the live show and the keys that give them: Space, n / Page Down,
// p / Page Up, '.', ',', Home, '+', '-', m, h / F1, q. None of them is a key the show reads.
#pragma once

#include <vector>

#include "platform/Platform.h"

enum class Control {
    PauseToggle,
    NextScene,
    SceneStart,
    SeekForward,
    SeekBack,
    Restart,
    VolumeUp,
    VolumeDown,
    Mute,
    HudToggle,
    Quit
};

struct ControlKey {
    int key;
    Control control;
};

// Every key, in the order they are polled.
const std::vector<ControlKey>& controlKeys();

// The controls pressed since the last call (each key's press mark is read once), in key order.
std::vector<Control> pressedControls(KeySource& keys);
