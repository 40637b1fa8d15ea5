#include "app/live/PausableTicks.h"

uint32_t PausableTicks::tickCount() {
    // Unsigned differences: the port's counter may wrap, and the show's ticks wrap with it.
    if (paused_) return pausedAt_ - offset_;
    return port_.tickCount() - offset_;
}

void PausableTicks::waitUntilAfter(uint32_t tick) {
    for (;;) {
        const uint32_t offset = offset_;
        port_.waitUntilAfter(tick + offset);
        // A stop (Ctrl+Z) inside the port's wait pauses and resumes; the wait then runs on
        // with the new offset so the frame keeps its slot on the show's clock.
        if (offset_ == offset || paused_) return;
    }
}

void PausableTicks::pause() {
    if (paused_) return;
    pausedAt_ = port_.tickCount();
    paused_ = true;
}

void PausableTicks::resume() {
    if (!paused_) return;
    offset_ += port_.tickCount() - pausedAt_;
    paused_ = false;
}
