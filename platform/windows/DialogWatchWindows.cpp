// The window's dialog helpers on Windows: SDL shows the system's own message boxes, in this
// process, modal to the window and given the keyboard by Windows itself, so there is nothing
// to check before one and nothing to watch while it is up. An ending signal (Ctrl+C in the
// console the window was started from) is seen once the box is answered.
#include "platform/window/DialogWatch.h"

std::string dialogFontProblem() {
    return "";
}

DialogWatch::DialogWatch(const std::string& caption, bool focus) : caption_(caption), focus_(focus), owner_(0) {}

DialogWatch::~DialogWatch() = default;

void DialogWatch::run() {}
