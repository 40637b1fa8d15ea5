/*
 * Serves the show as its platform on an SDL video window: time, keys, sleeps, dialogs and
 * shutdown. Every wait and key query first runs pumpEvents. pumpEvents drains SDL's queue into the
 * KeyLatch, the close flag, redraws and full-screen toggles, and handles a stop from the terminal.
 * Waits are cut into slices of at most kPumpSliceMs, so events and end signals are seen while
 * waiting. makeSdlWindowPlatform sets SDL hints before video starts, refuses drivers that show
 * nothing, and creates the hidden window, which the constructor alone does not.
 */
#include "platform/window/SdlWindowPlatform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/MonotonicClock.h"
#include "platform/live/SignalWatch.h"
#include "platform/live/TerminalQuestion.h"
#include "platform/window/BareX11.h"
#include "platform/window/DialogWatch.h"
#include "platform/window/SdlDialogs.h"

namespace {

// Longest sleep between two looks at the window's events.
constexpr uint64_t kPumpSliceMs = 10;

// Several keycodes share a key (slash and question mark; plus, equals and keypad plus). Any other
// keycode gives Key::None, which KeyLatch ignores.
Key showKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_UP:
            return Key::Up;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F5:
            return Key::F5;
        case SDLK_F6:
            return Key::F6;
        case SDLK_F8:
            return Key::F8;
        case SDLK_F9:
            return Key::F9;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_F1:
            return Key::F1;
        case SDLK_f:
            return Key::F;
        case SDLK_SLASH:
        case SDLK_QUESTION:
            return Key::Slash;
        case SDLK_h:
            return Key::H;
        case SDLK_m:
            return Key::M;
        case SDLK_n:
            return Key::N;
        case SDLK_p:
            return Key::P;
        case SDLK_q:
            return Key::Q;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return Key::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        default:
            return Key::None;
    }
}

constexpr const char* kNoDisplayHint = "use --record DIR to render the show into files";

// Drivers with which SDL starts but nothing appears on any screen.
bool isInvisibleDriver(const char* driver) {
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
           SDL_strcasecmp(driver, "evdev") == 0;
}

// Names only the variables that are set, for example "the display DISPLAY=:0 does not answer".
std::string displayProblem() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == 0) && (wayland == nullptr || *wayland == 0))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string names;
    if (x != nullptr && *x != 0) names = std::string("DISPLAY=") + x;
    if (wayland != nullptr && *wayland != 0)
        names += std::string(names.empty() ? "" : ", ") + "WAYLAND_DISPLAY=" + wayland;
    return "the display " + names + " does not answer";
}

// Standard error sent to /dev/null for a while: the display libraries SDL probes print their
// own complaints there (a Wayland library about XDG_RUNTIME_DIR), which say nothing to a user
// of this program; its own message follows.
class QuietStandardError {
public:
    // Standard error is redirected only when both the duplicate and /dev/null open, so a failure
    // leaves it untouched.
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            // Buffered output is flushed first so earlier messages still reach the real standard
            // error.
            std::fflush(stderr);
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) close(null);
    }
    // Restores the saved descriptor; nothing to do when the duplicate failed.
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
}

// Repeats are ignored so a held key toggles once; F11, or Return or keypad Enter with either Alt,
// is the toggle.
bool isFullScreenToggle(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) return false;
    if (key.keysym.sym == SDLK_F11) return true;
    return (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

}  // namespace

SdlWindowPlatform::SdlWindowPlatform(std::unique_ptr<AudioService> audio, const VgaFont& font_)
    : audio_(std::move(audio)), font(font_), window(font) {
    // Installed here and uninstalled in the destructor, so the watch spans the platform's life.
    SignalWatch::install();
}

SdlWindowPlatform::~SdlWindowPlatform() {
    // The window goes before the video subsystem quits, while its SDL objects can still be
    // destroyed.
    window.close();
    SignalWatch::uninstall();
    // Only video: the audio layer holds its own subsystem and goes after us.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t SdlWindowPlatform::tickCount() {
    return static_cast<uint32_t>(monotonicMs());
}

int16_t SdlWindowPlatform::keyState(Key key) {
    pumpEvents();
    const int16_t state = keys.query(key);
    // A closed window or an end signal makes Escape read as down, so the show leaves by its usual
    // Escape path.
    if (key == Key::Escape && (closeRequested || pendingSignal() != 0))
        return static_cast<int16_t>(state | KeyLatch::kDown);
    return state;
}

int SdlWindowPlatform::pendingSignal() const {
    return SignalWatch::endSignal();
}

