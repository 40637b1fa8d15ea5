/*
 * Builds an ordered list of candidate folders from the inputs, dropping repeats, then asks a probe
 * about each in turn. The first folder that answers with an empty reason wins; otherwise every
 * place's reason is collected into one message. missingFiles is the filesystem probe, turning an
 * absent folder or absent files into a short reason.
 */
#include "images/DataSearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Splits on every colon and keeps empty pieces, because the loop runs while start is at most the
// size: "a::b" gives "a", "", "b", and "" gives one empty piece.
std::vector<std::string> splitColons(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find(':', start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A folder is added only if the same normalised string is not already listed, so the first origin
// wins; the comparison is textual, and different spellings of one folder stay separate.
void add(std::vector<DataPlace>& places, const fs::path& folder, const std::string& origin) {
    std::string normal = folder.lexically_normal().string();
    // "a/b/" and "a/b" are the same folder; keep the root's own slash.
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    for (const DataPlace& place : places) {
        if (place.folder == normal) return;
    }
    places.push_back({normal, origin});
}

}  // namespace

std::vector<DataPlace> dataPlaces(const DataSearchInput& input) {
    std::vector<DataPlace> places;
    if (input.ownVariable && !input.ownVariable->empty()) add(places, *input.ownVariable, "SALSPURA_DATA");
    if (!input.executable.empty()) {
        // The parent_path of a bare file name is empty, so a program path with no folder adds
        // neither of the places beside the program.
        const fs::path programFolder = fs::path(input.executable).parent_path();
        if (!programFolder.empty()) {
            add(places, programFolder / ".." / "data", "beside the program's folder");
            add(places, programFolder / ".." / "share" / "salspura", "installed beside the program");
        }
    }
    // An unset or empty XDG_DATA_DIRS means the two usual folders; relative entries are invalid there.
    std::string xdg = input.xdgDataDirs.value_or("");
    if (xdg.empty()) xdg = "/usr/local/share:/usr/share";
    for (const std::string& entry : splitColons(xdg)) {
        if (!entry.empty() && entry.front() == '/') add(places, fs::path(entry) / "salspura", "XDG_DATA_DIRS");
    }
    add(places, "data", "under the working directory");
    return places;
}

// Probes in list order and stops at the first empty reason, so later folders are never probed;
// with no places the error holds only the heading and the hint.
DataSearchResult findDataFolder(const std::vector<DataPlace>& places,
                                const std::function<std::string(const std::string&)>& probe) {
    DataSearchResult result;
    std::string looked;
    for (const DataPlace& place : places) {
        const std::string reason = probe(place.folder);
        if (reason.empty()) {
            result.folder = place.folder;
            return result;
        }
        looked += "  " + place.folder + " (" + place.origin + "): " + reason + "\n";
    }
    result.error = "no folder holds the show's pictures and music; looked in:\n" + looked +
                   "Name the folder with --data DIR or SALSPURA_DATA=DIR.";
    return result;
}

std::string missingFiles(const std::string& folder, const std::vector<std::string>& names) {
    std::error_code ec;
    // The error_code overloads report failures as false instead of throwing, so an unreadable path
    // counts as absent.
    if (!fs::is_directory(folder, ec)) return fs::exists(folder, ec) ? "not a folder" : "no such folder";
    std::vector<std::string> lacking;
    for (const std::string& name : names) {
        if (!fs::is_regular_file(fs::path(folder) / name, ec)) lacking.push_back(name);
    }
    if (lacking.empty()) return "";
    // Only with more than one name does "all missing" become one phrase; a single missing file is
    // named.
    if (lacking.size() == names.size() && lacking.size() > 1) return "holds none of the show's files";
    // Up to three are named; "and 1 more" would name nothing a name would not say as briefly.
    constexpr size_t kNamed = 3;
    // With 4 missing all four are named, as "a, b, c and d"; with 5, three are named and then "and
    // 2 more" follows.
    const size_t named = lacking.size() <= kNamed + 1 ? lacking.size() : kNamed;
    std::string reason = "lacks ";
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) reason += i + 1 == named && named == lacking.size() ? " and " : ", ";
        reason += lacking[i];
    }
    if (named < lacking.size()) reason += " and " + std::to_string(lacking.size() - named) + " more";
    return reason;
}
