#include "audio/MusicPlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    // Only to learn whether the file is there; the stream opens it again. Non-blocking, so a
    // FIFO without a writer is left for the stream to refuse instead of being waited on.
    failure.clear();
    const int probe = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) {
        failure = std::string(path) + ": cannot be opened: " + std::strerror(errno);
        return 0;
    }
    ::close(probe);
    audio.setVolume(0);
    // The audio service sets itself up on first use; the flag records that it has been asked.
    libraryReady = true;
    if (!audio.open(path)) {
        failure = audio.failureReason();
        if (failure.empty()) failure = std::string(path) + ": not playable music";
        return 0;
    }
    currentStream = true;
    audio.play();
    audio.setVolume(volume);
    return 1;
}

void MusicPlayer::enableSpectrum(int on) {
    spectrumOn = on != 0;
}

int32_t MusicPlayer::musicTime() {
    return currentStream ? audio.positionMs() : 0;
}

void MusicPlayer::spectrum(float out[kSpectrumSize]) {
    if (currentStream && spectrumOn) {
        audio.spectrum(out);
        return;
    }
    for (int i = 0; i < kSpectrumSize; ++i) out[i] = 0.0f;
}
