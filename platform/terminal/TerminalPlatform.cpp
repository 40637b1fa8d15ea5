#include "platform/terminal/TerminalPlatform.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "base/MonotonicClock.h"
#include "platform/live/SignalWatch.h"
#include "platform/terminal/TerminalType.h"

namespace {

// The terminal to put right when the process exits without restoring it.
TerminalPlatform* liveSession = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void restoreAtExit() {
    if (liveSession != nullptr) liveSession->restore();
}

// Input is pumped at least this often while the show sleeps.
constexpr uint32_t kPumpSliceMs = 20;

// The longest wait for the terminal's answers before the terminal is given back (and for the
// double-width line probe).
constexpr uint64_t kExitWaitMs = 200;

// True when s holds a whole DA1 answer (ESC [ ? digits and semicolons c).
bool endsDeviceAttributes(const std::string& s) {
    size_t pos = 0;
    while ((pos = s.find("\x1b[?", pos)) != std::string::npos) {
        size_t end = pos + 3;
        while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == ';')) ++end;
        if (end < s.size() && s[end] == 'c') return true;
        pos = end;
    }
    return false;
}

bool inMultiplexer(const std::string& term) {
    return term.rfind("tmux", 0) == 0 || term.rfind("screen", 0) == 0 || std::getenv("TMUX") != nullptr;
}

}  // namespace

bool claimsTrueColour(const std::string& colourTerm) {
    std::string lower;
    for (char ch : colourTerm) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return lower == "truecolor" || lower == "24bit";
}

TerminalPlatform::TerminalPlatform(std::unique_ptr<AudioService> audio, const TerminalSetup& setup_)
    : setup(setup_), device(setup_.inputFd, setup_.outputFd), audio_(std::move(audio)) {
    chooseColourDepth();
    if (setup.watchSignals) SignalWatch::install();
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(restoreAtExit);
        atExitRegistered = true;
    }
    liveSession = this;
}

TerminalPlatform::~TerminalPlatform() {
    restore();
    if (setup.watchSignals) SignalWatch::uninstall();
    if (liveSession == this) liveSession = nullptr;
    if (setup.closeInput) close(setup.inputFd);
}

uint32_t TerminalPlatform::tickCount() {
    return static_cast<uint32_t>(monotonicMs());
}

int64_t TerminalPlatform::calendarSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

int TerminalPlatform::pendingSignal() const {
    if (endSignal != 0) return endSignal;
    // Whoever watches the signals (this terminal, or the window asking here) ends the question.
    return SignalWatch::endSignal();
}

int16_t TerminalPlatform::keyState(Key key) {
    pump();
    if (key == Key::Escape && pendingSignal() != 0) return static_cast<int16_t>(KeyTracker::kDown | KeyTracker::kPressed);
    return keys.query(key, tickCount());
}

void TerminalPlatform::sleepMs(uint32_t ms) {
    const uint64_t end = monotonicMs() + ms;
    for (;;) {
        pump();
        const uint64_t now = monotonicMs();
        if (now >= end || pendingSignal() != 0) return;
        sleepUntilMonotonicMs(end - now > kPumpSliceMs ? now + kPumpSliceMs : end);
    }
}

void TerminalPlatform::waitUntilAfter(uint32_t tick) {
    for (;;) {
        pump();
        const uint64_t full = monotonicMs();
        const uint32_t now = static_cast<uint32_t>(full);
        // Compared through the difference, so a wrap of the counter cannot hold the show up.
        if (static_cast<int32_t>(now - tick) > 0 || pendingSignal() != 0) return;
        const uint64_t wait = static_cast<uint64_t>(tick - now) + 1;
        sleepUntilMonotonicMs(full + (wait > kPumpSliceMs ? kPumpSliceMs : wait));
    }
}

void TerminalPlatform::notify(const std::string& text, const std::string& caption) {
    std::string message = caption + "\n" + text;
    if (message.empty() || message.back() != '\n') message += '\n';
    if (entered) {
        heldNotices.push_back(message);
        return;
    }
    const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
    (void)ignored;
}

void TerminalPlatform::restore() {
    if (entered) leaveTerminal();
    device.restoreModes();
    restored = true;
    for (const std::string& message : heldNotices) {
        const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
        (void)ignored;
    }
    heldNotices.clear();
}

