// Decoding ahead on a worker thread: the samples are a whole decode's, bit for bit; readers of
// music not decoded yet wait for it instead of guessing; a file that is not a plain file, or
// is too big, is refused before anything waits on it; a short file holds at its end, live and
// offline alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ClickTrack.h"
#include "audio/DecodeAhead.h"
#include "audio/DeviceAudio.h"
#include "audio/Mp3Decoder.h"
#include "audio/PcmStore.h"
#include "audio/SpectrumAnalyser.h"
#include "audio/VirtualAudio.h"

namespace {

std::vector<int16_t> decodeWhole(const std::string& path) {
    Mp3Decoder decoder;
    std::vector<int16_t> out;
    if (!decoder.open(path, nullptr)) return out;
    std::vector<int16_t> buffer(4096 * 2);
    for (int64_t got = 0; (got = decoder.decode(buffer.data(), 4096)) > 0;) {
        out.insert(out.end(), buffer.begin(), buffer.begin() + got * 2);
    }
    return out;
}

// The library's own file reading, with the decoder's settings and its fixed C decoder: what the
// show decoded before it read files through a buffer of its own.
std::vector<int16_t> decodeByLibrary(const std::string& path) {
    std::vector<int16_t> out;
    mpg123_init();
    for (const bool forceRate : {false, true}) {
        mpg123_handle* h = mpg123_new(Mp3Decoder::kDecoder, nullptr);
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        mpg123_param(h, MPG123_RESYNC_LIMIT, -1, 0.0);
        if (forceRate) mpg123_param(h, MPG123_FORCE_RATE, 44100, 0.0);
        if (mpg123_open_fixed(h, path.c_str(), MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
            mpg123_delete(h);
            return out;
        }
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(h, &rate, &channels, &encoding);
        if (rate != 44100) {
            mpg123_delete(h);
            continue;
        }
        std::vector<int16_t> buffer(4096 * 2);
        for (;;) {
            size_t done = 0;
            const int result =
                mpg123_read(h, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size() * 2, &done);
            out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(done / 2));
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        }
        mpg123_delete(h);
        break;
    }
    return out;
}

std::vector<int16_t> storeContents(const PcmStore& pcm) {
    std::vector<int16_t> out(static_cast<size_t>(pcm.frames()) * 2);
    pcm.read(0, pcm.frames(), out.data());
    return out;
}

// Runs open on a thread of its own. When that has not come back after a generous bound, an
// open stuck on the FIFO is given a writer (which lets it return), and false says it hung:
// the test fails instead of hanging.
bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& open) {
    auto done = std::async(std::launch::async, open);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    done.wait();
    return false;
}

class DecodeAheadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = makeTempDir("ahead");
        // Long enough that the worker is still decoding when the first questions come.
        clicks = dir + "/clicks.mp3";
        ASSERT_TRUE(encodeMp3(ClickTrack::pcm(kBeats), 44100, 2, clicks));
        whole = decodeWhole(clicks);
        ASSERT_EQ(static_cast<int64_t>(whole.size()), int64_t{kBeats} * ClickTrack::kBeatFrames * 2);
    }

    static constexpr int kBeats = 100;
    static std::string dir;
    static std::string clicks;
    static std::vector<int16_t> whole;
};
std::string DecodeAheadTest::dir;
std::string DecodeAheadTest::clicks;
std::vector<int16_t> DecodeAheadTest::whole;

TEST_F(DecodeAheadTest, ReadingThroughOurBufferDecodesLikeTheLibraryReadingTheFile) {
    const std::vector<int16_t> source = ClickTrack::pcm(20);
    const std::vector<int16_t> mono = [&] {
        std::vector<int16_t> m(source.size() / 2);
        for (size_t i = 0; i < m.size(); ++i) m[i] = source[2 * i];
        return m;
    }();
    const std::string tagged = dir + "/tagged.mp3";
    const std::string untagged = dir + "/untagged.mp3";
    const std::string slow = dir + "/32k-mono.mp3";
    ASSERT_TRUE(encodeMp3(source, 44100, 2, tagged));
    ASSERT_TRUE(encodeMp3(source, 44100, 2, untagged, false));
    ASSERT_TRUE(encodeMp3(mono, 32000, 1, slow));
    const std::vector<uint8_t> mp3 = readBytes(tagged);
    std::mt19937 random(99);
    std::vector<uint8_t> junk(70000);
    for (uint8_t& b : junk) b = static_cast<uint8_t>(random());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"tagged", mp3},
        {"untagged", readBytes(untagged)},
        {"resampled", readBytes(slow)},
        {"truncated", std::vector<uint8_t>(mp3.begin(), mp3.begin() + static_cast<long>(mp3.size() / 2))},
        {"junk-first",
         [&] {
             std::vector<uint8_t> b = junk;
             b.insert(b.end(), mp3.begin(), mp3.end());
             return b;
         }()},
        {"zeros-first",
         [&] {
             std::vector<uint8_t> b(100000, 0);
             b.insert(b.end(), mp3.begin(), mp3.end());
             return b;
         }()},
        {"trailing-junk",
         [&] {
             std::vector<uint8_t> b = mp3;
             b.insert(b.end(), junk.begin(), junk.begin() + 5000);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/ref-" + c.name + ".mp3";
        writeBytes(path, c.bytes);
        const std::vector<int16_t> reference = decodeByLibrary(path);
        ASSERT_FALSE(reference.empty());
        EXPECT_TRUE(decodeWhole(path) == reference);
        DecodeAhead ahead;
        ASSERT_TRUE(ahead.start(path, nullptr));
        ahead.store()->waitFinished();
        EXPECT_TRUE(storeContents(*ahead.store()) == reference);
    }
}

