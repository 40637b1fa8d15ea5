#include "audio/BeatClock.h"

#include "audio/MusicPlayer.h"
#include "cells/Truncate.h"

BeatClock::BeatClock(AsciiEngine* screen_, int offsetMs_, int bpm_)
    : screen(screen_),
      offsetMs(offsetMs_),
      // The beat length is a whole number of ms: 140 bpm gives 428, not 428.57.
      msPerBeat(static_cast<double>(60000 / bpm_)),
      bpm(bpm_),
      rowColour{},
      bandStart{0, 20, 50, 250},
      bandWidth{4, 5, 5, 5},
      bandScale{20, 50, 100, 130},
      bandHeight{0, 0, 0, 0},
      fallPerFrame(3) {
    for (int row = 0; row < 50; ++row) rowColour[row] = row < 5 ? 12 : (row < 20 ? 14 : 10);
}

int BeatClock::beatTime(int beat) const { return truncToInt32(beat * msPerBeat + offsetMs); }

int BeatClock::currentBeat() const {
    const int64_t sinceBeatZero = int64_t{MusicPlayer::musicTime()} - offsetMs;
    return truncToInt32(static_cast<double>(sinceBeatZero) / msPerBeat);
}

int BeatClock::currentStep(int n) const {
    const int64_t sinceBeatZero = int64_t{MusicPlayer::musicTime()} - offsetMs;
    return truncToInt32(static_cast<double>(sinceBeatZero) / (msPerBeat / n));
}

bool BeatClock::isPast(int beat, int divisor) const {
    const double t = MusicPlayer::musicTime();
    return t > static_cast<double>(beat) / divisor * msPerBeat + offsetMs;
}

bool BeatClock::isWithin(int start, int span, int divisor) const {
    const double t1 = MusicPlayer::musicTime();
    if (!(t1 > start * msPerBeat + offsetMs)) return false;
    const int64_t endBeat = int64_t{start} + span / divisor;
    const double t2 = MusicPlayer::musicTime();
    return t2 <= static_cast<double>(endBeat) * msPerBeat + offsetMs;
}