void TerminalPlatform::pump(bool refresh) {
    if (setup.watchSignals) {
        if (endSignal == 0) endSignal = SignalWatch::endSignal();
        if (SignalWatch::takeResize()) refitWanted = true;
        if (SignalWatch::takeContinue() && entered) {
            // Stopped by someone else: the shell may have changed modes and drawn on the screen.
            device.reapplyRaw();
            device.writeAll(reassertSequence());
            refitWanted = true;
        }
        if (SignalWatch::takeSuspend()) suspendWanted = true;
    }
    char buffer[1024];
    const uint32_t now = tickCount();
    for (;;) {
        const size_t n = device.readAvailable(buffer, sizeof buffer);
        if (n == 0) break;
        if (probing_) replies_.feed(buffer, n);
        fitted.takeInput(buffer, n);
        parser.feed(buffer, n, now, events_);
    }
    parser.expire(now, events_);
    for (const InputEvent& e : events_) applyEvent(e);
    events_.clear();
    if (suspendWanted) {
        suspendWanted = false;
        suspendNow();
    }
    if (refresh && entered && haveFrame && (refitWanted || fitted.repaintWanted())) draw();
}

void TerminalPlatform::applyEvent(const InputEvent& e) {
    const uint32_t now = tickCount();
    switch (e.kind) {
        case InputEvent::Kind::KeyPress:
            keys.press(static_cast<Key>(e.code), now);
            break;
        case InputEvent::Kind::KeyRepeat:
            keys.repeat(static_cast<Key>(e.code), now);
            break;
        case InputEvent::Kind::KeyRelease:
            keys.release(static_cast<Key>(e.code), now);
            break;
        case InputEvent::Kind::Text:
            // Typed text matters to the question; during the show only the viewer's keys count.
            if (asking_) {
                typed += static_cast<char>(e.code);
            } else if (const Key key = keyForText(e.code); key != Key::None) {
                keys.press(key, now);
            }
            break;
        case InputEvent::Kind::Interrupt:
            if (endSignal == 0) endSignal = SIGINT;
            break;
        case InputEvent::Kind::Suspend:
            suspendWanted = true;
            break;
        case InputEvent::Kind::KittyFlags:
            kittyOffered = true;
            break;
        case InputEvent::Kind::DeviceAttributes:
            fenceSeen = true;
            break;
        case InputEvent::Kind::ModeReport:
            if (e.code == 2026) syncModeReport = e.value;
            break;
    }
}

void TerminalPlatform::open(bool fullScreen) {
    if (opened) return;
    opened = true;
    restored = false;
    device.makeRaw();
    if (device.inputIsTty && device.outputIsTty) probe();
    // Mode 2026 reported as unknown (0) or permanently off (4): no point in wrapping frames.
    synchronizedOutput = syncModeReport != 0 && syncModeReport != 4;
    findings = replies_.findings();
    protocol = setup.linuxConsole ? PixelProtocol::None : protocolOf(findings);
    chooseColourDepth();
    if (setup.fit != FitMode::Cells) {
        font = builtInVgaFont();
        fontReady = true;
        fitted.setFont(&font);
    }
    keys.releasesReported = kittyOffered;
    modes.title = kTitle;
    modes.kittyKeyboard = kittyOffered;
    modes.blackBackground = !setup.linuxConsole;
    modes.vgaPalette = colours == ColourMode::Vga;
    modes.kittyImages = protocol == PixelProtocol::Kitty;
    modes.fullScreen = fullScreen;
    int c = 0;
    int r = 0;
    // Only the show's own cells need a size (80x50, two columns each 160x50); every other fit
    // takes the terminal as it is.
    const int needCols = setup.fit == FitMode::Wide ? kWideCols : FrameEncoder::kColumns;
    const bool sized = setup.fit == FitMode::Cells || setup.fit == FitMode::Wide;
    if (sized && device.windowSize(c, r) && (c < needCols || r < FrameEncoder::kScreenRows)) {
        modes.resize = true;
        modes.foundCols = c;
        modes.foundRows = r;
        modes.wantedCols = c > needCols ? c : needCols;
        modes.wantedRows = r > FrameEncoder::kScreenRows ? r : FrameEncoder::kScreenRows;
    }
    enterTerminal();
    if (device.inputIsTty && device.outputIsTty && !setup.linuxConsole &&
        (setup.fit == FitMode::Auto || setup.fit == FitMode::Wide))
        probeDoubleWidth();
    // Until the first frame the screen shows the show's black (all cells zero), margins and all.
    haveFrame = true;
    draw();
}

void TerminalPlatform::chooseColourDepth() {
    colours = chooseColours(setup.colours, setup.colourTerm, findings);
    // The Linux console takes no OSC: its palette cannot be set this way.
    if (colours == ColourMode::Vga && setup.linuxConsole) colours = ColourMode::Ansi16;
    depth = colours == ColourMode::TrueColour ? ColourDepth::TrueColour
            : colours == ColourMode::Ansi256  ? ColourDepth::Ansi256
                                              : ColourDepth::Ansi16;
}

