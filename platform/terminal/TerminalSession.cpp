/*
 * Drives one terminal for the show. pump reads signal flags and raw input, turns them into key
 * state, typed text and probe findings, and acts on suspend and repaint requests; the waiting
 * methods call it at least every kPumpSliceMs. openScreen probes once, chooses the modes and
 * enters. presentFrame keeps the last frame, so a resize or resume can repaint it through draw,
 * which refits first when asked. Entering arms the signal handler with the leave bytes, and
 * restore, the destructor and an atexit hook all lead back through leaveTerminal.
 */
#include "platform/terminal/TerminalSession.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "cells/MonotonicClock.h"
#include "platform/terminal/SignalWatch.h"
#include "platform/terminal/SizeNotice.h"

namespace {

// The session to put right when the process exits without restoring it.
TerminalSession* liveSession = nullptr;

// Covers exit() paths that skip the destructor; only the session liveSession points at is
// restored.
void restoreAtExit() {
    if (liveSession != nullptr) liveSession->restore();
}

// Input is pumped at least this often while the show sleeps.
constexpr uint32_t kPumpSliceMs = 20;

}  // namespace

// Lowercases ASCII letters only, so "TrueColor" and "24BIT" match, while "true-color" or an empty
// value do not.
bool claimsTrueColour(const std::string& colourTerm) {
    std::string lower;
    for (char ch : colourTerm) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return lower == "truecolor" || lower == "24bit";
}

// The encoder starts at 24-bit when COLORTERM claims it, else at 16 colours, and always in the
// full layout; refit changes the layout later.
TerminalSession::TerminalSession(const TerminalSetup& setup_)
    : setup(setup_),
      device(setup_.inputFd, setup_.outputFd),
      screen(*this),
      encoder(claimsTrueColour(setup_.colourTerm) ? ColourDepth::TrueColour : ColourDepth::Ansi16, CellLayout::Full) {
    if (setup.watchSignals) SignalWatch::install();
    // The exit hook is registered once per process, because atexit cannot remove it; liveSession
    // then tracks whichever session was built last.
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(restoreAtExit);
        atExitRegistered = true;
    }
    liveSession = this;
}

TerminalSession::~TerminalSession() {
    restore();
    if (setup.watchSignals) SignalWatch::uninstall();
    // Cleared only when it still points here, so destroying an older session leaves a newer one
    // covered by the exit hook.
    if (liveSession == this) liveSession = nullptr;
}

uint32_t TerminalSession::tickCount() const { return static_cast<uint32_t>(monotonicMs()); }

int TerminalSession::pendingSignal() const {
    if (endSignal != 0) return endSignal;
    return setup.watchSignals ? SignalWatch::endSignal() : 0;
}

int16_t TerminalSession::keyState(int key) {
    pump();
    // A pending end signal reads as Escape held and just pressed, so the show's own Escape
    // handling ends it.
    if (key == KeyEscape && pendingSignal() != 0) return static_cast<int16_t>(KeyTracker::kDown | KeyTracker::kPressed);
    return keys.query(key, tickCount());
}

// Sleeps in slices of at most kPumpSliceMs, pumping between them: with 50 ms left it sleeps 20,
// 20, then 10, and it returns early on an end signal.
void TerminalSession::sleepMs(uint32_t ms) {
    const uint64_t end = monotonicMs() + ms;
    for (;;) {
        pump();
        const uint64_t now = monotonicMs();
        if (now >= end || pendingSignal() != 0) return;
        sleepUntilMonotonicMs(end - now > kPumpSliceMs ? now + kPumpSliceMs : end);
    }
}

void TerminalSession::waitUntilAfter(uint32_t tick) {
    for (;;) {
        pump();
        const uint64_t full = monotonicMs();
        const uint32_t now = static_cast<uint32_t>(full);
        // Compared through the difference, so a wrap of the counter cannot hold the show up.
        if (static_cast<int32_t>(now - tick) > 0 || pendingSignal() != 0) return;
        // Example: tick 1000 at now 990 gives wait 11; after one sleep, now 1001 passes the check.
        // Across the wrap, tick 5 at now 0xFFFFFFF0 gives a negative difference and a wait of 22,
        // so it sleeps one 20 ms slice.
        const uint64_t wait = static_cast<uint64_t>(tick - now) + 1;
        sleepUntilMonotonicMs(full + (wait > kPumpSliceMs ? kPumpSliceMs : wait));
    }
}

