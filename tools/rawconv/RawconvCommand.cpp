#include "tools/rawconv/RawconvCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/FileKind.h"
#include "images/PictureManifest.h"
#include "tools/rawconv/PngFile.h"
#include "tools/rawconv/Quantize.h"
#include "tools/rawconv/RawFormat.h"

#ifndef RAWCONV_VERSION
#define RAWCONV_VERSION "dev"
#endif

namespace {

constexpr int kUsageError = 2;
constexpr int kFileError = 1;
constexpr int kMaxSide = 65535;
constexpr int kMaxScale = 64;

const char* const kUsage =
    "usage: rawconv to-raw IN.png OUT.raw [--dither] [--any-size]\n"
    "       rawconv to-png IN.raw WIDTH HEIGHT OUT.png [--scale N]\n"
    "       rawconv -h | --help | --version\n"
    "\n"
    "to-raw  maps every pixel to the nearest of the 16 VGA colours (--dither: Floyd-Steinberg);\n"
    "        pixels less than half opaque become colour 0, which the show draws as transparent.\n"
    "        When OUT.raw is named like a picture the show loads, its size must match\n"
    "        (--any-size skips that check).\n"
    "to-png  writes a 16-colour indexed PNG, every pixel N x N (default 1).\n";

bool parseNumber(const std::string& text, int low, int high, int& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && value >= low && value <= high;
}

// Where an output is written until it is whole: a hidden name beside it, so a full disk or a
// failed write never leaves a cut file under the real name.
std::string partialPath(const std::string& path) {
    const std::filesystem::path p(path);
    return (p.parent_path() / ("." + p.filename().string() + ".partial")).string();
}

// The file an output really goes to. A symbolic link is written through to the file it names;
// a device, FIFO, socket or folder is refused, since replacing it by a plain file would destroy
// it and writing into it could block or never end. An existing file keeps its mode, and one
// with other hard links is rewritten in place so the links still share it.
struct OutputTarget {
    std::string path;      // the link's target when the output named a link
    bool exists = false;   // a plain file is there already
    mode_t mode = 0;       // its permission bits
    bool inPlace = false;  // it has other names: copy into it rather than rename over it
};

bool resolveOutput(const std::string& named, OutputTarget& target, std::string& error) {
    target.path = named;
    struct stat info {};
    if (lstat(named.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        error = "cannot write " + named + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        // Followed by hand: the link may name a file that does not exist yet.
        std::filesystem::path real = named;
        for (int hops = 0; S_ISLNK(info.st_mode); ++hops) {
            std::error_code ec;
            const std::filesystem::path to = std::filesystem::read_symlink(real, ec);
            if (ec || hops == 40) {
                error = "cannot write " + named + ": cannot follow the link" + (ec ? ": " + ec.message() : "");
                return false;
            }
            real = to.is_absolute() ? to : real.parent_path() / to;
            if (lstat(real.string().c_str(), &info) != 0) break;
        }
        target.path = real.lexically_normal().string();
        if (lstat(target.path.c_str(), &info) != 0) {
            if (errno == ENOENT) return true;
            error = "cannot write " + named + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!S_ISREG(info.st_mode)) {
        error = "will not write " + named + ": it is " + fileKind(info.st_mode) + ", not a plain file";
        return false;
    }
    target.exists = true;
    target.mode = info.st_mode & 07777;
    target.inPlace = info.st_nlink > 1;
    return true;
}

// Copies the finished partial file's bytes into the existing file (which keeps its inode).
bool copyInto(const std::string& from, const std::string& to, std::string& error) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = in != nullptr ? std::fopen(to.c_str(), "r+b") : nullptr;
    bool ok = in != nullptr && out != nullptr && ftruncate(fileno(out), 0) == 0;
    char buffer[65536];
    size_t got = 0;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, got, out) == got;
    const int why = errno;
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (in != nullptr) std::fclose(in);
    if (!ok) error = "cannot write " + to + ": " + std::strerror(why != 0 ? why : errno);
    return ok;
}

// Puts the written partial file in place of the target (keeping the old file's mode); on
// failure removes it, and names the file the user asked for in the message.
bool finishOutput(bool written, const std::string& partial, const OutputTarget& target, const std::string& named,
                  std::string& error) {
    if (written && target.exists && !target.inPlace && chmod(partial.c_str(), target.mode) != 0) {
        error = "cannot write " + named + ": " + std::strerror(errno);
        written = false;
    }
    if (written && target.inPlace) {
        written = copyInto(partial, target.path, error);
        std::remove(partial.c_str());
    } else if (written && std::rename(partial.c_str(), target.path.c_str()) != 0) {
        error = "cannot write " + named + ": " + std::strerror(errno);
        written = false;
    }
    if (!written) {
        std::remove(partial.c_str());
        for (const std::string* name : {&partial, &target.path}) {
            if (*name == named) continue;
            for (size_t at = error.find(*name); at != std::string::npos; at = error.find(*name, at + named.size()))
                error.replace(at, name->size(), named);
        }
    }
    return written;
}

// Inputs are read only from plain files: a FIFO or device could block or never end.
bool plainInput(const std::string& path, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot read " + path + ": it is " + fileKind(info.st_mode) + ", not a plain file";
        return false;
    }
    return true;
}

int usageError(std::ostream& err, const std::string& message) {
    err << "rawconv: " << message << "\n" << kUsage;
    return kUsageError;
}

int fileError(std::ostream& err, const std::string& message) {
    err << "rawconv: " << message << "\n";
    return kFileError;
}

