// The keys the show and the live loop poll, as virtual-key codes: the values are the ones the show
// was written against, all below 256, so a port may keep one slot per code (keyCode). Every
// port's key reader maps its own input onto them; Key::None is no key.
#pragma once

enum class Key : int {
    None = 0,
    Escape = 27,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    F5 = 116,
    F6 = 117,
    F8 = 119,
    F9 = 120,
    // The viewer's controls, read by the live loop only; the show itself never polls them.
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    Home = 36,
    H = 'H',
    M = 'M',
    N = 'N',
    P = 'P',
    Q = 'Q',
    F = 'F',
    F1 = 112,
    Plus = 187,
    Comma = 188,
    Minus = 189,
    Period = 190,
    // The key with '/' and '?'.
    Slash = 191,
};

// The key's code, 0..255: an index into a port's table of key states.
constexpr int keyCode(Key key) {
    return static_cast<int>(key);
}
