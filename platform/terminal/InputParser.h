// Turns terminal input bytes (xterm and Linux console keys, kitty CSI u events, query replies)
// into events. Pure: bytes and their arrival time (ms) in, events out. A lone Escape is told from
// a sequence by kEscapeTimeoutMs of silence; unknown sequences are skipped whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ports/Key.h"

struct InputEvent {
    enum class Kind : uint8_t {
        KeyPress,          // code: a Key's keyCode
        KeyRepeat,         // code: a Key's keyCode
        KeyRelease,        // code: a Key's keyCode
        Text,              // code: a printable ASCII byte, or 13 for Enter
        Interrupt,         // Ctrl+C
        Suspend,           // Ctrl+Z
        KittyFlags,        // code: the flags the terminal reports
        DeviceAttributes,  // the reply to DA1
        ModeReport,        // code: the mode, value: its state (DECRPM)
    };
    Kind kind;
    int code = 0;
    int value = 0;

    bool operator==(const InputEvent& o) const { return kind == o.kind && code == o.code && value == o.value; }
};

// The viewer's control key a typed character stands for (Space, letters either case, + = - , .),
// or Key::None for text that is no key.
Key keyForText(int code);

class InputParser {
public:
    static constexpr uint32_t kEscapeTimeoutMs = 40;
    // A sequence longer than this is not one the terminal sends; it is dropped.
    static constexpr size_t kMaxSequence = 256;

    // Parses bytes that arrived at nowMs; finished events are appended to out.
    void feed(const char* data, size_t size, uint32_t nowMs, std::vector<InputEvent>& out);
    // With nothing more arrived by nowMs: a lone Escape held for the timeout becomes an Escape
    // press, and an unfinished sequence that old is dropped.
    void expire(uint32_t nowMs, std::vector<InputEvent>& out);
    // True while the start of a sequence waits for more bytes.
    bool waiting() const { return !pending_.empty(); }

private:
    // Parses one key or reply at s; returns the bytes used, 0 when more are needed.
    static size_t parseOne(const char* s, size_t n, std::vector<InputEvent>& out);

    std::string pending_;
    uint32_t pendingSince_ = 0;
};