int toRaw(const std::vector<std::string>& positional, bool dither, bool anySize, std::ostream& out, std::ostream& err) {
    const std::string& inPath = positional[0];
    const std::string& outPath = positional[1];
    RgbaImage image;
    std::string error;
    OutputTarget target;
    if (!plainInput(inPath, error) || !resolveOutput(outPath, target, error)) return fileError(err, error);
    if (!readPng(inPath, image, error)) {
        return fileError(err, error);
    }
    const std::string fileName = std::filesystem::path(outPath).filename().string();
    if (const PictureInfo* info = findShowPicture(fileName); info != nullptr && !anySize) {
        if (info->width != image.width || info->height != image.height) {
            return fileError(err, "the show reads " + fileName + " as " + std::to_string(info->width) + " x " +
                                      std::to_string(info->height) + ", but " + inPath + " is " +
                                      std::to_string(image.width) + " x " + std::to_string(image.height) +
                                      " (--any-size writes it anyway)");
        }
    }
    const std::vector<uint8_t> colours = quantizeToVga(image, dither);
    const std::string partial = partialPath(target.path);
    if (!finishOutput(writeRawFile(partial, colours, error), partial, target, outPath, error)) {
        return fileError(err, error);
    }
    out << "wrote " << outPath << ": " << image.width << " x " << image.height << "\n";
    return 0;
}

int toPng(const std::vector<std::string>& positional, int scale, std::ostream& out, std::ostream& err) {
    const std::string& inPath = positional[0];
    const std::string& outPath = positional[3];
    int width = 0;
    int height = 0;
    if (!parseNumber(positional[1], 1, kMaxSide, width) || !parseNumber(positional[2], 1, kMaxSide, height)) {
        return usageError(err, "WIDTH and HEIGHT must be whole numbers from 1 to " + std::to_string(kMaxSide));
    }
    if (static_cast<long long>(width) * height * scale * scale > 256LL * 1024 * 1024) {
        return usageError(err, "the PNG would be too large; use a smaller --scale");
    }
    // The size is known before a byte is read: a wrong or huge file is refused at once, and a
    // pipe or device, which could be endless, is not read at all.
    const size_t expected = static_cast<size_t>(width) * height;
    struct stat info {};
    if (stat(inPath.c_str(), &info) != 0) return fileError(err, "cannot read " + inPath + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fileError(err, inPath + " is not a regular file");
    OutputTarget target;
    std::string outError;
    if (!resolveOutput(outPath, target, outError)) return fileError(err, outError);
    if (static_cast<uint64_t>(info.st_size) != expected) {
        return fileError(err, inPath + " holds " + std::to_string(info.st_size) + " bytes; " + std::to_string(width) +
                                  " x " + std::to_string(height) + " needs " + std::to_string(expected));
    }
    std::vector<uint8_t> colours;
    std::string error;
    if (!readRawFile(inPath, colours, error)) {
        return fileError(err, error);
    }
    if (colours.size() != expected) {
        return fileError(err, inPath + " holds " + std::to_string(colours.size()) + " bytes; " + std::to_string(width) +
                                  " x " + std::to_string(height) + " needs " + std::to_string(expected));
    }
    size_t outside = 0;
    for (uint8_t c : colours) {
        outside += c > 15 ? 1 : 0;
    }
    if (outside > 0) {
        // The show itself keeps the low four bits of such bytes, so the PNG shows what it would.
        err << "rawconv: warning: " << outside << " bytes of " << inPath
            << " are above 15; drawn with their low four bits\n";
    }
    const std::string partial = partialPath(target.path);
    if (!finishOutput(writeVgaPng(partial, width, height, colours, scale, error), partial, target, outPath, error)) {
        return fileError(err, error);
    }
    out << "wrote " << outPath << ": " << width * scale << " x " << height * scale << "\n";
    return 0;
}

}  // namespace

int runRawconv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return usageError(err, "no command given");
    }
    if (args[0] == "--help" || args[0] == "-h") {
        out << kUsage;
        return 0;
    }
    if (args[0] == "--version") {
        out << "rawconv " << RAWCONV_VERSION << "\n";
        return 0;
    }
    const std::string& command = args[0];
    if (command != "to-raw" && command != "to-png") {
        return usageError(err, "unknown command '" + command + "'");
    }
    std::vector<std::string> positional;
    bool dither = false;
    bool anySize = false;
    int scale = 1;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (command == "to-raw" && arg == "--dither") {
            dither = true;
        } else if (command == "to-raw" && arg == "--any-size") {
            anySize = true;
        } else if (command == "to-png" && (arg == "--scale" || arg.rfind("--scale=", 0) == 0)) {
            std::string value;
            if (arg == "--scale") {
                if (i + 1 >= args.size()) {
                    return usageError(err, "--scale needs a number");
                }
                value = args[++i];
            } else {
                value = arg.substr(8);
            }
            if (!parseNumber(value, 1, kMaxScale, scale)) {
                return usageError(err, "--scale must be a whole number from 1 to " + std::to_string(kMaxScale));
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError(err, "unknown option '" + arg + "' for " + command);
        } else {
            positional.push_back(arg);
        }
    }
    if (command == "to-raw") {
        if (positional.size() != 2) {
            return usageError(err, "to-raw takes IN.png and OUT.raw");
        }
        return toRaw(positional, dither, anySize, out, err);
    }
    if (positional.size() != 4) {
        return usageError(err, "to-png takes IN.raw, WIDTH, HEIGHT and OUT.png");
    }
    return toPng(positional, scale, out, err);
}
