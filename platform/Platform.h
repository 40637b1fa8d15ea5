// The seam between the show and the outside world, cut into the parts the show reads: ticks and
// sleep, keys, calendar, questions, the cell presenter and the music stream. A port (terminal,
// window, offline) implements all of them as one Platform; the show is handed the parts it uses.
#pragma once

#include <cstdint>
#include <string>

// Virtual-key codes the show polls; the values are the ones the show was written against.
enum Key : int {
    KeyEscape = 27,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyF5 = 116,
    KeyF6 = 117,
    KeyF8 = 119,
    KeyF9 = 120,
    // The viewer's controls, read by the live loop only; the show itself never polls them.
    KeySpace = 32,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyHome = 36,
    KeyH = 'H',
    KeyM = 'M',
    KeyN = 'N',
    KeyP = 'P',
    KeyQ = 'Q',
    KeyF = 'F',
    KeyF1 = 112,
    KeyPlus = 187,
    KeyComma = 188,
    KeyMinus = 189,
    KeyPeriod = 190,
    // The key with '/' and '?'.
    KeySlash = 191,
};

enum class Answer { Yes, No, Cancel, None };

constexpr int kScreenCells = 80 * 50;
constexpr int kSpectrumSize = 512;

// Shows a whole 80x50 frame of cells (character low byte, attribute high byte).
class Presenter {
public:
    virtual ~Presenter() = default;
    // Takes over the display; fullScreen asks for the biggest picture the display allows.
    virtual void open(bool fullScreen) = 0;
    virtual void present(const uint16_t* cells) = 0;
    // How the cells are shown, in a word or two for the viewer ("cells", "window").
    virtual std::string modeName() const { return "cells"; }
    // The viewer's full screen key: in, or out again, where the display can (a request a
    // terminal may ignore).
    virtual void toggleFullScreen() {}
};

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

// Milliseconds of a monotonic clock (wrapping after 2^32 ms) and the waits paced by it.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t tickCount() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // Returns once tickCount() has passed tick (unsigned comparison); live ports sleep.
    virtual void waitUntilAfter(uint32_t tick) = 0;
};

// Non-zero when the key is down now or was pressed since the last query of that key.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual int16_t keyState(int key) = 0;
};

// Wall-clock seconds, used only as a random seed.
class Calendar {
public:
    virtual ~Calendar() = default;
    virtual int64_t calendarSeconds() = 0;
};

// A question with Yes / No / Cancel answers, and a notice the user acknowledges.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer ask(const std::string& text, const std::string& caption) = 0;
    virtual void notify(const std::string& text, const std::string& caption) = 0;
};

// One port: everything above, plus the presenter and the audio device it drives.
class Platform : public TickSource, public KeySource, public Calendar, public Dialogs {
public:
    virtual Presenter& presenter() = 0;
    virtual AudioService& audio() = 0;
};
