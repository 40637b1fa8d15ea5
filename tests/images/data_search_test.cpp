// The data folder search: which places, in which order, which one wins, and what the
// message says when none will do.
#include "images/DataSearch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Reduces places to their folder strings so the expected lists below read as plain paths.
std::vector<std::string> folders(const std::vector<DataPlace>& places) {
    std::vector<std::string> out;
    for (const DataPlace& p : places) out.push_back(p.folder);
    return out;
}

struct PlacesCase {
    const char* what;
    DataSearchInput input;
    std::vector<std::string> expected;
};

TEST(DataSearch, PlacesComeInTheirOrder) {
    // Each input is the executable path, then the values behind SALSPURA_DATA and XDG_DATA_DIRS.
    // From "/opt/s/bin/salspura" the executable gives "/opt/s/data" and "/opt/s/share/salspura",
    // two levels up from the file. A trailing slash is dropped before "salspura" is appended, and
    // the relative "data" comes last in every case.
    const PlacesCase cases[] = {
        {"everything set",
         {"/opt/s/bin/salspura", "/mine", "/x/share:/y/share/"},
         {"/mine", "/opt/s/data", "/opt/s/share/salspura", "/x/share/salspura", "/y/share/salspura", "data"}},
        {"build tree, nothing set",
         {"/home/a/proj/build/app/salspura", std::nullopt, std::nullopt},
         {"/home/a/proj/build/data", "/home/a/proj/build/share/salspura", "/usr/local/share/salspura",
          "/usr/share/salspura", "data"}},
        {"empty variables count as unset",
         {"/usr/bin/salspura", "", ""},
         {"/usr/data", "/usr/share/salspura", "/usr/local/share/salspura", "data"}},
        {"relative and empty XDG entries are skipped",
         {"", std::nullopt, "share::/z/./q/../share"},
         {"/z/share/salspura", "data"}},
        {"a place reached twice stays at its first place",
         {"/usr/local/bin/salspura", "/usr/local/share/salspura/", std::nullopt},
         {"/usr/local/share/salspura", "/usr/local/data", "/usr/share/salspura", "data"}},
    };
    for (const PlacesCase& c : cases) EXPECT_EQ(folders(dataPlaces(c.input)), c.expected) << c.what;
}

TEST(DataSearch, PlacesSayWhereTheyCameFrom) {
    // With all three inputs set there are five places: one from the variable, two from the
    // executable, one XDG entry and "data". So index 3 is the single XDG entry and index 4 is the
    // relative folder.
    const auto places = dataPlaces({"/opt/s/bin/salspura", "/mine", "/x"});
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[0].origin, "SALSPURA_DATA");
    EXPECT_EQ(places[3].origin, "XDG_DATA_DIRS");
    EXPECT_EQ(places[4].origin, "under the working directory");
}

TEST(DataSearch, FirstPlaceHoldingEverythingWins) {
    const auto places = dataPlaces({"/opt/s/bin/salspura", "/mine", std::nullopt});
    const std::map<std::string, std::string> reasons{{"/mine", "no such folder"}, {"/opt/s/data", "lacks a.raw"}};
    std::vector<std::string> asked;
    // The checker returns an empty string for a folder that will do and a reason otherwise. Here
    // the first two places fail and the third passes.
    const DataSearchResult r = findDataFolder(places, [&](const std::string& folder) {
        asked.push_back(folder);
        const auto it = reasons.find(folder);
        return it == reasons.end() ? std::string() : it->second;
    });
    EXPECT_EQ(r.folder, "/opt/s/share/salspura");
    EXPECT_TRUE(r.error.empty());
    // Places after the winner are never looked at.
    EXPECT_EQ(asked, (std::vector<std::string>{"/mine", "/opt/s/data", "/opt/s/share/salspura"}));
}

TEST(DataSearch, NotFoundNamesEveryPlaceAndWhy) {
    const auto places = dataPlaces({"/opt/s/bin/salspura", "/mine", "/x"});
    // Every folder fails with a reason that contains its own path, so each error line can be
    // matched to exactly one place.
    const DataSearchResult r = findDataFolder(places, [](const std::string& folder) { return "gone:" + folder; });
    EXPECT_TRUE(r.folder.empty());
    size_t last = 0;
    for (const DataPlace& p : places) {
        // Each place is expected as an indented line of the form "  folder (origin): reason",
        // ended by a newline.
        const std::string line = "  " + p.folder + " (" + p.origin + "): gone:" + p.folder + "\n";
        const size_t at = r.error.find(line);
        ASSERT_NE(at, std::string::npos) << line << "in\n" << r.error;
        // The offsets must not decrease, which proves the lines appear in the same order as the
        // places.
        EXPECT_GE(at, last) << "places out of order";
        last = at;
    }
    // The message must also name the --data option.
    EXPECT_NE(r.error.find("--data"), std::string::npos);
}

class MissingFiles : public ::testing::Test {
protected:
    // Without a scratch folder, dir_ would be empty and the files below would land in the working
    // directory.
    void SetUp() override { ASSERT_FALSE(scratch_.path().empty()) << "no scratch folder"; }
    // The temporary ofstream is closed at the end of the statement, so the one-byte file exists
    // before the next check runs.
    void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    const ScratchDir scratch_{"datasearch"};
    // dir_ is declared after scratch_, so it is initialised from a ScratchDir that is already
    // built.
    const fs::path dir_ = scratch_.path();
};

TEST_F(MissingFiles, SaysWhatIsMissing) {
    const std::vector<std::string> names{"m.mp3", "a.raw", "b.raw"};
    EXPECT_EQ(missingFiles((dir_ / "nothere").string(), names), "no such folder");
    // An existing folder that holds none of the names gets its own message, different from one
    // that holds only some.
    EXPECT_EQ(missingFiles(dir_.string(), names), "holds none of the show's files");
    touch("m.mp3");
    EXPECT_EQ(missingFiles(dir_.string(), names), "lacks a.raw and b.raw");
    // Past three names the list is cut short: five missing names give the first three and "2
    // more".
    EXPECT_EQ(missingFiles(dir_.string(), {"m.mp3", "a", "b", "c", "d", "e"}), "lacks a, b, c and 2 more");
    touch("b.raw");
    EXPECT_EQ(missingFiles(dir_.string(), names), "lacks a.raw");
    // A folder where a file should be does not count.
    fs::create_directory(dir_ / "a.raw");
    EXPECT_EQ(missingFiles(dir_.string(), names), "lacks a.raw");
    fs::remove(dir_ / "a.raw");
    touch("a.raw");
    EXPECT_EQ(missingFiles(dir_.string(), names), "");
    // A path to a regular file is reported differently from a path to nothing.
    EXPECT_EQ(missingFiles((dir_ / "a.raw").string(), names), "not a folder");
}

}  // namespace
