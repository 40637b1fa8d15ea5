/*
 * Tests MusicPlayer twice: first over a ScriptedAudio fake that counts opens, plays and closes,
 * records each volume set and returns scripted length, position, time and spectrum values, then
 * over a real offline stream from makeVirtualAudio whose clock is a test-owned millisecond value.
 * The tests expect play to return 0 for a missing or unplayable file, 1 when it opens a stream and
 * 2 when it leaves a playing stream alone. Each opened stream is expected to get volume 0 before
 * play and the asked volume after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ClickTrack.h"
#include "audio/AudioFactory.h"
#include "audio/MusicPlayer.h"
#include "tests/support/ScriptedAudio.h"

namespace {

const char* const kExisting = SALSPURA_SOURCE_DIR "/CMakeLists.txt";
const char* const kMissing = SALSPURA_SOURCE_DIR "/no-such-music.mp3";

class MusicPlayerTest : public ::testing::Test {
protected:
    ScriptedAudio& audio() { return scripted; }

    ScriptedAudio scripted;
    // Held in an optional so tests can destroy the player with reset and check that it closes its
    // stream, then build a fresh one with emplace.
    std::optional<MusicPlayer> player{std::in_place, scripted};
};

TEST_F(MusicPlayerTest, AMissingFileReturns0AndTouchesNothing) {
    EXPECT_EQ(player->play(kMissing, 255), 0);
    EXPECT_FALSE(player->libraryReady);
    EXPECT_FALSE(player->currentStream);
    EXPECT_EQ(audio().opens, 0);
    EXPECT_TRUE(audio().volumes.empty());
    // The first file that is there sets the audio side up.
    EXPECT_EQ(player->play(kExisting, 255), 1);
    EXPECT_TRUE(player->libraryReady);
}

TEST_F(MusicPlayerTest, StartingAStreamSilencesFirstThenSetsTheVolume) {
    EXPECT_EQ(player->play(kExisting, 200), 1);
    EXPECT_TRUE(player->currentStream);
    EXPECT_EQ(audio().openedPath, kExisting);
    EXPECT_EQ(audio().opens, 1);
    EXPECT_EQ(audio().plays, 1);
    EXPECT_EQ(audio().volumes, (std::vector<int>{0, 200}));
}

TEST_F(MusicPlayerTest, AFileTheServiceCannotPlayReturns0AtVolume0) {
    audio().openResult = false;
    EXPECT_EQ(player->play(kExisting, 255), 0);
    EXPECT_FALSE(player->currentStream);
    EXPECT_TRUE(player->libraryReady);
    EXPECT_EQ(audio().plays, 0);
    EXPECT_EQ(audio().volumes, (std::vector<int>{0}));
}

TEST_F(MusicPlayerTest, ASecondPlayDependsOnWhereTheStreamIs) {
    struct Case {
        int32_t length;
        int32_t position;
        int result;
    };
    // A stream counts as finished when its position is within the last 256 bytes: 100000 - 256 =
    // 99744 is the first finished position, so 99743 still plays.
    const Case cases[] = {
        {100000, 1000, 2},    // playing: left alone
        {100000, 99743, 2},   // 257 bytes from the end: still playing
        {100000, 99744, 1},   // within the last 256 bytes: finished, starts again
        {100000, 100000, 1},  // at the end
        {100000, 0, 1},       // position 0 means not playing
        {100, 50, 1},         // shorter than 256 bytes: always near its end
        {100000, -5, 2},      // signed comparison
    };
    for (const Case& c : cases) {
        // A player as at program start on a fresh service; the old one closes its stream first.
        player.reset();
        // Runs after the old player has closed its stream, so every counter and recorded volume
        // starts empty for the new player.
        audio() = ScriptedAudio();
        player.emplace(scripted);
        ASSERT_EQ(player->play(kExisting, 255), 1);
        audio().length = c.length;
        audio().position = c.position;
        EXPECT_EQ(player->play(kExisting, 128), c.result) << c.length << " " << c.position;
        EXPECT_TRUE(player->currentStream);
        // A playing stream is untouched, so only the first open's volumes appear; a finished one
        // is closed, reopened and goes through 0 and then 128 again.
        if (c.result == 2) {
            EXPECT_EQ(audio().closes, 0);
            EXPECT_EQ(audio().opens, 1);
            EXPECT_EQ(audio().volumes, (std::vector<int>{0, 255}));
        } else {
            EXPECT_EQ(audio().closes, 1);
            EXPECT_EQ(audio().opens, 2);
            EXPECT_EQ(audio().plays, 2);
            EXPECT_EQ(audio().volumes, (std::vector<int>{0, 255, 0, 128}));
        }
    }
}

// The finished stream must be closed before the missing file is found, or currentStream would
// still hold it.
TEST_F(MusicPlayerTest, AFinishedStreamIsClosedEvenWhenTheNextFileIsMissing) {
    ASSERT_EQ(player->play(kExisting, 255), 1);
    audio().length = 1000;
    audio().position = 1000;
    EXPECT_EQ(player->play(kMissing, 255), 0);
    EXPECT_FALSE(player->currentStream);
    EXPECT_EQ(audio().closes, 1);
    EXPECT_TRUE(player->libraryReady);
}

TEST_F(MusicPlayerTest, APlayerClosesItsOpenStreamWhenItGoes) {
    player.reset();
    EXPECT_EQ(audio().closes, 0) << "nothing open, nothing closed";
    player.emplace(scripted);
    ASSERT_EQ(player->play(kExisting, 255), 1);
    player.reset();
    EXPECT_EQ(audio().closes, 1);
    EXPECT_FALSE(audio().isOpen);
}

TEST_F(MusicPlayerTest, MusicTimeAsksTheStreamEveryTime) {
    EXPECT_EQ(player->musicTime(), 0);
    EXPECT_EQ(audio().timeReads, 0);
    ASSERT_EQ(player->play(kExisting, 255), 1);
    audio().times = {10, 25, 25, 40};
    EXPECT_EQ(player->musicTime(), 10);
    EXPECT_EQ(player->musicTime(), 25);
    EXPECT_EQ(player->musicTime(), 25);
    EXPECT_EQ(player->musicTime(), 40);
    EXPECT_EQ(audio().timeReads, 4);
}

TEST_F(MusicPlayerTest, TheSpectrumReadsZerosUntilTheAnalyserIsOn) {
    ASSERT_EQ(player->play(kExisting, 255), 1);
    for (int i = 0; i < kSpectrumSize; ++i) audio().values[i] = 0.25f;
    struct Case {
        int on;
        float value;
        // Whether the service is asked at all: with the analyser off it is not.
        int reads;
    };
    // -1 skips enableSpectrum, so the first case checks the analyser starts off; 7 checks that any
    // nonzero value turns it on.
    const Case cases[] = {{-1, 0.0f, 0}, {1, 0.25f, 1}, {0, 0.0f, 0}, {7, 0.25f, 1}};
    for (const Case& c : cases) {
        if (c.on >= 0) player->enableSpectrum(c.on);
        float out[kSpectrumSize];
        // Prefilled with -1 so a zero in the output proves the player wrote it rather than leaving
        // the array as it was.
        for (float& v : out) v = -1.0f;
        audio().spectrumReads = 0;
        player->spectrum(out);
        EXPECT_EQ(audio().spectrumReads, c.reads) << c.on;
        for (int i = 0; i < kSpectrumSize; ++i) ASSERT_EQ(out[i], c.value) << c.on << " " << i;
    }
}

// The same rules over the real offline stream: real decoding, real byte counts.
class MusicPlayerOnRealMusic : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("player");
        path = dir + "/clicks.mp3";
        ASSERT_TRUE(encodeMp3(ClickTrack::pcm(4), 44100, 2, path));
        // The lambda reads ms through this, so setting ms in a test moves the stream's clock
        // without calling the service.
        real = makeVirtualAudio([this] { return ms; });
        player.emplace(*real);
    }
    void TearDown() override { player.reset(); }
    std::string dir;
    std::string path;
    int64_t ms = 0;
    std::unique_ptr<AudioService> real;
    std::optional<MusicPlayer> player;
};

TEST_F(MusicPlayerOnRealMusic, PlaysRestartsNearTheEndAndRefusesJunk) {
    // Four beats of stereo 16-bit audio, 4 bytes per frame; the case at 5000 ms shows this lasts
    // 1200 ms, or 52920 frames at 44100 Hz.
    const int32_t length = 4 * ClickTrack::kBeatFrames * 4;
    struct Case {
        int64_t ms;
        int result;
        int32_t time;
    };
    const Case cases[] = {
        {0, 1, 0},        // position 0: a second play starts again
        {600, 2, 600},    // playing
        {1197, 2, 1197},  // 1197 ms is 52,787 frames, more than 64 frames from the end
        {1199, 1, 1199},  // the last 256 bytes: finished
        {5000, 1, 1200},  // past the end it stays at the duration
    };
    for (const Case& c : cases) {
        // Replacing the player destroys the previous one first, which closes its stream on the
        // shared service.
        player.emplace(*real);
        ASSERT_EQ(player->play(path.c_str(), 255), 1);
        EXPECT_EQ(real->lengthBytes(), length);
        ms = c.ms;
        EXPECT_EQ(player->musicTime(), c.time) << c.ms;
        EXPECT_EQ(player->play(path.c_str(), 255), c.result) << c.ms;
        EXPECT_TRUE(player->currentStream);
    }
    const std::string junk = dir + "/junk.mp3";
    // 5000 identical bytes decode to nothing, so play refuses the file, drops the current stream
    // and musicTime falls back to 0.
    writeBytes(junk, std::vector<uint8_t>(5000, 'x'));
    ms = 1199;
    EXPECT_EQ(player->play(junk.c_str(), 255), 0);
    EXPECT_FALSE(player->currentStream);
    EXPECT_EQ(player->musicTime(), 0);
}

}  // namespace
