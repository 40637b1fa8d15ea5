#include "app/main/Entry.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>

#include "app/CommandLine.h"
#include "app/DataLookup.h"
#include "app/ExportArt.h"
#include "app/Record.h"
#include "app/main/RunLive.h"
#include "app/SceneNames.h"
#include "app/serve/ServeShow.h"

#ifndef SALSPURA_VERSION
#define SALSPURA_VERSION "dev"
#endif

namespace {

// Prints text as the program's whole answer. A full disk or a closed pipe shows only when the
// buffer is flushed and the stream closed, and an answer that did not arrive is a failure.
int answer(const std::string& text) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    if (written && std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && std::fclose(stdout) == 0) return 0;
    std::fprintf(stderr, "salspura: cannot write to standard output%s%s\n", errno != 0 ? ": " : "",
                 errno != 0 ? std::strerror(errno) : "");
    return 1;
}

}  // namespace

int runEntry(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "salspura: %s\nTry 'salspura --help' for more information.\n", error.c_str());
        return 2;
    }
    if (options.help) return answer(usageText());
    if (options.listScenes) return answer(sceneListText());
    if (options.version) return answer(std::string("salspura ") + SALSPURA_VERSION + "\n");
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "salspura: %s\n", warning.c_str());
    if (!options.exportArtDir.empty()) return exportArt(options.exportArtDir);
    if (!chooseDataDir(options)) return 1;
    if (options.record) return runRecord(options);
    if (!options.serve.empty()) return runServe(options);
    return runLive(options);
}
