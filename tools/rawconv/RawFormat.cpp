/*
 * Converts between screen colours and .raw bytes. The writer converts the whole buffer to file
 * order and writes it with one fwrite. The reader takes the file in 64 KiB chunks and converts
 * each byte back. Both put the path in their failure messages.
 */
#include "tools/rawconv/RawFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeRawFile(const std::string& path, const std::vector<uint8_t>& screenColours, std::string& error) {
    std::vector<uint8_t> bytes(screenColours.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // For example, screen Red 4 is stored as 1 and Blue 1 as 4.
        bytes[i] = swapRedBlue(screenColours[i]);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing is checked too, since buffered bytes may only fail to reach the disk at close; the
    // file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool readRawFile(const std::string& path, std::vector<uint8_t>& screenColours, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // Cleared first; after a read error it may still hold the bytes read before the failure.
    screenColours.clear();
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (size_t i = 0; i < got; ++i) {
            // The swap only moves bits 0 and 2, so high bits survive for the caller to see.
            screenColours.push_back(swapRedBlue(buffer[i]));
        }
    }
    // The loop ends on both end of file and error; ferror tells the two apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read " + path + ": read error";
        return false;
    }
    return true;
}
