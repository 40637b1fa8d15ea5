// Reads an MP3 file as 16-bit stereo frames at 44,100 Hz through libmpg123, silently (no
// printouts while the terminal is in use). Other sample rates are resampled to 44,100 Hz;
// a file with no decodable MPEG audio, another format's file (WAV, FLAC, Ogg... by its first
// bytes) or one announcing less than a second of audio fails to open. Only regular files of at most
// kMaxFileBytes are read (a FIFO or device could block or never end), through a buffer of
// our own, so the decoder's byte-wise search through junk costs no system call per byte.
// The samples are libmpg123's plain C decoder's, whatever the CPU, where the library has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

class Mp3Decoder {
public:
    // 64 MiB: hours of music at any usual bit rate; anything bigger is not the show's music.
    static constexpr int64_t kMaxFileBytes = int64_t{64} << 20;

    // The libmpg123 decoder asked for: its C code, so the samples do not depend on the CPU.
    static constexpr const char* kDecoder = "generic";

    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // False (with a reason: missing, not a regular file, too big, another format, no MPEG audio,
    // under a second) when the
    // file cannot be played. Never blocks on a FIFO or device.
    bool open(const std::string& path, std::string* why);
    // The same from bytes in memory (fed to the decoder whole; they need not outlive the call).
    bool openMemory(const unsigned char* data, size_t size, std::string* why);
    // More bytes after those given to openMemory: a file that arrives in parts (the page's
    // download) decodes as it comes. False when nothing is open from memory.
    bool feed(const unsigned char* data, size_t size);
    // True when the last decode() stopped because the bytes given so far ran out, rather than
    // at the end of the music or at bytes that no longer decode.
    bool wantsMore() const { return hungry; }
    // Frames the file announces (Info tag, else an estimate from the bit rate); -1 when unknown.
    int64_t announcedFrames() const { return announced; }
    // Decodes up to maxFrames interleaved frames into out; 0 at the end of the data (also
    // when the data stops being decodable).
    int64_t decode(int16_t* out, int64_t maxFrames);
    void close();
    // The libmpg123 decoder decoding the open file ("" when none is open).
    std::string decoderInUse() const;

    class Reader;

private:
    bool openAt44100(bool forceRate);

    std::unique_ptr<Reader> reader;
    mpg123_handle_struct* handle = nullptr;
    int64_t announced = -1;
    bool ended = true;
    bool fromMemory = false;
    bool hungry = false;
};
