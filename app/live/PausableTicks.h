// The show's tick clock with the viewer's pause taken out: ticks stand still from pause() to
// resume() and then go on from where they stood, so motion driven by ticks resumes exactly.
// Ticks are the port's milliseconds less the time spent paused, wrapping at 2^32 like the
// port's own. Limits: one thread; waits are the port's, so a pause only starts between waits.
#pragma once

#include <cstdint>

#include "ports/Platform.h"

class PausableTicks : public TickSource {
public:
    explicit PausableTicks(TickSource& port) : port_(port) {}

    uint32_t tickCount() override;
    void sleepMs(uint32_t ms) override { port_.sleepMs(ms); }
    // Waits on the port's clock; a pause and resume during the wait moves its end on by as much.
    void waitUntilAfter(uint32_t tick) override;

    void pause();
    void resume();
    bool paused() const { return paused_; }
    // Milliseconds spent paused so far (modulo 2^32).
    uint32_t pausedMs() const { return offset_; }

private:
    TickSource& port_;
    bool paused_ = false;
    uint32_t offset_ = 0;
    // The port's tick when the pause began.
    uint32_t pausedAt_ = 0;
};
