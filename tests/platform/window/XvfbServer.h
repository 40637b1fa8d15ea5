// A private virtual X display for window tests: Xvfb started on a display number it picks
// itself (-displayfd), 1280x1024 at 24-bit colour by default, with any further arguments (a
// font path), stopped by its process id. When Xvfb cannot be started, running() is false and
// why() says so, and the tests that need it skip.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class XvfbServer {
public:
    XvfbServer(int width = 1280, int height = 1024, const std::vector<std::string>& extra = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    // ":N"
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }
    int width;
    int height;

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};
