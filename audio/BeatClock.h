// Turns the music's play position (ms) into beats and answers the show's cue questions; beat b
// starts at b * msPerBeat + offsetMs. Each question reads the play position afresh from the
// music service. Tempo 1..60000 bpm; divisors and step counts at least 1.
#pragma once

#include <cstdint>

class MusicPlayer;

class BeatClock {
public:
    BeatClock(MusicPlayer& music, int offsetMs, int bpm);

    // Start of a beat in ms; does not read the play position.
    int beatTime(int beat) const;
    // Whole beats since beat 0.
    int currentBeat() const;
    // Whole 1/n-beat steps since beat 0.
    int currentStep(int n) const;
    // Strictly after beat / divisor (a real quotient).
    bool isPast(int beat, int divisor) const;
    // After the start of beat start and not after beat start + span / divisor (a whole quotient).
    bool isWithin(int start, int span, int divisor) const;

    MusicPlayer& music;
    int32_t offsetMs;  // ms added to the music time; -10 in the show
    // Whole ms: 140 bpm gives 428, not 428.57.
    double msPerBeat;
    int32_t bpm;  // beats a minute, 1..; 200 in the show
};
