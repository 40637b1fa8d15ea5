/*
 * Wraps an SDL audio device. open() starts SDL's audio subsystem once and opens the default
 * device, paused, at 44,100 Hz 16-bit stereo with the static callback; start() unpauses it. The
 * callback hands each buffer to the stored fill function, counted in frames. SDL calls run under
 * QuietStderr so back-end messages stay off the screen.
 */
#include "audio/SdlOutput.h"

#include <SDL.h>

#include "audio/QuietStderr.h"

SdlOutput::~SdlOutput() {
    close();
    if (started) {
        QuietStderr quiet;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlOutput::open(Fill fill_, void* user_, std::string* why) {
    close();
    QuietStderr quiet;
    if (!started) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (why) *why = SDL_GetError();
            return false;
        }
        started = true;
    }
    fill = fill_;
    user = user_;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts for the hardware, and the callback always sees our format.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    device = id;
    // Frames per buffer as granted, falling back to the request when SDL reports none.
    frames = have.samples > 0 ? have.samples : kBufferFrames;
    return true;
}

void SdlOutput::start() {
    if (device != 0) SDL_PauseAudioDevice(device, 0);
}

void SdlOutput::close() {
    if (device != 0) {
        QuietStderr quiet;
        SDL_CloseAudioDevice(device);
        device = 0;
    }
}

bool SdlOutput::lost() const {
    return device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
}

void SdlOutput::callback(void* self, uint8_t* stream, int length) {
    SdlOutput* output = static_cast<SdlOutput*>(self);
    // length is in bytes, at four bytes per 16-bit stereo frame.
    output->fill(output->user, reinterpret_cast<int16_t*>(stream), length / 4);
}
