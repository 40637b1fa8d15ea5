/*
 * Drives an X server as an outside client through one Xlib connection, kept as a void* and cast
 * back by dpy. The constructor installs an error handler that ignores errors, so a request about a
 * window that has vanished yields 0 or false. Windows are found by a depth-first walk of the
 * window tree. Keys and close requests are synthetic events sent with XSendEvent, and screenshots
 * read the root window pixel by pixel.
 */
#include "XClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* dpy(void* p) {
    return static_cast<Display*>(p);
}

// The window's title: WM_NAME in whatever text encoding it was set (SDL sets UTF-8).
std::string titleOf(Display* d, Window w) {
    XTextProperty property{};
    // A zero status or no value means the window has no WM_NAME, which reads as an empty title.
    if (XGetWMName(d, w, &property) == 0 || property.value == nullptr) return "";
    // nitems is the byte length, so the title is not cut at an embedded zero.
    std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return title;
}

Window search(Display* d, Window w, const std::string& title) {
    if (titleOf(d, w) == title) {
        XWindowAttributes attributes;
        // A matching title alone is not enough; an unmapped or hidden window is skipped and its
        // children are searched.
        if (XGetWindowAttributes(d, w, &attributes) != 0 && attributes.map_state == IsViewable) return w;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Fails when the window has gone between listing and querying; that branch then counts as not
    // found.
    if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    // Stops at the first match, depth first, so of two viewable windows with the same title the
    // one met first in stacking order wins.
    for (unsigned int i = 0; i < count && found == 0; ++i) found = search(d, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

// Windows come and go while a test looks at them; a request about one that has just gone is
// answered by "not found" instead of ending the test program.
int ignoreXErrors(Display*, XErrorEvent*) {
    // Xlib ignores the return value; what matters is that the default handler, which prints and
    // exits, is not called.
    return 0;
}

}  // namespace

XClient::XClient(const std::string& display) {
    // Set before the display is opened, and for the whole process, as the handler is not per
    // connection.
    XSetErrorHandler(ignoreXErrors);
    display_ = XOpenDisplay(display.c_str());
}

XClient::~XClient() {
    if (display_ != nullptr) XCloseDisplay(dpy(display_));
}

long XClient::churnWindows(const std::atomic<bool>& stop) {
    Display* d = dpy(display_);
    long made = 0;
    Window last = 0;
    while (!stop) {
        // The new window is made and mapped before the previous one is destroyed, so one is always
        // mapped.
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 8, 8, 0, 0, 0);
        XMapWindow(d, w);
        if (last != 0) XDestroyWindow(d, last);
        // XFlush sends without waiting for replies, so the loop runs as fast as the server takes
        // requests.
        XFlush(d);
        last = w;
        ++made;
    }
    if (last != 0) XDestroyWindow(d, last);
    // Waits until the server has processed the last destroy before the count is returned.
    XSync(d, False);
    return made;
}

void XClient::useXlibsErrorHandler() {
    XSetErrorHandler(nullptr);
}

unsigned long XClient::findWindow(const std::string& title) {
    Display* d = dpy(display_);
    return search(d, DefaultRootWindow(d), title);
}

unsigned long XClient::focusedWindow() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy(display_), &focus, &revert);
    return focus;
}

bool XClient::geometry(unsigned long window, int& x, int& y, int& width, int& height) {
    Display* d = dpy(display_);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, window, &attributes) == 0) return false;
    Window child = 0;
    // Translating the window's (0,0) into root coordinates gives its place on the screen, whatever
    // parents the window manager added.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
    return true;
}

XScreenshot XClient::screenshot() {
    Display* d = dpy(display_);
    XScreenshot shot;
    const int screen = DefaultScreen(d);
    shot.width = DisplayWidth(d, screen);
    shot.height = DisplayHeight(d, screen);
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(shot.width),
                              static_cast<unsigned>(shot.height), AllPlanes, ZPixmap);
    // On failure the result is an empty shot with width and height 0.
    if (image == nullptr) return XScreenshot{};
    shot.pixels.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels[static_cast<size_t>(y) * static_cast<size_t>(shot.width) + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return shot;
}

bool XClient::pressKey(unsigned long window, const std::string& keysymName, bool down, const std::string& modifiers) {
    Display* d = dpy(display_);
    const KeySym sym = XStringToKeysym(keysymName.c_str());
    // An unknown keysym name sends nothing.
    if (sym == NoSymbol) return false;
    XEvent event{};
    event.xkey.type = down ? KeyPress : KeyRelease;
    event.xkey.display = d;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(d);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(d, sym);
    // Only the exact string "Mod1" adds a modifier; any other string sends the key bare.
    event.xkey.state = modifiers == "Mod1" ? Mod1Mask : 0;
    const Status sent = XSendEvent(d, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(d);
    // Nonzero means the server took the event, not that the window acted on it.
    return sent != 0;
}

bool XClient::tapKey(unsigned long window, const std::string& keysymName, const std::string& modifiers) {
    // The release is sent only if the press went out.
    return pressKey(window, keysymName, true, modifiers) && pressKey(window, keysymName, false, modifiers);
}

bool XClient::requestClose(unsigned long window) {
    Display* d = dpy(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X protocol delivers the event to the client that created the
    // window.
    const Status sent = XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
    return sent != 0;
}
