// The text of the viewer's one-line display: play state, music time and length (m:ss), the
// beat, the scene's state and name, frames per second the display got (and dropped, if any),
// the audio offset (heard position less the show's clock, ms) and the display mode, then a
// short message. At most 80 characters.
#pragma once

#include <cstdint>
#include <string>

struct HudFacts {
    bool paused = false;
    int32_t musicMs = 0;
    // -1 while the length is not known yet.
    int32_t lengthMs = -1;
    int beat = 0;
    int32_t state = 0;
    // Frames the display got in the last second, and frames it skipped being busy.
    int fps = 0;
    int dropped = 0;
    int32_t offsetMs = 0;
    // False once the music has ended and holds while the clock runs on: no offset to tell.
    bool offsetShown = true;
    std::string mode;
    std::string message;
    // Why the show plays silently (empty: it is heard): the line says "no sound" in place of
    // the audio offset, which would suggest working sound.
    std::string silence;
};

std::string hudLine(const HudFacts& facts);

// m:ss of a time in ms (negative reads as 0).
std::string minutesSeconds(int32_t ms);
