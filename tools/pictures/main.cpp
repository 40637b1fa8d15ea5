// salspura_pictures OUTDIR: draws every picture the show loads into OUTDIR as .raw files.
// salspura_pictures --icons OUTDIR: draws the program's icons as OUTDIR/NxN/apps/salspura.png.
#include <chrono>
#include <cstdio>
#include <string>

#include "images/PictureManifest.h"
#include "tools/pictures/Icon.h"
#include "tools/pictures/PictureBook.h"

int main(int argc, char** argv) {
    // The folder must not start with '-', so an option is never taken for a folder.
    if (argc == 3 && std::string(argv[1]) == "--icons" && argv[2][0] != '-') {
        std::string error;
        if (!writeAllIcons(argv[2], error)) {
            std::fprintf(stderr, "salspura_pictures: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // Exit codes: 2 for usage, 1 for a failed write, 0 for success.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: salspura_pictures OUTDIR\n       salspura_pictures --icons OUTDIR\n");
        return 2;
    }
    // The timing covers only drawing and writing the pictures.
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!writeAllPictures(argv[1], error)) {
        std::fprintf(stderr, "salspura_pictures: %s\n", error.c_str());
        return 1;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The count printed is the size of showPictures(), the list writeAllPictures works through
    // according to its header.
    std::printf("wrote %zu pictures to %s in %lld ms\n", showPictures().size(), argv[1],
                static_cast<long long>(elapsed.count()));
    return 0;
}