TEST_F(DecodeAheadTest, ReadersWhileTheWorkerDecodesSeeTheWholeDecode) {
    DecodeAhead ahead;
    std::string why;
    ASSERT_TRUE(ahead.start(clicks, &why)) << why;
    const PcmStore& pcm = *ahead.store();
    // Another thread reads behind the worker as it goes, as the sound device does.
    std::vector<int16_t> seen;
    std::thread reader([&] {
        std::vector<int16_t> block(1000 * 2);
        int64_t at = 0;
        for (;;) {
            const int64_t available = pcm.waitFor(at + 1000);
            const int64_t n = std::min<int64_t>(1000, available - at);
            if (n <= 0) break;
            pcm.read(at, n, block.data());
            seen.insert(seen.end(), block.begin(), block.begin() + n * 2);
            at += n;
        }
    });
    reader.join();
    EXPECT_TRUE(pcm.finished());
    EXPECT_TRUE(seen == whole);
    EXPECT_TRUE(storeContents(pcm) == whole);
}

TEST_F(DecodeAheadTest, StoppingMidwayJoinsTheWorker) {
    for (int i = 0; i < 20; ++i) {
        DecodeAhead ahead;
        ASSERT_TRUE(ahead.start(clicks, nullptr));
        // Odd rounds leave the worker running for the destructor to end.
        if (i % 2 == 0) {
            ahead.stop();
            EXPECT_EQ(ahead.store(), nullptr);
        }
    }
    // Started again on the same object: a fresh, whole decode.
    DecodeAhead ahead;
    ASSERT_TRUE(ahead.start(clicks, nullptr));
    ASSERT_TRUE(ahead.start(clicks, nullptr));
    ahead.store()->waitFinished();
    EXPECT_TRUE(storeContents(*ahead.store()) == whole);
}

// The recorder asks for times the worker may not have reached; every answer is the one the
// whole decode gives, whatever the worker's progress.
TEST_F(DecodeAheadTest, OfflineAnswersAreThoseOfTheWholeDecode) {
    PcmStore reference;
    reference.append(whole.data(), static_cast<int64_t>(whole.size() / 2));
    reference.finish();
    const int64_t frames = reference.frames();
    const int64_t durationMs = frames * 1000 / 44100;
    SpectrumAnalyser analyser;
    const int64_t asked[] = {durationMs + 5000, durationMs, durationMs - 1, 30000, 0, -40, 45123};
    for (int run = 0; run < 3; ++run) {
        for (const int64_t ms : asked) {
            SCOPED_TRACE(ms);
            int64_t now = ms;
            VirtualAudio offline([&now] { return now; });
            ASSERT_TRUE(offline.open(clicks));
            offline.play();
            const int64_t heard = std::clamp<int64_t>(ms, 0, durationMs);
            float got[kSpectrumSize];
            float want[kSpectrumSize];
            // The spectrum first: it may be asked before anything else.
            offline.spectrum(got);
            analyser.compute(reference, heard * 44100 / 1000, want);
            EXPECT_TRUE(std::equal(got, got + kSpectrumSize, want));
            EXPECT_EQ(offline.positionMs(), heard);
            EXPECT_EQ(offline.positionBytes(), std::min(heard * 44100 / 1000, frames) * 4);
            EXPECT_EQ(offline.lengthBytes(), frames * 4);
            EXPECT_TRUE(offline.lengthKnown());
        }
    }
}

