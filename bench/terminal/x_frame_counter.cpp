// Counts the frames a terminal really draws: reads an area of an X display's root window as
// fast as it can for a number of seconds and counts the reads that differ from the one before.
// Each differing read is a picture the viewer could see. Reads go through shared memory (MIT-SHM)
// and come far more often than 50 a second, so a count near 50 a second means every frame
// reached the screen; the reads per second are printed to show that they did.
// Usage: x_frame_counter DISPLAY X Y WIDTH HEIGHT SECONDS
// Prints: reads, distinct pictures, distinct pictures per second.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: x_frame_counter DISPLAY X Y WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(argv[1]);
    if (display == nullptr) {
        std::fprintf(stderr, "x_frame_counter: cannot open display %s\n", argv[1]);
        return 1;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const unsigned width = static_cast<unsigned>(std::atoi(argv[4]));
    const unsigned height = static_cast<unsigned>(std::atoi(argv[5]));
    const double seconds = std::atof(argv[6]);
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                    nullptr, &shm, width, height);
    if (image == nullptr) {
        std::fprintf(stderr, "x_frame_counter: no shared memory images on this display\n");
        return 1;
    }
    shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    XSync(display, False);
    // Gone once both sides have detached.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    uint64_t last = 0;
    long reads = 0;
    long distinct = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    const size_t words = static_cast<size_t>(image->bytes_per_line) * height / 8;
    while (std::chrono::steady_clock::now() < end) {
        if (!XShmGetImage(display, root, image, x, y, AllPlanes)) {
            std::fprintf(stderr, "x_frame_counter: the area is off the screen\n");
            return 1;
        }
        // FNV-1a over the picture's 64-bit words.
        uint64_t hash = 1469598103934665603ULL;
        const auto* data = reinterpret_cast<const uint64_t*>(image->data);
        for (size_t i = 0; i < words; ++i) hash = (hash ^ data[i]) * 1099511628211ULL;
        ++reads;
        if (reads == 1 || hash != last) ++distinct;
        last = hash;
        // 500 reads a second at most: ten for every frame, and the terminal keeps the CPU.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("reads %ld distinct %ld per_second %.1f reads_per_second %.1f\n", reads, distinct, distinct / took,
                reads / took);
    XShmDetach(display, &shm);
    XDestroyImage(image);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
    return 0;
}
