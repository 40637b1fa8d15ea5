#include "audio/MusicPlayer.h"

#include <cstdio>

MusicPlayer::~MusicPlayer() {
    if (currentStream) audio.close();
}

int MusicPlayer::play(const char* path, int volume) {
    if (currentStream) {
        const int32_t length = audio.lengthBytes();
        const int32_t position = audio.positionBytes();
        // A position of 0 means the stream is not playing; near its end it counts as finished.
        if (position != 0 && position < length - 256) return 2;
        audio.close();
        currentStream = false;
    }
    // Only to learn whether the file is there; the stream opens it again.
    FILE* probe = std::fopen(path, "rb");
    if (probe == nullptr) return 0;
    std::fclose(probe);
    audio.setVolume(0);
    // The audio service sets itself up on first use; the flag records that it has been asked.
    libraryReady = true;
    if (!audio.open(path)) return 0;
    currentStream = true;
    audio.play();
    audio.setVolume(volume);
    return 1;
}

void MusicPlayer::enableSpectrum(int on) { spectrumOn = on != 0; }

int32_t MusicPlayer::musicTime() { return currentStream ? audio.positionMs() : 0; }

void MusicPlayer::spectrum(float out[kSpectrumSize]) {
    if (currentStream && spectrumOn) {
        audio.spectrum(out);
        return;
    }
    for (int i = 0; i < kSpectrumSize; ++i) out[i] = 0.0f;
}
