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
        {KeyHome, Control::Restart},
        {KeyPlus, Control::VolumeUp},
        {KeyMinus, Control::VolumeDown},
        {KeyM, Control::Mute},
        {KeyH, Control::HudToggle},
        {KeyF1, Control::HudToggle},
        {KeyQ, Control::Quit},
    };
    return keys;
}

std::vector<Control> pressedControls(KeySource& keys) {
    std::vector<Control> pressed;
    for (const ControlKey& k : controlKeys()) {
        // Only the press mark: a key held down (or read as down for a while after a press)
        // acts once per press or auto-repeat.
        if ((keys.keyState(k.key) & 0x0001) != 0) pressed.push_back(k.control);
    }
    return pressed;
}
