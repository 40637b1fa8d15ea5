// The offline recorder as a WebAssembly program for node (salspura-record.js): the native
// program's command line, but only --record runs; the live show is the web page's.
#include <emscripten.h>

#include <cstdio>

#include "app/CommandLine.h"
#include "app/DataLookup.h"
#include "app/Record.h"

// The C library here calls every standard stream a terminal; node knows, and the progress line
// is only for a terminal.
extern "C" int isatty(int fd) {
    return EM_ASM_INT({ return require('tty').isatty($0) ? 1 : 0; }, fd);
}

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
    if (!chooseDataDir(options)) return 1;
    return runRecord(options);
}
