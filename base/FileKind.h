// Names what a path that is not a plain file is ("a FIFO", "a folder", ...), for the messages
// that refuse it: the show reads pictures and music only from plain files, so that a pipe or a
// device can never stall it. Takes st_mode from stat.
#pragma once

#include <sys/stat.h>

#include <string>

inline std::string fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a plain file";
}
