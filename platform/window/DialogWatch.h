// What the window does around SDL's message boxes on X11, which run in a child process with a
// loop of their own: before one, whether the X server has the core fonts it needs (without them
// it fails unseen); while one is up, a thread that gives it the keyboard where no window manager
// would (bare X), and that ends it when an ending signal is caught, so the program can leave.
// Limits: the dialog is found by its title; on other video drivers only the signal part works,
// by leaving the process at once.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

// Empty when the X server named by DISPLAY can show SDL's message box (or when this is no X
// display); otherwise what is missing, naming the fonts and the package that holds them.
std::string dialogFontProblem();

class DialogWatch {
public:
    // focus: give the dialog titled caption the keyboard once it is shown.
    DialogWatch(const std::string& caption, bool focus);
    ~DialogWatch();
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

private:
    void run();

    std::string caption_;
    bool focus_;
    // The thread that shows the box, and the processes it had started before.
    pid_t owner_;
    std::set<pid_t> before_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};
