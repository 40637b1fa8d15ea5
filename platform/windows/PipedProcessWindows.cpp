// PipedProcess on Windows: the child (ffmpeg for --format mp4) started by CreateProcess with a
// pipe to its standard input, its standard output thrown away and its standard error kept in a
// temporary file for the error message. The command line is built from the argument vector
// with Windows' quoting rules; no shell is involved. Ctrl+C reaches the whole console's
// processes on Windows: the recorder still decides when the frames end.
#include "platform/capture/PipedProcess.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// One argument quoted as CommandLineToArgvW reads it back.
std::string quoted(const std::string& arg) {
    // Plain arguments pass unchanged; an empty one is quoted so it still counts as an argument.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t slashes = 0;
    // Backslashes are held back, because they stay literal unless a quote follows them.
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Before a quote they are doubled and one more escapes the quote: a\"b becomes a\\\"b.
        if (c == '"') out.append(slashes * 2 + 1, '\\');
        else out.append(slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    return out + "\"";
}

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return "";
    // ffmpeg is looked up as ffmpeg.exe.
    const std::string exe = name.size() > 4 && name.substr(name.size() - 4) == ".exe" ? name : name + ".exe";
    std::string all(path);
    size_t start = 0;
    // The <= and the clamp to size let the last ';'-separated folder be tried too; empty entries
    // are skipped, and the first existing file that is not a folder wins.
    while (start <= all.size()) {
        const size_t end = std::min(all.find(';', start), all.size());
        const std::string folder = all.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "\\" + exe;
            const DWORD kind = GetFileAttributesA(candidate.c_str());
            if (kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

// The children's process handles, kept open from start to finish so the id cannot be reused.
std::mutex handlesLock;                             // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// Filled by start and emptied by finish, each under handlesLock.
std::map<const PipedProcess*, HANDLE> handles;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

// finish closes the child's input and waits for the child before the error log closes.
PipedProcess::~PipedProcess() {
    finish();
    if (log_ != nullptr) std::fclose(log_);
}

bool PipedProcess::start(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "no program to start";
        return false;
    }
    // Resolved here, not by CreateProcess, so a missing program gets its own message.
    const std::string program = findOnPath(argv[0]);
    if (program.empty()) {
        error = argv[0] + " is not on the PATH";
        return false;
    }
    std::string line;
    for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + quoted(arg);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) {
        error = "cannot make a pipe";
        return false;
    }
    // Only the read end is inherited; a child holding the write end too would never see end of
    // input.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    log_ = std::tmpfile();
    // The log's OS handle is made inheritable so the child's standard error lands in it; without a
    // log, standard error goes to NUL.
    const HANDLE errorFile = log_ != nullptr ? reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(log_))) : nullptr;
    if (errorFile != nullptr) SetHandleInformation(errorFile, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    const HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = nul;
    startup.hStdError = errorFile != nullptr ? errorFile : nul;
    PROCESS_INFORMATION info{};
    // TRUE passes the inheritable handles to the child; line.data() gives the writable buffer
    // CreateProcessA requires.
    const BOOL started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &info);
    // The child has its own copies, so the parent's read end and NUL are closed whether or not it
    // started.
    CloseHandle(readEnd);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!started) {
        CloseHandle(writeEnd);
        error = "cannot start " + program;
        return false;
    }
    CloseHandle(info.hThread);
    pid_ = static_cast<pid_t>(info.dwProcessId);
    status_ = -1;
    // The write end becomes a C runtime descriptor that owns the handle; finish closes it with
    // _close.
    input_ = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), 0);
    detail.clear();
    std::lock_guard<std::mutex> hold(handlesLock);
    handles[this] = info.hProcess;
    return true;
}

bool PipedProcess::write(const void* data, size_t size, std::string& error) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // At most 1 GiB per call so the count fits unsigned; short writes loop on the rest, and 0
        // or -1 ends with the error.
        const int n = _write(input_, bytes, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
        if (n <= 0) {
            error = "the child program stopped reading";
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int PipedProcess::finish() {
    // Closing input first lets the child see end of input and exit, so the wait below can return.
    if (input_ >= 0) {
        _close(input_);
        input_ = -1;
    }
    if (pid_ > 0) {
        HANDLE process = nullptr;
        {
            std::lock_guard<std::mutex> hold(handlesLock);
            process = handles[this];
            handles.erase(this);
        }
        // Exit code 1 when no handle was recorded.
        DWORD code = 1;
        if (process != nullptr) {
            WaitForSingleObject(process, INFINITE);
            GetExitCodeProcess(process, &code);
            CloseHandle(process);
        }
        status_ = static_cast<int>(code);
        pid_ = -1;
    }
    // Repeated calls return the stored status.
    return status_;
}

std::string PipedProcess::errorOutput() const {
    if (log_ == nullptr) return "";
    std::fflush(log_);
    std::fseek(log_, 0, SEEK_END);
    const long size = std::ftell(log_);
    // Only the last 1000 bytes are read: a 2500-byte log is read from offset 1500.
    const long from = size > 1000 ? size - 1000 : 0;
    std::fseek(log_, from, SEEK_SET);
    std::string text(static_cast<size_t>(size - from), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), log_));
    return text;
}

bool onPath(const std::string& name) {
    return !findOnPath(name).empty();
}
