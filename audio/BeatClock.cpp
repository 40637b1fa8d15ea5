/*
 * Implements BeatClock's beat arithmetic, reading the music player's time on each call. For
 * example, at 200 bpm with offset -10, msPerBeat is 300, so beat 4 starts at 4 * 300 - 10 = 1190
 * ms.
 */
#include "audio/BeatClock.h"

#include "audio/MusicPlayer.h"
#include "base/Truncate.h"

BeatClock::BeatClock(MusicPlayer& music_, int offsetMs_, int bpm_)
    : music(music_),
      offsetMs(offsetMs_),
      // The beat length is a whole number of ms: 140 bpm gives 428, not 428.57.
      msPerBeat(static_cast<double>(60000 / bpm_)),
      bpm(bpm_) {}

int BeatClock::beatTime(int beat) const {
    return truncToInt32(beat * msPerBeat + offsetMs);
}

int BeatClock::currentBeat() const {
    // Subtracting in 64 bits means a negative offset cannot overflow int.
    const int64_t sinceBeatZero = int64_t{music.musicTime()} - offsetMs;
    return truncToInt32(static_cast<double>(sinceBeatZero) / msPerBeat);
}

int BeatClock::currentStep(int n) const {
    const int64_t sinceBeatZero = int64_t{music.musicTime()} - offsetMs;
    return truncToInt32(static_cast<double>(sinceBeatZero) / (msPerBeat / n));
}

bool BeatClock::isPast(int beat, int divisor) const {
    const double t = music.musicTime();
    // The quotient is real: beat 3 with divisor 2 is 1.5 beats, so the cue is 450 - 10 = 440 ms at
    // 200 bpm.
    return t > static_cast<double>(beat) / divisor * msPerBeat + offsetMs;
}

bool BeatClock::isWithin(int start, int span, int divisor) const {
    const double t1 = music.musicTime();
    if (!(t1 > start * msPerBeat + offsetMs)) return false;
    // Integer division: span 3 with divisor 2 ends one whole beat after start, not 1.5.
    const int64_t endBeat = int64_t{start} + span / divisor;
    const double t2 = music.musicTime();
    return t2 <= static_cast<double>(endBeat) * msPerBeat + offsetMs;
}
