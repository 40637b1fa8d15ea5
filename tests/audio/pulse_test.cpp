// The audio layer against a real sound server: a private PulseAudio with a null sink, the
// click track played through SDL's PulseAudio driver, the sink's monitor recorded with parec.
#include <gtest/gtest.h>
#include <kissfft/kiss_fftr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClickTrack.h"
#include "PulseServer.h"
#include "audio/AudioFactory.h"
#include "audio/DeviceAudio.h"
#include "audio/Mp3Decoder.h"
#include "tests/support/ChildProcess.h"

namespace {

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint32_t monotonicMs() {
    return static_cast<uint32_t>(steadyNs() / 1000000);
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// parec on the sink's monitor; every read is stamped with the time it arrived.
class MonitorRecorder {
public:
    bool start(const PulseServer& server, const std::string& log) {
        const std::vector<std::string> argv = {
            "parec",        std::string("--device=") + PulseServer::kSink + ".monitor",
            "--rate=44100", "--format=s16le",
            "--channels=2", "--latency-msec=5",
            "--raw"};
        if (!child.startPiped(argv, server.clientEnv(), log)) return false;
        reader = std::thread([this] { readAll(); });
        return true;
    }
    void stop() {
        child.stop();
        // The reader sees the end of the pipe once parec is gone; only then is it closed.
        if (reader.joinable()) reader.join();
        child.closeOutput();
    }
    ~MonitorRecorder() { stop(); }
    int64_t framesSoFar() {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int64_t>(bytes.size() / 4);
    }
    // Frames received by time ns, interpolated between reads.
    double framesAt(int64_t ns) {
        std::lock_guard<std::mutex> lock(mutex);
        auto after =
            std::lower_bound(stamps.begin(), stamps.end(), ns, [](const Stamp& s, int64_t t) { return s.ns < t; });
        if (after == stamps.begin()) return 0.0;
        if (after == stamps.end()) return static_cast<double>(stamps.back().frames);
        const Stamp& a = *(after - 1);
        const Stamp& b = *after;
        return a.frames + static_cast<double>(b.frames - a.frames) * (ns - a.ns) / static_cast<double>(b.ns - a.ns);
    }
    std::vector<float> mono() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<float> out(bytes.size() / 4);
        const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data());
        for (size_t i = 0; i < out.size(); ++i) out[i] = (s[2 * i] + s[2 * i + 1]) * 0.5f / 32768.0f;
        return out;
    }

private:
    struct Stamp {
        int64_t ns;
        int64_t frames;
    };
    void readAll() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(child.outputFd(), buffer, sizeof buffer);
            if (n <= 0) break;
            const int64_t now = steadyNs();
            std::lock_guard<std::mutex> lock(mutex);
            bytes.insert(bytes.end(), buffer, buffer + n);
            stamps.push_back({now, static_cast<int64_t>(bytes.size() / 4)});
        }
    }
    ChildProcess child;
    std::thread reader;
    std::mutex mutex;
    std::vector<char> bytes;
    std::vector<Stamp> stamps;
};

// Lag of the best match of needle in haystack, and its normalised correlation (1: identical).
void crossCorrelate(const std::vector<float>& haystack, const std::vector<float>& needle, int64_t* lag, double* score) {
    size_t n = 1;
    while (n < haystack.size() + needle.size()) n *= 2;
    kiss_fftr_cfg forward = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
    kiss_fftr_cfg inverse = kiss_fftr_alloc(static_cast<int>(n), 1, nullptr, nullptr);
    std::vector<float> a(n, 0.0f);
    std::vector<float> b(n, 0.0f);
    std::copy(haystack.begin(), haystack.end(), a.begin());
    std::copy(needle.begin(), needle.end(), b.begin());
    std::vector<kiss_fft_cpx> fa(n / 2 + 1);
    std::vector<kiss_fft_cpx> fb(n / 2 + 1);
    kiss_fftr(forward, a.data(), fa.data());
    kiss_fftr(forward, b.data(), fb.data());
    for (size_t k = 0; k < fa.size(); ++k) {
        const float re = fa[k].r * fb[k].r + fa[k].i * fb[k].i;
        const float im = fa[k].i * fb[k].r - fa[k].r * fb[k].i;
        fa[k].r = re;
        fa[k].i = im;
    }
    std::vector<float> c(n);
    kiss_fftri(inverse, fa.data(), c.data());
    kiss_fftr_free(forward);
    kiss_fftr_free(inverse);
    double needleEnergy = 0.0;
    for (float v : needle) needleEnergy += static_cast<double>(v) * v;
    std::vector<double> prefix(haystack.size() + 1, 0.0);
    for (size_t i = 0; i < haystack.size(); ++i)
        prefix[i + 1] = prefix[i] + static_cast<double>(haystack[i]) * haystack[i];
    *lag = -1;
    *score = 0.0;
    for (size_t l = 0; l + needle.size() <= haystack.size(); ++l) {
        const double energy = prefix[l + needle.size()] - prefix[l];
        if (energy <= 0.0) continue;
        const double s = c[l] / static_cast<double>(n) / std::sqrt(energy * needleEnergy);
        if (s > *score) {
            *score = s;
            *lag = static_cast<int64_t>(l);
        }
    }
}

class PulseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("pulse");
        std::string why;
        if (!server.start(dir, &why)) GTEST_SKIP() << "no PulseAudio server for this test: " << why;
        server.exportClientEnv();
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        server.stop();
    }
    std::string makeClicks(int beats) {
        const std::string path = dir + "/clicks.mp3";
        EXPECT_TRUE(encodeMp3(ClickTrack::pcm(beats), 44100, 2, path));
        return path;
    }
    std::vector<float> decodedMono(const std::string& path) {
        Mp3Decoder decoder;
        std::vector<float> out;
        if (!decoder.open(path, nullptr)) return out;
        std::vector<int16_t> buffer(4096 * 2);
        for (int64_t got = 0; (got = decoder.decode(buffer.data(), 4096)) > 0;) {
            for (int64_t i = 0; i < got; ++i) out.push_back((buffer[2 * i] + buffer[2 * i + 1]) * 0.5f / 32768.0f);
        }
        return out;
    }

    std::string dir;
    PulseServer server;
};

TEST_F(PulseTest, TheMusicComesOutAndThePositionMatchesWhatIsHeard) {
    const int beats = 10;
    const std::string clicks = makeClicks(beats);
    const std::vector<float> music = decodedMono(clicks);
    ASSERT_EQ(static_cast<int64_t>(music.size()), int64_t{beats} * ClickTrack::kBeatFrames);

    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.start(server, dir + "/parec.log")) << "parec could not be run";
    for (int i = 0; i < 500 && recorder.framesSoFar() < 4410; ++i) sleepMs(10);
    ASSERT_GE(recorder.framesSoFar(), 4410) << "the monitor records nothing";

    DeviceAudio audio(false, monotonicMs);
    ASSERT_TRUE(audio.open(clicks));
    audio.play();
    ASSERT_EQ(audioSilenceReason(audio), "") << server.logText();
    struct Poll {
        int64_t ns;
        int64_t frame;
    };
    std::vector<Poll> polls;
    const int64_t total = static_cast<int64_t>(music.size());
    int64_t previous = 0;
    for (int i = 0; i < 5000; ++i) {
        const int64_t frame = audio.positionBytes() / 4;
        polls.push_back({steadyNs(), frame});
        ASSERT_GE(frame, previous);
        previous = frame;
        if (frame >= total) break;
        sleepMs(2);
    }
    ASSERT_EQ(previous, total) << "the position did not reach the end";
    sleepMs(300);
    audio.close();
    recorder.stop();

    const std::vector<float> recorded = recorder.mono();
    int64_t lag = 0;
    double score = 0.0;
    crossCorrelate(recorded, music, &lag, &score);
    // How clean the sound comes out and how closely the position follows it depend on the
    // decoding and mixing threads getting the processor in time: on a busy machine late buffers
    // break the sound up. So the match and the 30 ms bound below are judged only in this case's
    // `timing` registration (ctest -L timing, alone on the machine, SALSPURA_TIMING set); every
    // run checks that the music comes out at all and that the position runs through it. The
    // sanitizers slow those threads enough for the odd late buffer, which costs the match a few
    // hundredths without moving the position.
    const bool timing = std::getenv("SALSPURA_TIMING") != nullptr;
    float peak = 0.0f;
    for (float v : recorded) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f) << "nothing of the music comes out of the sound server";
#if defined(__SANITIZE_ADDRESS__)
    if (timing) {
        EXPECT_GT(score, 0.5) << "the click track is not in the recording";
    }
#else
    if (timing) {
        EXPECT_GT(score, 0.98) << "the click track is not in the recording";
    }
