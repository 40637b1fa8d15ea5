/*
 * Maps keys to the viewer's controls through one fixed table. pressedControls reads each listed
 * key's state once per call, in table order, and returns the controls whose press bit is set. A
 * control with two keys, such as n and Page Down, appears twice when both were pressed.
 */
#include "app/live/ViewerControls.h"

const std::vector<ControlKey>& controlKeys() {
    // Built on the first call and shared by every later one; the order here is the polling order
    // and so the order of the returned controls.
    static const std::vector<ControlKey> keys = {
        {Key::Space, Control::PauseToggle},
        {Key::N, Control::NextScene},
        {Key::PageDown, Control::NextScene},
        {Key::P, Control::SceneStart},
        {Key::PageUp, Control::SceneStart},
        {Key::Period, Control::SeekForward},
        {Key::Comma, Control::SeekBack},
        {Key::Right, Control::SeekForwardShort},
        {Key::Left, Control::SeekBackShort},
        {Key::Up, Control::SeekForwardLong},
        {Key::Down, Control::SeekBackLong},
        {Key::Home, Control::Restart},
        {Key::Plus, Control::VolumeUp},
        {Key::Minus, Control::VolumeDown},
        {Key::M, Control::Mute},
        {Key::H, Control::HudToggle},
        {Key::F1, Control::HudToggle},
        {Key::F, Control::FullScreenToggle},
        {Key::Slash, Control::KeyList},
        {Key::Q, Control::Quit},
    };
    return keys;
}

bool isArrow(Key key) {
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

std::vector<Control> pressedControls(KeySource& keys, bool arrows) {
    std::vector<Control> pressed;
    for (const ControlKey& k : controlKeys()) {
        // Arrows are skipped before keyState is called, so their press marks stay unread for the
        // snake.
        if (!arrows && isArrow(k.key)) continue;
        // Only the press mark: a key held down (or read as down for a while after a press)
        // acts once per press or auto-repeat.
        if ((keys.keyState(k.key) & 0x0001) != 0) pressed.push_back(k.control);
    }
    return pressed;
}
