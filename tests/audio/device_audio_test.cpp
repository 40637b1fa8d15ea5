#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ClickTrack.h"
#include "audio/AudioFactory.h"
#include "audio/DeviceAudio.h"
#include "audio/Mp3Decoder.h"
#include "audio/SdlOutput.h"
#include "base/MonotonicClock.h"

namespace {

constexpr int kBeats = 10;
constexpr int64_t kFrames = int64_t{kBeats} * ClickTrack::kBeatFrames;

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waits for the decoder thread; a bound instead of a hang if it never finishes.
bool waitDecoded(const DeviceAudio& audio) {
    for (int i = 0; i < 2000 && !audio.decoded(); ++i) sleepMs(5);
    return audio.decoded();
}

int64_t fileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

class DeviceAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = makeTempDir("device");
        clicks = dir + "/clicks.mp3";
        ASSERT_TRUE(encodeMp3(ClickTrack::pcm(kBeats), 44100, 2, clicks));
        Mp3Decoder decoder;
        ASSERT_TRUE(decoder.open(clicks, nullptr));
        std::vector<int16_t> buffer(4096 * 2);
        for (int64_t got = 0; (got = decoder.decode(buffer.data(), 4096)) > 0;) {
            decoded.insert(decoded.end(), buffer.begin(), buffer.begin() + got * 2);
        }
        ASSERT_EQ(static_cast<int64_t>(decoded.size()), kFrames * 2);
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    static std::string dir;
    static std::string clicks;
    static std::vector<int16_t> decoded;
};
std::string DeviceAudioTest::dir;
std::string DeviceAudioTest::clicks;
std::vector<int16_t> DeviceAudioTest::decoded;

TEST_F(DeviceAudioTest, MutedTheSilentPositionFollowsTheClock) {
    uint32_t now = 0xFFFFFE00u;  // the millisecond clock wraps during the show
    DeviceAudio audio(true, [&now] { return now; });
    EXPECT_EQ(audio.positionMs(), 0);
    ASSERT_TRUE(audio.open(clicks));
    ASSERT_TRUE(waitDecoded(audio));
    EXPECT_EQ(audio.lengthBytes(), kFrames * 4);
    audio.play();
    EXPECT_EQ(audioSilenceReason(audio), "sound is muted");
    struct Step {
        uint32_t advance;
        int32_t ms;
        int32_t bytes;
    };
    const Step steps[] = {
        {0, 0, 0},
        {500, 500, 22050 * 4},
        {1, 500, 22094 * 4},
        {1000, 1500, 66194 * 4},
        {1499, 3000, static_cast<int32_t>(kFrames * 4)},
        {60000, 3000, static_cast<int32_t>(kFrames * 4)},
    };
    for (const Step& s : steps) {
        now += s.advance;
        EXPECT_EQ(audio.positionMs(), s.ms);
        EXPECT_EQ(audio.positionBytes(), s.bytes);
    }
}

TEST_F(DeviceAudioTest, MutedTheSpectrumStillFollowsTheMusic) {
    uint32_t now = 0;
    DeviceAudio audio(true, [&now] { return now; });
    ASSERT_TRUE(audio.open(clicks));
    ASSERT_TRUE(waitDecoded(audio));
    audio.play();
    struct Step {
        uint32_t at;
        bool burst;
    };
    const Step steps[] = {{40, true}, {120, false}, {345, true}, {2740, true}, {2800, false}, {9000, false}};
    for (const Step& s : steps) {
        now = s.at;
        float out[kSpectrumSize];
        audio.spectrum(out);
        const int peak = static_cast<int>(std::max_element(out, out + kSpectrumSize) - out);
        if (s.burst) {
            EXPECT_EQ(peak, 23) << s.at;
            EXPECT_GT(out[23], 0.4f) << s.at;
        } else {
            EXPECT_LT(out[23], 0.05f) << s.at;
        }
    }
}

TEST_F(DeviceAudioTest, WithoutADeviceTheShowGoesOnSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    uint32_t now = 100;
    DeviceAudio audio(false, [&now] { return now; });
    ASSERT_TRUE(audio.open(clicks));
    audio.play();
    EXPECT_NE(audioSilenceReason(audio), "");
    ASSERT_TRUE(waitDecoded(audio));
    now = 1100;
    EXPECT_EQ(audio.positionMs(), 1000);
}

TEST_F(DeviceAudioTest, UnplayableFilesDoNotOpenAndLeaveNothingRunning) {
    const std::string empty = dir + "/empty.mp3";
    writeBytes(empty, {});
    DeviceAudio audio(true, monotonicMs);
    EXPECT_FALSE(audio.open(empty));
    EXPECT_FALSE(audio.open(dir + "/missing.mp3"));
    EXPECT_EQ(audio.lengthBytes(), 0);
    EXPECT_EQ(audio.positionMs(), 0);
    float out[kSpectrumSize];
    audio.spectrum(out);
    EXPECT_EQ(*std::max_element(out, out + kSpectrumSize), 0.0f);
    // A good file after a bad one plays; closing and opening again starts from 0.
    ASSERT_TRUE(audio.open(clicks));
    audio.play();
    audio.close();
    EXPECT_EQ(audio.positionMs(), 0);
    EXPECT_EQ(audio.lengthBytes(), 0);
}

