// Reading console font files (gzip or plain) from disk: for tools and tests that compare a font
// file with the one compiled in. The program itself draws with builtInVgaFont().
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "platform/raster/PsfFont.h"
#include "platform/raster/VgaFont.h"

namespace {

// Console fonts are a few kilobytes; anything near this is not one.
constexpr size_t kMaxFontBytes = 4u << 20;

}  // namespace

bool loadPsfFont(const std::string& path, PsfFont& font, std::string& error) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    int n = 0;
    while ((n = gzread(file, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > kMaxFontBytes) break;
    }
    int zerr = Z_OK;
    const char* message = n < 0 ? gzerror(file, &zerr) : nullptr;
    const std::string readError = message != nullptr ? message : "";
    gzclose(file);
    if (n < 0) {
        error = path + ": cannot be read: " + readError;
        return false;
    }
    if (bytes.size() > kMaxFontBytes) {
        error = path + ": too large for a console font";
        return false;
    }
    if (!parsePsfFont(bytes, font, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool loadVgaFont(const std::string& path, VgaFont& font, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "the VGA 8x8 font " + path + " is missing (install the " + kVgaFontPackage + " package)";
        return false;
    }
    PsfFont psf;
    if (!loadPsfFont(path, psf, error)) return false;
    if (!buildVgaFont(psf, font, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
