/*
 * Makes test audio and files. pcm lays a sine burst at the start of each beat into a silent
 * buffer. encodeMp3 feeds PCM to LAME at 192 kbps constant bit rate and, when asked, writes the
 * LAME tag frame over the start of the data before saving it. makeTempDir keeps every directory it
 * makes alive in a static list, and readBytes and writeBytes move whole files.
 */
#include "ClickTrack.h"

#include <lame/lame.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/support/ScratchDir.h"

std::vector<int16_t> ClickTrack::pcm(int beats, double amplitude) {
    const double pi = std::acos(-1.0);
    // Two samples per frame. At 44100 Hz a beat is 13230 frames and a burst is 2205, so 4 beats
    // hold 105840 samples.
    std::vector<int16_t> out(static_cast<size_t>(beats) * kBeatFrames * 2, 0);
    for (int b = 0; b < beats; ++b) {
        for (int i = 0; i < kBurstFrames; ++i) {
            // Each burst starts at 0 at its beat, and an amplitude of 0.5 bounds it by about
            // 16384.
            const double v = amplitude * 32767.0 * std::sin(2.0 * pi * kBurstHz * i / kRate);
            const auto s = static_cast<int16_t>(std::lround(v));
            // Beat 2, frame 0 lands at (2 * 13230 + 0) * 2 = 52920, with its right channel at
            // 52921.
            const size_t at = (static_cast<size_t>(b) * kBeatFrames + i) * 2;
            out[at] = s;
            out[at + 1] = s;
        }
    }
    return out;
}

bool encodeMp3(const std::vector<int16_t>& samples, int rate, int channels, const std::string& path, bool lameTag) {
    lame_global_flags* lame = lame_init();
    if (lame == nullptr) return false;
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, lameTag ? 1 : 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    const int frames = static_cast<int>(samples.size()) / channels;
    // Room for 1.25 bytes per frame plus fixed slack for the encode, and 16384 more for the flush.
    // One second of stereo, 44100 frames, gives 55125 + 7200 + 16384 = 78709 bytes.
    std::vector<unsigned char> mp3(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
    int bytes = 0;
    if (channels == 2) {
        bytes = lame_encode_buffer_interleaved(lame, const_cast<short*>(samples.data()), frames, mp3.data(),
                                               static_cast<int>(mp3.size()));
    } else {
        // Mono passes the same samples as both channels.
        bytes =
            lame_encode_buffer(lame, samples.data(), samples.data(), frames, mp3.data(), static_cast<int>(mp3.size()));
    }
    if (bytes < 0) {
        lame_close(lame);
        return false;
    }
    // The flush writes its last frames after the encoded bytes, into what is left of the buffer.
    const int tail = lame_encode_flush(lame, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
    if (tail < 0) {
        lame_close(lame);
        return false;
    }
    mp3.resize(static_cast<size_t>(bytes + tail));
    if (lameTag) {
        // The first frame was kept free for the tag that tells the encoder delay and padding.
        unsigned char tag[2880];
        const size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof tag);
        // Only the first tagBytes bytes change, and never past the end of the encoded data.
        for (size_t i = 0; i < tagBytes && i < mp3.size(); ++i) mp3[i] = tag[i];
    }
    lame_close(lame);
    writeBytes(path, std::vector<uint8_t>(mp3.begin(), mp3.end()));
    return true;
}

std::string makeTempDir(const std::string& name) {
    // Held until the test program ends, then removed with what is in them.
    static std::vector<std::unique_ptr<ScratchDir>> made;
    // Each call adds another ScratchDir to the list.
    made.push_back(std::make_unique<ScratchDir>("audio-" + name));
    return made.back()->path();
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (f == nullptr) return bytes;
    unsigned char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // An empty vector still creates or truncates the file; a file that cannot be opened is left
    // alone without notice.
    if (f == nullptr) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
