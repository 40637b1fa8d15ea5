#include "platform/window/DialogWatch.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/live/SignalWatch.h"

#if !defined(SALSPURA_NO_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

// The font SDL's X11 message box asks for (its font set, and its Latin-1 fallback).
constexpr const char* kDialogFont = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
constexpr auto kPollPeriod = std::chrono::milliseconds(20);

// The processes the thread with id tid has started and not yet reaped.
std::set<pid_t> childrenOf(pid_t tid) {
    std::set<pid_t> children;
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/children");
    pid_t pid = 0;
    while (in >> pid) children.insert(pid);
    return children;
}

#if !defined(SALSPURA_NO_X11)
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

bool bareX11(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return status != Success || count == 0;
}

// A viewable top-level window titled title (searched one level below the root), or 0.
Window findTitled(Display* display, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        XTextProperty name{};
        if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr) {
            if (title == std::string(reinterpret_cast<const char*>(name.value), name.nitems)) found = children[i];
            XFree(name.value);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}
#endif

}  // namespace

std::string dialogFontProblem() {
#if !defined(SALSPURA_NO_X11)
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == 0) return "";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return "";
    int count = 0;
    char** fonts = XListFonts(display, kDialogFont, 1, &count);
    if (fonts != nullptr) XFreeFontNames(fonts);
    XCloseDisplay(display);
    if (count > 0) return "";
    return std::string("the X server has none of the core fonts the dialog needs (") + kDialogFont +
           "); install them (Debian package xfonts-base)";
#else
    return "";
#endif
}

DialogWatch::DialogWatch(const std::string& caption, bool focus)
    : caption_(caption), focus_(focus), owner_(static_cast<pid_t>(syscall(SYS_gettid))), before_(childrenOf(owner_)) {
    // Taken here, before the box's process can exist: the thread may start after the fork.
    thread_ = std::thread([this] { run(); });
}

DialogWatch::~DialogWatch() {
    done_ = true;
    thread_.join();
}

void DialogWatch::run() {
    // Signals are for the thread that shows the dialog; this one only watches.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    pid_t dialog = 0;
#if !defined(SALSPURA_NO_X11)
    Display* display = nullptr;
    bool focusPending = focus_;
#endif
    while (!done_) {
        if (dialog == 0)
            for (pid_t child : childrenOf(owner_))
                if (before_.count(child) == 0) dialog = child;
        if (SignalWatch::endSignal() != 0) {
            // The dialog's own process ends and the program goes on to leave as usual; a
            // dialog shown in this process cannot be ended from outside, so the program leaves.
            if (dialog > 0)
                kill(dialog, SIGKILL);
            else
                _exit(128 + SignalWatch::endSignal());
            break;
        }
#if !defined(SALSPURA_NO_X11)
        // Only once the box's process is forked: Xlib's locks, held by this thread in the
        // middle of a call, would stay locked forever in the child.
        if (focusPending && dialog != 0 && display == nullptr) {
            display = XOpenDisplay(nullptr);
            // With a window manager it hands out the keyboard; no need to step in.
            if (display == nullptr || !bareX11(display)) focusPending = false;
        }
        if (focusPending && display != nullptr) {
            // Windows, the box among them, may vanish between the listing and the look at each,
            // or before the calls that bring the box forward: errors about them are nothing to
            // us. Xlib's default handler would print them and end the program, the box left
            // without an asker.
            XSync(display, False);
            XErrorHandler previous = XSetErrorHandler(ignoreErrors);
            const Window box = findTitled(display, caption_);
            if (box != 0) {
                XRaiseWindow(display, box);
                XSetInputFocus(display, box, RevertToPointerRoot, CurrentTime);
                focusPending = false;
            }
            XSync(display, False);
            XSetErrorHandler(previous);
        }
#endif
        std::this_thread::sleep_for(kPollPeriod);
    }
#if !defined(SALSPURA_NO_X11)
    if (display != nullptr) XCloseDisplay(display);
#endif
}