void TerminalPlatform::probe() {
    std::string questions;
    // The Linux console would print what it does not know; a multiplexer takes APC for a title.
    const char* term = std::getenv("TERM");
    if (!setup.linuxConsole) questions = TerminalReplies::questions(!inMultiplexer(term != nullptr ? term : ""));
    probing_ = true;
    device.writeAll(questions + probeSequence());
    const uint64_t deadline = monotonicMs() + kProbeTimeoutMs;
    for (;;) {
        pump(false);
        const uint64_t now = monotonicMs();
        if (fenceSeen || now >= deadline || pendingSignal() != 0 || device.hungUp) break;
        device.waitForInput(static_cast<int>(deadline - now));
    }
    probing_ = false;
}

void TerminalPlatform::probeDoubleWidth() {
    // On the blank alternate screen, without autowrap: the top line made double width and four
    // letters written from just before its middle. A terminal that draws such lines holds the
    // cursor at its last double-width column, the middle; others let it run on. (Moves are
    // not clamped there by xterm, so the cursor must be seen to stop.)
    int c = 0;
    int r = 0;
    if (!device.windowSize(c, r) || c < 8) return;
    replies_ = TerminalReplies();
    fenceSeen = false;
    probing_ = true;
    device.writeAll("\x1b[1;1H\x1b#6\x1b[1;" + std::to_string(c / 2 - 1) + "HXYZW\x1b[6n\x1b#5\x1b[2K\x1b[1;1H\x1b[c");
    const uint64_t deadline = monotonicMs() + kExitWaitMs;
    for (;;) {
        pump(false);
        const uint64_t now = monotonicMs();
        if (fenceSeen || now >= deadline || pendingSignal() != 0 || device.hungUp) break;
        device.waitForInput(static_cast<int>(deadline - now));
    }
    probing_ = false;
    const int column = replies_.cursorColumn();
    doubleWidthLines = column > 0 && column <= c / 2;
}

void TerminalPlatform::enterTerminal() {
    device.makeRaw();
    device.writeAll(enterSequence(modes));
    const std::string leave = leaveSequence(modes);
    SignalWatch::armRestore(device.outputFd, device.modeFd, device.raw ? &device.saved : nullptr, leave.data(),
                            leave.size());
    entered = true;
    refitWanted = true;
}

void TerminalPlatform::leaveTerminal() {
    SignalWatch::disarmRestore();
    device.writeAll(leaveSequence(modes));
    // Late replies (to the start-up queries, a pixel frame's status query) and keys meant for
    // the show must not reach the shell: a last question (DA1) is asked, and what comes before
    // its answer, which terminals send in order, is read and dropped.
    if (device.inputIsTty && device.outputIsTty) {
        device.writeAll("\x1b[c");
        std::string tail;
        char buffer[512];
        const uint64_t deadline = monotonicMs() + kExitWaitMs;
        for (;;) {
            const size_t n = device.readAvailable(buffer, sizeof buffer);
            tail.append(buffer, n);
            if (endsDeviceAttributes(tail) || device.hungUp) break;
            if (tail.size() > 64) tail.erase(0, tail.size() - 64);
            const uint64_t now = monotonicMs();
            if (now >= deadline) break;
            if (n == 0) device.waitForInput(static_cast<int>(deadline - now));
        }
    }
    device.discardInput();
    device.restoreModes();
    entered = false;
}

void TerminalPlatform::suspendNow() {
    const bool wasEntered = entered;
    if (entered) leaveTerminal();
    device.restoreModes();
    if (setup.watchSignals) {
        if (onStop) onStop(true);
        SignalWatch::stopProcess();
        // The continue that woke us is answered here, not again by the next pump.
        SignalWatch::takeContinue();
    }
    // Continued: the shell had the terminal meanwhile, so take it over afresh.
    if (asking_) {
        device.makeRaw();
        promptSpoiled_ = true;
    }
    if (wasEntered) enterTerminal();
    if (setup.watchSignals && onStop) onStop(false);
}

