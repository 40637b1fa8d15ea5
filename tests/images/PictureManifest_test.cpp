// The README's table of picture sizes is what people draw their own art by: it must list
// exactly the files the show reads, each at the size it reads it.
#include "images/PictureManifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// "dance1-4.raw" stands for dance1.raw .. dance4.raw.
std::set<std::string> expand(const std::string& name) {
    // The pattern needs a lowercase stem, then a first and a last number joined by a dash; any
    // other name, such as "title.raw", comes back unchanged as a one-name set.
    static const std::regex range(R"(([a-z]+)(\d+)-(\d+)\.raw)");
    std::smatch m;
    if (!std::regex_match(name, m, range)) return {name};
    std::set<std::string> names;
    // Both ends are inclusive, so "dance1-4.raw" gives four names; a reversed range such as
    // "x5-2.raw" never enters the loop and gives an empty set.
    for (int i = std::stoi(m[2]); i <= std::stoi(m[3]); ++i) names.insert(m[1].str() + std::to_string(i) + ".raw");
    return names;
}

std::map<std::string, std::string> readmeSizes() {
    // If README.md can't be opened, no line is read, the map stays empty and the test's first
    // assertion reports it.
    std::ifstream in(std::string(SALSPURA_SOURCE_DIR) + "/README.md");
    std::map<std::string, std::string> sizes;
    std::string line;
    // Only rows shaped like "| 80 x 50 | `a.raw`, `b1-2.raw` |" count, which maps a.raw, b1.raw
    // and b2.raw to "80x50"; header and divider rows don't match and are skipped.
    static const std::regex row(R"(^\| (\d+) x (\d+) \| (.*) \|$)");
    static const std::regex file("`([^`]+\\.raw)`");
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        const std::string size = m[1].str() + "x" + m[2].str();
        const std::string files = m[3];
        for (std::sregex_iterator it(files.begin(), files.end(), file), end; it != end; ++it) {
            // A file named in two rows keeps the size from the later row.
            for (const auto& name : expand((*it)[1])) sizes[name] = size;
        }
    }
    return sizes;
}

TEST(PictureManifest, ReadmeTableListsEveryPictureAtItsSize) {
    const auto readme = readmeSizes();
    ASSERT_FALSE(readme.empty()) << "no size table found in README.md";
    std::map<std::string, std::string> manifest;
    for (const PictureInfo& info : showPictures()) {
        manifest[info.name] = std::to_string(info.width) + "x" + std::to_string(info.height);
    }
    // Comparing whole maps catches a file missing on either side as well as a size that differs.
    EXPECT_EQ(readme, manifest);
}

TEST(PictureManifest, NamesAreUniqueAndFound) {
    std::set<std::string> seen;
    for (const PictureInfo& info : showPictures()) {
        EXPECT_TRUE(seen.insert(info.name).second) << info.name;
        EXPECT_EQ(findShowPicture(info.name), &info);
    }
    EXPECT_EQ(findShowPicture("dance1"), nullptr);
    EXPECT_EQ(findShowPicture("DANCE1.RAW"), nullptr);
}

}  // namespace
