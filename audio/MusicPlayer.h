// The show's one music stream, played once from start to end through the platform's audio
// service, and its play position in ms (the show's master clock). Process-wide state: at most
// one open stream, and whether the audio side has been set up (never undone).
#pragma once

#include <cstdint>

#include "platform/Platform.h"

struct MusicPlayer {
    // 1: started; 0: the file cannot be opened or is not playable music; 2: a stream is
    // already playing more than 256 bytes from its end and was left alone. volume: 0..255.
    static int play(const char* path, int volume);
    // Switches the spectrum analyser on (non-zero) or off; off, the spectrum reads zeros.
    static void enableSpectrum(int on);
    // Play position of the current stream in ms; 0 with no stream. Asked afresh every call.
    static int32_t musicTime();
    // The 512 spectrum values (0..1, lowest frequency first) of what plays now.
    static void spectrum(float out[kSpectrumSize]);

    // Process-wide state.
    static bool currentStream;
    static bool libraryReady;
    static bool spectrumOn;

    // Back to the state at program start, for tests (closes an open stream).
    static void resetForTests();
};
