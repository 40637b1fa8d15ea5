#include "app/Entry.h"

#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/DataLookup.h"
#include "app/ExportArt.h"
#include "app/Record.h"
#include "app/RunLive.h"
#include "app/SceneNames.h"
#include "app/serve/ServeShow.h"

#ifndef SALSPURA_VERSION
#define SALSPURA_VERSION "dev"
#endif

int runEntry(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "salspura: %s\nTry 'salspura --help' for more information.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.listScenes) {
        std::fputs(sceneListText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("salspura %s\n", SALSPURA_VERSION);
        return 0;
    }
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "salspura: %s\n", warning.c_str());
    if (!options.exportArtDir.empty()) return exportArt(options.exportArtDir);
    if (!chooseDataDir(options)) return 1;
    if (options.record) return runRecord(options);
    if (!options.serve.empty()) return runServe(options);
    return runLive(options);
}
