/*
 * Checks the command-line reader through readStartDelay and parseCommandLine. Most tests go
 * through parse(), which puts a program name in front so the given words land from argv[1] on.
 * They then compare fields of the returned Options or look for a fragment in the error text. The
 * cases cover positionals versus options, the '--name value' and '--name=value' forms, defaults,
 * the start-delay warnings, and options that are refused outside the mode they belong to.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// One readStartDelay input with the int32_t it must give.
struct DelayCase {
    const char* text;
    int32_t expected;
};

// Leading blanks and one sign are skipped, and reading stops at the first non-digit, so '12abc34'
// gives 12 and '- 3' gives 0. A value past the int32_t range saturates: 2147483648 stays at
// INT32_MAX rather than wrapping to INT32_MIN.
TEST(CommandLine, StartDelayReadsLikeAtoiWithoutOverflow) {
    const DelayCase cases[] = {
        {"0", 0},
        {"5", 5},
        {"-1", -1},
        {"abc", 0},
        {"", 0},
        {"  7x", 7},
        {"+3", 3},
        {"- 3", 0},
        {"12abc34", 12},
        {"\t-42", -42},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    // The quoted input is printed with any mismatch, so an empty string still shows as ''.
    for (const auto& c : cases) EXPECT_EQ(readStartDelay(c.text), c.expected) << "'" << c.text << "'";
}

// words is taken by value, so adding the program name as argv[0] leaves the caller's list alone.
// The Options come back even when parsing fails; ok and error carry the outcome.
Options parse(std::vector<const char*> words, bool& ok, std::string& error) {
    words.insert(words.begin(), "salspura");
    Options options;
    ok = parseCommandLine(static_cast<int>(words.size()), words.data(), options, error);
    return options;
}

TEST(CommandLine, OptionsAreNotCountedAsPositionals) {
    bool ok = false;
    std::string error;
    // '/tmp/x' is used up as the value of --data, and --display=window carries its value after
    // '=', so only '3' and 'full' remain positional, in their order.
    const Options o = parse({"3", "--mute", "--data", "/tmp/x", "full", "--display=window"}, ok, error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(o.positionals.size(), 2u);
    EXPECT_EQ(o.positionals[0], "3");
    EXPECT_EQ(o.positionals[1], "full");
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.display, DisplayChoice::Window);
}

TEST(CommandLine, RecordOptions) {
    bool ok = false;
    std::string error;
    // 4294967295 is the largest value that fits in 32 unsigned bits and is accepted, while
    // 4294967296 is refused in the error cases below.
    const Options o = parse({"--record", "out", "--frames", "10:20", "--format", "cells,png", "--seed", "77", "--tick0",
                             "4294967295", "--keys", "F5@100"},
                            ok, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_TRUE(o.record);
    EXPECT_EQ(o.recordDir, "out");
    EXPECT_EQ(o.firstFrame, 10);
    // --frames A:B fills firstFrame with A and endFrame with B.
    EXPECT_EQ(o.endFrame, 20);
    EXPECT_EQ(o.formats, (std::vector<std::string>{"cells", "png"}));
    EXPECT_EQ(o.seed, 77);
    EXPECT_EQ(o.tick0, 4294967295u);
    EXPECT_EQ(o.keys, "F5@100");
    // No --quality was given, so the default shows.
    EXPECT_EQ(o.mp4Quality, "normal");
    // A format named twice is one output; the order of first mention stays.
    const Options twice = parse({"--record", "out", "--format", "mp4,cells,mp4,cells", "--quality", "small"}, ok, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(twice.formats, (std::vector<std::string>{"mp4", "cells"}));
    EXPECT_EQ(twice.mp4Quality, "small");
}

TEST(CommandLine, DefaultsMatchTheLiveShow) {
    bool ok = false;
    std::string error;
    // An empty list is a valid command line: no positionals, automatic display, no data folder,
    // the whole show from frame 0, and cells as the only format.
    const Options o = parse({}, ok, error);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(o.positionals.empty());
    EXPECT_EQ(o.display, DisplayChoice::Auto);
    EXPECT_EQ(o.dataDir, "");
    EXPECT_EQ(o.firstFrame, 0);
    EXPECT_EQ(o.endFrame, -1) << "runs to the end of the music";
    EXPECT_EQ(o.formats, std::vector<std::string>{"cells"});
}

// Each bad value names what is wrong. The recording's options are given with --record, so
// that it is their own check that refuses the value, not the rule that they need a recording.
TEST(CommandLine, UsageErrorsAreReported) {
    // Each case pairs the words with a fragment that must appear in the error. find() is used, so
    // a short tail such as "not '601'" is enough.
    const struct {
        std::vector<const char*> words;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--display", "tv"}, "--display takes auto, terminal or window, not 'tv'"},
        {{"--data"}, "option --data needs a value"},
        {{"--data="}, "--data needs a folder"},
        {{"--start-beat", "abc"}, "--start-beat takes a beat from 0 to 600"},
        {{"--start-beat", "601"}, "not '601'"},
        {{"--mute=yes"}, "option --mute takes no value"},
        {{"--record"}, "option --record needs a value"},
        {{"--record="}, "--record needs a folder"},
        {{"--export-art="}, "--export-art needs a folder"},
        {{"--record", "x", "--frames", "5:5"}, "--frames takes A:B"},
        {{"--record", "x", "--frames", "x"}, "--frames takes A:B"},
        {{"--record", "x", "--frames", "-1:4"}, "--frames takes A:B"},
        {{"--record", "x", "--format", "gif"}, "unknown format 'gif'"},
        {{"--record", "x", "--format", "png,"}, "unknown format ''"},
        {{"--record", "x", "--tick0", "-1"}, "--tick0 takes a number from 0 to 4294967295, not '-1'"},
        {{"--record", "x", "--tick0", "4294967296"}, "not '4294967296'"},
        {{"--record", "x", "--scale", "0"}, "--scale takes 1 to 8, not '0'"},
        {{"--record", "x", "--scale", "9"}, "not '9'"},
        {{"--record", "x", "--quality", "best"}, "--quality takes fast, normal or small, not 'best'"},
        {{"--record", "x", "--seed", "1e3"}, "--seed takes a whole number, not '1e3'"},
        {{"--record", "x", "--seed", ""}, "not ''"},
        // Frame numbers are plain digits.
        {{"--record", "x", "--frames", " 1:5"}, "not ' 1:5'"},
        {{"--record", "x", "--frames", "+1:5"}, "not '+1:5'"},
        {{"--record", "x", "--frames", "1: 5"}, "not '1: 5'"},
        {{"--record", "x", "--frames", "1:5 "}, "not '1:5 '"},
        {{"--record", "x", "--frames", "0x1:5"}, "not '0x1:5'"},
        {{"--record", "x", "--frames", ":5"}, "not ':5'"},
        // Recording options without a recording, and live options with one.
        {{"--frames", "1:2"}, "--frames only applies with --record DIR"},
        {{"--keys", "F5@1"}, "--keys only applies with --record DIR"},
        {{"--format", "png"}, "--format only applies with --record DIR"},
        {{"--seed", "3"}, "--seed only applies with --record DIR"},
        {{"--record", "x", "--start-beat", "3"}, "--start-beat applies to the live show only"},
        // Terminal choices: known words only, and not for a recording.
        {{"--fit", "big"}, "--fit takes auto, cells, wide, blocks or pixels, not 'big'"},
        {{"--full-screen", "maybe"}, "--full-screen takes yes or no, not 'maybe'"},
        {{"--fit"}, "option --fit needs a value"},
        {{"--colours", "24bit"}, "not '24bit'"},
        {{"--colours", "VGA"}, "not 'VGA'"},
        {{"--record", "x", "--fit", "blocks"}, "--fit applies to the show in a terminal only"},
        {{"--record", "x", "--colours", "vga"}, "--colours applies to the show in a terminal only"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        std::string error;
        parse(c.words, ok, error);
        // PrintToString renders the word list, so a failing case names its input.
        const std::string words = ::testing::PrintToString(c.words);
        EXPECT_FALSE(ok) << words;
        EXPECT_NE(error.find(c.says), std::string::npos) << words << ": " << error;
    }
}

// Values are accepted both after '=' and as the next word. '256', 'truecolor' and '16' select the
// ANSI-256, true-colour and ANSI-16 modes, and an option left out stays Auto.
TEST(CommandLine, TerminalFitAndColours) {
    const struct {
        std::vector<const char*> words;
        FitMode fit;
        ColourMode colours;
    } cases[] = {
        {{}, FitMode::Auto, ColourMode::Auto},
        {{"--fit", "blocks"}, FitMode::Blocks, ColourMode::Auto},
        {{"--fit=pixels", "--colours=vga"}, FitMode::Pixels, ColourMode::Vga},
        {{"--colours", "256", "--fit", "cells"}, FitMode::Cells, ColourMode::Ansi256},
        {{"--colours", "truecolor"}, FitMode::Auto, ColourMode::TrueColour},
        {{"--colours", "16"}, FitMode::Auto, ColourMode::Ansi16},
        {{"--fit", "wide"}, FitMode::Wide, ColourMode::Auto},
    };
    for (const auto& c : cases) {
        bool ok = false;
        std::string error;
        const Options o = parse(c.words, ok, error);
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(o.fit, c.fit);
        EXPECT_EQ(o.colours, c.colours);
    }
    // The start-up question answered either way, positional arguments or not.
    const struct {
        std::vector<const char*> words;
        FullScreenChoice choice;
        size_t positionals;
    } answers[] = {
        {{}, FullScreenChoice::Ask, 0},
        {{"--full-screen", "no", "3", "x"}, FullScreenChoice::No, 2},
        {{"--full-screen=yes", "2"}, FullScreenChoice::Yes, 1},
    };
    // --full-screen takes a value but does not change how positionals are counted: 'no 3 x' gives
    // the choice No and two positionals.
    for (const auto& a : answers) {
        bool ok = false;
        std::string error;
        const Options o = parse(a.words, ok, error);
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(o.fullScreen, a.choice);
        EXPECT_EQ(o.positionals.size(), a.positionals);
    }
}

// endFrame may reach 180000 but not pass it, whatever firstFrame is. A number too long for any
// integer type is refused the same way, and each refusal names the limit.
TEST(CommandLine, RecordingRangeIsCappedAtAnHourOfShow) {
    const struct {
        const char* frames;
        bool ok;
    } cases[] = {
        {"0:180000", true},     {"179999:180000", true},           {"0:180001", false},
        {"5:999999999", false}, {"0:99999999999999999999", false},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        std::string error;
        // Each range is given with --record, since --frames is refused without a recording.
        parse({"--record", "x", "--frames", c.frames}, ok, error);
        EXPECT_EQ(ok, c.ok) << c.frames << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find("180000"), std::string::npos) << error;
        }
    }
}

// Only the first positional is the start delay, so '-1 x' gives no warning and a repeated 'zz'
// warns once. A value read only in part, or with leading blanks, parses but warns with the number
// it was read as. Values below -1 or above 3600 are clamped with a warning, and under --record the
// word raises no warning at all.
TEST(CommandLine, NonNumericStartDelayIsReadAsBeforeWithOneWarning) {
    const struct {
        std::vector<const char*> words;
        size_t warnings;
        const char* says;
    } cases[] = {
        {{"5"}, 0, ""},
        {{"-1", "x"}, 0, ""},
        {{"abc"}, 1, "read as 0"},
        {{"7x", "full"}, 1, "read as 7"},
        {{" 3"}, 1, "read as 3"},
        {{"--mute", "zz", "zz"}, 1, "'zz'"},
        {{}, 0, ""},
        // Past -1 (no wait) and an hour, the delay is clamped, and said so.
        {{"-5"}, 1, "without the wait"},
        {{"-99999999999"}, 1, "without the wait"},
        {{"3600"}, 0, ""},
        {{"3601"}, 1, "waits 3600 s"},
        {{"99999999999x"}, 1, "waits 3600 s"},
        // A recording has no start delay.
        {{"--record", "d", "abc"}, 0, ""},
    };
    for (const auto& c : cases) {
        bool ok = false;
        std::string error;
        const Options o = parse(c.words, ok, error);
        ASSERT_TRUE(ok) << error;
        // ASSERT stops the test on a wrong count, so warnings[0] is never read from an empty list
        // below.
        ASSERT_EQ(o.warnings.size(), c.warnings) << (c.words.empty() ? "" : c.words[0]);
        if (c.warnings > 0) {
            EXPECT_NE(o.warnings[0].find(c.says), std::string::npos) << o.warnings[0];
        }
    }
}

// One argument word, whether parsing succeeds, and on success the help flag and positional count
// it must give.
struct ShortWordCase {
    const char* word;
    bool ok;
    bool help;
    size_t positionals;
};

// -h asks for help; a dash and a letter is a mistyped option; a dash and a digit is a delay.
TEST(CommandLine, ShortWordsAreHelpErrorsOrDelays) {
    // '-help' and '-V' are refused like '-x', while a lone '-' and '-.5' count as delays although
    // neither is a dash and a digit.
    const ShortWordCase cases[] = {
        {"-h", true, true, 0},  {"-x", false, false, 0}, {"-help", false, false, 0}, {"-V", false, false, 0},
        {"-1", true, false, 1}, {"-20", true, false, 1}, {"-", true, false, 1},      {"-.5", true, false, 1},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        std::string error;
        const Options o = parse({c.word}, ok, error);
        EXPECT_EQ(ok, c.ok) << c.word;
        if (!c.ok) {
            // The refusal must quote the word that caused it.
            EXPECT_NE(error.find(c.word), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(o.help, c.help) << c.word;
        EXPECT_EQ(o.positionals.size(), c.positionals) << c.word;
    }
    // After -- even a dash and a letter is a positional.
    bool ok = false;
    std::string error;
    // The '--' itself is not a positional; only '-h' counts.
    EXPECT_EQ(parse({"--", "-h"}, ok, error).positionals.size(), 1u);
    EXPECT_TRUE(ok);
}

TEST(CommandLine, DoubleDashEndsOptions) {
    bool ok = false;
    std::string error;
    // --mute after '--' is a plain word, so it neither sets mute nor raises an unknown-option
    // error.
    const Options o = parse({"--", "--mute", "2"}, ok, error);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(o.mute);
    EXPECT_EQ(o.positionals.size(), 2u);
}

}  // namespace

namespace {

struct ViewerOptionCase {
    std::vector<const char*> words;
    bool ok;
    // The start beat when ok; else a piece of the error.
    int startBeat;
    const char* errorPart;
};

// --scene resolves to a start beat, either by name ('dancers' gives 108) or by state number (470
// gives 178). A near-miss name or an unknown number is refused. --scene and --start-beat exclude
// each other, as do --loop and --exit-at-end, and --scene, --volume and --exit-at-end are refused
// with --record.
TEST(CommandLine, ViewerOptions) {
    const ViewerOptionCase cases[] = {
        {{"--scene", "dancers"}, true, 108, ""},
        {{"--scene=end-screen"}, true, 557, ""},
        {{"--scene", "470"}, true, 178, ""},
        {{"--scene", "dancer"},
         false,
         0,
         "--scene takes a scene name or state number (see --list-scenes), not 'dancer'"},
        {{"--scene", "401"}, false, 0, "not '401'"},
        {{"--scene"}, false, 0, "option --scene needs a value"},
        {{"--scene", "snake player"}, false, 0, "F5 or F6 from beat 550"},
        {{"--scene", "title", "--start-beat", "3"}, false, 0, "give one of them"},
        {{"--scene", "title", "--record", "out"}, false, 0, "--scene applies to the live show only"},
        {{"--volume", "101"}, false, 0, "--volume takes a percentage from 0 to 100, not '101'"},
        {{"--volume", "-1"}, false, 0, "not '-1'"},
        {{"--volume", "50%"}, false, 0, "not '50%'"},
        {{"--volume", "7", "--record", "out"}, false, 0, "--volume applies to the live show only"},
        {{"--loop", "--exit-at-end"}, false, 0, "give one of them"},
        {{"--loop=yes"}, false, 0, "option --loop takes no value"},
        {{"--exit-at-end", "--record", "out"}, false, 0, "--exit-at-end applies to the live show only"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        std::string error;
        const Options o = parse(c.words, ok, error);
        // Labels a case by its first one or two words; every case has at least one word, so
        // words[0] exists.
        const std::string name = std::string(c.words[0]) + (c.words.size() > 1 ? std::string(" ") + c.words[1] : "");
        EXPECT_EQ(ok, c.ok) << name << ": " << error;
        if (c.ok) {
            EXPECT_EQ(o.startBeat, c.startBeat) << name;
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << name << ": " << error;
        }
    }
    bool ok = false;
    std::string error;
    // --loop alone leaves exitAtEnd off, and --list-scenes combines with the other viewer options.
    const Options o = parse({"--volume", "35", "--loop", "--list-scenes"}, ok, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(o.volume, 35);
    EXPECT_TRUE(o.loop);
    EXPECT_FALSE(o.exitAtEnd);
    EXPECT_TRUE(o.listScenes);
    EXPECT_EQ(parse({}, ok, error).volume, 100);
}

}  // namespace

namespace {

// --serve accepts both a bracketed IPv6 address with a port and a bare port. When left out, the
// limits default to 200 viewers, 4 per address, 0 minutes, 30 stuck seconds and the user 'nobody'.
TEST(CommandLine, ServerOptions) {
    bool ok = false;
    std::string error;
    Options o = parse({"--serve", "[::]:2323", "--max-viewers", "50", "--max-per-address", "2", "--max-minutes", "30",
                       "--connects-per-minute", "5", "--user", "games", "--quiet", "--stuck-seconds", "7"},
                      ok, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(o.serve, "[::]:2323");
    EXPECT_EQ(o.maxViewers, 50);
    EXPECT_EQ(o.maxPerAddress, 2);
    EXPECT_EQ(o.maxMinutes, 30);
    EXPECT_EQ(o.stuckSeconds, 7);
    EXPECT_EQ(o.connectsPerMinute, 5);
    EXPECT_EQ(o.serveUser, "games");
    EXPECT_TRUE(o.quiet);
    const Options d = parse({"--serve", "2323"}, ok, error);
    EXPECT_EQ(d.maxViewers, 200);
    EXPECT_EQ(d.maxPerAddress, 4);
    EXPECT_EQ(d.maxMinutes, 0);
    EXPECT_EQ(d.stuckSeconds, 30);
    // Seconds as a fraction of a minute.
    EXPECT_DOUBLE_EQ(parse({"--serve", "2323", "--max-minutes", "0.25"}, ok, error).maxMinutes, 0.25);
    // ok is checked after the expectation above, because the parse() call inside it is what sets
    // ok.
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(d.serveUser, "nobody");
    // The server's options need the server; the live show's and the recorder's do not apply to it.
    const std::vector<std::vector<const char*>> bad = {
        {"--max-viewers", "3"},
        {"--quiet"},
        {"--user", "x"},
        {"--serve", "23", "--max-viewers", "0"},
        {"--serve", "23", "--fit", "cells"},
        {"--serve", "23", "--record", "x"},
        {"--serve", "23", "5"},
        {"--serve", ""},
        {"--serve", "23", "--max-minutes", "-1"},
        {"--serve", "23", "--max-minutes", "nan"},
        {"--serve", "23", "--max-minutes", "1m"},
        {"--serve", "23", "--stuck-seconds", "0"},
        {"--stuck-seconds", "5"},
    };
    // Each list must fail with a non-empty error. The lists cover server-only options without
    // --serve, zero or malformed limits, an empty address, and options of other modes or a
    // positional beside --serve.
    for (const auto& words : bad) {
        parse(words, ok, error);
        // words[2] is printed only when present, so two-word cases print their first word alone.
        EXPECT_FALSE(ok) << words[0] << " " << (words.size() > 2 ? words[2] : "");
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
