#include "app/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include "app/SceneNames.h"

namespace {

bool parseInt64(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') return false;
    if (value < min || value > max) return false;
    out = value;
    return true;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A:B, both plain digits (no sign, no spaces), A < B, and no more than the longest recording.
bool parseFrames(const std::string& text, int& first, int& end, std::string& error) {
    const auto colon = text.find(':');
    int64_t a = 0;
    int64_t b = 0;
    // Past 18 digits a number is only "too many frames"; saturate instead of overflowing.
    auto read = [](const std::string& digits, int64_t& out) {
        if (digits.size() > 18) {
            out = INT64_MAX / 2;
            return true;
        }
        return parseInt64(digits, 0, INT64_MAX / 2, out);
    };
    if (colon == std::string::npos || !allDigits(text.substr(0, colon)) || !allDigits(text.substr(colon + 1)) ||
        !read(text.substr(0, colon), a) || !read(text.substr(colon + 1), b) || a >= b) {
        error = "--frames takes A:B, two whole numbers with 0 <= A < B, not '" + text + "'";
        return false;
    }
    // Frames 0..B-1 are all run, written or not: B is what takes time and space.
    if (b > kMaxRecordFrames) {
        error = "--frames " + text + ": a recording runs at most " + std::to_string(kMaxRecordFrames) +
                " frames (one hour of show), so B can be at most " + std::to_string(kMaxRecordFrames);
        return false;
    }
    first = static_cast<int>(a);
    end = static_cast<int>(b);
    return true;
}

bool knownFormat(const std::string& f) {
    return f == "cells" || f == "png" || f == "mp4" || f == "cast" || f == "xb";
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

}  // namespace

int32_t readStartDelay(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        // Past the 32-bit range the answer no longer changes: stop before the sum can overflow.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) break;
        ++i;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string startDelayWarning(const std::string& text) {
    if (allDigits(text) || (text.size() > 1 && text[0] == '-' && allDigits(text.substr(1)))) return "";
    return "the start delay '" + text + "' is not a whole number of seconds; it is read as " +
           std::to_string(readStartDelay(text));
}

bool parseCommandLine(int argc, const char* const* argv, Options& options, std::string& error) {
    static const char* const recordOnly[] = {"--frames", "--format", "--seed", "--tick0", "--keys", "--scale"};
    std::set<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // -h is the short help. Any other dash followed by a letter is a mistyped option, while a
        // dash followed by a digit (or anything else) stays a positional start delay such as -1.
        if (word == "-h") {
            options.help = true;
            continue;
        }
        if (word.size() >= 2 && word[0] == '-' && word[1] != '-' && std::isalpha(static_cast<unsigned char>(word[1]))) {
            error = "unknown option " + word;
            return false;
        }
        if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
            options.positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            for (++i; i < argc; ++i) options.positionals.push_back(argv[i]);
            break;
        }
        std::string name = word;
        std::string value;
        bool hasValue = false;
        const auto eq = word.find('=');
        if (eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            hasValue = true;
        }
        seen.insert(name);
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = argv[++i];
            hasValue = true;
            return true;
        };
        auto noValue = [&]() -> bool {
            if (hasValue) {
                error = "option " + name + " takes no value";
                return false;
            }
            return true;
        };
        if (name == "--help") {
            if (!noValue()) return false;
            options.help = true;
        } else if (name == "--version") {
            if (!noValue()) return false;
            options.version = true;
        } else if (name == "--mute") {
            if (!noValue()) return false;
            options.mute = true;
        } else if (name == "--display") {
            if (!takeValue()) return false;
            if (value == "auto") {
                options.display = DisplayChoice::Auto;
            } else if (value == "terminal") {
                options.display = DisplayChoice::Terminal;
            } else if (value == "window") {
                options.display = DisplayChoice::Window;
            } else {
                error = "--display takes auto, terminal or window, not '" + value + "'";
                return false;
            }
        } else if (name == "--fit") {
            if (!takeValue()) return false;
            if (!parseFitMode(value, options.fit)) {
                error = "--fit takes auto, cells, wide, blocks or pixels, not '" + value + "'";
                return false;
            }
        } else if (name == "--colours") {
            if (!takeValue()) return false;
            if (!parseColourMode(value, options.colours)) {
                error = name + " takes auto, 16, 256, truecolor or vga, not '" + value + "'";
                return false;
            }
        } else if (name == "--data") {
            if (!takeValue()) return false;
            if (value.empty()) {
                error = "--data needs a folder";
                return false;
            }
            options.dataDir = value;
        } else if (name == "--start-beat") {
            int64_t beat = 0;
            if (!takeValue()) return false;
            if (!parseInt64(value, 0, 600, beat)) {
                error = "--start-beat takes a beat from 0 to 600, not '" + value + "'";
                return false;
            }
            options.startBeat = static_cast<int>(beat);
        } else if (name == "--scene") {
            if (!takeValue()) return false;
            const SceneInfo* scene = findScene(value);
            if (scene == nullptr) {
                error = "--scene takes a scene name or state number (see --list-scenes), not '" + value + "'";
                return false;
            }
            if (scene->startBeat < 0) {
                error = "--scene " + value + ": the snake is started with F5 or F6 from beat 550, not at a beat";
                return false;
            }
            options.startBeat = scene->startBeat;
        } else if (name == "--volume") {
            int64_t volume = 0;
            if (!takeValue()) return false;
            if (!parseInt64(value, 0, 100, volume)) {
                error = "--volume takes a percentage from 0 to 100, not '" + value + "'";
                return false;
            }
            options.volume = static_cast<int>(volume);
        } else if (name == "--loop") {
            if (!noValue()) return false;
            options.loop = true;
        } else if (name == "--exit-at-end") {
            if (!noValue()) return false;
            options.exitAtEnd = true;
        } else if (name == "--list-scenes") {
            if (!noValue()) return false;
            options.listScenes = true;
        } else if (name == "--record") {
            if (!takeValue()) return false;
            if (value.empty()) {
                error = "--record needs a folder";
                return false;
            }
            options.record = true;
            options.recordDir = value;
        } else if (name == "--frames") {
            if (!takeValue()) return false;
            if (!parseFrames(value, options.firstFrame, options.endFrame, error)) return false;
        } else if (name == "--format") {
            if (!takeValue()) return false;
            options.formats = splitCommas(value);
            for (const auto& f : options.formats) {
                if (!knownFormat(f)) {
                    error = "unknown format '" + f + "' (cells, png, mp4, cast, xb)";
                    return false;
                }
            }
        } else if (name == "--seed") {
            if (!takeValue()) return false;
            if (!parseInt64(value, INT64_MIN / 2, INT64_MAX / 2, options.seed)) {
                error = "--seed takes a whole number, not '" + value + "'";
                return false;
            }
        } else if (name == "--tick0") {
            int64_t tick = 0;
            if (!takeValue()) return false;
            if (!parseInt64(value, 0, UINT32_MAX, tick)) {
                error = "--tick0 takes a number from 0 to 4294967295, not '" + value + "'";
                return false;
            }
            options.tick0 = static_cast<uint32_t>(tick);
        } else if (name == "--keys") {
            if (!takeValue()) return false;
            options.keys = value;
        } else if (name == "--scale") {
            int64_t scale = 0;
            if (!takeValue()) return false;
            if (!parseInt64(value, 1, 8, scale)) {
                error = "--scale takes 1 to 8, not '" + value + "'";
                return false;
            }
            options.scale = static_cast<int>(scale);
        } else if (name == "--export-art") {
            if (!takeValue()) return false;
            if (value.empty()) {
                error = "--export-art needs a folder";
                return false;
            }
            options.exportArtDir = value;
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    // Recording options mean nothing to the live show; say so rather than ignore them.
    if (!options.record) {
        for (const char* name : recordOnly) {
            if (seen.count(name) != 0) {
                error = std::string(name) + " only applies with --record DIR";
                return false;
            }
        }
    } else {
        for (const char* name : {"--start-beat", "--scene"}) {
            if (seen.count(name) != 0) {
                error = std::string(name) + " applies to the live show only; a recording always starts at frame 0";
                return false;
            }
        }
        for (const char* name : {"--volume", "--loop", "--exit-at-end"}) {
            if (seen.count(name) != 0) {
                error = std::string(name) + " applies to the live show only, not to --record";
                return false;
            }
        }
        for (const char* name : {"--fit", "--colours"}) {
            if (seen.count(name) != 0) {
                error = std::string(name) + " applies to the show in a terminal only, not to a recording";
                return false;
            }
        }
    }
    if (seen.count("--scene") != 0 && seen.count("--start-beat") != 0) {
        error = "--scene and --start-beat both say where to start; give one of them";
        return false;
    }
    if (options.loop && options.exitAtEnd) {
        error = "--loop and --exit-at-end both say what happens at the end; give one of them";
        return false;
    }
    if (!options.record && !options.positionals.empty()) {
        std::string warning = startDelayWarning(options.positionals[0]);
        if (!warning.empty()) options.warnings.push_back(std::move(warning));
    }
    return true;
}

std::string usageText() {
    return "Usage: salspura [DELAY [X]] [options]\n"
           "A textmode demo on an 80x50 character screen, timed to its soundtrack.\n"
           "\n"
           "  DELAY                 seconds to wait before the music starts (waits DELAY+1; default 1)\n"
           "  DELAY X               two or more arguments: no question, full screen\n"
           "\n"
           "  --display MODE        auto (default), terminal or window\n"
           "  --fit MODE            in a terminal: cells (the 80x50 cells, from 80x50), wide (the\n"
           "                        cells two columns each, at the show's shape, from 160x50),\n"
           "                        blocks (the picture in block symbols, from 20x6), pixels\n"
           "                        (kitty graphics or sixel, where the terminal has them), or\n"
           "                        auto (default): the biggest picture cut to 4:3 the terminal\n"
           "                        shows at 50 fps; wide, cells or pixels when at least 2/3 as\n"
           "                        big as blocks\n"
           "  --colours MODE        in a terminal: auto (default: COLORTERM, else ask, else 256),\n"
           "                        16, 256, truecolor, or vga (16 with the palette set to VGA)\n"
           "  --data DIR            folder of pictures and music (default: the first that holds\n"
           "                        them of $SALSPURA_DATA, ../data and ../share/salspura from\n"
           "                        the program's folder, $XDG_DATA_DIRS/salspura, ./data)\n"
           "  --mute                play without sound (the show keeps time)\n"
           "  --start-beat N        start the music at beat N (300 ms a beat)\n"
           "  --scene NAME|STATE    start at a scene's first beat (names: --list-scenes)\n"
           "  --list-scenes         print every scene: state, name, start beat and time\n"
           "  --volume N            starting volume, 0 to 100 percent (default 100)\n"
           "  --loop                10 s into the end screen, start the show again\n"
           "  --exit-at-end         10 s into the end screen, exit with status 0\n"
           "  --record DIR          render offline into DIR, exactly reproducible\n"
           "      --frames A:B      run frames 0..B-1, write A..B-1 (default: 0 to the end of the\n"
           "                        music plus 1 s; B at most 180000, one hour of show)\n"
           "      --format LIST     cells,png,mp4,cast,xb (default cells)\n"
           "      --scale N         PNG pixel scale (default 1: 640x400)\n"
           "      --seed S          calendar time in seconds (default 0)\n"
           "      --tick0 T         tick count at start (default 0)\n"
           "      --keys LIST       NAME@MS or NAME@MS-MS2, NAME one of ESC F5 F6 F8 F9 UP DOWN LEFT RIGHT\n"
           "                        (the viewer's keys, SPACE N P HOME..., are taken and change nothing)\n"
           "  --export-art DIR      write the built-in letters, logos and greetings as text\n"
           "  -h, --help, --version\n"
           "\n"
           "Keys: Esc or q quits; from beat 550 F5 starts the snake on autopilot, F6 hands it to the arrows.\n"
           "Space pauses and resumes (so does Ctrl+Z until fg); n or PageDown: next scene; p or\n"
           "PageUp: start of this scene (twice quickly: the one before); . and , seek 10 s on and back;\n"
           "Home restarts; + and - set the volume, m mutes; h or F1 shows or hides the display line.\n";
}
