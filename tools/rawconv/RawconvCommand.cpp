#include "tools/rawconv/RawconvCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "images/PictureManifest.h"
#include "tools/pictures/RawFormat.h"
#include "tools/rawconv/PngFile.h"
#include "tools/rawconv/Quantize.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFileError = 1;
constexpr int kMaxSide = 65535;
constexpr int kMaxScale = 64;

const char* const kUsage =
    "usage: rawconv to-raw IN.png OUT.raw [--dither] [--any-size]\n"
    "       rawconv to-png IN.raw WIDTH HEIGHT OUT.png [--scale N]\n"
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

// Renames the partial file into place once written; on failure removes it and names path.
bool finishOutput(bool written, const std::string& partial, const std::string& path, std::string& error) {
    if (written && std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        written = false;
    }
    if (!written) {
        std::remove(partial.c_str());
        // The message names the file the user asked for, not our temporary one.
        for (size_t at = error.find(partial); at != std::string::npos; at = error.find(partial, at))
            error.replace(at, partial.size(), path);
    }
    return written;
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
    const std::string partial = partialPath(outPath);
    if (!finishOutput(writeRawFile(partial, colours, error), partial, outPath, error)) {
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
    const std::string partial = partialPath(outPath);
    if (!finishOutput(writeVgaPng(partial, width, height, colours, scale, error), partial, outPath, error)) {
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
