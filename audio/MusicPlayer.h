// The show's music service: one stream played once from start to end through an audio
// service, its play position in ms (the show's master clock) and its spectrum. The show owns
// one; it holds at most one open stream and whether the audio side has been asked to set up.
#pragma once

#include <cstdint>
#include <string>

#include "ports/AudioService.h"

class MusicPlayer {
public:
    explicit MusicPlayer(AudioService& service) : audio(service) {}
    // Closes an open stream.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // 1: started; 0: the file cannot be opened or is not playable music; 2: a stream is
    // already playing more than 256 bytes from its end and was left alone. volume: 0..255.
    int play(const char* path, int volume);
    // Switches the spectrum analyser on (non-zero) or off; off, the spectrum reads zeros.
    void enableSpectrum(int on);
    // Play position of the current stream in ms; 0 with no stream. Asked afresh every call.
    int32_t musicTime();
    // The 512 spectrum values (0..1, lowest frequency first) of what plays now.
    void spectrum(float out[kSpectrumSize]);

    AudioService& audio;
    bool currentStream = false;
    // Set once the audio side has been asked to set up; never cleared.
    bool libraryReady = false;
    bool spectrumOn = false;
    // Why the last play() returned 0, naming the file; empty otherwise.
    std::string failure;
};
