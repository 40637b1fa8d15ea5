#include "app/live/ViewerControls.h"

const std::vector<ControlKey>& controlKeys() {
    static const std::vector<ControlKey> keys = {
        {KeySpace, Control::PauseToggle},
        {KeyN, Control::NextScene},
        {KeyPageDown, Control::NextScene},
        {KeyP, Control::SceneStart},
        {KeyPageUp, Control::SceneStart},
        {KeyPeriod, Control::SeekForward},
        {KeyComma, Control::SeekBack},
        {KeyRight, Control::SeekForwardShort},
        {KeyLeft, Control::SeekBackShort},
        {KeyUp, Control::SeekForwardLong},
        {KeyDown, Control::SeekBackLong},
        {KeyHome, Control::Restart},
        {KeyPlus, Control::VolumeUp},
        {KeyMinus, Control::VolumeDown},
        {KeyM, Control::Mute},
        {KeyH, Control::HudToggle},
        {KeyF1, Control::HudToggle},
        {KeyF, Control::FullScreenToggle},
        {KeySlash, Control::KeyList},
        {KeyQ, Control::Quit},
    };
    return keys;
}

bool isArrow(int key) {
    return key == KeyLeft || key == KeyRight || key == KeyUp || key == KeyDown;
}

std::vector<Control> pressedControls(KeySource& keys, bool arrows) {
    std::vector<Control> pressed;
    for (const ControlKey& k : controlKeys()) {
        if (!arrows && isArrow(k.key)) continue;
        // Only the press mark: a key held down (or read as down for a while after a press)
        // acts once per press or auto-repeat.
        if ((keys.keyState(k.key) & 0x0001) != 0) pressed.push_back(k.control);
    }
    return pressed;
}
