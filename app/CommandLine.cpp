/*
 * Reads the command line against one table of option rows, each holding a name, an argument word,
 * a scope, a function that checks and stores the value, and help text. parseCommandLine walks
 * argv, finds each "--name" row, takes its value after '=' or from the next word, and calls that
 * row's function to fill Options, noting every name seen. After all words are read it refuses
 * options outside their scope, options that mean nothing with --serve, and pairs that contradict
 * each other, then adds any warning about the start delay. usageText builds --help from the same
 * table, and the start-delay helpers read the first positional in the way atoi does, clamped to a
 * range.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <string_view>

#include "app/SceneNames.h"

namespace {

// The whole text must be consumed: "12x" fails because end stops at 'x'. strtoll itself skips
// leading white space and takes a sign, so " +5" passes here. errno catches values beyond long
// long, and [min, max] is inclusive.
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

// Only ASCII 0-9 count, so a sign or a space makes the text fail, and so does empty text.
bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A:B, both plain digits (no sign, no spaces), A < B, and no more than the longest recording.
bool parseFrames(const std::string& text, int& first, int& end, std::string& error) {
    // The split is at the first colon, so "1:2:3" fails because "2:3" is not all digits.
    const auto colon = text.find(':');
    int64_t a = 0;
    int64_t b = 0;
    // Past 18 digits a number is only "too many frames"; saturate instead of overflowing.
    auto read = [](const std::string& digits, int64_t& out) {
        // Up to 18 digits always fits below INT64_MAX / 2, so parseInt64 cannot fail there. Longer
        // numbers saturate to a value far above kMaxRecordFrames and get the "at most" error. If
        // both halves saturate, they are equal and hit the A < B error instead.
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
    // Example: "100:250" writes frames 100 to 249 after running frames 0 to 99 unwritten.
    first = static_cast<int>(a);
    end = static_cast<int>(b);
    return true;
}

// The recording's outputs; --help's line for --format names the same words.
constexpr const char* kFormats[] = {"cells", "png", "mp4", "cast", "xb"};

bool knownFormat(const std::string& f) {
    for (const char* known : kFormats)
        if (f == known) return true;
    return false;
}

std::string formatList() {
    std::string list;
    // Gives "cells, png, mp4, cast, xb" for the error text.
    for (const char* known : kFormats) list += std::string(list.empty() ? "" : ", ") + known;
    return list;
}

// Empty pieces are kept: "png," gives "png" and "", and the empty piece then fails as unknown
// format ''. Empty text gives one empty piece.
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

// Example: "  -7s" skips the spaces, takes the sign, stops at 's' and gives -7. "" and "abc" give
// 0.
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

int32_t startDelaySeconds(const std::string& text) {
    const int32_t read = readStartDelay(text);
    // Example: "-5" gives -1, "7200" gives 3600, and "30" stays 30.
    return read < -1 ? -1 : read > kMaxStartDelay ? kMaxStartDelay : read;
}

std::string startDelayWarning(const std::string& text) {
    const int32_t read = readStartDelay(text);
    const int32_t used = startDelaySeconds(text);
    // A whole number is plain digits, or '-' then digits. "+5" and " 5" are read fine but still
    // get the "not a whole number" warning.
    const bool whole = allDigits(text) || (text.size() > 1 && text[0] == '-' && allDigits(text.substr(1)));
    std::string warning;
    if (!whole) warning = "the start delay '" + text + "' is not a whole number of seconds; it is read as " +
                          std::to_string(read);
    // With no clamping, only the format warning, if any, is returned. Example: "2x" gives "...it
    // is read as 2".
    if (used == read) return warning;
    // The clamp message either stands alone or continues the format warning. Example: "-5" gives
    // "the start delay -5 is negative: ...", while "-5x" gives "the start delay '-5x' is not a
    // whole number of seconds; it is read as -5, which is negative: ...".
    warning += warning.empty() ? "the start delay " + text + " " : ", which ";
    // used < 0 here can only be -1 from a read below -1, since -1 itself returns earlier.
    if (used < 0) return warning + "is negative: the music starts at once, without the wait (as with -1)";
    return warning + "is more than an hour: the show waits " + std::to_string(kMaxStartDelay) + " s";
}

namespace {

bool setDisplay(const std::string& value, Options& o, std::string& error) {
    if (value == "auto") {
        o.display = DisplayChoice::Auto;
    } else if (value == "terminal") {
        o.display = DisplayChoice::Terminal;
    } else if (value == "window") {
        o.display = DisplayChoice::Window;
    } else {
        error = "--display takes auto, terminal or window, not '" + value + "'";
        return false;
    }
    return true;
}

bool setFit(const std::string& value, Options& o, std::string& error) {
    if (parseFitMode(value, o.fit)) return true;
    error = "--fit takes auto, cells, wide, blocks or pixels, not '" + value + "'";
    return false;
}

bool setFullScreen(const std::string& value, Options& o, std::string& error) {
    if (value == "yes" || value == "no") {
        o.fullScreen = value == "yes" ? FullScreenChoice::Yes : FullScreenChoice::No;
        return true;
    }
    error = "--full-screen takes yes or no, not '" + value + "'";
    return false;
}

bool setColours(const std::string& value, Options& o, std::string& error) {
    if (parseColourMode(value, o.colours)) return true;
    error = "--colours takes auto, 16, 256, truecolor or vga, not '" + value + "'";
    return false;
}

// A folder option's value: anything but empty.
bool folder(const char* name, const std::string& value, std::string& out, std::string& error) {
    if (value.empty()) {
        error = std::string(name) + " needs a folder";
        return false;
    }
    out = value;
    return true;
}

bool setData(const std::string& value, Options& o, std::string& error) {
    return folder("--data", value, o.dataDir, error);
}

// A switch: the parser refuses "--mute=..." before this is called, so value is always empty.
bool setMute(const std::string&, Options& o, std::string&) {
    o.mute = true;
    return true;
}

bool setStartBeat(const std::string& value, Options& o, std::string& error) {
    int64_t beat = 0;
    // Values are checked here only against 0 to 600; whether a beat is in the music is not
    // checked.
    if (!parseInt64(value, 0, 600, beat)) {
        error = "--start-beat takes a beat from 0 to 600, not '" + value + "'";
        return false;
    }
    o.startBeat = static_cast<int>(beat);
    return true;
}

// Writes the same startBeat field as --start-beat, which is why parseCommandLine refuses giving
// both.
bool setScene(const std::string& value, Options& o, std::string& error) {
    const SceneInfo* scene = findScene(value);
    if (scene == nullptr) {
        error = "--scene takes a scene name or state number (see --list-scenes), not '" + value + "'";
        return false;
    }
    // Rows with a negative start beat have no beat to start from and are refused.
    if (scene->startBeat < 0) {
        error = "--scene " + value + ": the snake is started with F5 or F6 from beat 550, not at a beat";
        return false;
    }
    o.startBeat = scene->startBeat;
    return true;
}

bool setListScenes(const std::string&, Options& o, std::string&) {
    o.listScenes = true;
    return true;
}

bool setVolume(const std::string& value, Options& o, std::string& error) {
    int64_t volume = 0;
    if (!parseInt64(value, 0, 100, volume)) {
        error = "--volume takes a percentage from 0 to 100, not '" + value + "'";
        return false;
    }
    o.volume = static_cast<int>(volume);
    return true;
}

bool setLoop(const std::string&, Options& o, std::string&) {
    o.loop = true;
    return true;
}

bool setExitAtEnd(const std::string&, Options& o, std::string&) {
    o.exitAtEnd = true;
    return true;
}

bool setCalm(const std::string&, Options& o, std::string&) {
    o.calm = true;
    return true;
}

bool setRecord(const std::string& value, Options& o, std::string& error) {
    if (!folder("--record", value, o.recordDir, error)) return false;
    o.record = true;
    return true;
}

bool setFrames(const std::string& value, Options& o, std::string& error) {
    return parseFrames(value, o.firstFrame, o.endFrame, error);
}

bool setFormat(const std::string& value, Options& o, std::string& error) {
    // The list replaces the default "cells" rather than adding to it. Order is kept with
    // duplicates dropped, so "png,png,mp4" gives png then mp4.
    o.formats.clear();
    for (const auto& f : splitCommas(value)) {
        if (!knownFormat(f)) {
            error = "unknown format '" + f + "' (" + formatList() + ")";
            return false;
        }
        // A format named twice is the same output once: two writers would make one file twice over.
        if (std::find(o.formats.begin(), o.formats.end(), f) == o.formats.end()) o.formats.push_back(f);
    }
    return true;
}

// The mp4 encoder's trade of time for size; the words are Mp4Writer's.
constexpr const char* kQualities[] = {"fast", "normal", "small"};

bool setQuality(const std::string& value, Options& o, std::string& error) {
    for (const char* q : kQualities) {
        if (value == q) {
            o.mp4Quality = value;
            return true;
        }
    }
    error = "--quality takes fast, normal or small, not '" + value + "'";
    return false;
}

bool setScale(const std::string& value, Options& o, std::string& error) {
    int64_t scale = 0;
    if (!parseInt64(value, 1, 8, scale)) {
        error = "--scale takes 1 to 8, not '" + value + "'";
        return false;
    }
    o.scale = static_cast<int>(scale);
    return true;
}

bool setSeed(const std::string& value, Options& o, std::string& error) {
    // On failure parseInt64 leaves o.seed untouched, so the default of 0 stays.
    if (parseInt64(value, INT64_MIN / 2, INT64_MAX / 2, o.seed)) return true;
    error = "--seed takes a whole number, not '" + value + "'";
    return false;
}

bool setTick0(const std::string& value, Options& o, std::string& error) {
    int64_t tick = 0;
    // The range check runs in int64, so the cast to uint32_t is exact for every accepted value.
    if (!parseInt64(value, 0, UINT32_MAX, tick)) {
        error = "--tick0 takes a number from 0 to 4294967295, not '" + value + "'";
        return false;
    }
    o.tick0 = static_cast<uint32_t>(tick);
    return true;
}

bool setKeys(const std::string& value, Options& o, std::string&) {
    // Stored as given; the NAME@MS list is not checked here.
    o.keys = value;
    return true;
}

bool setExportArt(const std::string& value, Options& o, std::string& error) {
    return folder("--export-art", value, o.exportArtDir, error);
}

bool setHelp(const std::string&, Options& o, std::string&) {
    o.help = true;
    return true;
}

bool setVersion(const std::string&, Options& o, std::string&) {
    o.version = true;
    return true;
}

bool setServe(const std::string& value, Options& o, std::string& error) {
    if (value.empty()) {
        error = "--serve needs [ADDR:]PORT";
        return false;
    }
    // Only emptiness is checked; the [ADDR:]PORT form is not parsed here.
    o.serve = value;
    return true;
}

// The server's counts: whole numbers up to 100000, from least.
bool count(const char* name, const std::string& value, int64_t least, int& out, std::string& error) {
    int64_t number = 0;
    if (!parseInt64(value, least, 100000, number)) {
        error = std::string(name) + " takes a whole number from " + std::to_string(least) + " to 100000, not '" +
                value + "'";
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool setMaxViewers(const std::string& value, Options& o, std::string& error) {
    return count("--max-viewers", value, 1, o.maxViewers, error);
}

bool setMaxPerAddress(const std::string& value, Options& o, std::string& error) {
    return count("--max-per-address", value, 1, o.maxPerAddress, error);
}

bool setConnectsPerMinute(const std::string& value, Options& o, std::string& error) {
    return count("--connects-per-minute", value, 1, o.connectsPerMinute, error);
}

bool setMaxMinutes(const std::string& value, Options& o, std::string& error) {
    // Decimals too: a limit of seconds is a fraction of a minute.
    char* end = nullptr;
    errno = 0;
    // The empty case is kept from strtod, because strtod on empty text ends at the terminator and
    // would read 0 as "no limit".
    const double minutes = value.empty() ? -1 : std::strtod(value.c_str(), &end);
    // Written as !(in range) so that "nan" is refused as well as out-of-range values. "inf" is
    // above 100000. strtod also accepts "1e2" and leading spaces. Example: "0.5" is half a minute.
    if (value.empty() || errno != 0 || *end != '\0' || !(minutes >= 0 && minutes <= 100000)) {
        error = "--max-minutes takes minutes from 0 (no limit) to 100000, decimals allowed, not '" + value + "'";
        return false;
    }
    o.maxMinutes = minutes;
    return true;
}

bool setStuckSeconds(const std::string& value, Options& o, std::string& error) {
    return count("--stuck-seconds", value, 1, o.stuckSeconds, error);
}

bool setUser(const std::string& value, Options& o, std::string& error) {
    if (value.empty()) {
        error = "--user needs a user name";
        return false;
    }
    o.serveUser = value;
    return true;
}

bool setQuiet(const std::string&, Options& o, std::string&) {
    o.quiet = true;
    return true;
}

using S = OptionScope;

// Every option, in the order --help lists them. A new option is one row here (and its field in
// Options); the manual page and the bash completion are tested against this table.
constexpr OptionSpec kOptions[] = {
    {"--display", "MODE", S::Both, setDisplay, "auto (default), terminal or window"},
    {"--fit", "MODE", S::Terminal, setFit,
     "in a terminal: cells (the 80x50 cells, from 80x50),\n"
     "wide (the cells two columns each, at the show's shape,\n"
     "from 160x50), blocks (the picture in block symbols,\n"
     "from 20x6), pixels (kitty graphics or sixel, where the\n"
     "terminal has them), or auto (default): the biggest\n"
     "picture cut to 4:3 the terminal shows at 50 fps, but\n"
     "wide, cells or pixels when 2/3 as big as blocks"},
    {"--full-screen", "yes|no", S::Live, setFullScreen,
     "answer the start-up question (full screen or not)\n"
     "without asking"},
    {"--colours", "MODE", S::Terminal, setColours,
     "in a terminal: auto (default: COLORTERM, else ask, else\n"
     "256), 16, 256, truecolor, or vga (16 with the palette\n"
     "set to VGA)"},
    {"--data", "DIR", S::Both, setData,
     "folder of pictures and music (default: the first that\n"
     "holds them of $SALSPURA_DATA, ../data and\n"
     "../share/salspura from the program's folder,\n"
     "$XDG_DATA_DIRS/salspura, ./data)"},
    {"--mute", "", S::Both, setMute, "play without sound (the show keeps time)"},
    {"--start-beat", "N", S::Live, setStartBeat, "start the music at beat N (300 ms a beat)"},
    {"--scene", "NAME|STATE", S::Live, setScene, "start at a scene's first beat (names: --list-scenes)"},
    {"--list-scenes", "", S::Both, setListScenes, "print every scene: state, name, start beat and time"},
    {"--volume", "N", S::Live, setVolume, "starting volume, 0 to 100 percent (default 100)"},
    {"--loop", "", S::Live, setLoop, "10 s into the end screen, start the show again"},
    {"--exit-at-end", "", S::Live, setExitAtEnd, "10 s into the end screen, exit with status 0"},
    {"--calm", "", S::Live, setCalm, "dim the picture, at most 3 full-screen flashes a second"},
    {"--record", "DIR", S::Record, setRecord, "render offline into DIR, exactly reproducible"},
    {"--frames", "A:B", S::Record, setFrames,
     "run frames 0..B-1, write A..B-1 (default: 0 to the end\n"
     "of the music plus 1 s; B at most 180000, an hour of\n"
     "show)"},
    {"--format", "LIST", S::Record, setFormat, "cells,png,mp4,cast,xb (default cells)"},
    {"--scale", "N", S::Record, setScale, "PNG pixel scale (default 1: 640x400)"},
    {"--quality", "Q", S::Record, setQuality,
     "mp4 encoding: fast, normal (default: faster than the\n"
     "show plays) or small (slowest, smallest file)"},
    {"--seed", "S", S::Record, setSeed, "calendar time in seconds (default 0)"},
    {"--tick0", "T", S::Record, setTick0, "tick count at start (default 0)"},
    {"--keys", "LIST", S::Record, setKeys,
     "NAME@MS or NAME@MS-MS2, NAME one of ESC F5 F6 F8 F9\n"
     "UP DOWN LEFT RIGHT (the viewer's keys, SPACE N P\n"
     "HOME..., are taken and change nothing)"},
    {"--export-art", "DIR", S::Both, setExportArt, "write the built-in letters, logos and greetings as text"},
    {"--serve", "[ADDR:]PORT", S::Both, setServe,
     "send the show over telnet to every viewer who connects,\n"
     "each fitted to their terminal; no sound (ADDR default\n"
     "127.0.0.1; 0.0.0.0 or :: listens on all, [::1]:PORT\n"
     "for IPv6)"},
    {"--max-viewers", "N", S::Serve, setMaxViewers, "viewers at once (default 200)"},
    {"--max-per-address", "N", S::Serve, setMaxPerAddress, "viewers from one address (default 4)"},
    {"--connects-per-minute", "N", S::Serve, setConnectsPerMinute, "connections per address a minute (default 30)"},
    {"--max-minutes", "N", S::Serve, setMaxMinutes,
     "how long one viewer may watch, in minutes (decimals\nallowed; default: no limit)"},
    {"--stuck-seconds", "N", S::Serve, setStuckSeconds,
     "drop a viewer whose connection takes nothing for N\nseconds (default 30)"},
    {"--user", "NAME", S::Serve, setUser, "started as root: serve as NAME after binding (default\nnobody)"},
    {"--quiet", "", S::Serve, setQuiet, "no log lines (connects, leaves, a summary each minute)"},
    {"--help", "", S::Both, setHelp, "print this text and exit (also -h)"},
    {"--version", "", S::Both, setVersion, "print the version and exit"},
};

// Exact match only, with a linear search; "--disp" is unknown, not a prefix of --display.
const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// Why an option given outside its scope is refused.
std::string scopeError(const OptionSpec& o) {
    // Both yields an empty text; it is never asked for, since inScope is always true for Both.
    const std::string name = o.name;
    switch (o.scope) {
        case OptionScope::Record:
            return name + " only applies with --record DIR";
        case OptionScope::Live:
            return name + " applies to the live show only, not to --record";
        case OptionScope::Terminal:
            return name + " applies to the show in a terminal only, not to a recording";
        case OptionScope::Serve:
            return name + " only applies with --serve [ADDR:]PORT";
        case OptionScope::Both:
            break;
    }
    return "";
}

// Live and Terminal are both refused only by --record. With --serve they pass here and are refused
// later by the serve rule.
bool inScope(OptionScope scope, bool record, bool serve) {
    switch (scope) {
        case OptionScope::Record:
            return record;
        case OptionScope::Live:
        case OptionScope::Terminal:
            return !record;
        case OptionScope::Serve:
            return serve;
        case OptionScope::Both:
            break;
    }
    return true;
}

}  // namespace

std::span<const OptionSpec> optionTable() {
    return kOptions;
}

// Values are checked as they are met, so a bad value is reported before any scope error. A
// repeated option runs its function again, and a later value overwrites an earlier one.
bool parseCommandLine(int argc, const char* const* argv, Options& options, std::string& error) {
    std::set<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // -h is the short help. Any other dash followed by a letter is a mistyped option, while a
        // dash followed by a digit (or anything else) stays a positional start delay such as -1.
        if (word == "-h") {
            options.help = true;
            continue;
        }
        // "-x" is refused. "-1" and a lone "-" fall through and become positionals.
        if (word.size() >= 2 && word[0] == '-' && word[1] != '-' && std::isalpha(static_cast<unsigned char>(word[1]))) {
            error = "unknown option " + word;
            return false;
        }
        if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
            options.positionals.push_back(word);
            continue;
        }
        // Everything after "--" is positional, even words that look like options.
        if (word == "--") {
            for (++i; i < argc; ++i) options.positionals.push_back(argv[i]);
            break;
        }
        std::string name = word;
        std::string value;
        bool hasValue = false;
        // The split is at the first '=', so "--keys=F5@1=2" has the value "F5@1=2". "--data="
        // gives an empty value that the row's function refuses.
        const auto eq = word.find('=');
        if (eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            hasValue = true;
        }
        const OptionSpec* option = findOption(name);
        if (option == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        // A name is marked as seen before its value is checked; any failure ends the parse anyway.
        seen.insert(name);
        if (*option->argument == '\0') {
            if (hasValue) {
                error = "option " + name + " takes no value";
                return false;
            }
        } else if (!hasValue) {
            // The next word is taken even if it starts with "--": "--data --mute" makes the data
            // folder "--mute".
            if (i + 1 >= argc) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!option->apply(value, options, error)) return false;
    }
    // Options that mean nothing where the run goes are refused rather than ignored.
    for (const OptionSpec& o : kOptions) {
        if (seen.count(o.name) != 0 && !inScope(o.scope, options.record, !options.serve.empty())) {
            error = scopeError(o);
            return false;
        }
    }
    // The server's show has no sound, keys, display or start of its own: each viewer's
    // terminal is fitted on its own, and the show starts when the first viewer arrives.
    if (!options.serve.empty()) {
        for (const OptionSpec& o : kOptions) {
            // Besides the Serve rows, only --serve, --data, --help and --version are allowed.
            // Everything else is refused here, including --record and --mute, which passed the
            // scope check.
            const bool alone = o.scope == OptionScope::Serve || std::string_view(o.name) == "--serve" ||
                               std::string_view(o.name) == "--data" || std::string_view(o.name) == "--help" ||
                               std::string_view(o.name) == "--version";
            if (seen.count(o.name) != 0 && !alone) {
                error =
                    std::string(o.name) + " does not apply with --serve: each viewer's terminal is fitted on its own";
                return false;
            }
        }
        if (!options.positionals.empty()) {
            error = "--serve takes no start delay: the show starts when the first viewer arrives";
            return false;
        }
    }
    // This checks names seen, not values, so giving both is refused even when they name the same
    // beat.
    if (seen.count("--scene") != 0 && seen.count("--start-beat") != 0) {
        error = "--scene and --start-beat both say where to start; give one of them";
        return false;
    }
    if (options.loop && options.exitAtEnd) {
        error = "--loop and --exit-at-end both say what happens at the end; give one of them";
        return false;
    }
    // Only the first positional is checked, and only for the live show.
    if (!options.record && !options.positionals.empty()) {
        std::string warning = startDelayWarning(options.positionals[0]);
        if (!warning.empty()) options.warnings.push_back(std::move(warning));
    }
    return true;
}

// Options start in column 2. Record options other than --record itself, and every Serve option,
// start in column 6 under their parent. The left part is padded to column 24. Example: "
// --display MODE " is 17 characters and is padded to 24.
std::string usageText() {
    // Help starts in this column; the recording's own options sit under --record, indented.
    constexpr size_t kHelpColumn = 24;
    std::string text =
        "Usage: salspura [DELAY [X]] [options]\n"
        "A textmode demo on an 80x50 character screen, timed to its soundtrack.\n"
        "\n"
        "  DELAY                 seconds to wait before the music starts\n"
        "                        (waits DELAY+1; default 1)\n"
        "  DELAY X               two or more arguments: no question, full screen\n"
        "\n";
    for (const OptionSpec& o : kOptions) {
        const bool underRecord = o.scope == OptionScope::Record && std::string_view(o.name) != "--record";
        const bool under = underRecord || o.scope == OptionScope::Serve;
        std::string left = std::string(under ? "      " : "  ") + o.name;
        if (*o.argument != '\0') left += std::string(" ") + o.argument;
        left += ' ';
        // A left part already 24 characters or longer is not cut. "      --connects-per-minute N "
        // is 30, so its help follows straight after on the same line.
        if (left.size() < kHelpColumn) left.resize(kHelpColumn, ' ');
        std::string_view help = o.help;
        bool first = true;
        // Each further help line starts in column 24. A row with empty help prints nothing, not
        // even its name.
        while (!help.empty()) {
            const size_t end = help.find('\n');
            text += first ? left : std::string(kHelpColumn, ' ');
            text += help.substr(0, end);
            text += '\n';
            first = false;
            help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
        }
    }
    text +=
        "\n"
        "Keys: Esc or q quits; from beat 550 F5 starts the snake on autopilot, F6 hands\n"
        "it to the arrows. Space pauses and resumes (so does Ctrl+Z until fg); n or\n"
        "PageDown: next scene; p or PageUp: start of this scene (twice quickly: the one\n"
        "before); . and , seek 10 s on and back; Home restarts; + and - set the volume,\n"
        "m mutes; h or F1 shows or hides the display line.\n";
    return text;
}