TEST_F(DeviceAudioTest, AStartOffsetMovesThePositionAndTheMusic) {
    struct Case {
        int32_t startMs;
        uint32_t later;
        int32_t ms;
    };
    // From beat 5 (1500 ms) the burst of beat 5 plays at once.
    const Case cases[] = {{1500, 0, 1500}, {1500, 40, 1540}, {-20, 40, 40}, {2900, 500, 3000}, {9000, 0, 3000}};
    for (const Case& c : cases) {
        uint32_t now = 50;
        DeviceAudio audio(true, [&now] { return now; });
        ASSERT_TRUE(audio.open(clicks));
        ASSERT_TRUE(waitDecoded(audio));
        setAudioStartMs(audio, c.startMs);
        audio.play();
        now += c.later;
        EXPECT_EQ(audio.positionMs(), c.ms) << c.startMs << " + " << c.later;
        if (c.ms == 1540 || c.ms == 40) {
            float out[kSpectrumSize];
            audio.spectrum(out);
            EXPECT_EQ(std::max_element(out, out + kSpectrumSize) - out, 23);
        }
    }
}

TEST_F(DeviceAudioTest, ATruncatedFileEndsWhereItsDataEnds) {
    const std::vector<uint8_t> mp3 = readBytes(clicks);
    const std::string half = dir + "/half.mp3";
    writeBytes(half, std::vector<uint8_t>(mp3.begin(), mp3.begin() + mp3.size() / 2));
    uint32_t now = 0;
    DeviceAudio audio(true, [&now] { return now; });
    ASSERT_TRUE(audio.open(half));
    audio.play();
    ASSERT_TRUE(waitDecoded(audio));
    const int32_t length = audio.lengthBytes();
    EXPECT_GT(length, kFrames * 4 / 2 - 3 * 1152 * 4);
    EXPECT_LT(length, kFrames * 4 / 2 + 1152 * 4);
    struct Step {
        uint32_t at;
        int32_t ms;
    };
    const int32_t duration = static_cast<int32_t>(int64_t{length / 4} * 1000 / 44100);
    const Step steps[] = {{1000, 1000}, {1400, 1400}, {3000, duration}, {100000, duration}};
    for (const Step& s : steps) {
        now = s.at;
        EXPECT_EQ(audio.positionMs(), s.ms) << s.at;
    }
    EXPECT_EQ(audio.positionBytes(), length);
}

