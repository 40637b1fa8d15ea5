#include "audio/Mp3Decoder.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/FileKind.h"

namespace {

constexpr long kRate = 44100;

bool libraryStarted() {
    // mpg123_init is a no-op on current versions but still required by older ones.
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

// libmpg123's decoder in plain C, the same on every CPU: left to itself the library picks
// assembly by CPU (AVX, SSE...), whose samples differ by a step here and there, and with them
// the spectrum the recorder writes. Null (the library's own pick) where it is not built in.
const char* fixedDecoder() {
    static const char* const name = [] {
        for (const char* const* d = mpg123_decoders(); d != nullptr && *d != nullptr; ++d)
            if (std::strcmp(*d, Mp3Decoder::kDecoder) == 0) return Mp3Decoder::kDecoder;
        return static_cast<const char*>(nullptr);
    }();
    return name;
}

// Binary megabytes, named as such: the limit is a power of two.
std::string megabytes(int64_t bytes) {
    return std::to_string((bytes + (int64_t{1} << 20) - 1) >> 20) + " MiB";
}

// Other audio and picture formats, told by their first bytes. The decoder skips junk before
// the first MPEG frame however long it is, so left to itself it finds a stray frame header
// somewhere in a WAV's samples and plays a fraction of a second of noise.
std::string otherFormat(const unsigned char* head, size_t size) {
    auto starts = [&](const char* magic, size_t at = 0) {
        const size_t n = std::strlen(magic);
        return size >= at + n && std::memcmp(head + at, magic, n) == 0;
    };
    if (starts("RIFF") && starts("WAVE", 8)) return "a WAV file";
    if (starts("RIFF")) return "a RIFF file";
    if (starts("FORM") && (starts("AIFF", 8) || starts("AIFC", 8))) return "an AIFF file";
    if (starts("fLaC")) return "a FLAC file";
    if (starts("OggS")) return "an Ogg file";
    if (starts("ftyp", 4)) return "an MP4 file";
    if (starts("\x89PNG")) return "a PNG picture";
    return "";
}

// Less than this is no music for a three-minute show: a file that decodes to a fraction of a
// second is a broken or mislabelled file, not a soundtrack.
constexpr int64_t kMinFrames = kRate;

}  // namespace

// The file as mpg123 reads it: its own buffer, so the decoder's byte-at-a-time search for a
// frame header reads memory instead of calling read(2) per byte.
class Mp3Decoder::Reader {
public:
    explicit Reader(int fd_) : fd(fd_), buffer(kBufferBytes) {}
    ~Reader() { ::close(fd); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    static mpg123_ssize_t readThunk(void* self, void* out, size_t count) {
        return static_cast<Reader*>(self)->read(static_cast<unsigned char*>(out), count);
    }
    static off_t seekThunk(void* self, off_t offset, int whence) {
        return static_cast<Reader*>(self)->seek(offset, whence);
    }

    // Back to the start of the file for a fresh decoder.
    bool rewind() { return seek(0, SEEK_SET) == 0; }

private:
    static constexpr size_t kBufferBytes = size_t{1} << 16;

    mpg123_ssize_t read(unsigned char* out, size_t count) {
        size_t done = 0;
        while (done < count) {
            if (at == filled) {
                // Large reads skip the buffer; small ones refill it.
                if (count - done >= kBufferBytes) {
                    const ssize_t n = readSome(out + done, count - done);
                    if (n < 0) return done > 0 ? static_cast<mpg123_ssize_t>(done) : -1;
                    if (n == 0) break;
                    bufferStart += static_cast<off_t>(filled) + n;
                    at = filled = 0;
                    done += static_cast<size_t>(n);
                    continue;
                }
                bufferStart += static_cast<off_t>(filled);
                at = filled = 0;
                const ssize_t n = readSome(buffer.data(), buffer.size());
                if (n < 0) return done > 0 ? static_cast<mpg123_ssize_t>(done) : -1;
                if (n == 0) break;
                filled = static_cast<size_t>(n);
            }
            const size_t n = std::min(count - done, filled - at);
            std::memcpy(out + done, buffer.data() + at, n);
            at += n;
            done += n;
        }
        return static_cast<mpg123_ssize_t>(done);
    }

    ssize_t readSome(unsigned char* out, size_t count) {
        for (;;) {
            const ssize_t n = ::read(fd, out, count);
            if (n >= 0 || errno != EINTR) return n;
        }
    }

    off_t seek(off_t offset, int whence) {
        off_t target = offset;
        if (whence == SEEK_CUR) {
            target = bufferStart + static_cast<off_t>(at) + offset;
        } else if (whence == SEEK_END) {
            // Asked of the file, not by moving its offset, which must stay bufferStart + filled.
            struct stat info {};
            if (fstat(fd, &info) != 0) return -1;
            target = info.st_size + offset;
        } else if (whence != SEEK_SET) {
            return -1;
        }
        if (target < 0) return -1;
        // A seek inside what is buffered (the decoder steps back after peeking) costs nothing.
        if (target >= bufferStart && target <= bufferStart + static_cast<off_t>(filled)) {
            at = static_cast<size_t>(target - bufferStart);
            return target;
        }
        if (::lseek(fd, target, SEEK_SET) < 0) return -1;
        bufferStart = target;
        at = filled = 0;
        return target;
    }

    int fd;
    std::vector<unsigned char> buffer;
    // File offset of buffer[0]; the file's own offset is bufferStart + filled.
    off_t bufferStart = 0;
    size_t filled = 0;
    size_t at = 0;
};

Mp3Decoder::Mp3Decoder() = default;

Mp3Decoder::~Mp3Decoder() {
    close();
}

bool Mp3Decoder::openAt44100(bool forceRate) {
    int err = MPG123_OK;
    handle = mpg123_new(fixedDecoder(), &err);
    if (handle == nullptr) return false;
    // The terminal belongs to the show: the decoder must never print.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Junk before the first frame (a broken tag, a wrapper) is skipped however long it is.
    mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0.0);
    if (forceRate) mpg123_param(handle, MPG123_FORCE_RATE, kRate, 0.0);
    // What mpg123_open_fixed does for a path, here for our reader: any rate, 16-bit stereo,
    // one stream per file, and the first frame's rate kept for the whole file. Its length
    // scan is left out: it only counts frames, and a whole decode follows anyway.
    bool ok = mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_NO_FRANKENSTEIN, 0.0) == MPG123_OK &&
              mpg123_format_none(handle) == MPG123_OK &&
              mpg123_format2(handle, 0, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK && reader->rewind() &&
              mpg123_replace_reader_handle(handle, &Reader::readThunk, &Reader::seekThunk, nullptr) == MPG123_OK &&
              mpg123_open_handle(handle, reader.get()) == MPG123_OK;
    if (ok) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        ok = mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK &&
             mpg123_format_none(handle) == MPG123_OK &&
             mpg123_format(handle, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK;
    }
    if (!ok) {
        mpg123_delete(handle);
        handle = nullptr;
    }
    return ok;
}

bool Mp3Decoder::open(const std::string& path, std::string* why) {
    close();
    // Non-blocking, so a FIFO without a writer is seen for what it is instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (why) *why = "is " + fileKind(info.st_mode) + ", not a music file";
        ::close(fd);
        return false;
    }
    if (info.st_size > kMaxFileBytes) {
        if (why)
            *why = "is " + megabytes(info.st_size) + ", more than the " + megabytes(kMaxFileBytes) +
                   " a music file may have";
        ::close(fd);
        return false;
    }
    unsigned char head[16] = {};
    // read and a seek back rather than pread, which the Windows runtime lacks.
    const ssize_t headSize = ::read(fd, head, sizeof head);
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        if (why) *why = "cannot be read from its start again";
        ::close(fd);
        return false;
    }
    const std::string other = otherFormat(head, headSize > 0 ? static_cast<size_t>(headSize) : 0);
    if (!other.empty()) {
        if (why) *why = "is " + other + ", not MP3";
        ::close(fd);
        return false;
    }
    reader = std::make_unique<Reader>(fd);
    if (!libraryStarted()) {
        if (why) *why = "the MP3 decoder did not start";
        close();
        return false;
    }
    if (!openAt44100(false)) {
        if (why) *why = "holds no MPEG audio";
        close();
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(handle, &rate, &channels, &encoding);
    if (rate != kRate) {
        // Other rates are converted by the decoder rather than refused.
        mpg123_close(handle);
        mpg123_delete(handle);
        handle = nullptr;
        if (!openAt44100(true)) {
            if (why) *why = "holds no MPEG audio";
            close();
            return false;
        }
        mpg123_getformat(handle, &rate, &channels, &encoding);
    }
    if (rate != kRate || channels != MPG123_STEREO || encoding != MPG123_ENC_SIGNED_16) {
        if (why) *why = "cannot be decoded as 44100 Hz 16-bit stereo";
        close();
        return false;
    }
    const off_t length = mpg123_length(handle);
    announced = length > 0 ? static_cast<int64_t>(length) : -1;
    if (announced >= 0 && announced < kMinFrames) {
        if (why) {
            char text[96];
            std::snprintf(text, sizeof text, "holds %.2f s of MPEG audio, less than the second a soundtrack needs",
                          static_cast<double>(announced) / kRate);
            *why = text;
        }
        close();
        return false;
    }
    ended = false;
    return true;
}

