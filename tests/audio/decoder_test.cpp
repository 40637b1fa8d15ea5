/*
 * These tests check Mp3Decoder and VirtualAudio against a ten-beat click track that is encoded
 * once for the whole suite. They cover the exact sample count, alignment with the source, mono and
 * 48 kHz input coming out as 44.1 kHz stereo, decoding from memory in one piece or in parts,
 * samples that match across CPU decoders, broken inputs and paths that are not files. decodeAll
 * drives Mp3Decoder in 4096-frame blocks, while decodeWith runs libmpg123 directly as an
 * independent reference. StderrCapture wraps the broken-file cases to prove that nothing is
 * printed.
 */
#include <gtest/gtest.h>
#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ClickTrack.h"
#include "audio/Mp3Decoder.h"
#include "audio/PcmStore.h"
#include "audio/VirtualAudio.h"

namespace {

// The opened flag is written before anything else, so a failed open returns an empty vector with
// opened false. Each decode call returns frames, and each frame is two interleaved samples, so got
// frames append got * 2 values. A zero or negative return ends the loop.
std::vector<int16_t> decodeAll(const std::string& path, bool* opened) {
    Mp3Decoder decoder;
    std::vector<int16_t> out;
    *opened = decoder.open(path, nullptr);
    if (!*opened) return out;
    std::vector<int16_t> buffer(4096 * 2);
    for (;;) {
        const int64_t got = decoder.decode(buffer.data(), 4096);
        if (got <= 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got * 2);
    }
    return out;
}

// The whole file through libmpg123 itself with the named decoder (null: the library's pick).
std::vector<int16_t> decodeWith(const char* decoderName, const std::string& path) {
    std::vector<int16_t> out;
    int err = MPG123_OK;
    mpg123_handle* handle = mpg123_new(decoderName, &err);
    if (handle == nullptr) return out;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clearing every format and then allowing only 44100 Hz stereo signed 16-bit pins the output
    // format, so the result compares sample for sample with Mp3Decoder.
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        std::vector<int16_t> buffer(4096 * 2);
        for (;;) {
            size_t done = 0;
            const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(buffer.data()),
                                           buffer.size() * 2, &done);
            // done counts bytes, so halving it gives int16 samples. The last partial block is kept
            // before the result is checked, and MPG123_NEW_FORMAT does not end the read.
            out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(done / 2));
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return out;
}

// Chords, noise and bursts: the busy signal on which libmpg123's decoders round apart.
std::vector<int16_t> busyPcm(int seconds) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds) * 44100 * 2);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double pi = std::acos(-1.0);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        double v = 0.3 * std::sin(2 * pi * 220 * t) + 0.2 * std::sin(2 * pi * 277 * t) + 0.1 * noise(random);
        if (std::fmod(t, 0.3) < 0.05) v += 0.3 * std::sin(2 * pi * 1000 * t);
        pcm[2 * i] = static_cast<int16_t>(v * 32767 * 0.7);
        pcm[2 * i + 1] = static_cast<int16_t>(v * 32767 * 0.6);
    }
    return pcm;
}

// Captures what is written to file descriptor 2 while it lives.
class StderrCapture {
public:
    // Flushing first keeps earlier buffered output out of the capture. The original descriptor 2
    // is kept in saved, and only finish puts it back, so each capture needs exactly one finish.
    StderrCapture() {
        std::fflush(stderr);
        file = std::tmpfile();
        saved = dup(2);
        dup2(fileno(file), 2);
    }
    std::string finish() {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::string text;
        std::rewind(file);
        int c = 0;
        while ((c = std::fgetc(file)) != EOF) text.push_back(static_cast<char>(c));
        std::fclose(file);
        return text;
    }

private:
    FILE* file = nullptr;
    int saved = -1;
};

class DecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = makeTempDir("decoder");
        source = ClickTrack::pcm(10);
        clicks = dir + "/clicks.mp3";
        ASSERT_TRUE(encodeMp3(source, 44100, 2, clicks));
    }
    static std::string dir;
    static std::string clicks;
    static std::vector<int16_t> source;
};
std::string DecoderTest::dir;
std::string DecoderTest::clicks;
std::vector<int16_t> DecoderTest::source;

