/*
 * Holds the one installed Platform as a plain pointer; platform() prints an error and aborts until
 * installPlatform has been given one.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace {
Platform* installed = nullptr;
}

Platform& platform() {
    if (installed == nullptr) {
        std::fputs("salspura: internal error: no platform installed\n", stderr);
        std::abort();
    }
    return *installed;
}

void installPlatform(Platform* p) { installed = p; }
