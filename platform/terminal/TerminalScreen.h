// The show's presenter on a text terminal: open takes the terminal over, present shows a frame.
// Both hand over to the terminal session, which owns the device, the encoder and the modes.
#pragma once

#include "platform/Platform.h"

class TerminalSession;

class TerminalScreen : public Presenter {
public:
    explicit TerminalScreen(TerminalSession& session_) : session(session_) {}
    void open(bool fullScreen) override;
    void present(const uint16_t* cells) override;

    TerminalSession& session;
};
