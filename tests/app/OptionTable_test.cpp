// The option table against everything that describes the options outside the program: --help,
// the manual page's OPTIONS list and the bash completion. A row added to the table without its
// manual entry or its completion fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/CommandLine.h"

namespace {

std::string readSourceFile(const std::string& path) {
    std::ifstream in(std::string(SALSPURA_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The table's options: name to argument ("" for a switch).
std::map<std::string, std::string> tableOptions() {
    std::map<std::string, std::string> options;
    for (const OptionSpec& o : optionTable()) options[o.name] = o.argument;
    return options;
}

// Each ".TP" entry of the manual that starts with an option: name to its argument, with the
// roff fonts, quotes and spaces taken out (".BI \-\-frames " A" : B" gives --frames, A:B).
std::map<std::string, std::string> manualOptions(const std::string& page) {
    std::map<std::string, std::string> options;
    const std::regex entry(R"(\.TP\n\.BI? (\\-\\-[a-z0-9\\-]+)(.*)\n)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), entry); it != std::sregex_iterator(); ++it) {
        std::string name;
        for (char c : (*it)[1].str())
            if (c != '\\') name += c;
        std::string argument;
        for (char c : (*it)[2].str())
            if (c != '"' && c != ' ' && c != '\\') argument += c;
        options[name] = argument;
    }
    return options;
}

TEST(OptionTable, ManualPageListsEveryOptionWithItsArgument) {
    const std::string page = readSourceFile("dist/salspura.6");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(manualOptions(page), tableOptions());
}

TEST(OptionTable, CompletionOffersEveryOptionAndKnowsWhichTakeAValue) {
    const std::string script = readSourceFile("dist/salspura.bash-completion");
    ASSERT_FALSE(script.empty());
    // The words offered for "-": the one compgen list made of options.
    const auto list = script.find("compgen -W '--");
    ASSERT_NE(list, std::string::npos);
    const auto listEnd = script.find('\'', list + 12);
    std::set<std::string> offered;
    const std::string words = script.substr(list + 12, listEnd - list - 12);
    const std::regex option("--[a-z0-9-]+");
    for (auto it = std::sregex_iterator(words.begin(), words.end(), option); it != std::sregex_iterator(); ++it)
        offered.insert(it->str());
    // The case labels: options after which a value is completed (or nothing is offered).
    std::set<std::string> valued;
    const std::regex label(R"(\n\s*(--[a-z0-9-]+(\|--[a-z0-9-]+)*)\))");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), label); it != std::sregex_iterator(); ++it) {
        const std::string alternatives = (*it)[1].str();
        for (auto w = std::sregex_iterator(alternatives.begin(), alternatives.end(), option);
             w != std::sregex_iterator(); ++w)
            valued.insert(w->str());
    }
    std::set<std::string> all;
    std::set<std::string> takingValues;
    for (const auto& [name, argument] : tableOptions()) {
        all.insert(name);
        if (!argument.empty()) takingValues.insert(name);
    }
    EXPECT_EQ(offered, all);
    EXPECT_EQ(valued, takingValues);
}

TEST(OptionTable, HelpNamesEveryOptionAndFitsEightyColumns) {
    const std::string help = usageText();
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
    for (const OptionSpec& o : optionTable()) {
        std::string shown = o.name;
        if (*o.argument != '\0') shown += std::string(" ") + o.argument;
        EXPECT_NE(help.find(shown + " "), std::string::npos) << shown;
    }
}

// Every row's scope is what the parser enforces: accepted where it belongs, refused elsewhere.
TEST(OptionTable, ScopesAreEnforcedAsTheTableSays) {
    // A value each option accepts.
    const std::map<std::string, const char*> goodValue = {
        {"--display", "auto"},  {"--fit", "cells"},         {"--colours", "16"},
        {"--data", "d"},        {"--start-beat", "3"},      {"--scene", "title"},
        {"--volume", "50"},     {"--record", "out"},        {"--frames", "0:5"},
        {"--format", "cells"},  {"--scale", "2"},           {"--seed", "5"}, {"--quality", "fast"},
        {"--tick0", "7"},       {"--keys", "F5@1"},         {"--export-art", "a"},
        {"--max-viewers", "3"}, {"--max-per-address", "2"}, {"--connects-per-minute", "9"},
        {"--max-minutes", "5"}, {"--user", "nobody"},       {"--full-screen", "no"},
        {"--stuck-seconds", "9"},
    };
    for (const OptionSpec& o : optionTable()) {
        // The two ways of running that are not the live show; the server's own options are
        // checked with the server in CommandLine_test.
        if (std::string(o.name) == "--record" || std::string(o.name) == "--serve") continue;
        std::string word = o.name;
        if (*o.argument != '\0') {
            ASSERT_TRUE(goodValue.count(o.name)) << o.name << " needs a sample value here";
            word += std::string("=") + goodValue.at(o.name);
        }
        for (const bool record : {false, true}) {
            std::vector<const char*> argv = {"salspura", word.c_str()};
            if (record) argv.push_back("--record=out");
            Options options;
            std::string error;
            const bool ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
            const bool belongs = o.scope == OptionScope::Both ||
                                 (o.scope != OptionScope::Serve && (o.scope == OptionScope::Record) == record);
            EXPECT_EQ(ok, belongs) << word << (record ? " with --record" : "") << ": " << error;
        }
    }
}

}  // namespace
