// The show's presenter in an SDL2 window: the cells drawn with the VGA 8x8 font into a 640x400
// texture and shown at the largest whole-number scale the window allows, centred on black.
// The window is made hidden at start-up (so a display that cannot draw is found before the
// show begins) and shown by open(), in desktop full screen when asked. A resize or an expose
// draws the last frame again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "ports/Platform.h"
#include "platform/raster/VgaFont.h"
#include "platform/window/PictureFit.h"

class SdlWindow : public Presenter {
public:
    explicit SdlWindow(const VgaFont& font);
    ~SdlWindow() override;

    // Makes the hidden window, its renderer and texture; false with error set.
    bool create(std::string& error);
    void open(bool fullScreen) override;
    void present(FrameView cells) override;
    std::string modeName() const override { return "window"; }

    // Shows the last frame again, fitted to the window's current size.
    void redraw();
    void setFullScreen(bool on);
    void toggleFullScreen() override { setFullScreen(!fullScreen); }
    // Gives the window up (idempotent).
    void close();
    bool shown() const { return window != nullptr && opened; }

    const VgaFont& font;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool opened = false;
    bool fullScreen = false;
    // Where the picture went in the last drawing, in drawable pixels.
    PictureFit fit;

private:
    void draw();

    uint16_t last_[kScreenCells] = {};
    bool haveFrame_ = false;
    // The window's size before it went full screen.
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
};