TEST_F(DecodeAheadTest, TheStoreWakesWaitersOnEveryAppendAndAtTheEnd) {
    PcmStore pcm;
    const std::vector<int16_t> block(100 * 2, 7);
    std::thread writer([&] {
        for (int i = 0; i < 50; ++i) {
            pcm.append(block.data(), 100);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        pcm.finish();
    });
    EXPECT_GE(pcm.waitFor(1234), 1234);
    EXPECT_EQ(pcm.waitFor(999999), 5000);
    EXPECT_EQ(pcm.waitFinished(), 5000);
    writer.join();
}

TEST_F(DecodeAheadTest, FilesThatAreNotPlainFilesAreRefusedAtOnce) {
    const std::string fifo = dir + "/dodozidi5.mp3";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {{fifo, "is a FIFO"}, {"/dev/zero", "is a character device"}, {dir, "is a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        bool decoderOpened = true;
        bool liveOpened = true;
        bool offlineOpened = true;
        std::string liveReason;
        std::string offlineReason;
        ASSERT_TRUE(returnsWithoutAWriter(fifo, [&] {
            Mp3Decoder decoder;
            decoderOpened = decoder.open(c.path, &why);
            DeviceAudio live(true, [] { return 0u; });
            liveOpened = live.open(c.path);
            liveReason = live.failureReason();
            VirtualAudio offline([] { return int64_t{0}; });
            offlineOpened = offline.open(c.path);
            offlineReason = offline.failureReason();
        })) << "an open waited for a writer";
        EXPECT_FALSE(decoderOpened);
        EXPECT_FALSE(liveOpened);
        EXPECT_FALSE(offlineOpened);
        EXPECT_EQ(why.rfind(c.kind, 0), 0u) << why;
        // The service's reason names the file, then the decoder's reason.
        EXPECT_EQ(liveReason, c.path + ": " + why);
        EXPECT_EQ(offlineReason, c.path + ": " + why);
    }
}

TEST_F(DecodeAheadTest, AFileOver64MegabytesIsRefusedOnItsSize) {
    const std::string big = dir + "/big.mp3";
    {
        // Sparse: no disk space, and reading it would take the decoder minutes of junk search.
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, Mp3Decoder::kMaxFileBytes + 1), 0);
        ::close(fd);
    }
    Mp3Decoder decoder;
    std::string why;
    EXPECT_FALSE(decoder.open(big, &why));
    EXPECT_EQ(why, "is 65 MiB, more than the 64 MiB a music file may have");
    DeviceAudio live(true, [] { return 0u; });
    EXPECT_FALSE(live.open(big));
    EXPECT_EQ(live.failureReason(), big + ": " + why);

    // A good file after a refused one opens, and its reason is gone.
    ASSERT_TRUE(live.open(clicks));
    EXPECT_EQ(live.failureReason(), "");
    // Just under the limit the size is fine; all zeros, the file holds no music.
    const std::string limit = dir + "/limit.mp3";
    std::remove(big.c_str());
    {
        const int fd = ::open(limit.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, Mp3Decoder::kMaxFileBytes), 0);
        ::close(fd);
    }
    EXPECT_FALSE(decoder.open(limit, &why));
    EXPECT_EQ(why, "holds no MPEG audio");
}

// A file that ends before the show does: the live position (silent, on the monotonic clock) and
// the recorded one (the virtual clock) agree at every time and both hold at the music's end.
TEST_F(DecodeAheadTest, AShortFileHoldsAtItsEndLiveAndRecorded) {
    const std::vector<uint8_t> mp3 = readBytes(clicks);
    const std::string shortFile = dir + "/short.mp3";
    writeBytes(shortFile, std::vector<uint8_t>(mp3.begin(), mp3.begin() + static_cast<long>(mp3.size() / 2)));
    const int64_t frames = static_cast<int64_t>(decodeWhole(shortFile).size() / 2);
    ASSERT_GT(frames, 0);
    const int32_t endMs = static_cast<int32_t>(frames * 1000 / 44100);
    ASSERT_LT(endMs, kBeats * 300 / 2 + 100);

    uint32_t now = 1000;
    DeviceAudio live(true, [&now] { return now; });
    int64_t virtualNow = 0;
    VirtualAudio recorded([&virtualNow] { return virtualNow; });
    ASSERT_TRUE(live.open(shortFile));
    ASSERT_TRUE(recorded.open(shortFile));
    live.play();
    recorded.play();
    // The live position can only trail the decoder; once it has all, both go the same way.
    EXPECT_EQ(live.lengthBytes(), frames * 4);
    EXPECT_EQ(recorded.lengthBytes(), frames * 4);
    const int64_t times[] = {0, 20, 1000, endMs - 20, endMs - 1, endMs, endMs + 1, endMs + 20, 167090, 200000};
    for (const int64_t t : times) {
        SCOPED_TRACE(t);
        now = 1000 + static_cast<uint32_t>(t);
        virtualNow = t;
        // Live counts whole frames, so its ms can trail by one; at the end both read endMs.
        const int64_t liveFrame = std::min(t * 44100 / 1000, frames);
        EXPECT_EQ(live.positionMs(), liveFrame * 1000 / 44100);
        EXPECT_EQ(recorded.positionMs(), std::min<int64_t>(t, endMs));
        EXPECT_EQ(live.positionBytes(), liveFrame * 4);
        if (t > endMs) {
            EXPECT_EQ(live.positionMs(), endMs);
        }
    }
    EXPECT_EQ(live.positionBytes(), frames * 4);
}

}  // namespace
