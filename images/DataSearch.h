// Finding the data folder when none is named: the list of places to try, built from the
// executable's path and the environment passed in (no process state is read here), the
// first place that holds every required file, and the message naming each place and what it lacked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DataSearchInput {
    std::string executable;                  // absolute path of the running program; empty when unknown
    std::optional<std::string> ownVariable;  // $SALSPURA_DATA, nullopt when unset
    std::optional<std::string> xdgDataDirs;  // $XDG_DATA_DIRS, nullopt when unset
};

struct DataPlace {
    std::string folder;  // as it will be opened, lexically normalised
    std::string origin;  // why it is on the list, e.g. "SALSPURA_DATA"
};

// In order: $SALSPURA_DATA; data beside the executable's folder; ../share/salspura from the
// executable's folder; every absolute $XDG_DATA_DIRS entry + /salspura (/usr/local/share and
// /usr/share when unset or empty); data under the working directory. A folder reached twice
// is kept at its first place.
std::vector<DataPlace> dataPlaces(const DataSearchInput& input);

struct DataSearchResult {
    std::string folder;  // the first place that holds everything; empty when none does
    std::string error;   // when none does: every place looked at, one a line, with what it lacked
};

// probe(folder) is "" when the folder holds everything needed, else a short reason.
DataSearchResult findDataFolder(const std::vector<DataPlace>& places,
                                const std::function<std::string(const std::string&)>& probe);

// The filesystem probe: "" when folder holds every named regular file, else "no such folder"
// or which files are missing (the first one named, with how many more).
std::string missingFiles(const std::string& folder, const std::vector<std::string>& names);
