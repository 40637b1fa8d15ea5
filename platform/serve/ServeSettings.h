// The server's settings, as the command line gives them: where it listens, its limits and who
// it runs as. Plain values with the defaults the options document.
#pragma once

#include <cstddef>
#include <string>

#include "platform/serve/ListenAddress.h"

struct ServeSettings {
    ListenAddress address;
    // Viewers at once, over all addresses, and from one address.
    int maxViewers = 200;
    int maxPerAddress = 4;
    // New connections one address may open in a minute.
    int connectsPerMinute = 30;
    // How long one viewer may watch, in minutes; 0: as long as they like.
    double maxMinutes = 0;
    // Bytes held for a viewer beyond what its socket takes: past this (or with a frame still
    // waiting) it skips frames.
    size_t bufferCap = 256 * 1024;
    // A viewer whose socket takes nothing for this long is cut off.
    int stuckSeconds = 30;
    // No log lines.
    bool quiet = false;
    // Who the server becomes after binding when started as root.
    std::string user = "nobody";
};
