#include "platform/window/SdlWindowPlatform.h"

#include <cstdlib>
#include <ctime>

#include "cells/MonotonicClock.h"
#include "platform/window/SdlDialogs.h"

namespace {

// Longest sleep between two looks at the window's events.
constexpr uint64_t kPumpSliceMs = 10;

int showKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
            return KeyEscape;
        case SDLK_LEFT:
            return KeyLeft;
        case SDLK_UP:
            return KeyUp;
        case SDLK_RIGHT:
            return KeyRight;
        case SDLK_DOWN:
            return KeyDown;
        case SDLK_F5:
            return KeyF5;
        case SDLK_F6:
            return KeyF6;
        case SDLK_F8:
            return KeyF8;
        case SDLK_F9:
            return KeyF9;
        default:
            return -1;
    }
}

constexpr const char* kNoDisplayHint = "use --record DIR to render the show into files";

bool isInvisibleDriver(const char* driver) {
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
           SDL_strcasecmp(driver, "evdev") == 0;
}

std::string displayProblem() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == 0) && (wayland == nullptr || *wayland == 0)) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string names;
    if (x != nullptr && *x != 0) names = std::string("DISPLAY=") + x;
    if (wayland != nullptr && *wayland != 0) names += std::string(names.empty() ? "" : ", ") + "WAYLAND_DISPLAY=" + wayland;
    return "the display " + names + " does not answer";
}

bool isFullScreenToggle(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) return false;
    if (key.keysym.sym == SDLK_F11) return true;
    return (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

}  // namespace

SdlWindowPlatform::SdlWindowPlatform(std::unique_ptr<AudioService> audio, const VgaFont& font_)
    : audio_(std::move(audio)), font(font_), window(font) {}

SdlWindowPlatform::~SdlWindowPlatform() {
    window.close();
    // Only video: the audio layer holds its own subsystem and goes after us.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t SdlWindowPlatform::tickCount() { return static_cast<uint32_t>(monotonicMs()); }

int16_t SdlWindowPlatform::keyState(int key) {
    pumpEvents();
    const int16_t state = keys.query(key);
    if (key == KeyEscape && closeRequested) return static_cast<int16_t>(state | KeyLatch::kDown);
    return state;
}

void SdlWindowPlatform::sleepMs(uint32_t ms) {
    const uint64_t end = monotonicMs() + ms;
    for (;;) {
        pumpEvents();
        const uint64_t now = monotonicMs();
        if (now >= end) return;
        sleepUntilMonotonicMs(end - now > kPumpSliceMs ? now + kPumpSliceMs : end);
    }
}

void SdlWindowPlatform::waitUntilAfter(uint32_t tick) {
    for (;;) {
        pumpEvents();
        const uint64_t full = monotonicMs();
        const uint32_t now = static_cast<uint32_t>(full);
        // Compared through the difference, so a wrap of the counter cannot hold the show up.
        if (static_cast<int32_t>(now - tick) > 0) return;
        const uint64_t wait = static_cast<uint64_t>(tick - now) + 1;
        sleepUntilMonotonicMs(full + (wait > kPumpSliceMs ? kPumpSliceMs : wait));
    }
}

int64_t SdlWindowPlatform::calendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

Answer SdlWindowPlatform::ask(const std::string& text, const std::string& caption) {
    return askYesNoCancel(window.shown() ? window.window : nullptr, text, caption);
}

void SdlWindowPlatform::notify(const std::string& text, const std::string& caption) {
    showNotice(window.shown() ? window.window : nullptr, text, caption);
}

void SdlWindowPlatform::restore() { window.close(); }

void SdlWindowPlatform::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        closeRequested = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                        window.redraw();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Releases are not reported to an unfocused window.
                        keys.releaseAll();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (isFullScreenToggle(event.key)) {
                    window.toggleFullScreen();
                    window.redraw();
                } else {
                    keys.press(showKey(event.key.keysym.sym));
                }
                break;
            case SDL_KEYUP:
                keys.release(showKey(event.key.keysym.sym));
                break;
            default:
                break;
        }
    }
}

std::unique_ptr<SdlWindowPlatform> makeSdlWindowPlatform(std::unique_ptr<AudioService> audio,
                                                         const std::string& fontPath, std::string& error) {
    VgaFont font;
    if (!loadVgaFont(fontPath, font, error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display can be opened (") + SDL_GetError() + "); " + kNoDisplayHint;
        return nullptr;
    }
    // SDL falls back to drawing nowhere when no real display answers; that is only wanted
    // when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && isInvisibleDriver(driver) && (requested == nullptr || SDL_strcasecmp(requested, driver) != 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display can be opened (" + displayProblem() + "); " + kNoDisplayHint;
        return nullptr;
    }
    auto platform = std::make_unique<SdlWindowPlatform>(std::move(audio), font);
    if (!platform->window.create(error)) return nullptr;
    return platform;
}
