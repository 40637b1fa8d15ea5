// Fuzz target: any bytes as a .raw picture file of any small size. The loader must never read
// past the picture, must keep exactly the low four bits of the first width x height bytes when
// the file is long enough, and must leave an all-black picture and one message when it is not.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "images/RawFile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes pick the size (up to 80x50 and a little over), the rest is the file.
    const int width = 1 + data[0] % 96;
    const int height = 1 + data[1] % 64;
    const uint8_t* file = data + 2;
    const size_t fileSize = size - 2;
    const int fd = memfd_create("raw", MFD_CLOEXEC);
    if (fd < 0) return 0;
    size_t written = 0;
    while (written < fileSize) {
        const ssize_t n = write(fd, file + written, fileSize - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> out(count, 0xEE);
    std::string error;
    const bool ok = readRawFile(path, width, height, out.data(), error);
    close(fd);
    check(ok == (fileSize >= count));
    check(ok == error.empty());
    for (size_t i = 0; i < count; ++i) check(out[i] == (ok ? (file[i] & 0x0F) : 0));
    return 0;
}