#endif
    ASSERT_GE(lag, 0);

    double worst = 0.0;
    double sum = 0.0;
    int counted = 0;
    for (const Poll& p : polls) {
        // Only while music plays: the start waits for the first buffers, the end is a clamp.
        if (p.frame <= 0 || p.frame >= total) continue;
        const double heardByRecording = recorder.framesAt(p.ns) - static_cast<double>(lag);
        const double errorMs = (static_cast<double>(p.frame) - heardByRecording) * 1000.0 / 44100.0;
        worst = std::max(worst, std::abs(errorMs));
        sum += errorMs;
        ++counted;
    }
    ASSERT_GT(counted, 100);
    std::printf("recorded %zu frames, music at %lld, score %.4f, mean error %.2f ms, worst %.2f ms over %d polls\n",
                recorded.size(), static_cast<long long>(lag), score, sum / counted, worst, counted);
    // Wall-clock: checked in the timing registration only (see above).
    if (timing) {
        EXPECT_LE(worst, 30.0);
    }
}

TEST_F(PulseTest, ALostServerLeavesTheShowRunningSilently) {
    const std::string clicks = makeClicks(20);
    DeviceAudio audio(false, monotonicMs);
    ASSERT_TRUE(audio.open(clicks));
    audio.play();
    ASSERT_EQ(audioSilenceReason(audio), "");
    int32_t last = 0;
    for (int i = 0; i < 1000 && last < 1000; ++i) {
        sleepMs(5);
        last = audio.positionMs();
    }
    ASSERT_GE(last, 1000) << "the music did not start";
    server.kill();
    for (int i = 0; i < 1000 && audioSilenceReason(audio).empty(); ++i) {
        sleepMs(5);
        const int32_t now = audio.positionMs();
        ASSERT_GE(now, last);
        last = now;
    }
    const std::string reason = audioSilenceReason(audio);
    ASSERT_NE(reason, "") << "the loss was not noticed";
    EXPECT_NE(reason.find("lost"), std::string::npos) << reason;
    // Silent now, the position still follows the clock and never goes back.
    const int32_t before = audio.positionMs();
    EXPECT_GE(before, last);
    sleepMs(200);
    const int32_t after = audio.positionMs();
    EXPECT_GT(after, before);
    EXPECT_LE(after, 6000);
}

TEST_F(PulseTest, ALostDeviceIsReopenedOnceThenTheShowGoesSilent) {
    const std::string clicks = makeClicks(30);
    DeviceAudio audio(false, monotonicMs);
    ASSERT_TRUE(audio.open(clicks));
    audio.play();
    ASSERT_EQ(audioSilenceReason(audio), "");
    int32_t last = 0;
    for (int i = 0; i < 1000 && last < 1000; ++i) {
        sleepMs(5);
        last = audio.positionMs();
    }
    ASSERT_GE(last, 1000) << "the music did not start";

    // The sound server restarts while nobody asks for the position; its sink is running (a
    // fresh null sink stalls its first stream otherwise) before the next question finds the
    // device lost and opens a new one there.
    server.kill();
    std::string why;
    ASSERT_TRUE(server.start(dir, &why)) << why;
    {
        MonitorRecorder recorder;
        ASSERT_TRUE(recorder.start(server, dir + "/parec.log"));
        for (int i = 0; i < 500 && recorder.framesSoFar() < 4410; ++i) sleepMs(10);
        ASSERT_GE(recorder.framesSoFar(), 4410) << "the monitor records nothing";
        const int64_t recordedBefore = recorder.framesSoFar();
        EXPECT_GE(audio.positionMs(), last);
        EXPECT_EQ(audioSilenceReason(audio), "") << "the new server was not used";
        last = audio.positionMs();
        sleepMs(1000);
        EXPECT_GT(audio.positionMs(), last + 500) << "the music does not go on";
        EXPECT_EQ(audioSilenceReason(audio), "");
        recorder.stop();
        const std::vector<float> recorded = recorder.mono();
        float loudest = 0.0f;
        for (size_t i = static_cast<size_t>(recordedBefore); i < recorded.size(); ++i) {
            loudest = std::max(loudest, std::abs(recorded[i]));
        }
        EXPECT_GT(loudest, 0.3f) << "no clicks came out of the new server";
    }

    // Lost a second time: no more tries, the show goes on silently.
    server.kill();
    ASSERT_TRUE(server.start(dir, &why)) << why;
    sleepMs(300);
    last = audio.positionMs();
    EXPECT_NE(audioSilenceReason(audio), "");
    sleepMs(200);
    EXPECT_GT(audio.positionMs(), last);
}

}  // namespace
