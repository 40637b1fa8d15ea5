/*
 * Checks TERM against the terminfo database before the terminal is driven. The directories are
 * gathered in lookup order, an entry is found under either the first-letter or the hex
 * subdirectory layout, and its colour count is read straight from the compiled file's bytes. The
 * two problem functions turn an unset TERM, "dumb", an unknown entry or a colour count of 0 to 7
 * into a message ending with the other ways to run the show, or return "" when there is nothing to
 * report.
 */
#include "platform/terminal/TerminalType.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kSystemDirectory = "/usr/share/terminfo";
constexpr const char* kAlternatives =
    "; use --display window for a window, or --record DIR to render the show into files";

bool isFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

// Order: TERMINFO, ~/.terminfo, each TERMINFO_DIRS item, then three fixed directories. Duplicates
// are kept, and entryPath takes the first hit. An empty item means the system directory, so "a::b"
// gives a, /usr/share/terminfo, b.
std::vector<std::string> terminfoDirectories() {
    std::vector<std::string> dirs;
    const std::string own = fromEnvironment("TERMINFO");
    if (!own.empty()) dirs.push_back(own);
    const std::string home = fromEnvironment("HOME");
    if (!home.empty()) dirs.push_back(home + "/.terminfo");
    const std::string list = fromEnvironment("TERMINFO_DIRS");
    size_t start = 0;
    // start <= size lets a trailing colon yield one more empty item: "a:" gives a, then the system
    // directory.
    while (!list.empty() && start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(start, end - start);
        dirs.push_back(item.empty() ? kSystemDirectory : item);
        start = end + 1;
    }
    for (const char* d : {"/etc/terminfo", "/lib/terminfo", kSystemDirectory}) dirs.emplace_back(d);
    return dirs;
}

namespace {

// The path of term's entry in dirs, or "" when none holds one.
std::string entryPath(const std::string& term, const std::vector<std::string>& dirs) {
    // A name that could climb out of the database is no terminal name.
    if (term.empty() || term[0] == '.' || term.find('/') != std::string::npos) return "";
    // The first byte as two hex digits, for databases that file entries that way; the third byte
    // holds the terminator.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    for (const std::string& dir : dirs) {
        // Both layouts are tried in each directory before moving on to the next one.
        for (const std::string& path : {dir + "/" + term.substr(0, 1) + "/" + term, dir + "/" + hex + "/" + term})
            if (isFile(path)) return path;
    }
    return "";
}

}  // namespace

bool terminfoEntryExists(const std::string& term, const std::vector<std::string>& dirs) {
    return !entryPath(term, dirs).empty();
}

int terminfoColours(const std::string& term, const std::vector<std::string>& dirs) {
    const std::string path = entryPath(term, dirs);
    if (path.empty()) return -1;
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reads two bytes as a little-endian number; each caller checks the bounds first.
    auto u16 = [&](size_t at) {
        return static_cast<int>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
    };
    // The compiled format (term(5)): a header of six 16-bit numbers, the names, the booleans,
    // a pad byte to an even offset, then the numbers: 16-bit, or 32-bit in the extended format.
    if (bytes.size() < 12) return -1;
    const int magic = u16(0);
    // Any other magic number is refused; 01036 selects 4-byte numbers.
    if (magic != 0432 && magic != 01036) return -1;
    const size_t width = magic == 01036 ? 4 : 2;
    const size_t namesSize = static_cast<size_t>(u16(2));
    const size_t boolCount = static_cast<size_t>(u16(4));
    const size_t numberCount = static_cast<size_t>(u16(6));
    constexpr size_t kMaxColoursIndex = 13;
    // An entry with too few numbers to reach the colour count has no colours, so the result is 0.
    if (numberCount <= kMaxColoursIndex) return 0;
    // Example: 40 bytes of names and 37 booleans give 12+40+37 = 89, padded to 90, then 13
    // two-byte numbers to reach offset 116.
    size_t at = 12 + namesSize + boolCount;
    at += at % 2;
    at += kMaxColoursIndex * width;
    if (at + width > bytes.size()) return -1;
    int64_t value = u16(at);
    if (width == 4) value |= static_cast<int64_t>(u16(at + 2)) << 16;
    // Absent (-1) or cancelled (-2): the terminal has no colours.
    if ((width == 2 && value >= 0xFFFE) || (width == 4 && value >= 0xFFFFFFFE)) return 0;
    // Large 32-bit counts are capped at 1 << 24.
    return static_cast<int>(value > 1 << 24 ? 1 << 24 : value);
}

std::string terminalColourProblem(const std::string& term, const std::vector<std::string>& dirs) {
    const int colours = terminfoColours(term, dirs);
    // A missing or malformed entry (-1) or a count of 8 or more yields no message; only 0 to 7
    // colours are reported.
    if (colours < 0 || colours >= 8) return "";
    return "TERM=" + term + " has " + (colours == 0 ? std::string("no colours") : std::to_string(colours) + " colours") +
           " (its terminfo entry says so), and the show needs 16; --colours 16 (or 256, truecolor) sends them anyway" +
           kAlternatives;
}

std::string terminalTypeProblem(const std::string& term, const std::vector<std::string>& dirs) {
    // Checked in order (unset, "dumb", then the database), and the first problem found is
    // returned.
    if (term.empty()) return std::string("TERM is not set, so the terminal's type is unknown") + kAlternatives;
    if (term == "dumb")
        return std::string("TERM=dumb: this terminal cannot move the cursor or show colours") + kAlternatives;
    if (!terminfoEntryExists(term, dirs))
        return "TERM=" + term + " is a terminal type this system does not know (no terminfo entry)" + kAlternatives;
    return "";
}