bool Mp3Decoder::openMemory(const unsigned char* data, size_t size, std::string* why) {
    close();
    if (!libraryStarted()) {
        if (why) *why = "the MP3 decoder did not start";
        return false;
    }
    const std::string other = otherFormat(data, size);
    if (!other.empty()) {
        if (why) *why = "is " + other + ", not MP3";
        return false;
    }
    // As open(): native rate first, then the decoder's own resampling to 44,100 Hz.
    for (const bool forceRate : {false, true}) {
        int err = MPG123_OK;
        handle = mpg123_new(fixedDecoder(), &err);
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
            fromMemory = true;
            return true;
        }
        close();
        if (rate == 0) break;
    }
    if (why) *why = "no MPEG audio found";
    return false;
}

bool Mp3Decoder::feed(const unsigned char* data, size_t size) {
    if (handle == nullptr || !fromMemory) return false;
    hungry = false;
    return size == 0 || mpg123_feed(handle, data, size) == MPG123_OK;
}

int64_t Mp3Decoder::decode(int16_t* out, int64_t maxFrames) {
    if (handle == nullptr || ended || maxFrames <= 0) return 0;
    hungry = false;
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
        // Bytes in memory that ran out: more may be fed, and decoding goes on from here.
        if (result == MPG123_NEED_MORE && fromMemory) {
            hungry = true;
            break;
        }
        // The end of the data, or data that no longer decodes: the stream ends here.
        ended = true;
        break;
    }
    return static_cast<int64_t>(got / 4);
}

std::string Mp3Decoder::decoderInUse() const {
    const char* name = handle != nullptr ? mpg123_current_decoder(handle) : nullptr;
    return name != nullptr ? name : "";
}

void Mp3Decoder::close() {
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
        handle = nullptr;
    }
    reader.reset();
    announced = -1;
    ended = true;
    fromMemory = false;
    hungry = false;
}
