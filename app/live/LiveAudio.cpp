/*
 * Wraps the device's stream: close only pauses it and remembers it, and a later open of the same
 * path turns into a seek.
 */
#include "app/live/LiveAudio.h"

#include <algorithm>

bool LiveAudio::open(const std::string& path) {
    // Reuse needs a stream kept by close() and the same path. Clearing kept_ means a second open
    // without a close in between opens afresh.
    if (open_ && kept_ && path == path_) {
        kept_ = false;
        reused_ = true;
        return true;
    }
    finish();
    if (!device_.open(path)) return false;
    open_ = true;
    reused_ = false;
    path_ = path;
    return true;
}

void LiveAudio::play() {
    if (!open_) return;
    // Both paths seek to startMs_. A reused stream was paused by close(), so it resumes unless the
    // viewer's pause is on.
    device_.seekMs(startMs_);
    if (reused_) {
        if (!paused_) device_.resume();
        return;
    }
    device_.play();
    // A fresh stream starts playing, then pauses at once, so the viewer's pause holds.
    if (paused_) device_.pause();
}

void LiveAudio::close() {
    if (!open_) return;
    device_.pause();
    kept_ = true;
}

void LiveAudio::finish() {
    if (open_) device_.close();
    open_ = false;
    kept_ = false;
    reused_ = false;
}

void LiveAudio::setVolume(int volume) {
    showVolume_ = std::clamp(volume, 0, 255);
    applyVolume();
}

void LiveAudio::pause() {
    paused_ = true;
    device_.pause();
}

void LiveAudio::resume() {
    paused_ = false;
    device_.resume();
}

void LiveAudio::setViewerVolume(int percent) {
    viewerVolume_ = std::clamp(percent, 0, 100);
    applyVolume();
}

void LiveAudio::setMuted(bool muted) {
    muted_ = muted;
    applyVolume();
}

void LiveAudio::applyVolume() {
    // The show's volume of 255 at 50 % gives 127, because integer division rounds down. Mute sends
    // 0 and leaves both volumes as they are.
    device_.setVolume(muted_ ? 0 : showVolume_ * viewerVolume_ / 100);
}
