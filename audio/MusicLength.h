// How long the music is against the show it carries: the show ends at beat 557 (167.09 s of
// music); a shorter file makes the show hold at the file's end. Lengths are bytes of 16-bit
// stereo PCM at 44,100 Hz, as the audio service counts them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int64_t kShowLengthMs = 557 * 300 - 10;

inline int64_t musicLengthMs(int32_t lengthBytes) {
    return static_cast<int64_t>(lengthBytes) / 4 * 1000 / 44100;
}

// A one-line warning when the music ends before the show does; empty otherwise.
inline std::string shortMusicWarning(int32_t lengthBytes) {
    const int64_t ms = musicLengthMs(lengthBytes);
    if (ms >= kShowLengthMs) return {};
    char text[160];
    std::snprintf(text, sizeof text, "the music is %.1f s long, the show %.1f s: the show holds at %.1f s from there",
                  static_cast<double>(ms) / 1000.0, static_cast<double>(kShowLengthMs) / 1000.0,
                  static_cast<double>(ms) / 1000.0);
    return text;
}
