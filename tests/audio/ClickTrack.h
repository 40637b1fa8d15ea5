// Test music made at test time: a click track (a 1 kHz sine burst at the start of every
// 300 ms beat, silence between) and an MP3 encoder (libmp3lame, CBR, with its LAME tag so
// decoders know the exact length), plus small helpers to write odd files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ClickTrack {
    static constexpr int kRate = 44100;
    static constexpr int kBeatFrames = 300 * kRate / 1000;
    static constexpr int kBurstFrames = 50 * kRate / 1000;
    static constexpr double kBurstHz = 1000.0;

    // Interleaved stereo (L = R) of beats * 300 ms; amplitude of the burst 0..1.
    static std::vector<int16_t> pcm(int beats, double amplitude = 0.5);
};

// Encodes interleaved 16-bit PCM to path; channels 1 or 2. False when lame refuses.
bool encodeMp3(const std::vector<int16_t>& samples, int rate, int channels, const std::string& path,
               bool lameTag = true);

// A fresh empty directory for one test's files (a ScratchDir), removed when the program ends;
// empty when none could be made.
std::string makeTempDir(const std::string& name);

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