TEST_F(DecoderTest, TheLameTagGivesTheExactSampleCount) {
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.open(clicks, nullptr));
    // The announced count comes from the encoder's tag without decoding: 10 beats of
    // ClickTrack::kBeatFrames frames each.
    EXPECT_EQ(decoder.announcedFrames(), 10 * ClickTrack::kBeatFrames);
    bool opened = false;
    const std::vector<int16_t> pcm = decodeAll(clicks, &opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(pcm.size(), source.size());

    VirtualAudio offline([] { return int64_t{0}; });
    ASSERT_TRUE(offline.open(clicks));
    // The length in bytes is frames times 4, which is two channels of two bytes each.
    EXPECT_EQ(offline.lengthBytes(), 10 * ClickTrack::kBeatFrames * 4);
}

TEST_F(DecoderTest, DecodedSamplesFollowTheSourceWithoutDelay) {
    bool opened = false;
    const std::vector<int16_t> pcm = decodeAll(clicks, &opened);
    ASSERT_EQ(pcm.size(), source.size());
    // Lossy, but in place: the error is small against the burst, and the gaps stay near silence.
    double error = 0.0;
    double energy = 0.0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double d = static_cast<double>(pcm[i]) - source[i];
        error += d * d;
        energy += static_cast<double>(source[i]) * source[i];
    }
    // The squared error must stay under 1% of the source's energy.
    EXPECT_LT(error / energy, 0.01);
    for (int b = 0; b < 10; ++b) {
        // Each check starts 2000 frames after a beat's burst ends and covers 2000 samples, that is
        // 1000 stereo frames, which must all stay under 200 in magnitude.
        const size_t quiet = (static_cast<size_t>(b) * ClickTrack::kBeatFrames + ClickTrack::kBurstFrames + 2000) * 2;
        for (size_t i = quiet; i < quiet + 2000; ++i) ASSERT_LT(std::abs(pcm[i]), 200) << i;
    }
}

