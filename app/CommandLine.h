// The command line: positional arguments keep their old meaning (the first is the start
// delay in seconds; two or more skip the question and ask for full screen), options start
// with "--" and are not counted among them. Parsing never exits; it reports an error text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cells/FitMode.h"

enum class DisplayChoice { Auto, Terminal, Window };
// --full-screen: Ask (the start-up question, unless two positional arguments answer it).
enum class FullScreenChoice { Ask, Yes, No };

struct Options {
    std::vector<std::string> positionals;
    DisplayChoice display = DisplayChoice::Auto;
    FullScreenChoice fullScreen = FullScreenChoice::Ask;
    // Empty until --data names a folder: then the show searches for one.
    std::string dataDir;
    bool mute = false;
    int startBeat = 0;
    // The viewer's controls: starting volume in percent, what happens 10 s into the end screen.
    int volume = 100;
    bool loop = false;
    bool exitAtEnd = false;
    // Calm mode: what the live show presents is dimmed and flashes at most 3 times a second.
    bool calm = false;
    bool listScenes = false;
    // How the terminal shows the show (--fit, --colours); the window ignores both.
    FitMode fit = FitMode::Auto;
    ColourMode colours = ColourMode::Auto;
    bool record = false;
    std::string recordDir;
    int firstFrame = 0;
    // -1: up to the frame where the music ends, plus one second of the end screen.
    int endFrame = -1;
    std::vector<std::string> formats{"cells"};
    int64_t seed = 0;
    uint32_t tick0 = 0;
    std::string keys;
    int scale = 1;
    // The mp4 encoder's speed: fast, normal or small (platform/capture/Mp4Writer.h).
    std::string mp4Quality = "normal";
    std::string exportArtDir;
    // --serve [ADDR:]PORT: the show over telnet to many viewers (empty: not serving).
    std::string serve;
    int maxViewers = 200;
    int maxPerAddress = 4;
    int connectsPerMinute = 30;
    // How long one viewer may watch, in minutes (0: no limit).
    double maxMinutes = 0;
    // A viewer whose connection takes nothing for this long is dropped.
    int stuckSeconds = 30;
    std::string serveUser = "nobody";
    bool quiet = false;
    bool help = false;
    bool version = false;
    // Things worth saying that do not stop the run (one line each, without "salspura: ").
    std::vector<std::string> warnings;
};

// A recording runs at most this many frames: one hour of show at 50 frames a second.
inline constexpr int kMaxRecordFrames = 180000;

// Where an option means something: everywhere, the live show only, the live show in a terminal
// only, or a recording only. Given outside its scope, an option is refused with a message.
// Serve: only with --serve (the server's limits and who it runs as).
enum class OptionScope { Both, Live, Terminal, Record, Serve };

// One row of the option table, everything the parser, the scope rules and --help know of an
// option. argument is "" for a switch; help is one or more lines split by '\n', each short
// enough for 80 columns after the help column (24).
struct OptionSpec {
    const char* name;
    const char* argument;
    OptionScope scope;
    // Checks the value ("" for a switch) and stores it in options; false with a one-line error.
    bool (*apply)(const std::string& value, Options& options, std::string& error);
    const char* help;
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> optionTable();

// Fills options from argv; false with a one-line error when the words are off.
bool parseCommandLine(int argc, const char* const* argv, Options& options, std::string& error);

// The start delay the show waits: the text read as a decimal integer the way C's atoi reads it
// (white space, sign, digits up to the first other character, 0 for no number), clamped to the
// 32-bit range instead of overflowing.
int32_t readStartDelay(const std::string& text);

// The longest start delay the show waits, in seconds; longer ones are cut to it.
inline constexpr int32_t kMaxStartDelay = 3600;

// The delay the show really waits: readStartDelay's number, from -1 (no wait at all) to
// kMaxStartDelay.
int32_t startDelaySeconds(const std::string& text);

// Empty when text is a plain whole number from -1 to kMaxStartDelay; else a warning saying how
// it is read and what the show does with it.
std::string startDelayWarning(const std::string& text);

// The usage text printed by --help.
std::string usageText();
