// Reads an MP3 file as 16-bit stereo frames at 44,100 Hz through libmpg123, silently (no
// printouts while the terminal is in use). Other sample rates are resampled to 44,100 Hz;
// a file with no decodable MPEG audio fails to open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct mpg123_handle_struct;

class Mp3Decoder {
public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // False (with a reason) when the file cannot be read or holds no MPEG audio.
    bool open(const std::string& path, std::string* why);
    // The same from bytes in memory (fed to the decoder whole; they need not outlive the call).
    bool openMemory(const unsigned char* data, size_t size, std::string* why);
    // Frames the file announces (Info tag or a scan); -1 when unknown.
    int64_t announcedFrames() const { return announced; }
    // Decodes up to maxFrames interleaved frames into out; 0 at the end of the data (also
    // when the data stops being decodable).
    int64_t decode(int16_t* out, int64_t maxFrames);
    void close();

private:
    bool openAt44100(const std::string& path, bool forceRate);

    mpg123_handle_struct* handle = nullptr;
    int64_t announced = -1;
    bool ended = true;
};
