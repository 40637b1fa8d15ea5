// Load on the telnet server: starts `salspura --serve` on a loopback port, connects many viewers
// of mixed sizes and terminal types that read as fast as they can (some, if asked, never read
// at all), and measures over a span: the server's CPU (user + system, in cores) and memory
// (resident, peak of once-a-second samples), bytes and frames per second each reading viewer
// received (median, 5th percentile, least). A frame is one synchronized update's end; frames
// that change nothing send nothing, so the count also depends on the stretch of show.
// Usage: serve_load PROGRAM DATA_DIR [VIEWERS=500] [SECONDS=60] [NEVER_READING_PERCENT=0]
// Viewers tell their size and terminal type up front, without waiting to be asked; the server
// takes that as any client's answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FreePort.h"

namespace {

const char kFrameEnd[] = "\x1b[?2026l";
constexpr size_t kFrameEndLength = sizeof kFrameEnd - 1;

struct Viewer {
    int fd = -1;
    int cols = 80;
    int rows = 24;
    bool reads = true;
    uint64_t bytes = 0;
    uint64_t frames = 0;
    // The end of the last read, for a marker cut between reads.
    char tail[kFrameEndLength] = {};
    size_t tailLength = 0;
    uint64_t bytesAt0 = 0;
    uint64_t framesAt0 = 0;
};

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// User + system ticks of a process.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0;
    double stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) {
            stime = std::stod(field);
            break;
        }
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

std::string hello(int cols, int rows, const std::string& type) {
    std::string out = "\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03\xff\xfb\x1f\xff\xfa\x1f";
    for (int v : {cols >> 8, cols & 255, rows >> 8, rows & 255}) {
        out += static_cast<char>(v);
        if (v == 255) out += static_cast<char>(v);
    }
    out += "\xff\xf0\xff\xfb\x18\xff\xfa\x18";
    out += '\0';
    out += type + "\xff\xf0";
    return out;
}

void readAll(Viewer& v) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = recv(v.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) return;
        v.bytes += static_cast<uint64_t>(n);
        // Markers across the cut: the tail and the first bytes.
        std::string seam(v.tail, v.tailLength);
        seam.append(buffer, std::min<size_t>(static_cast<size_t>(n), kFrameEndLength - 1));
        if (seam.find(kFrameEnd) != std::string::npos) ++v.frames;
        const char* p = buffer;
        const char* end = buffer + n;
        while ((p = static_cast<const char*>(memmem(p, static_cast<size_t>(end - p), kFrameEnd, kFrameEndLength)))) {
            ++v.frames;
            p += kFrameEndLength;
        }
        v.tailLength = std::min<size_t>(static_cast<size_t>(n), kFrameEndLength - 1);
        std::memcpy(v.tail, end - v.tailLength, v.tailLength);
    }
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[i];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: serve_load PROGRAM DATA_DIR [VIEWERS] [SECONDS] [NEVER_READING_PERCENT]\n");
        return 2;
    }
    const int count = argc > 3 ? std::atoi(argv[3]) : 500;
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 60;
    const int idlePercent = argc > 5 ? std::atoi(argv[5]) : 0;
    const int port = freePort();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const std::string limit = std::to_string(count * 2);
    const pid_t server = fork();
    if (server == 0) {
        execl(argv[1], argv[1], "--serve", address.c_str(), "--data", argv[2], "--max-viewers", limit.c_str(),
              "--max-per-address", limit.c_str(), "--connects-per-minute", limit.c_str(), "--quiet",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    signal(SIGPIPE, SIG_IGN);
    // Mixed sizes from 80x24 to 200x60, and terminal types of every colour depth.
    const int sizes[][2] = {{80, 24}, {100, 30}, {120, 40}, {132, 43}, {160, 50}, {200, 60}, {80, 50}, {90, 55}};
    const char* types[] = {"xterm-256color", "xterm-256color", "xterm-direct", "vt100", "screen-256color"};
    std::vector<Viewer> viewers(static_cast<size_t>(count));
    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (up) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The probe connection above was a viewer that left at once; now the real ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < count; ++i) {
        Viewer& v = viewers[static_cast<size_t>(i)];
        v.cols = sizes[i % 8][0];
        v.rows = sizes[i % 8][1];
        v.reads = (i * 100 / count) >= idlePercent;
        v.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(v.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            std::perror("connect");
            return 1;
        }
        const std::string h = hello(v.cols, v.rows, types[i % 5]);
        if (send(v.fd, h.data(), h.size(), MSG_NOSIGNAL) < 0) return 1;
        if (v.reads) {
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u32 = static_cast<uint32_t>(i);
            epoll_ctl(epoll, EPOLL_CTL_ADD, v.fd, &e);
        }
    }
    auto pumpFor = [&](int64_t ms) {
        const int64_t end = nowMs() + ms;
        std::vector<epoll_event> events(256);
        int64_t nextSample = nowMs();
        long peak = 0;
        while (nowMs() < end) {
            const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 100);
            for (int k = 0; k < n; ++k) readAll(viewers[events[static_cast<size_t>(k)].data.u32]);
            if (nowMs() >= nextSample) {
                peak = std::max(peak, rssKb(server));
                nextSample += 1000;
            }
        }
        return peak;
    };
    // Warm-up: every viewer negotiated and repainted once.
    pumpFor(5000);
    const double cpu0 = cpuSeconds(server);
    const int64_t t0 = nowMs();
    for (auto& v : viewers) {
        v.bytesAt0 = v.bytes;
        v.framesAt0 = v.frames;
    }
    const long peakKb = pumpFor(seconds * 1000LL);
    const double span = static_cast<double>(nowMs() - t0) / 1000.0;
    const double cpu = cpuSeconds(server) - cpu0;
    std::vector<double> fps;
    std::vector<double> bps;
    for (const auto& v : viewers) {
        if (!v.reads) continue;
        fps.push_back(static_cast<double>(v.frames - v.framesAt0) / span);
        bps.push_back(static_cast<double>(v.bytes - v.bytesAt0) / span);
    }
    int stillOpen = 0;
    for (const auto& v : viewers) {
        char probe;
        const ssize_t n = recv(v.fd, &probe, 1, MSG_DONTWAIT | MSG_PEEK);
        if (n != 0) ++stillOpen;
    }
    std::printf("viewers %d (%d never reading), %.1f s measured\n", count, count - static_cast<int>(fps.size()), span);
    std::printf("server CPU: %.2f cores (%.1f s of CPU)\n", cpu / span, cpu);
    std::printf("server RSS: peak %.1f MB (sampled each second)\n", static_cast<double>(peakKb) / 1024.0);
    // On a machine others load the server may get less CPU than it would use: the cost of a
    // frame, and what 50 frames a second would take at that cost, are the steadier figures.
    const double median = percentile(fps, 0.5);
    if (median > 0)
        std::printf("server CPU per frame sent: %.1f ms; at 50 frames/s that is %.2f cores\n",
                    1000.0 * cpu / span / median, 50.0 * cpu / span / median);
    std::printf("frames/s per reading viewer: median %.1f, p5 %.1f, least %.1f\n", percentile(fps, 0.5),
                percentile(fps, 0.05), percentile(fps, 0.0));
    std::printf("bytes/s per reading viewer: median %.0f, p5 %.0f, most %.0f\n", percentile(bps, 0.5),
                percentile(bps, 0.05), percentile(bps, 1.0));
    std::printf("connections still open at the end: %d of %d\n", stillOpen, count);
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
    for (auto& v : viewers) close(v.fd);
    return 0;
}
