/*
 * Presents frames of cells in an SDL window. create makes a hidden window, renderer and streaming
 * texture the size of the raster, and open shows the window. present rasterizes a changed frame
 * into the texture, and draw scales it to the output with fitPicture on a black clear. A frame
 * equal to the last one is skipped, so redraw is what repaints after a resize or exposure. close
 * frees all three SDL objects and can run more than once.
 */
#include "platform/window/SdlWindow.h"

#include <cstring>

#include "cells/VgaPalette.h"
#include "platform/raster/CellRaster.h"
#include "platform/window/BareX11.h"

namespace {

constexpr const char* kTitle = "Salspura";

}  // namespace

SdlWindow::SdlWindow(const VgaFont& font_) : font(font_) {}

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::create(std::string& error) {
    // The usable area of display 0 picks the start scale: a 1920x1050 area gives min(3, 2) = 2, so
    // a 1280x800 window for the 640x400 raster.
    SDL_Rect usable{0, 0, kRasterWidth * 2, kRasterHeight * 2};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = startScale(usable.w, usable.h);
    window =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kRasterWidth * scale,
                         kRasterHeight * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    // The window never shrinks below one raster, so fitPicture crops only when the drawable area
    // itself is smaller.
    SDL_SetWindowMinimumSize(window, kRasterWidth, kRasterHeight);
    // Pixels stay square blocks when scaled.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // No vertical sync: the show paces its own frames and must not be held up by the display.
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        // A failed create frees what was made, leaving window, renderer and texture null.
        close();
        return false;
    }
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kRasterWidth, kRasterHeight);
    if (texture == nullptr) {
        error = std::string("cannot make the picture texture: ") + SDL_GetError();
        close();
        return false;
    }
    return true;
}

void SdlWindow::open(bool fullScreen_) {
    if (window == nullptr) return;
    setFullScreen(fullScreen_);
    // Only the first open shows and raises the window; later calls only switch full screen and
    // draw.
    if (!opened) {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        opened = true;
    }
    // The pointer would sit on the picture; it comes back when it leaves the window.
    SDL_ShowCursor(SDL_DISABLE);
    draw();
}

void SdlWindow::present(FrameView cells) {
    if (window == nullptr) return;
    // A frame arriving before open shows the window, not full screen.
    if (!opened) open(false);
    // The whole cell buffer is compared; an unchanged frame draws nothing.
    if (haveFrame_ && std::memcmp(last_, cells.data(), sizeof last_) == 0) return;
    std::memcpy(last_, cells.data(), sizeof last_);
    haveFrame_ = true;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        // pitch is in bytes, and each ARGB8888 pixel is 4 bytes, so pitch / 4 is pixels per row.
        rasterizeCells(last_, font, vgaArgbPalette(), static_cast<uint32_t*>(pixels), pitch / 4, 1);
        SDL_UnlockTexture(texture);
    }
    draw();
}

void SdlWindow::redraw() {
    if (shown()) draw();
}

void SdlWindow::setFullScreen(bool on) {
    if (window == nullptr) return;
    // Saved only when leaving windowed mode, so a repeated full-screen request keeps the earlier
    // size.
    if (on && !fullScreen) SDL_GetWindowSize(window, &windowedWidth_, &windowedHeight_);
    // If SDL refuses the switch, fullScreen keeps its old value.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    // Placed only on a real change and on bare X11, using the saved size to restore the window.
    if (on != fullScreen && onBareX11(window)) placeOnBareX11(window, on, windowedWidth_, windowedHeight_);
    fullScreen = on;
}

void SdlWindow::close() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(window);
    }
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    // opened is cleared so that a window made again is shown by the next open.
    opened = false;
}

void SdlWindow::draw() {
    int w = 0;
    int h = 0;
    // The renderer's output size is in drawable pixels, which can exceed the window size on
    // high-DPI displays; the window size is the fallback.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) SDL_GetWindowSize(window, &w, &h);
    fit = fitPicture(w, h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // Until the first frame arrives, only black is shown.
    if (haveFrame_) {
        const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
}
