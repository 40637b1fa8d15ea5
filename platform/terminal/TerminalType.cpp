#include "platform/terminal/TerminalType.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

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

std::vector<std::string> terminfoDirectories() {
    std::vector<std::string> dirs;
    const std::string own = fromEnvironment("TERMINFO");
    if (!own.empty()) dirs.push_back(own);
    const std::string home = fromEnvironment("HOME");
    if (!home.empty()) dirs.push_back(home + "/.terminfo");
    const std::string list = fromEnvironment("TERMINFO_DIRS");
    size_t start = 0;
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

bool terminfoEntryExists(const std::string& term, const std::vector<std::string>& dirs) {
    // A name that could climb out of the database is no terminal name.
    if (term.empty() || term[0] == '.' || term.find('/') != std::string::npos) return false;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    for (const std::string& dir : dirs) {
        if (isFile(dir + "/" + term.substr(0, 1) + "/" + term)) return true;
        if (isFile(dir + "/" + hex + "/" + term)) return true;
    }
    return false;
}

std::string terminalTypeProblem(const std::string& term, const std::vector<std::string>& dirs) {
    if (term.empty()) return std::string("TERM is not set, so the terminal's type is unknown") + kAlternatives;
    if (term == "dumb")
        return std::string("TERM=dumb: this terminal cannot move the cursor or show colours") + kAlternatives;
    if (!terminfoEntryExists(term, dirs))
        return "TERM=" + term + " is a terminal type this system does not know (no terminfo entry)" + kAlternatives;
    return "";
}
