/*
 * Detects an X server with no window manager and, on one, moves and sizes an SDL window directly.
 * Both public functions get the X display and window from SDL's window-manager info through
 * x11Handles. They answer false or do nothing when SDL lacks its X11 driver, when SALSPURA_NO_X11
 * is defined, or when the window is not on X11. onBareX11 is asked first, and placeOnBareX11 then
 * does the placing.
 */
#include "platform/window/BareX11.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(SALSPURA_NO_X11)
// Every piece of Xlib code below is compiled only under this macro.
#define SALSPURA_BARE_X11 1
#endif

namespace {

#if defined(SALSPURA_BARE_X11)
// False when SDL cannot report the window, the window is not on X11, or the display is null;
// SDL_VERSION must fill info.version before the query.
bool x11Handles(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}
#endif

}  // namespace

bool onBareX11(SDL_Window* window) {
#if defined(SALSPURA_BARE_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    if (window == nullptr || !x11Handles(window, display, xwindow)) return false;
    // With only-if-exists True the atom is not created: if no client ever interned the name, no
    // window manager can have set it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads at most one WINDOW item from the root window; a failed read or an empty property also
    // counts as bare.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return status != Success || count == 0;
#else
    (void)window;
    return false;
#endif
}

void placeOnBareX11(SDL_Window* window, bool fullScreen, int width, int height) {
#if defined(SALSPURA_BARE_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    if (window == nullptr || !x11Handles(window, display, xwindow)) return;
    SDL_Rect bounds{0, 0, 0, 0};
    // The window's current display gives the area; if its bounds cannot be read, the window stays
    // where it is.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
    if (fullScreen) {
        XMoveResizeWindow(display, xwindow, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                          static_cast<unsigned>(bounds.h));
    } else {
        // Centred in the display: bounds 1920x1080 at 0,0 with 1280x800 give x 320, y 140.
        XMoveResizeWindow(display, xwindow, bounds.x + (bounds.w - width) / 2, bounds.y + (bounds.h - height) / 2,
                          static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    // Xlib buffers requests, so they are sent now rather than whenever the buffer is next flushed.
    XFlush(display);
#else
    (void)window;
    (void)fullScreen;
    (void)width;
    (void)height;
#endif
}