void SdlWindowPlatform::sleepMs(uint32_t ms) {
    const uint64_t end = monotonicMs() + ms;
    for (;;) {
        pumpEvents();
        const uint64_t now = monotonicMs();
        if (now >= end || pendingSignal() != 0) return;
        // Sleeps in slices: sleepMs(25) waits 10, 10, then 5 ms, pumping events before each.
        sleepUntilMonotonicMs(end - now > kPumpSliceMs ? now + kPumpSliceMs : end);
    }
}

void SdlWindowPlatform::waitUntilAfter(uint32_t tick) {
    for (;;) {
        pumpEvents();
        const uint64_t full = monotonicMs();
        const uint32_t now = static_cast<uint32_t>(full);
        // Compared through the difference, so a wrap of the counter cannot hold the show up.
        if (static_cast<int32_t>(now - tick) > 0 || pendingSignal() != 0) return;
        // One past tick, since the wait ends only once now is strictly after it: tick 100, now 97
        // gives 4.
        const uint64_t wait = static_cast<uint64_t>(tick - now) + 1;
        sleepUntilMonotonicMs(full + (wait > kPumpSliceMs ? kPumpSliceMs : wait));
    }
}

int64_t SdlWindowPlatform::calendarSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

Answer SdlWindowPlatform::ask(const std::string& text, const std::string& caption) {
    // With a signal pending, no box or terminal question is shown.
    if (pendingSignal() != 0) return Answer::Cancel;
    std::string problem = dialogFontProblem();
    if (problem.empty()) {
        Answer answer = Answer::None;
        {
            // Without a window manager nobody gives the box the keyboard: it is done here.
            DialogWatch watch(caption, onBareX11(window.window));
            // A hidden window is not used as the box's parent.
            answer = askYesNoCancel(window.shown() ? window.window : nullptr, text, caption);
        }
        if (pendingSignal() != 0) return Answer::Cancel;
        if (answer != Answer::None) return answer;
        // None here means SDL could not show the box, so its error becomes the reason and the
        // question moves to the terminal.
        problem = std::string("the dialog failed: ") + SDL_GetError();
    }
    std::fprintf(stderr, "salspura: the question cannot be shown in a window: %s; asking in the terminal\n",
                 problem.c_str());
    // The terminal is the next try, and No is the last resort.
    const Answer answer = askOnTerminal(text, caption);
    if (answer != Answer::None) return answer;
    std::fprintf(stderr, "salspura: there is no terminal to ask in either: taking No (a window, not full screen)\n");
    return Answer::No;
}

void SdlWindowPlatform::notify(const std::string& text, const std::string& caption) {
    // A pending signal or missing fonts send the notice to standard error instead of a box.
    if (pendingSignal() != 0 || !dialogFontProblem().empty()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    DialogWatch watch(caption, onBareX11(window.window));
    showNotice(window.shown() ? window.window : nullptr, text, caption);
}

void SdlWindowPlatform::restore() {
    window.close();
}

void SdlWindowPlatform::pumpEvents() {
    // Ctrl+Z in the terminal that started the window: stop as asked, and let the show know.
    if (SignalWatch::takeSuspend()) {
        if (onStop) onStop(true);
        SignalWatch::stopProcess();
        SignalWatch::takeContinue();
        if (onStop) onStop(false);
    }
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
                        // redraw does nothing until the window is shown.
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
                    // A toggle key is consumed here and never reaches the KeyLatch.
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
                                                         std::string& error) {
    const VgaFont& font = builtInVgaFont();
    // The show's signal watch answers Ctrl+C and the rest, not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // X11 when only X11 is named: SDL would try Wayland first and fail noisily.
    if (isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    int status = 0;
    {
        // Silence lasts only for the initialisation; SDL's error text is still read below.
        QuietStandardError quiet;
        status = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (status != 0) {
        error = std::string("no display can be opened (") + SDL_GetError() + "); " + kNoDisplayHint;
        return nullptr;
    }
    // SDL falls back to drawing nowhere when no real display answers; that is only wanted
    // when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // An invisible driver is kept only when SDL_VIDEODRIVER names it, compared without case.
    if (driver != nullptr && isInvisibleDriver(driver) &&
        (requested == nullptr || SDL_strcasecmp(requested, driver) != 0)) {
        // Video is shut again so a refused start leaves no subsystem running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display can be opened (" + displayProblem() + "); " + kNoDisplayHint;
        return nullptr;
    }
    auto platform = std::make_unique<SdlWindowPlatform>(std::move(audio), font);
    // create has set error; the platform is destroyed on return, and its destructor closes the
    // window and quits video.
    if (!platform->window.create(error)) return nullptr;
    return platform;
}
