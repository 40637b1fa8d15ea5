// Waiting in tests for what they check: a condition polled until it holds or a generous limit
// in seconds passes. Tests wait for the observable change (a pane's text, a window's pixels, a
// file) rather than sleeping a fixed time, so a slow machine or a sanitizer build only takes
// longer instead of failing. The limit is a ceiling for a hung program, not a speed threshold.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// True as soon as condition() holds (it is asked every pollMs), false when it still does not
// after `seconds`; asked once more at the end, so a condition met late still counts.
inline bool waitFor(const std::function<bool()>& condition, int seconds, int pollMs = 50) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return condition();
}
