// The tty under the show: saved line modes, the raw mode it runs in (reads never block through
// VMIN/VTIME 0, so O_NONBLOCK, shared with the shell, is never set), window size, whole writes.
// Failures (no tty, a hung-up line) are quietly tolerated.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>

class TtyDevice {
public:
    TtyDevice(int inputFd, int outputFd);

    // Saves the current line modes and switches to raw input; false when there is no tty.
    bool makeRaw();
    // Puts back the modes saved by makeRaw (once per makeRaw).
    void restoreModes();
    // Sets raw mode again after someone else changed the modes (a resumed job).
    void reapplyRaw();
    // The window size in character cells; false when it cannot be told.
    bool windowSize(int& cols, int& rows) const;
    // One cell's size in pixels (the window's pixel size over its cells); false when the
    // terminal does not fill that in.
    bool cellPixels(int& width, int& height) const;
    // Writes everything, retrying short writes and interrupted calls; gives up on errors.
    void writeAll(const char* data, size_t size) const;
    void writeAll(const std::string& text) const { writeAll(text.data(), text.size()); }
    // Reads what has arrived, without waiting; 0 when nothing has (or the line is gone).
    size_t readAvailable(char* buffer, size_t capacity) const;
    // Drops input that has arrived but not been read.
    void discardInput() const;
    // Waits up to timeoutMs for input; true when some has arrived.
    bool waitForInput(int timeoutMs) const;

    int inputFd;
    int outputFd;
    bool inputIsTty;
    bool outputIsTty;
    // The descriptor whose line modes are changed: input if it is a tty, else output.
    int modeFd;
    bool raw = false;
    // Set once a read finds the line hung up.
    mutable bool hungUp = false;
    termios saved{};
    termios rawModes{};
};
