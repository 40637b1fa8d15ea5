// Turns the music's play position (ms) into beats and answers the show's cue questions; beat b
// starts at b * msPerBeat + offsetMs. Each question reads the play position afresh. The same
// object carries the spectrum bars: four bands of the spectrum drawn as bars on the bottom of
// the screen. Tempo 1..60000 bpm; divisors and step counts at least 1.
#pragma once

#include <cstdint>

class AsciiEngine;

class BeatClock {
public:
    BeatClock(AsciiEngine* screen, int offsetMs, int bpm);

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

    // Reads the spectrum once, moves the bar heights and paints the four bars.
    void draw();

    AsciiEngine* screen;
    int32_t offsetMs;
    double msPerBeat;
    int32_t bpm;

    int32_t rowColour[50];
    int32_t bandStart[4];
    int32_t bandWidth[4];
    int32_t bandScale[4];
    int32_t bandHeight[4];
    int32_t fallPerFrame;
};
