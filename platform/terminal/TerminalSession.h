// Everything the show does with one terminal: input pumped into key state, signals answered,
// the start-up question, the screen taken over and given back as found, frames fitted to the
// window (full, compact or a size notice). Times are monotonic ms; ticks wrap at 2^32.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cells/FrameEncoder.h"
#include "platform/Platform.h"
#include "platform/terminal/InputParser.h"
#include "platform/terminal/KeyTracker.h"
#include "platform/terminal/TerminalModes.h"
#include "platform/terminal/TerminalScreen.h"
#include "platform/terminal/TerminalSetup.h"
#include "platform/terminal/TtyDevice.h"

class TerminalSession {
public:
    static constexpr const char* kTitle = "Brakmo presents Salspura :V";
    // The longest wait for the terminal to answer the start-up queries.
    static constexpr uint32_t kProbeTimeoutMs = 500;

    enum class Fit { Full, Compact, Notice };

    explicit TerminalSession(const TerminalSetup& setup);
    ~TerminalSession();

    uint32_t tickCount() const;
    int16_t keyState(int key);
    void sleepMs(uint32_t ms);
    void waitUntilAfter(uint32_t tick);
    Answer ask(const std::string& text, const std::string& caption);
    void notify(const std::string& text, const std::string& caption);
    void openScreen(bool fullScreen);
    void presentFrame(const uint16_t* cells);
    // Leaves the terminal as it was found, then prints the held notices. Idempotent.
    void restore();
    int pendingSignal() const;

    // Reads the input and acts on signals; with refresh, repaints what a resize or resume
    // spoiled.
    void pump(bool refresh = true);

    TerminalSetup setup;
    TtyDevice device;
    InputParser parser;
    KeyTracker keys;
    TerminalScreen screen;
    FrameEncoder encoder;
    TerminalModes modes;

    // Learned from the start-up queries.
    bool kittyOffered = false;
    bool fenceSeen = false;
    int syncModeReport = -1;
    bool synchronizedOutput = true;

    // The terminal is in the show's modes (alternate screen and the rest).
    bool entered = false;
    bool opened = false;
    bool restored = false;
    Fit fit = Fit::Full;
    int cols = 80;
    int rows = 50;
    bool refitWanted = true;
    bool noticeShown = false;
    bool haveFrame = false;
    uint16_t lastFrame[kScreenCells] = {};

    int endSignal = 0;
    bool suspendWanted = false;
    std::string typed;
    std::vector<std::string> heldNotices;

private:
    void applyEvent(const InputEvent& e);
    void probe();
    void enterTerminal();
    void leaveTerminal();
    void suspendNow();
    void refit();
    void draw();
    void printPrompt(const std::string& text, const std::string& caption) const;

    std::vector<InputEvent> events_;
    std::string frameBytes_;
    bool asking_ = false;
    bool promptSpoiled_ = false;
};
