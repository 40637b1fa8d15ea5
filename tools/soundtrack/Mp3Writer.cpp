#include "tools/soundtrack/Mp3Writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>

#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
// Frames fed to the encoder per call; its output bound is 1.25 * samples + 7200 bytes.
constexpr int kChunk = 8192;

struct Encoder {
    lame_global_flags* flags = lame_init();
    ~Encoder() {
        if (flags) lame_close(flags);
    }
};

bool setUp(lame_global_flags* flags) {
    lame_set_in_samplerate(flags, kSampleRate);
    lame_set_out_samplerate(flags, kSampleRate);
    lame_set_num_channels(flags, 2);
    lame_set_mode(flags, JOINT_STEREO);
    lame_set_VBR(flags, vbr_mtrh);
    lame_set_VBR_quality(flags, 2.0f);
    lame_set_quality(flags, 3);
    // Above 16.5 kHz the encoder at this rate codes the band in blocks that come and go; cut it
    // cleanly instead, and spend those bits below, where the music is.
    lame_set_lowpassfreq(flags, 16500);
    lame_set_bWriteVbrTag(flags, 1);
    return lame_init_params(flags) >= 0;
}
}  // namespace

bool writeMp3(const std::string& path, const std::vector<float>& interleaved, std::string& error) {
    Encoder encoder;
    if (!encoder.flags || !setUp(encoder.flags)) {
        error = "the MP3 encoder refused its settings";
        return false;
    }
    std::vector<unsigned char> mp3;
    std::vector<unsigned char> chunk(static_cast<size_t>(1.25 * kChunk + 7200));
    const size_t frames = interleaved.size() / 2;
    for (size_t at = 0; at < frames; at += kChunk) {
        const int count = static_cast<int>(frames - at < kChunk ? frames - at : kChunk);
        const int bytes = lame_encode_buffer_interleaved_ieee_float(encoder.flags, interleaved.data() + 2 * at, count,
                                                                    chunk.data(), static_cast<int>(chunk.size()));
        if (bytes < 0) {
            error = "the MP3 encoder failed with code " + std::to_string(bytes);
            return false;
        }
        mp3.insert(mp3.end(), chunk.begin(), chunk.begin() + bytes);
    }
    const int tail = lame_encode_flush(encoder.flags, chunk.data(), static_cast<int>(chunk.size()));
    if (tail < 0) {
        error = "the MP3 encoder failed to flush";
        return false;
    }
    mp3.insert(mp3.end(), chunk.begin(), chunk.begin() + tail);

    // The encoder left room for the tag in the first frame; now that the length is known, fill it.
    std::vector<unsigned char> tag(2880);
    const size_t tagBytes = lame_get_lametag_frame(encoder.flags, tag.data(), tag.size());
    if (tagBytes == 0 || tagBytes > tag.size() || tagBytes > mp3.size()) {
        error = "the MP3 encoder gave no length tag";
        return false;
    }
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagBytes), mp3.begin());

    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot write " + temporary;
        return false;
    }
    const bool written = std::fwrite(mp3.data(), 1, mp3.size(), file) == mp3.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace soundtrack
