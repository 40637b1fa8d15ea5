// The sound device through SDL2's audio subsystem alone (never video): 44,100 Hz, 16-bit
// stereo, buffers of 1024 frames pulled by a callback on SDL's audio thread. The subsystem is
// started on first use and stopped when the output is destroyed.
#pragma once

#include <cstdint>
#include <string>

class SdlOutput {
public:
    // Called on the audio thread to fill frameCount interleaved frames.
    using Fill = void (*)(void* user, int16_t* out, int frameCount);

    static constexpr int kBufferFrames = 1024;

    SdlOutput() = default;
    ~SdlOutput();
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    // Opens the default device, paused; false with SDL's reason when there is none.
    bool open(Fill fill, void* user, std::string* why);
    // Starts the callbacks.
    void start();
    // Stops and releases the device; no callback runs after this returns.
    void close();
    bool isOpen() const { return device != 0; }
    // True once SDL has given the device up (unplugged, sound server gone).
    bool lost() const;
    // Frames per callback as the device was opened.
    int bufferFrames() const { return frames; }

private:
    static void callback(void* self, uint8_t* stream, int length);

    Fill fill = nullptr;
    void* user = nullptr;
    uint32_t device = 0;
    int frames = kBufferFrames;
    bool started = false;
};
