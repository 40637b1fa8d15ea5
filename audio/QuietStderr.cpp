/*
 * The constructor flushes pending stderr output, then swaps descriptor 2 for /dev/null while
 * keeping a duplicate for the destructor to restore; if either open fails, nothing changes.
 */
#include "audio/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) return;
    saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved >= 0) dup2(sink, 2);
    close(sink);
}

QuietStderr::~QuietStderr() {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
}
