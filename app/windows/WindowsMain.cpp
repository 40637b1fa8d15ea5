// salspura.exe's entry: as on Linux, except that the data folder unzipped beside the program
// (salspura.exe and data\ in one folder, as the zip has them) is found from any working
// directory. SALSPURA_DATA and --data still come first.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main/Entry.h"

int main(int argc, char** argv) {
    // Bytes out as written, as on Linux: no CR added before each LF in pipes and files.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    char name[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
    const char* own = std::getenv("SALSPURA_DATA");
    if (length > 0 && length < sizeof name && (own == nullptr || *own == 0)) {
        std::string folder(name, length);
        folder = folder.substr(0, folder.find_last_of("\\/") + 1) + "data";
        const DWORD kind = GetFileAttributesA(folder.c_str());
        if (kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0)
            _putenv_s("SALSPURA_DATA", folder.c_str());
    }
    return runEntry(argc, argv);
}