void TerminalPlatform::refit() {
    int c = FrameEncoder::kColumns;
    int r = FrameEncoder::kScreenRows;
    device.windowSize(c, r);
    int cellWidth = setup.assumedCellWidth;
    int cellHeight = setup.assumedCellHeight;
    device.cellPixels(cellWidth, cellHeight);
    FitTarget target;
    target.geometry = TerminalGeometry{c, r, cellWidth, cellHeight};
    if (protocol == PixelProtocol::Sixel) {
        target.geometry.maxImageWidth = findings.sixelMaxWidth;
        target.geometry.maxImageHeight = findings.sixelMaxHeight;
    }
    target.fit = setup.fit;
    target.protocol = protocol;
    target.depth = depth;
    target.synchronizedOutput = synchronizedOutput;
    target.doubleWidthLines = doubleWidthLines;
    target.halvesOnly = setup.linuxConsole;
    fitted.fit(target);
    if (fitted.plan().pixelsRefused && !pixelsRefusalTold_) {
        pixelsRefusalTold_ = true;
        heldNotices.push_back(std::string("--fit pixels: ") + fitted.plan().refusal +
                              ", so the picture was drawn in symbols.\n");
    }
    refitWanted = false;
}

void TerminalPlatform::toggleFullScreen() {
    if (!entered) return;
    device.writeAll("\x1b[10;2t");
    if (!modes.fullScreen) {
        // The way out (and a fault's pre-armed bytes) now asks to leave full screen too.
        modes.fullScreen = true;
        const std::string leave = leaveSequence(modes);
        SignalWatch::armRestore(device.outputFd, device.modeFd, device.raw ? &device.saved : nullptr, leave.data(),
                                leave.size());
    }
}

bool TerminalPlatform::showsTextLine() const {
    return fitted.textLineShown();
}

void TerminalPlatform::setTextLine(const std::string& text, bool fullRow) {
    fitted.setTextLine(text, fullRow);
}

void TerminalPlatform::setTextPanel(const std::vector<std::string>& lines) {
    fitted.setTextPanel(lines);
}

FrameCounts TerminalPlatform::frameCounts() const {
    FrameCounts counts;
    counts.delivered = fitted.framesDelivered();
    counts.dropped = fitted.framesDropped();
    return counts;
}

std::string TerminalPlatform::modeName() const {
    return fitted.lookName();
}

void TerminalPlatform::present(FrameView cells) {
    pump(false);
    for (int i = 0; i < kScreenCells; ++i) lastFrame[i] = cells[i];
    haveFrame = true;
    draw();
}

void TerminalPlatform::draw() {
    if (!entered) return;
    if (refitWanted) refit();
    frameBytes_.clear();
    fitted.frame(lastFrame, monotonicMs(), frameBytes_);
    if (!frameBytes_.empty()) device.writeAll(frameBytes_);
}

std::unique_ptr<TerminalPlatform> makeTerminalPlatform(std::unique_ptr<AudioService> audio,
                                                       const TerminalSetup& setup) {
    return std::make_unique<TerminalPlatform>(std::move(audio), setup);
}

namespace {

// The controlling terminal, opened for keys when standard input is something else; -1 if none.
int openControllingTerminal() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && isatty(fd) != 1) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<TerminalPlatform> makeTerminalPlatform(std::unique_ptr<AudioService> audio, std::string& error,
                                                       FitMode fit, ColourMode colours) {
    const char* term = std::getenv("TERM");
    error = terminalTypeProblem(term != nullptr ? term : "", terminfoDirectories());
    // A colour depth given on the command line is the user's word against the entry's.
    if (error.empty() && colours == ColourMode::Auto)
        error = terminalColourProblem(term != nullptr ? term : "", terminfoDirectories());
    if (!error.empty()) return nullptr;
    TerminalSetup setup;
    setup.fit = fit;
    setup.colours = colours;
    const char* colourTerm = std::getenv("COLORTERM");
    if (colourTerm != nullptr) setup.colourTerm = colourTerm;
    setup.linuxConsole = std::string(term != nullptr ? term : "").rfind("linux", 0) == 0;
    // Like a pager: the keys come from the terminal the show is on, whatever was piped in.
    if (isatty(STDIN_FILENO) != 1) {
        setup.inputFd = openControllingTerminal();
        if (setup.inputFd < 0) {
            error =
                "standard input is not a terminal and there is no controlling terminal (/dev/tty) to read keys from";
            return nullptr;
        }
        setup.closeInput = true;
    }
    return makeTerminalPlatform(std::move(audio), setup);
}

Answer askOnTerminal(const std::string& text, const std::string& caption) {
    TerminalSetup setup;
    setup.watchSignals = false;
    if (isatty(STDIN_FILENO) != 1) {
        setup.inputFd = openControllingTerminal();
        if (setup.inputFd < 0) return Answer::None;
        setup.closeInput = true;
    }
    setup.outputFd = setup.inputFd;
    TerminalPlatform terminal(nullptr, setup);
    return terminal.ask(text, caption);
}
