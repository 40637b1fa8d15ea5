// The Windows console's key records as the show reads them: which keys count, presses between
// two questions, releases, Ctrl+C, and the one-key question's answers.
#include "platform/windows/ConsoleKeys.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Builds a key-down record; control defaults to 0, so a plain press carries no Ctrl flag and a 'C'
// press alone is not the interrupt.
ConsoleKeyRecord press(uint16_t vk, uint32_t control = 0) {
    ConsoleKeyRecord r;
    r.keyDown = true;
    r.virtualKeyCode = vk;
    r.controlKeyState = control;
    return r;
}

ConsoleKeyRecord release(uint16_t vk) {
    // Starts from a press so that only keyDown differs; the control state stays 0, which is why
    // the Ctrl+C release test sets it by hand.
    ConsoleKeyRecord r = press(vk);
    r.keyDown = false;
    return r;
}

// The show's keys are their own virtual-key codes.
ConsoleKeyRecord press(Key key, uint32_t control = 0) {
    return press(static_cast<uint16_t>(keyCode(key)), control);
}

ConsoleKeyRecord release(Key key) {
    return release(static_cast<uint16_t>(keyCode(key)));
}

TEST(ConsoleKeys, EveryKeyTheShowAndTheViewerReadIsItsOwnVirtualKey) {
    const Key keys[] = {Key::Escape, Key::Left, Key::Up,  Key::Right, Key::Down,  Key::F5,    Key::F6,     Key::F8,
                        Key::F9,     Key::Space, Key::PageUp, Key::PageDown, Key::Home, Key::H, Key::M, Key::N,
                        Key::P,      Key::Q,      Key::F1,    Key::Plus,  Key::Comma, Key::Minus, Key::Period};
    // Round trip: each key's code maps back to that same key, and the streamed code names any key
    // that fails.
    for (Key key : keys) EXPECT_EQ(showKeyForVirtualKey(static_cast<uint16_t>(keyCode(key))), key) << keyCode(key);
    // The numeric pad's + and - (VK_ADD, VK_SUBTRACT) are the viewer's volume keys too.
    EXPECT_EQ(showKeyForVirtualKey(0x6B), Key::Plus);
    EXPECT_EQ(showKeyForVirtualKey(0x6D), Key::Minus);
    // Keys nobody reads: Enter, A, F7, Shift, F12.
    for (const uint16_t vk : std::initializer_list<uint16_t>{0x0D, 'A', 0x76, 0x10, 0x7B}) EXPECT_EQ(showKeyForVirtualKey(vk), Key::None) << vk;
}

TEST(ConsoleKeys, HeldKeyReadsDownUntilReleased) {
    ConsoleKeyReader reader;
    reader.apply(press(Key::Left));
    EXPECT_NE(reader.keyState(Key::Left), 0);
    // Asking again while the key is still held reads it down again, so a question does not use up
    // a held key.
    EXPECT_NE(reader.keyState(Key::Left), 0);
    reader.apply(release(Key::Left));
    // The release arrives after the press was already read, so nothing is left over and the key
    // reads up.
    EXPECT_EQ(reader.keyState(Key::Left), 0);
    EXPECT_EQ(reader.keyState(Key::Right), 0);
}

TEST(ConsoleKeys, PressAndReleaseBetweenTwoQuestionsIsReadOnce) {
    ConsoleKeyReader reader;
    reader.apply(press(Key::F5));
    reader.apply(release(Key::F5));
    // Press and release both came before this question, yet the tap is still reported once; the
    // next question finds it gone.
    EXPECT_NE(reader.keyState(Key::F5), 0);
    EXPECT_EQ(reader.keyState(Key::F5), 0);
}

TEST(ConsoleKeys, AutoRepeatKeepsTheKeyDownAndClearForgetsIt) {
    ConsoleKeyReader reader;
    reader.apply(press(Key::Up));
    // A second press with no release between them is auto-repeat and leaves the key down.
    reader.apply(press(Key::Up));
    EXPECT_NE(reader.keyState(Key::Up), 0);
    // clear drops the held state without any release record, so the next question reads the key
    // up.
    reader.clear();
    EXPECT_EQ(reader.keyState(Key::Up), 0);
}

TEST(ConsoleKeys, CtrlCIsTheInterruptAndNoKey) {
    ConsoleKeyReader reader;
    // apply reports an Effect as well as updating the reader; either Ctrl flag on a C press is the
    // interrupt.
    EXPECT_EQ(reader.apply(press('C', ConsoleControlKeys::kLeftCtrl)), ConsoleKeyReader::Effect::Interrupt);
    EXPECT_EQ(reader.apply(press('C', ConsoleControlKeys::kRightCtrl)), ConsoleKeyReader::Effect::Interrupt);
    // A release of Ctrl+C, or C alone, is nothing.
    ConsoleKeyRecord up = release('C');
    up.controlKeyState = ConsoleControlKeys::kLeftCtrl;
    EXPECT_EQ(reader.apply(up), ConsoleKeyReader::Effect::None);
    EXPECT_EQ(reader.apply(press('C')), ConsoleKeyReader::Effect::None);
}

TEST(ConsoleKeys, OneKeyAnswers) {
    struct Case {
        ConsoleKeyRecord record;
        Answer answer;
    };
    // Enter (0x0D) answers yes like Y, and Ctrl+C cancels like C and Escape; a release, an
    // unlisted letter or a show key such as F5 answers nothing.
    const Case cases[] = {
        {press('Y'), Answer::Yes},          {press(0x0D), Answer::Yes},   {press('N'), Answer::No},
        {press('C'), Answer::Cancel},       {press(Key::Escape), Answer::Cancel},
        {press('C', ConsoleControlKeys::kLeftCtrl), Answer::Cancel},
        {release('Y'), Answer::None},       {press('X'), Answer::None},   {press(Key::F5), Answer::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerForKey(c.record), c.answer) << c.record.virtualKeyCode << " down " << c.record.keyDown;
}

}  // namespace
