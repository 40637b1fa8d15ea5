// Full screen on an X display that has no window manager (a bare X server, a kiosk session):
// SDL asks the window manager for full screen and, with nobody to answer, believes it got it
// while the window keeps its old size. Here the window is moved and sized as the window
// manager would have done. Does nothing on other displays or where a window manager runs.
#pragma once

#include <SDL.h>

// True on an X display where no window manager announces itself (_NET_SUPPORTING_WM_CHECK).
bool onBareX11(SDL_Window* window);

// Makes the X window cover its display (fullScreen), or width x height centred on it.
void placeOnBareX11(SDL_Window* window, bool fullScreen, int width, int height);
