#include "audio/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/stat.h>

namespace {

constexpr long kRate = 44100;

bool libraryStarted() {
    // mpg123_init is a no-op on current versions but still required by older ones.
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

}  // namespace

Mp3Decoder::Mp3Decoder() = default;

Mp3Decoder::~Mp3Decoder() { close(); }

bool Mp3Decoder::openAt44100(const std::string& path, bool forceRate) {
    int err = MPG123_OK;
    handle = mpg123_new(nullptr, &err);
    if (handle == nullptr) return false;
    // The terminal belongs to the show: the decoder must never print.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Junk before the first frame (a broken tag, a wrapper) is skipped however long it is.
    mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0.0);
    if (forceRate) mpg123_param(handle, MPG123_FORCE_RATE, kRate, 0.0);
    if (mpg123_open_fixed(handle, path.c_str(), MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        mpg123_delete(handle);
        handle = nullptr;
        return false;
    }
    return true;
}

bool Mp3Decoder::open(const std::string& path, std::string* why) {
    close();
    struct stat info {};
    // A pipe or device could be endless; only plain files are played.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        if (why) *why = "not a readable file";
        return false;
    }
    if (!libraryStarted()) {
        if (why) *why = "the MP3 decoder did not start";
        return false;
    }
    if (!openAt44100(path, false)) {
        if (why) *why = "no MPEG audio found";
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(handle, &rate, &channels, &encoding);
    if (rate != kRate) {
        // Other rates are converted by the decoder rather than refused.
        mpg123_delete(handle);
        handle = nullptr;
        if (!openAt44100(path, true)) {
            if (why) *why = "no MPEG audio found";
            return false;
        }
        mpg123_getformat(handle, &rate, &channels, &encoding);
    }
    if (rate != kRate || channels != MPG123_STEREO || encoding != MPG123_ENC_SIGNED_16) {
        if (why) *why = "the decoder cannot give 44100 Hz 16-bit stereo";
        close();
        return false;
    }
    const off_t length = mpg123_length(handle);
    announced = length > 0 ? static_cast<int64_t>(length) : -1;
    ended = false;
    return true;
}

bool Mp3Decoder::openMemory(const unsigned char* data, size_t size, std::string* why) {
    close();
    if (!libraryStarted()) {
        if (why) *why = "the MP3 decoder did not start";
        return false;
    }
    // As open(): native rate first, then the decoder's own resampling to 44,100 Hz.
    for (const bool forceRate : {false, true}) {
        int err = MPG123_OK;
        handle = mpg123_new(nullptr, &err);
        if (handle == nullptr) break;
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0.0);
        if (forceRate) mpg123_param(handle, MPG123_FORCE_RATE, kRate, 0.0);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        mpg123_format_none(handle);
        for (size_t i = 0; i < count; ++i) mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_open_feed(handle) == MPG123_OK && mpg123_feed(handle, data, size) == MPG123_OK &&
            mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate == kRate &&
            channels == MPG123_STEREO && encoding == MPG123_ENC_SIGNED_16) {
            ended = false;
            return true;
        }
        close();
        if (rate == 0) break;
    }
    if (why) *why = "no MPEG audio found";
    return false;
}

int64_t Mp3Decoder::decode(int16_t* out, int64_t maxFrames) {
    if (handle == nullptr || ended || maxFrames <= 0) return 0;
    const size_t wanted = static_cast<size_t>(maxFrames) * 4;
    size_t got = 0;
    while (got == 0) {
        size_t done = 0;
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(out), wanted, &done);
        got = done;
        if (result == MPG123_OK) continue;
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (rate == kRate && channels == MPG123_STEREO && encoding == MPG123_ENC_SIGNED_16) continue;
        }
        // The end of the data, or data that no longer decodes: the stream ends here.
        ended = true;
        break;
    }
    return static_cast<int64_t>(got / 4);
}

void Mp3Decoder::close() {
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
        handle = nullptr;
    }
    announced = -1;
    ended = true;
}
