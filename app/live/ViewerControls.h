// The viewer's controls in the live show and the keys that give them: Space, n / Page Down,
// p / Page Up, '.', ',', Left, Right, Up, Down, Home, '+', '-', m, h / F1, f, '?', q. The arrows
// are the snake's in its states and read only outside them; no other is a key the show reads.
#pragma once

#include <vector>

#include "ports/Platform.h"

enum class Control {
    PauseToggle,
    NextScene,
    SceneStart,
    SeekForward,
    SeekBack,
    SeekForwardShort,
    SeekBackShort,
    SeekForwardLong,
    SeekBackLong,
    Restart,
    VolumeUp,
    VolumeDown,
    Mute,
    HudToggle,
    FullScreenToggle,
    KeyList,
    Quit
};

struct ControlKey {
    Key key;
    Control control;
};

// Every key, in the order they are polled.
const std::vector<ControlKey>& controlKeys();

// The controls pressed since the last call (each key's press mark is read once), in key order;
// the arrows only when arrows is true (they are left unread for the snake otherwise).
std::vector<Control> pressedControls(KeySource& keys, bool arrows = true);

// True for the arrow keys.
bool isArrow(Key key);
