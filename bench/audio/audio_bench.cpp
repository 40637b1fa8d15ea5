// Speed of the audio layer: one spectrum, one play-position query, and the decoder's share of
// a core while music plays.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ClickTrack.h"
#include "audio/DeviceAudio.h"
#include "audio/Mp3Decoder.h"
#include "audio/PcmStore.h"
#include "audio/SpectrumAnalyser.h"
#include "audio/VirtualAudio.h"
#include "base/MonotonicClock.h"

namespace {

constexpr int kSeconds = 30;

// Busy music for the decoder: chords, a beat and noise, so no frame is cheap silence.
const std::string& busyMusic() {
    static const std::string path = [] {
        const std::string dir = makeTempDir("bench");
        std::vector<int16_t> pcm(static_cast<size_t>(kSeconds) * 44100 * 2);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        const double pi = std::acos(-1.0);
        for (size_t i = 0; i < pcm.size() / 2; ++i) {
            const double t = static_cast<double>(i) / 44100.0;
            double v = 0.15 * std::sin(2 * pi * 220 * t) + 0.1 * std::sin(2 * pi * 277 * t) +
                       0.1 * std::sin(2 * pi * 330 * t) + 0.05 * noise(random);
            if (std::fmod(t, 0.3) < 0.05) v += 0.3 * std::sin(2 * pi * 1000 * t);
            pcm[2 * i] = static_cast<int16_t>(v * 32767);
            pcm[2 * i + 1] = static_cast<int16_t>(v * 0.9 * 32767);
        }
        const std::string file = dir + "/busy.mp3";
        encodeMp3(pcm, 44100, 2, file);
        return file;
    }();
    return path;
}

int64_t threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

void BM_Spectrum(benchmark::State& state) {
    VirtualAudio audio([] { return int64_t{0}; });
    audio.open(busyMusic());
    const PcmStore& pcm = *audio.samples();
    SpectrumAnalyser analyser;
    float out[kSpectrumSize];
    int64_t frame = 1024;
    for (auto _ : state) {
        analyser.compute(pcm, frame, out);
        benchmark::DoNotOptimize(out);
        frame = (frame + 882) % pcm.frames();
    }
}
BENCHMARK(BM_Spectrum);

void BM_PositionSilent(benchmark::State& state) {
    DeviceAudio audio(true, monotonicMs);
    audio.open(busyMusic());
    audio.play();
    for (auto _ : state) benchmark::DoNotOptimize(audio.positionMs());
}
BENCHMARK(BM_PositionSilent);

// A real device path (SDL's disk driver writing to /dev/null in real time): the position
// comes from the callbacks and the monotonic clock.
void BM_PositionDevice(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    DeviceAudio audio(false, monotonicMs);
    audio.open(busyMusic());
    audio.play();
    if (!audio.silenceReason.empty()) state.SkipWithError(audio.silenceReason.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(audio.positionMs());
    unsetenv("SDL_AUDIODRIVER");
}
BENCHMARK(BM_PositionDevice);

// The whole file through the decoder: time per second of music is the share of one core the
// decoder takes while the music plays.
void BM_DecodeShare(benchmark::State& state) {
    std::vector<int16_t> buffer(4096 * 2);
    int64_t frames = 0;
    int64_t cpuNs = 0;
    for (auto _ : state) {
        const int64_t start = threadCpuNs();
        Mp3Decoder decoder;
        decoder.open(busyMusic(), nullptr);
        frames = 0;
        for (int64_t got = 0; (got = decoder.decode(buffer.data(), 4096)) > 0;) frames += got;
        cpuNs += threadCpuNs() - start;
    }
    const double seconds = static_cast<double>(frames) / 44100.0;
    state.counters["music_s"] = seconds;
    state.counters["core_share"] = static_cast<double>(cpuNs) / 1e9 / static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_DecodeShare)->Unit(benchmark::kMillisecond);

// libmpg123 alone on the same music with the decoder the library picks for this CPU (argument
// 0) and with the C decoder the show asks for (1): what asking for a fixed decoder costs.
void BM_DecoderChoice(benchmark::State& state) {
    const char* name = state.range(0) == 0 ? nullptr : Mp3Decoder::kDecoder;
    std::vector<unsigned char> buffer(1 << 16);
    int64_t bytes = 0;
    std::string used;
    mpg123_init();
    // Encoded before the clock runs.
    const std::string& music = busyMusic();
    for (auto _ : state) {
        int err = MPG123_OK;
        mpg123_handle* handle = mpg123_new(name, &err);
        if (handle == nullptr) {
            state.SkipWithError("this libmpg123 lacks the decoder");
            break;
        }
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        mpg123_format_none(handle);
        mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mpg123_open(handle, music.c_str());
        bytes = 0;
        for (;;) {
            size_t done = 0;
            const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
            bytes += static_cast<int64_t>(done);
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        }
        used = mpg123_current_decoder(handle);
        mpg123_close(handle);
        mpg123_delete(handle);
    }
    state.SetLabel(used);
    state.counters["music_s"] = static_cast<double>(bytes) / 4 / 44100.0;
}
BENCHMARK(BM_DecoderChoice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The live stream's decoder thread, by its own CPU clock.
void BM_DecodeThreadShare(benchmark::State& state) {
    double share = 0.0;
    for (auto _ : state) {
        DeviceAudio audio(true, monotonicMs);
        audio.open(busyMusic());
        while (!audio.decoded()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        share = static_cast<double>(audio.decodeCpuNs()) / 1e9 / kSeconds;
    }
    state.counters["core_share"] = share;
}
BENCHMARK(BM_DecodeThreadShare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
