/*
 * Names the per-frame files and writes each one under path + ".part", renaming it to path only
 * once it is complete.
 */
#include "platform/capture/FramePaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string framePath(const std::string& dir, int64_t frame, const char* extension) {
    char name[64];
    // For example, frame 42 with "png" gives "/frame_000042.png".
    std::snprintf(name, sizeof name, "/frame_%06lld.%s", static_cast<long long>(frame), extension);
    return dir + name;
}

bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& error) {
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        error = part + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    // errno is saved before fclose, which may change it; the message uses this saved value when
    // the write itself failed.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // On any failure the part file is removed, so no partial file stays behind.
        error = path + ": " + std::strerror(written ? errno : writeErrno);
        std::remove(part.c_str());
        return false;
    }
    return commitPartFile(path, error);
}

bool commitPartFile(const std::string& path, std::string& error) {
    const std::string part = path + ".part";
    // On POSIX, rename replaces an existing file at path.
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}
