// A scripted telnet viewer for the server's tests: connects to a port on loopback, answers the
// server's negotiation as a client would (its window size, its terminal's name), or answers
// nothing at all (a plain TCP client such as nc), and keeps the bytes meant for the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serve/TelnetParser.h"

class TelnetViewer {
public:
    // negotiate false: a plain TCP client that never answers a telnet command.
    TelnetViewer(int cols, int rows, std::string terminalType, bool negotiate = true);
    ~TelnetViewer();
    TelnetViewer(const TelnetViewer&) = delete;
    TelnetViewer& operator=(const TelnetViewer&) = delete;

    bool connect(const std::string& host, int port);
    // Reads (and answers) for ms milliseconds, or until the server closes.
    void pump(int ms);
    // Reads until text appears in the terminal bytes or ms pass; true when it did.
    bool waitFor(const std::string& text, int ms);
    void send(const std::string& bytes);
    // Tells the server a new window size.
    void resize(int cols, int rows);
    // Frames received: ends of synchronized updates in the terminal bytes.
    int frames() const { return frames_; }

    int fd = -1;
    bool closed = false;
    // Everything meant for the terminal, telnet commands taken out.
    std::string screenBytes;
    // Terminal bytes counted since connect, whether kept or not.
    uint64_t received = 0;
    // Keep screenBytes (off for long runs that only count frames).
    bool keep = true;

private:
    void answer(const TelnetEvent& event);
    std::string naws() const;

    int cols_;
    int rows_;
    std::string type_;
    bool negotiate_;
    TelnetParser parser_;
    int frames_ = 0;
    // The tail of the last read, for a frame end cut between reads.
    std::string tail_;
};
