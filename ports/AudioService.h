// The music stream a port plays for the show, and the size of the spectrum it reports. The show
// reads it through MusicPlayer (audio/); a port hands one to whoever builds the show.
#pragma once

#include <cstdint>
#include <string>

// Bins in the magnitude spectrum of what plays (0..1 each).
constexpr int kSpectrumSize = 512;

// One music stream played once: position in bytes of decoded 16-bit stereo PCM and in ms
// of what the listener hears now, and a 512-bin magnitude spectrum (0..1) of what plays.
class AudioService {
public:
    virtual ~AudioService() = default;
    // Opens path as a stream; false when the file is not playable music.
    virtual bool open(const std::string& path) = 0;
    virtual void play() = 0;
    virtual void close() = 0;
    virtual void setVolume(int volume) = 0;
    // The whole decoded music in bytes, exact: it may wait until the file is decoded to its end.
    virtual int32_t lengthBytes() = 0;
    // True once lengthBytes() answers without waiting (the file is decoded to its end).
    virtual bool lengthKnown() = 0;
    virtual int32_t positionBytes() = 0;
    virtual int32_t positionMs() = 0;
    virtual void spectrum(float out[kSpectrumSize]) = 0;
    // Why the last open() failed, naming the file ("data/x.mp3: is a FIFO, not a music
    // file"); empty after a successful open.
    virtual std::string failureReason() = 0;
    // The viewer's pause: the position holds while paused. Streams without a device (offline)
    // follow their own clock and ignore these.
    virtual void pause() {}
    virtual void resume() {}
    // Moves the playing (or paused) stream so that what is heard next is ms into the music; a
    // position past the end holds at the end.
    virtual void seekMs(int32_t ms) { (void)ms; }
};
