/*
 * Maps FitMode and ColourMode values to and from their command-line words through two fixed tables
 * searched in order. A value not found in a table names as "auto". Parsing needs an exact,
 * case-sensitive match, and on failure it leaves mode unchanged and returns false.
 */
#include "cells/FitMode.h"

namespace {

struct FitName {
    FitMode mode;
    const char* name;
};
struct ColourName {
    ColourMode mode;
    const char* name;
};

constexpr FitName kFits[] = {{FitMode::Auto, "auto"},
                             {FitMode::Cells, "cells"},
                             {FitMode::Wide, "wide"},
                             {FitMode::Blocks, "blocks"},
                             {FitMode::Pixels, "pixels"}};
// Only these spellings parse, so "truecolour" or "TrueColor" is rejected.
constexpr ColourName kColours[] = {{ColourMode::Auto, "auto"},
                                   {ColourMode::Ansi16, "16"},
                                   {ColourMode::Ansi256, "256"},
                                   {ColourMode::TrueColour, "truecolor"},
                                   {ColourMode::Vga, "vga"}};

}  // namespace

// A mode missing from kFits falls back to "auto" instead of returning null.
const char* fitModeName(FitMode mode) {
    for (const FitName& f : kFits)
        if (f.mode == mode) return f.name;
    return "auto";
}

const char* colourModeName(ColourMode mode) {
    for (const ColourName& c : kColours)
        if (c.mode == mode) return c.name;
    return "auto";
}

bool parseFitMode(const std::string& word, FitMode& mode) {
    for (const FitName& f : kFits) {
        if (word == f.name) {
            mode = f.mode;
            return true;
        }
    }
    return false;
}

bool parseColourMode(const std::string& word, ColourMode& mode) {
    for (const ColourName& c : kColours) {
        if (word == c.name) {
            mode = c.mode;
            return true;
        }
    }
    return false;
}
