/*
 * Writes the built-in letter rows, logo text and greeting names into three text files in a folder
 * it creates.
 */
#include "app/ExportArt.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Greetings.h"
#include "effects/LetterPattern.h"
#include "screen/LogoBank.h"

namespace {

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is checked after close, so a failed final flush also counts as a failure.
    if (!out) {
        std::fprintf(stderr, "salspura: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int exportArt(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing folder passes, but a path that names a plain file fails the is_directory test.
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "salspura: cannot create the folder %s\n", dir.c_str());
        return 1;
    }
    std::string letters;
    for (const char* row : letterPatternRows()) letters += std::string(row) + "\n";
    const std::string logos(builtInLogoText());
    std::string greetings;
    for (const char* name : kGreetingNames) greetings += std::string(name) + "\n";
    bool ok = writeText(dir + "/letters.txt", letters);
    // The write comes before && ok, so every file is still attempted after an earlier failure.
    ok = writeText(dir + "/logos.txt", logos) && ok;
    ok = writeText(dir + "/greetings.txt", greetings) && ok;
    return ok ? 0 : 1;
}
