// Sends file descriptor 2 to /dev/null while it lives. Sound back-ends print their
// complaints (no card, no server) straight to stderr, which would land on the show's screen;
// the reason reaches the user once instead, after the terminal is restored.
#pragma once

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};
