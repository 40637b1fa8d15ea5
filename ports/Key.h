// The keys the show and the live loop poll, as virtual-key codes: the values are the ones the show
// was written against, and every port's key reader maps its own input onto them.
#pragma once

enum Key : int {
    KeyEscape = 27,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyF5 = 116,
    KeyF6 = 117,
    KeyF8 = 119,
    KeyF9 = 120,
    // The viewer's controls, read by the live loop only; the show itself never polls them.
    KeySpace = 32,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyHome = 36,
    KeyH = 'H',
    KeyM = 'M',
    KeyN = 'N',
    KeyP = 'P',
    KeyQ = 'Q',
    KeyF = 'F',
    KeyF1 = 112,
    KeyPlus = 187,
    KeyComma = 188,
    KeyMinus = 189,
    KeyPeriod = 190,
    // The key with '/' and '?'.
    KeySlash = 191,
};
