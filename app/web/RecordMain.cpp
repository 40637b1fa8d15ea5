// The offline recorder as a WebAssembly program for node (salspura-record.js): the native
// program's command line, but only --record runs; the live show is the web page's.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataLookup.h"
#include "app/Record.h"

// The C library here calls every standard stream a terminal; node knows, and the progress line
// is only for a terminal.
extern "C" int isatty(int fd) {
    return EM_ASM_INT({ return require('tty').isatty($0) ? 1 : 0; }, fd);
}

namespace {

// The program here is node, so the data beside "the executable" would be beside node. Looked at
// instead: data beside this script (build-web/data, which scripts/web.sh fills), then the
// project folder's build-web/data and build/data when run from there. Empty when none holds
// every file (the native search then runs and names what it lacked).
std::string dataNearScript() {
    const char* found = reinterpret_cast<const char*>(EM_ASM_INT({
        const path = require('path');
        const script = process.argv[1] ? path.dirname(path.resolve(process.argv[1])) : process.cwd();
        // One folder a line (a list literal's commas would split the macro's argument).
        return allocateUTF8(path.join(script, 'data') + '\n' + path.join(process.cwd(), 'build-web', 'data') + '\n' +
                            path.join(process.cwd(), 'build', 'data'));
    }));
    std::string list = found != nullptr ? found : "";
    std::free(const_cast<char*>(found));
    const std::vector<std::string> needed = showDataFiles();
    size_t at = 0;
    while (at < list.size()) {
        const size_t end = list.find('\n', at) == std::string::npos ? list.size() : list.find('\n', at);
        const std::string folder = list.substr(at, end - at);
        at = end + 1;
        bool all = true;
        std::error_code ec;
        for (const std::string& name : needed) all = all && std::filesystem::is_regular_file(folder + "/" + name, ec);
        if (all) return folder;
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "salspura-record: %s\nTry 'salspura --help' for more information.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (!options.record) {
        std::fprintf(stderr, "salspura-record: only --record DIR runs here; the live show is the web page\n");
        return 2;
    }
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "salspura: %s\n", warning.c_str());
    if (options.dataDir.empty() && std::getenv("SALSPURA_DATA") == nullptr) options.dataDir = dataNearScript();
    if (!chooseDataDir(options)) return 1;
    return runRecord(options);
}
