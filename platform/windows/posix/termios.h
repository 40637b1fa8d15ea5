// The terminal modes type for the Windows build's shared headers: Windows consoles have modes
// of their own (platform/windows), so this one is never filled and setting it does nothing.
#pragma once
#define TCSANOW 0
struct termios {
    int unused;
};
static inline int tcsetattr(int fd, int when, const struct termios* modes) {
    (void)fd;
    (void)when;
    (void)modes;
    return 0;
}
