// What a test does on an X display from the outside, as a user or window manager would: find
// a top-level window by its title, read what the screen shows, send key presses to a window
// and ask a window to close (the window manager's close-button message).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct XScreenshot {
    int width = 0;
    int height = 0;
    // 0xRRGGBB per pixel, rows top first.
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return display_ != nullptr; }
    // A viewable window whose title is exactly title, searched from the root down; 0 if none.
    unsigned long findWindow(const std::string& title);
    // The window's top-left corner on the screen and its size.
    bool geometry(unsigned long window, int& x, int& y, int& width, int& height);
    XScreenshot screenshot();
    // A press and a release of the key with that X keysym name ("Escape", "F5", "Up", "Return"),
    // with "Mod1" (Alt) held when modifiers says so.
    bool tapKey(unsigned long window, const std::string& keysymName, const std::string& modifiers = "");
    bool pressKey(unsigned long window, const std::string& keysymName, bool down, const std::string& modifiers = "");
    // The window that has the keyboard focus (0 for none, 1 for PointerRoot).
    unsigned long focusedWindow();
    // WM_PROTOCOLS / WM_DELETE_WINDOW, as sent for the title bar's close button.
    bool requestClose(unsigned long window);
    // Keeps one small window of this client mapped, replaced by a new one as fast as the server
    // allows, until stop; returns how many were made. Other clients see windows vanish under them.
    long churnWindows(const std::atomic<bool>& stop);

    // Every XClient turns Xlib's errors into "not found" for the whole process (the handler is
    // the process's, not the connection's); this puts Xlib's own back (print and exit), until
    // the next XClient is made, for a test of code that must not meet any.
    static void useXlibsErrorHandler();

private:
    void* display_ = nullptr;
};
