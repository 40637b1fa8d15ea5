// Reads an asciicast v2 file back: the header line as text and every event as its time in
// whole milliseconds, its code ("o", "m", ...) and its data with the JSON escapes undone.
// Only the event shape this program writes is understood: [number, "code", "string"].
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CastEvent {
    int64_t ms = 0;
    std::string code;
    std::string data;
};

struct CastFile {
    std::string header;
    std::vector<CastEvent> events;
};

// False with error set (naming the line) when a line is not such an event.
bool readCast(const std::string& text, CastFile& cast, std::string& error);