void TerminalSession::notify(const std::string& text, const std::string& caption) {
    std::string message = caption + "\n" + text;
    // No second newline is added when the text already ends in one.
    if (message.empty() || message.back() != '\n') message += '\n';
    // While the show's screen is up, stderr text would land on it and be lost, so the notice waits
    // for restore.
    if (entered) {
        heldNotices.push_back(message);
        return;
    }
    const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
    (void)ignored;
}

void TerminalSession::restore() {
    // Can be called repeatedly: the leave bytes go out only while entered, and held notices are
    // printed after the terminal is given back, so they stay visible.
    if (entered) leaveTerminal();
    device.restoreModes();
    restored = true;
    for (const std::string& message : heldNotices) {
        const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
        (void)ignored;
    }
    heldNotices.clear();
}

void TerminalSession::pump(bool refresh) {
    if (setup.watchSignals) {
        if (endSignal == 0) endSignal = SignalWatch::endSignal();
        if (SignalWatch::takeResize()) refitWanted = true;
        // Acted on only while entered; outside the show's modes the terminal belongs to the shell
        // and nothing is reasserted.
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
    // Drains everything readable in 1024-byte reads; every byte of this pump shares one timestamp.
    for (;;) {
        const size_t n = device.readAvailable(buffer, sizeof buffer);
        if (n == 0) break;
        parser.feed(buffer, n, now, events_);
    }
    parser.expire(now, events_);
    for (const InputEvent& e : events_) applyEvent(e);
    events_.clear();
    // The suspend runs after all events are applied. It can come from SIGTSTP or from a Ctrl+Z
    // byte in raw input.
    if (suspendWanted) {
        suspendWanted = false;
        suspendNow();
    }
    // Repaints only when a frame exists; pump(false) lets probe, presentFrame and the question
    // read input without drawing.
    if (refresh && entered && haveFrame && (refitWanted || !encoder.valid)) draw();
}

void TerminalSession::applyEvent(const InputEvent& e) {
    const uint32_t now = tickCount();
    switch (e.kind) {
    case InputEvent::Kind::KeyPress: keys.press(e.code, now); break;
    case InputEvent::Kind::KeyRepeat: keys.repeat(e.code, now); break;
    case InputEvent::Kind::KeyRelease: keys.release(e.code, now); break;
    case InputEvent::Kind::Text:
        // Typed text matters only to the question; during the show it is dropped.
        if (asking_) typed += static_cast<char>(e.code);
        break;
    case InputEvent::Kind::Interrupt:
        // In raw mode Ctrl+C arrives as a byte, not a signal, so it becomes SIGINT here unless an
        // earlier signal is already recorded.
        if (endSignal == 0) endSignal = SIGINT;
        break;
    case InputEvent::Kind::Suspend: suspendWanted = true; break;
    case InputEvent::Kind::KittyFlags: kittyOffered = true; break;
    case InputEvent::Kind::DeviceAttributes: fenceSeen = true; break;
    case InputEvent::Kind::ModeReport:
        // Only the report for mode 2026 is kept; the last one seen wins.
        if (e.code == 2026) syncModeReport = e.value;
        break;
    }
}

void TerminalSession::openScreen(bool fullScreen) {
    // Runs once per session; a second open is ignored even after restore.
    if (opened) return;
    opened = true;
    restored = false;
    device.makeRaw();
    // Queries go out only when both ends are terminals. Without replies syncModeReport stays -1,
    // and synchronized output stays on.
    if (device.inputIsTty && device.outputIsTty) probe();
    // Mode 2026 reported as unknown (0) or permanently off (4): no point in wrapping frames.
    synchronizedOutput = syncModeReport != 0 && syncModeReport != 4;
    // Key releases are trusted only when the kitty keyboard reply came back.
    keys.releasesReported = kittyOffered;
    modes.title = kTitle;
    modes.kittyKeyboard = kittyOffered;
    modes.fullScreen = fullScreen;
    int c = 0;
    int r = 0;
    // A resize is requested only when the window is smaller than the frame on some axis, and only
    // that axis grows: a window of kScreenRows+10 rows and too few columns asks for kColumns by
    // kScreenRows+10. The found size is kept for the way out.
    if (device.windowSize(c, r) && (c < FrameEncoder::kColumns || r < FrameEncoder::kScreenRows)) {
        modes.resize = true;
        modes.foundCols = c;
        modes.foundRows = r;
        modes.wantedCols = c > FrameEncoder::kColumns ? c : FrameEncoder::kColumns;
        modes.wantedRows = r > FrameEncoder::kScreenRows ? r : FrameEncoder::kScreenRows;
    }
    enterTerminal();
}

void TerminalSession::probe() {
    device.writeAll(probeSequence());
    // Stops at the DeviceAttributes reply, the deadline, an end signal or a hang-up; replies that
    // arrive later are discarded by leaveTerminal.
    const uint64_t deadline = monotonicMs() + kProbeTimeoutMs;
    for (;;) {
        pump(false);
        const uint64_t now = monotonicMs();
        if (fenceSeen || now >= deadline || pendingSignal() != 0 || device.hungUp) break;
        device.waitForInput(static_cast<int>(deadline - now));
    }
}

void TerminalSession::enterTerminal() {
    device.makeRaw();
    device.writeAll(enterSequence(modes));
    // The leave bytes are built now and handed to SignalWatch for its handler to write; termios is
    // passed only when raw mode was actually set.
    const std::string leave = leaveSequence(modes);
    SignalWatch::armRestore(device.outputFd, device.modeFd, device.raw ? &device.saved : nullptr, leave.data(),
                            leave.size());
    entered = true;
    // Forces a refit, since the window may have changed while the terminal was outside the show.
    refitWanted = true;
}

void TerminalSession::leaveTerminal() {
    // Disarmed before writing, so a signal arriving now does not send the leave bytes a second
    // time.
    SignalWatch::disarmRestore();
    device.writeAll(leaveSequence(modes));
    // Late replies to the start-up queries and keys meant for the show must not reach the shell.
    device.discardInput();
    device.restoreModes();
    entered = false;
}

void TerminalSession::suspendNow() {
    const bool wasEntered = entered;
    if (entered) leaveTerminal();
    device.restoreModes();
    if (setup.watchSignals) {
        // When stopProcess returns, the process has been continued.
        SignalWatch::stopProcess();
        // The continue that woke us is answered here, not again by the next pump.
        SignalWatch::takeContinue();
    }
    // Continued: the shell had the terminal meanwhile, so take it over afresh.
    if (asking_) {
        device.makeRaw();
        // ask reprints its prompt when it sees this flag.
        promptSpoiled_ = true;
    }
    // Only a session that was in the show's modes re-enters; during the question the terminal
    // returns to plain raw mode.
    if (wasEntered) enterTerminal();
}

void TerminalSession::refit() {
    int c = FrameEncoder::kColumns;
    int r = FrameEncoder::kScreenRows;
    // When the size cannot be read, the frame's own size is assumed, which selects Full.
    device.windowSize(c, r);
    cols = c;
    rows = r;
    // Full needs the whole frame; Compact needs the full width and half the rows (kScreenRows / 2
    // rows by kColumns is Compact); anything smaller shows the size notice.
    if (c >= FrameEncoder::kColumns && r >= FrameEncoder::kScreenRows)
        fit = Fit::Full;
    else if (c >= FrameEncoder::kColumns && r >= FrameEncoder::kScreenRows / 2)
        fit = Fit::Compact;
    else
        fit = Fit::Notice;
    encoder.layout = fit == Fit::Compact ? CellLayout::Compact : CellLayout::Full;
    // Centres the picture; integer halving puts an odd spare row or column at the bottom or right.
    encoder.originRow = fit == Fit::Notice ? 0 : (r - encoder.terminalRows()) / 2;
    encoder.originCol = fit == Fit::Notice ? 0 : (c - FrameEncoder::kColumns) / 2;
    encoder.terminalCols = c;
    encoder.synchronizedOutput = synchronizedOutput;
    // The encoder's earlier output no longer matches the screen after a refit.
    encoder.invalidate();
    // The notice is drawn again once after each refit.
    noticeShown = false;
    refitWanted = false;
}

void TerminalSession::presentFrame(const uint16_t* cells) {
    // Pumping first turns a pending resize into refitWanted, so draw refits before writing this
    // frame.
    pump(false);
    // The frame is copied so that a later resize or resume can repaint it without a new one from
    // the show.
    for (int i = 0; i < kScreenCells; ++i) lastFrame[i] = cells[i];
    haveFrame = true;
    draw();
}

void TerminalSession::draw() {
    if (!entered) return;
    if (refitWanted) refit();
    frameBytes_.clear();
    if (fit == Fit::Notice) {
        // Written only the first time after a refit; later frames write nothing while the window
        // stays too small.
        if (!noticeShown) encodeSizeNotice(cols, rows, synchronizedOutput, frameBytes_);
        noticeShown = true;
    } else {
        encoder.encode(lastFrame, frameBytes_);
    }
    if (!frameBytes_.empty()) device.writeAll(frameBytes_);
}

void TerminalScreen::open(bool fullScreen) { session.openScreen(fullScreen); }

void TerminalScreen::present(const uint16_t* cells) { session.presentFrame(cells); }
