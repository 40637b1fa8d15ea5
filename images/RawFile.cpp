#include "images/RawFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/FileKind.h"

namespace {
bool fail(const std::string& message, uint8_t* out, size_t count, std::string& error) {
    if (count > 0) std::memset(out, 0, count);
    error = message;
    return false;
}

// Reads up to count bytes; false (errno set) on a read error.
bool readUpTo(int fd, uint8_t* out, size_t count, size_t* got) {
    *got = 0;
    while (*got < count) {
        const ssize_t n = ::read(fd, out + *got, count - *got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        *got += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool readRawFile(const std::string& path, int width, int height, uint8_t* out, std::string& error) {
    const size_t count = (width > 0 && height > 0) ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    // Non-blocking, so a FIFO without a writer is refused at once instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return fail(path + ": cannot be opened: " + std::strerror(err), out, count, error);
    }
    struct stat info {};
    // Only plain files: a FIFO or a device could block or never end.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(path + ": is " + fileKind(info.st_mode) + ", not a picture file", out, count, error);
    }
    size_t got = 0;
    if (!readUpTo(fd, out, count, &got)) {
        const int err = errno;
        ::close(fd);
        return fail(path + ": cannot be read: " + std::strerror(err), out, count, error);
    }
    ::close(fd);
    if (got < count) {
        return fail(path + ": expected " + std::to_string(count) + " bytes, found " + std::to_string(got), out, count,
                    error);
    }
    for (size_t i = 0; i < count; ++i) out[i] &= 0x0F;
    return true;
}