TEST_F(DecoderTest, MonoAnd48kHzFilesComeOutAsStereoAt44100) {
    std::vector<int16_t> mono(source.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = source[2 * i];
    const std::string monoPath = dir + "/mono.mp3";
    ASSERT_TRUE(encodeMp3(mono, 44100, 1, monoPath));
    bool opened = false;
    const std::vector<int16_t> fromMono = decodeAll(monoPath, &opened);
    ASSERT_TRUE(opened);
    ASSERT_EQ(fromMono.size(), source.size());
    // A mono source comes out with the same value in the left and right sample of every frame.
    for (size_t i = 0; i < fromMono.size(); i += 2) ASSERT_EQ(fromMono[i], fromMono[i + 1]);

    // Two seconds at 48 kHz become (about) two seconds at 44.1 kHz (a second is the least a
    // soundtrack may hold, and the encoder's padding makes one second announce a little less).
    std::vector<int16_t> fast(48000 * 2 * 2, 0);
    const std::string fastPath = dir + "/48k.mp3";
    ASSERT_TRUE(encodeMp3(fast, 48000, 2, fastPath));
    const std::vector<int16_t> resampled = decodeAll(fastPath, &opened);
    ASSERT_TRUE(opened);
    // The input is 96000 frames at 48 kHz, two seconds, which at 44.1 kHz is 88200 frames. The
    // tolerance of 64 frames absorbs the encoder's padding.
    EXPECT_NEAR(static_cast<double>(resampled.size() / 2), 88200.0, 64.0);
}

TEST_F(DecoderTest, BytesInMemoryWholeOrInPartsDecodeAsTheFileDoes) {
    std::vector<int16_t> mono(source.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = source[2 * i];
    const std::string monoPath = dir + "/memory-mono.mp3";
    ASSERT_TRUE(encodeMp3(mono, 44100, 1, monoPath));
    const std::string fastPath = dir + "/memory-48k.mp3";
    ASSERT_TRUE(encodeMp3(std::vector<int16_t>(48000 * 2 * 2, 0), 48000, 2, fastPath));
    for (const std::string& path : {clicks, monoPath, fastPath}) {
        bool opened = false;
        const std::vector<int16_t> fromFile = decodeAll(path, &opened);
        ASSERT_TRUE(opened) << path;
        const std::vector<uint8_t> bytes = readBytes(path);
        Mp3Decoder decoder;
        std::string why;
        ASSERT_TRUE(decoder.openMemory(bytes.data(), bytes.size(), &why)) << path << ": " << why;
        std::vector<int16_t> fromMemory;
        std::vector<int16_t> buffer(4096 * 2);
        for (int64_t got = 0; (got = decoder.decode(buffer.data(), 4096)) > 0;)
            fromMemory.insert(fromMemory.end(), buffer.begin(), buffer.begin() + got * 2);
        EXPECT_EQ(fromMemory, fromFile) << path;
        // Fed in parts as a download brings them: decoding stops for more and goes on.
        const size_t part = 3000;
        // The first open gets 12000 bytes, or the whole file when it is shorter, so every decoder
        // is made to stop for more data partway through.
        ASSERT_TRUE(decoder.openMemory(bytes.data(), std::min(part * 4, bytes.size()), &why)) << path << ": " << why;
        std::vector<int16_t> fromParts;
        // The inner loop decodes until nothing more comes out. The outer loop then stops if every
        // byte has been given or the decoder wants no more; otherwise it feeds the next 3000 bytes
        // and decodes again.
        for (size_t at = std::min(part * 4, bytes.size());;) {
            for (int64_t got = 0; (got = decoder.decode(buffer.data(), 4096)) > 0;)
                fromParts.insert(fromParts.end(), buffer.begin(), buffer.begin() + got * 2);
            if (at == bytes.size() || !decoder.wantsMore()) break;
            const size_t n = std::min(part, bytes.size() - at);
            ASSERT_TRUE(decoder.feed(bytes.data() + at, n));
            at += n;
        }
        EXPECT_EQ(fromParts, fromFile) << path;
    }
    const std::vector<uint8_t> junk(5000, 0x55);
    Mp3Decoder decoder;
    std::string why;
    // 5000 bytes of one repeated value hold no MPEG audio, and the refusal must come with a
    // reason.
    EXPECT_FALSE(decoder.openMemory(junk.data(), junk.size(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(decoder.openMemory(nullptr, 0, &why));
}

// The samples are those of libmpg123's C decoder whichever decoder the CPU would have the
// library pick, so recordings are the same bytes on every machine.
TEST_F(DecoderTest, TheSamplesDoNotDependOnTheCpu) {
    const std::string busy = dir + "/busy.mp3";
    ASSERT_TRUE(encodeMp3(busyPcm(8), 44100, 2, busy));
    std::vector<std::string> available;
    // mpg123_decoders returns a null-terminated list of the decoder names this library build
    // offers.
    for (const char* const* d = mpg123_decoders(); *d != nullptr; ++d) available.emplace_back(*d);
    ASSERT_NE(std::find(available.begin(), available.end(), Mp3Decoder::kDecoder), available.end())
        << "this libmpg123 has no " << Mp3Decoder::kDecoder << " decoder";
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.open(busy, nullptr));
    // The decoder in use must be the fixed one, whatever the library would pick for this CPU.
    EXPECT_EQ(decoder.decoderInUse(), Mp3Decoder::kDecoder);
    bool opened = false;
    const std::vector<int16_t> ours = decodeAll(busy, &opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ours, decodeWith(Mp3Decoder::kDecoder, busy));
    // What the other decoders give: the test would catch a decoder left to the CPU's choice
    // wherever one of them rounds differently here (the random dither one always does).
    for (const std::string& name : available) {
        const std::vector<int16_t> theirs = decodeWith(name.c_str(), busy);
        ASSERT_EQ(theirs.size(), ours.size()) << name;
        size_t unequal = 0;
        for (size_t i = 0; i < ours.size(); ++i) unequal += ours[i] != theirs[i];
        // The count of differing samples is written to the test report for each decoder, but only
        // the fixed decoder is required to match exactly.
        RecordProperty("unequal_samples_" + name, static_cast<int>(unequal));
        if (name == Mp3Decoder::kDecoder) {
            EXPECT_EQ(unequal, 0u);
        }
    }
}

TEST_F(DecoderTest, BrokenFilesFailOrEndWhereTheDataEnds) {
    const std::vector<uint8_t> mp3 = readBytes(clicks);
    ASSERT_GT(mp3.size(), 10000u);
    std::mt19937 random(1234);
    std::vector<uint8_t> noise(40000);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> id3(10 + 2000, 0);
    // The ID3v2 size field is syncsafe: 0x0F * 128 + 0x50 is 1920 + 80, which is 2000 bytes of tag
    // body following the 10-byte header.
    const uint8_t header[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x0F, 0x50};  // 2000 bytes of tag
    std::copy(header, header + 10, id3.begin());
    std::vector<uint8_t> prefixed(noise.begin(), noise.begin() + 3000);
    prefixed.insert(prefixed.end(), mp3.begin(), mp3.end());
    std::vector<uint8_t> tagged = id3;
    tagged.insert(tagged.end(), mp3.begin(), mp3.end());
    const std::vector<uint8_t> half(mp3.begin(), mp3.begin() + mp3.size() / 2);
    const std::vector<uint8_t> firstFrame(mp3.begin(), mp3.begin() + 626);
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    std::vector<uint8_t> text;
    for (char c : std::string("This is not music at all.\n")) text.push_back(static_cast<uint8_t>(c));

    const int64_t full = 10 * ClickTrack::kBeatFrames;
    // Fail and Play say whether VirtualAudio must open the file. Either allows both, and the frame
    // bounds are checked only when it did open.
    enum class Expect { Fail, Play, Either };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Expect expect;
        int64_t minFrames;
        int64_t maxFrames;
    };
    const Case cases[] = {
        {"empty", {}, Expect::Fail, 0, 0},
        {"tag-only", id3, Expect::Fail, 0, 0},
        {"text", text, Expect::Fail, 0, 0},
        {"png", png, Expect::Fail, 0, 0},
        {"noise", noise, Expect::Either, 0, full},
        {"tag-only-first-frame", firstFrame, Expect::Either, 0, 1152},
        {"junk-prefixed", prefixed, Expect::Play, full - 2 * 1152, full},
        {"id3-tagged", tagged, Expect::Play, full, full},
        {"truncated", half, Expect::Play, full / 2 - 3 * 1152, full / 2 + 1152},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name + ".mp3";
        writeBytes(path, c.bytes);
        StderrCapture capture;
        bool opened = false;
        const std::vector<int16_t> pcm = decodeAll(path, &opened);
        VirtualAudio offline([] { return int64_t{0}; });
        const bool offlineOpened = offline.open(path);
        const std::string printed = capture.finish();
        // Nothing may reach descriptor 2 while the broken file is decoded and opened.
        EXPECT_EQ(printed, "") << c.name;
        const int64_t frames = static_cast<int64_t>(pcm.size() / 2);
        if (c.expect == Expect::Fail) {
            EXPECT_FALSE(offlineOpened) << c.name;
        }
        if (c.expect == Expect::Play) {
            EXPECT_TRUE(offlineOpened) << c.name;
        }
        if (offlineOpened) {
            EXPECT_GE(frames, c.minFrames) << c.name;
            EXPECT_LE(frames, c.maxFrames) << c.name;
            // For every opened input, VirtualAudio's length must agree with what decodeAll
            // actually produced, four bytes per frame.
            EXPECT_EQ(offline.lengthBytes(), frames * 4) << c.name;
        }
    }
}

TEST_F(DecoderTest, MissingFilesAndDirectoriesDoNotOpen) {
    // The three paths are a missing file, a directory and a character device.
    const std::string paths[] = {dir + "/missing.mp3", dir, "/dev/zero"};
    for (const std::string& path : paths) {
        Mp3Decoder decoder;
        std::string why;
        EXPECT_FALSE(decoder.open(path, &why)) << path;
        EXPECT_FALSE(why.empty());
        int16_t out[8];
        // After a failed open, decode yields no frames rather than reading anything.
        EXPECT_EQ(decoder.decode(out, 4), 0);
    }
}

}  // namespace
