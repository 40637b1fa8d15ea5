/*
 * Wraps the show's input and output descriptors as one terminal. The constructor picks which
 * descriptor's line modes to change. makeRaw saves those modes and installs raw ones, restoreModes
 * puts the saved ones back, and reapplyRaw reinstalls the raw copy after an outside change. Reads
 * poll with a zero timeout before reading, so they return at once, and a hang-up seen once sticks
 * in hungUp so later reads and waits give nothing. Writes loop until every byte is out or an error
 * other than an interruption or a full buffer stops them.
 */
#include "platform/terminal/TtyDevice.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

TtyDevice::TtyDevice(int inputFd_, int outputFd_)
    : inputFd(inputFd_),
      outputFd(outputFd_),
      inputIsTty(isatty(inputFd_) == 1),
      outputIsTty(isatty(outputFd_) == 1),
      modeFd(inputIsTty ? inputFd_ : (outputIsTty ? outputFd_ : -1)) {}

bool TtyDevice::makeRaw() {
    // When already raw it returns true without saving again, so saved keeps the modes from before
    // the first call; with no tty it returns false.
    if (modeFd < 0 || raw) return raw;
    if (tcgetattr(modeFd, &saved) != 0) return false;
    termios t = saved;
    // Input translation (CR to NL, break handling, parity marking, XON/XOFF) is turned off so
    // every key byte arrives unchanged.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // With ISIG off, Ctrl-C and Ctrl-Z arrive as bytes instead of raising signals.
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    // VMIN 0 with VTIME 0 makes read return at once with whatever is queued, possibly nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(modeFd, TCSANOW, &t) != 0) return false;
    // Kept so reapplyRaw can install exactly the same modes again.
    rawModes = t;
    raw = true;
    return true;
}

void TtyDevice::restoreModes() {
    if (!raw) return;
    tcsetattr(modeFd, TCSANOW, &saved);
    raw = false;
}

void TtyDevice::reapplyRaw() {
    if (raw) tcsetattr(modeFd, TCSANOW, &rawModes);
}

bool TtyDevice::windowSize(int& cols, int& rows) const {
    winsize ws{};
    // Asks the output descriptor first, then the mode descriptor; it fails only when both fail.
    if (ioctl(outputFd, TIOCGWINSZ, &ws) != 0 && (modeFd < 0 || ioctl(modeFd, TIOCGWINSZ, &ws) != 0)) return false;
    if (ws.ws_col == 0 || ws.ws_row == 0) return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

bool TtyDevice::cellPixels(int& width, int& height) const {
    winsize ws{};
    if (ioctl(outputFd, TIOCGWINSZ, &ws) != 0 && (modeFd < 0 || ioctl(modeFd, TIOCGWINSZ, &ws) != 0)) return false;
    // Pixel fields below the cell counts (often 0) mean the terminal left them out; 1280x800
    // pixels over 160x50 cells gives 8x16.
    if (ws.ws_col == 0 || ws.ws_row == 0 || ws.ws_xpixel < ws.ws_col || ws.ws_ypixel < ws.ws_row) return false;
    width = ws.ws_xpixel / ws.ws_col;
    height = ws.ws_ypixel / ws.ws_row;
    return true;
}

void TtyDevice::writeAll(const char* data, size_t size) const {
    while (size > 0) {
        const ssize_t n = write(outputFd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A non-blocking descriptor with a full buffer: wait up to 100 ms for room, then write
            // again.
            if (errno == EAGAIN) {
                pollfd p{outputFd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            // Any other error drops the rest of the data.
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

size_t TtyDevice::readAvailable(char* buffer, size_t capacity) const {
    if (!inputIsTty || hungUp) return 0;
    pollfd p{inputFd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    // Hang-up or error with no data left to read marks the line gone for good.
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (p.revents & POLLIN) == 0) {
        hungUp = true;
        return 0;
    }
    if ((p.revents & POLLIN) == 0) return 0;
    const ssize_t n = read(inputFd, buffer, capacity);
    if (n > 0) return static_cast<size_t>(n);
    // Nothing to read on a readable line: it hung up (a lone end-of-file in cooked mode is not).
    if ((n == 0 && (p.revents & POLLHUP) != 0) || (n < 0 && errno == EIO)) hungUp = true;
    return 0;
}

void TtyDevice::discardInput() const {
    if (inputIsTty) tcflush(inputFd, TCIFLUSH);
}

bool TtyDevice::waitForInput(int timeoutMs) const {
    if (!inputIsTty || hungUp) return false;
    pollfd p{inputFd, POLLIN, 0};
    // A hang-up also sets revents, so this returns true and the following readAvailable records
    // it.
    return poll(&p, 1, timeoutMs) > 0 && p.revents != 0;
}
