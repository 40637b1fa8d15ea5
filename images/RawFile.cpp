#include "images/RawFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
bool fail(const std::string& message, uint8_t* out, size_t count, std::string& error) {
    if (count > 0) std::memset(out, 0, count);
    error = message;
    return false;
}
}  // namespace

bool readRawFile(const std::string& path, int width, int height, uint8_t* out, std::string& error) {
    const size_t count = (width > 0 && height > 0) ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        const int err = errno;
        return fail(path + ": cannot be opened: " + std::strerror(err), out, count, error);
    }
    size_t got = 0;
    while (got < count) {
        const size_t n = std::fread(out + got, 1, count - got, file);
        if (n == 0) break;
        got += n;
    }
    // A directory opens fine on Linux and only fails here, with EISDIR.
    if (got < count && std::ferror(file)) {
        const int err = errno;
        std::fclose(file);
        return fail(path + ": cannot be read: " + std::strerror(err), out, count, error);
    }
    std::fclose(file);
    if (got < count) {
        return fail(path + ": expected " + std::to_string(count) + " bytes, found " + std::to_string(got), out,
                    count, error);
    }
    for (size_t i = 0; i < count; ++i) out[i] &= 0x0F;
    return true;
}
