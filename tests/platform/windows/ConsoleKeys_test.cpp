// The Windows console's key records as the show reads them: which keys count, presses between
// two questions, releases, Ctrl+C, and the one-key question's answers.
#include "platform/windows/ConsoleKeys.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

ConsoleKeyRecord press(uint16_t vk, uint32_t control = 0) {
    ConsoleKeyRecord r;
    r.keyDown = true;
    r.virtualKeyCode = vk;
    r.controlKeyState = control;
    return r;
}

ConsoleKeyRecord release(uint16_t vk) {
    ConsoleKeyRecord r = press(vk);
    r.keyDown = false;
    return r;
}

TEST(ConsoleKeys, EveryKeyTheShowAndTheViewerReadIsItsOwnVirtualKey) {
    const int keys[] = {KeyEscape, KeyLeft, KeyUp,  KeyRight, KeyDown,  KeyF5,    KeyF6,     KeyF8,
                        KeyF9,     KeySpace, KeyPageUp, KeyPageDown, KeyHome, KeyH, KeyM, KeyN,
                        KeyP,      KeyQ,      KeyF1,    KeyPlus,  KeyComma, KeyMinus, KeyPeriod};
    for (int key : keys) EXPECT_EQ(showKeyForVirtualKey(static_cast<uint16_t>(key)), key) << key;
    // The numeric pad's + and - (VK_ADD, VK_SUBTRACT) are the viewer's volume keys too.
    EXPECT_EQ(showKeyForVirtualKey(0x6B), KeyPlus);
    EXPECT_EQ(showKeyForVirtualKey(0x6D), KeyMinus);
    // Keys nobody reads: Enter, A, F7, Shift, F12.
    for (const uint16_t vk : std::initializer_list<uint16_t>{0x0D, 'A', 0x76, 0x10, 0x7B}) EXPECT_EQ(showKeyForVirtualKey(vk), -1) << vk;
}

TEST(ConsoleKeys, HeldKeyReadsDownUntilReleased) {
    ConsoleKeyReader reader;
    reader.apply(press(KeyLeft));
    EXPECT_NE(reader.keyState(KeyLeft), 0);
    EXPECT_NE(reader.keyState(KeyLeft), 0);
    reader.apply(release(KeyLeft));
    EXPECT_EQ(reader.keyState(KeyLeft), 0);
    EXPECT_EQ(reader.keyState(KeyRight), 0);
}

TEST(ConsoleKeys, PressAndReleaseBetweenTwoQuestionsIsReadOnce) {
    ConsoleKeyReader reader;
    reader.apply(press(KeyF5));
    reader.apply(release(KeyF5));
    EXPECT_NE(reader.keyState(KeyF5), 0);
    EXPECT_EQ(reader.keyState(KeyF5), 0);
}

TEST(ConsoleKeys, AutoRepeatKeepsTheKeyDownAndClearForgetsIt) {
    ConsoleKeyReader reader;
    reader.apply(press(KeyUp));
    reader.apply(press(KeyUp));
    EXPECT_NE(reader.keyState(KeyUp), 0);
    reader.clear();
    EXPECT_EQ(reader.keyState(KeyUp), 0);
}

TEST(ConsoleKeys, CtrlCIsTheInterruptAndNoKey) {
    ConsoleKeyReader reader;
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
    const Case cases[] = {
        {press('Y'), Answer::Yes},          {press(0x0D), Answer::Yes},   {press('N'), Answer::No},
        {press('C'), Answer::Cancel},       {press(KeyEscape), Answer::Cancel},
        {press('C', ConsoleControlKeys::kLeftCtrl), Answer::Cancel},
        {release('Y'), Answer::None},       {press('X'), Answer::None},   {press(KeyF5), Answer::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerForKey(c.record), c.answer) << c.record.virtualKeyCode << " down " << c.record.keyDown;
}

}  // namespace