TEST_F(DeviceAudioTest, TheSoundSystemStartsOnceForAllStreams) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    {
        DeviceAudio audio(false, monotonicMs);
        ASSERT_TRUE(audio.open(clicks));
        // Nothing is started for a stream that is only opened.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        audio.play();
        ASSERT_EQ(audioSilenceReason(audio), "");
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        // A finished stream closed and the file started again: the sound system stays up.
        audio.close();
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        ASSERT_TRUE(audio.open(clicks));
        audio.play();
        EXPECT_EQ(audioSilenceReason(audio), "");
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(DeviceAudioTest, MutedPauseHoldsThePositionAndSeeksMoveIt) {
    uint32_t now = 0xFFFFFF00u;
    DeviceAudio audio(true, [&now] { return now; });
    // Before play nothing plays; a seek then only sets where play starts.
    audio.pause();
    ASSERT_TRUE(audio.open(clicks));
    ASSERT_TRUE(waitDecoded(audio));
    audio.seekMs(600);
    audio.play();
    EXPECT_EQ(audio.positionMs(), 600);
    struct Step {
        const char* what;
        uint32_t advance;
        int action;  // 0 none, 1 pause, 2 resume, 3 seek to seekTo
        int32_t seekTo;
        int32_t ms;
    };
    const Step steps[] = {
        {"plays on (the clock wraps)", 400, 0, 0, 1000},
        {"paused", 0, 1, 0, 1000},
        {"paused holds", 5000, 0, 0, 1000},
        {"a second pause changes nothing", 100, 1, 0, 1000},
        {"resumed from the same place", 0, 2, 0, 1000},
        {"plays on", 250, 0, 0, 1250},
        {"seek back", 0, 3, 300, 300},
        {"plays on from there", 100, 0, 0, 400},
        {"seek while paused", 0, 1, 0, 400},
        {"", 0, 3, 2500, 2500},
        {"stays paused at the seek", 700, 0, 0, 2500},
        {"resumes at the seek", 0, 2, 0, 2500},
        {"", 200, 0, 0, 2700},
        {"past the end holds at the end", 0, 3, 9000, 3000},
        {"", 500, 0, 0, 3000},
    };
    for (const Step& step : steps) {
        now += step.advance;
        if (step.action == 1) audio.pause();
        if (step.action == 2) audio.resume();
        if (step.action == 3) audio.seekMs(step.seekTo);
        EXPECT_EQ(audio.positionMs(), step.ms) << step.what;
    }
    // Paused, the spectrum is the one of the paused moment.
    audio.seekMs(1540);
    audio.pause();
    float out[kSpectrumSize];
    audio.spectrum(out);
    EXPECT_EQ(std::max_element(out, out + kSpectrumSize) - out, 23);
}

// On a device: a pause gives the device up and the position stands; resuming and seeking open
// it again at the position asked for.
TEST_F(DeviceAudioTest, OnTheDiskDriverPauseStopsThePositionAndSeekMovesIt) {
    const std::string out = dir + "/disk-pause.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    DeviceAudio audio(false, monotonicMs);
    ASSERT_TRUE(audio.open(clicks));
    ASSERT_TRUE(waitDecoded(audio));
    audio.play();
    ASSERT_EQ(audioSilenceReason(audio), "");
    for (int i = 0; i < 500 && audio.positionMs() < 300; ++i) sleepMs(2);
    audio.pause();
    const int32_t held = audio.positionMs();
    ASSERT_GE(held, 300);
    sleepMs(300);
    EXPECT_EQ(audio.positionMs(), held);
    audio.resume();
    EXPECT_EQ(audioSilenceReason(audio), "");
    for (int i = 0; i < 500 && audio.positionMs() < held + 200; ++i) sleepMs(2);
    const int32_t moved = audio.positionMs();
    EXPECT_GE(moved, held + 200);
    // Back to the start: the position goes back, then on from there.
    audio.seekMs(100);
    EXPECT_EQ(audio.positionMs(), 100);
    for (int i = 0; i < 500 && audio.positionMs() < 300; ++i) sleepMs(2);
    EXPECT_GE(audio.positionMs(), 300);
    EXPECT_LT(audio.positionMs(), moved);
    audio.close();
    unsetenv("SDL_DISKAUDIOFILE");
}

// SDL's disk driver writes what the device would play into a file, in real time.
TEST_F(DeviceAudioTest, OnTheDiskDriverTheOutputIsTheDecodedMusic) {
    const std::string out = dir + "/disk.raw";
    std::remove(out.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    DeviceAudio audio(false, monotonicMs);
    ASSERT_TRUE(audio.open(clicks));
    audio.play();
    ASSERT_EQ(audioSilenceReason(audio), "");
    struct Poll {
        int64_t writtenBefore;
        int64_t heard;
        int64_t writtenAfter;
    };
    std::vector<Poll> polls;
    const int64_t durationMs = kFrames * 1000 / 44100;
    for (int i = 0; i < 20000; ++i) {
        Poll p{};
        p.writtenBefore = fileBytes(out) / 4;
        p.heard = audio.positionBytes() / 4;
        p.writtenAfter = fileBytes(out) / 4;
        polls.push_back(p);
        if (audio.positionMs() >= durationMs) break;
        sleepMs(2);
    }
    audio.close();
    ASSERT_EQ(polls.back().heard, kFrames);

    const std::vector<uint8_t> bytes = readBytes(out);
    std::vector<int16_t> written(bytes.size() / 2);
    std::memcpy(written.data(), bytes.data(), written.size() * 2);
    // Silence may come before the music (the device runs before play starts), in whole buffers.
    int64_t lead = -1;
    for (int64_t o = 0; o * 2 + static_cast<int64_t>(decoded.size()) <= static_cast<int64_t>(written.size());
         o += SdlOutput::kBufferFrames) {
        if (std::equal(decoded.begin(), decoded.end(), written.begin() + o * 2)) {
            lead = o;
            break;
        }
    }
    ASSERT_GE(lead, 0) << "the decoded music is not in the device output";
    for (int64_t i = 0; i < lead * 2; ++i) ASSERT_EQ(written[i], 0);
    for (size_t i = lead * 2 + decoded.size(); i < written.size(); ++i) ASSERT_EQ(written[i], 0);

    // The disk takes each buffer the moment it is made and then waits one buffer's time, so the
    // buffer written last is the one "playing". The position counts one buffer queued ahead of
    // the one being made: it is at most two buffers behind what was written before the
    // question, and (when the writing thread is held up after a callback) at most one buffer
    // ahead of what was written after it.
    const int64_t buffer = SdlOutput::kBufferFrames;
    int64_t previous = 0;
    for (const Poll& p : polls) {
        const int64_t before = std::clamp<int64_t>(p.writtenBefore - lead, 0, kFrames);
        const int64_t after = std::clamp<int64_t>(p.writtenAfter - lead, 0, kFrames);
        ASSERT_LE(p.heard, after + buffer);
        ASSERT_GE(p.heard, before - 2 * buffer);
        ASSERT_GE(p.heard, previous);
        previous = p.heard;
    }
    // Each burst onset: when the position first reports it, the disk has it within a buffer.
    for (int beat = 1; beat < kBeats; ++beat) {
        const int64_t onset = int64_t{beat} * ClickTrack::kBeatFrames;
        auto first = std::find_if(polls.begin(), polls.end(), [&](const Poll& p) { return p.heard >= onset; });
        ASSERT_NE(first, polls.end());
        EXPECT_GE(first->writtenAfter - lead, onset - buffer) << beat;
        EXPECT_LE(first->writtenBefore - lead, first->heard + 2 * buffer) << beat;
    }
}

}  // namespace
