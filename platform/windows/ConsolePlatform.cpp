/*
 * Runs the show in a Windows console. attach saves the console's state from the standard handles.
 * open sets raw input, the output mode and 80x50, and restore gives every saved setting back.
 * present copies each frame, refits when the visible size changed, and draws either through the
 * frame encoder or straight into the screen buffer. pump drains input records into the key reader
 * during every wait. Ctrl+C read as a key and the control handler's events set one pending signal,
 * which ends waits and makes Escape read as held.
 */
#include "platform/windows/ConsolePlatform.h"

#include <windows.h>

#include <cstdio>
#include <ctime>

#include "base/MonotonicClock.h"
#include "cells/Cp437.h"
#include "platform/terminal/fit/SizeNotice.h"

// These pin the plain values used by the pure mode and key code to windows.h, so any mismatch
// fails the build.
static_assert(ConsoleModeBits::kProcessedInput == ENABLE_PROCESSED_INPUT);
static_assert(ConsoleModeBits::kLineInput == ENABLE_LINE_INPUT);
static_assert(ConsoleModeBits::kEchoInput == ENABLE_ECHO_INPUT);
static_assert(ConsoleModeBits::kWindowInput == ENABLE_WINDOW_INPUT);
static_assert(ConsoleModeBits::kMouseInput == ENABLE_MOUSE_INPUT);
static_assert(ConsoleModeBits::kQuickEdit == ENABLE_QUICK_EDIT_MODE);
static_assert(ConsoleModeBits::kExtendedFlags == ENABLE_EXTENDED_FLAGS);
static_assert(ConsoleModeBits::kVirtualTerminalInput == ENABLE_VIRTUAL_TERMINAL_INPUT);
static_assert(ConsoleModeBits::kProcessedOutput == ENABLE_PROCESSED_OUTPUT);
static_assert(ConsoleModeBits::kWrapAtEol == ENABLE_WRAP_AT_EOL_OUTPUT);
static_assert(ConsoleModeBits::kVirtualTerminalProcessing == ENABLE_VIRTUAL_TERMINAL_PROCESSING);
static_assert(ConsoleModeBits::kDisableNewlineAutoReturn == DISABLE_NEWLINE_AUTO_RETURN);
static_assert(ConsoleControlKeys::kLeftCtrl == LEFT_CTRL_PRESSED && ConsoleControlKeys::kRightCtrl == RIGHT_CTRL_PRESSED);

namespace {

// The numbers pendingSignal reports for Ctrl+C, and for Ctrl+Break or a closing console.
constexpr int kSigInt = 2;
constexpr int kSigBreak = 21;
// The longest sleep between two looks at the console's input.
constexpr uint32_t kPumpSliceMs = 10;

// The one console platform the control handler acts on (one live platform per process).
std::atomic<ConsolePlatform*> handlerTarget{nullptr};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Runs on a thread of the console's own. Returning TRUE for Ctrl+C and Ctrl+Break stops the
// default action of ending the process, so the show ends through the pending signal instead. With
// no platform registered, every event goes on to the next handler.
BOOL WINAPI onControl(DWORD event) {
    ConsolePlatform* const platform = handlerTarget.load();
    if (platform == nullptr) return FALSE;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            platform->signalled(event == CTRL_C_EVENT ? kSigInt : kSigBreak);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Windows ends the process once this returns: give the console back first.
            platform->signalled(kSigBreak);
            platform->restore();
            return TRUE;
        default:
            return FALSE;
    }
}

// A query that fails leaves its fields at ConsoleState's defaults (attributes 0x07, visible cursor
// of size 25, zero sizes), and restore later puts those back.
ConsoleState readState(HANDLE input, HANDLE output) {
    ConsoleState state;
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode)) state.inputMode = mode;
    if (GetConsoleMode(output, &mode)) state.outputMode = mode;
    state.outputCodePage = GetConsoleOutputCP();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info)) {
        state.attributes = info.wAttributes;
        state.buffer = {info.dwSize.X, info.dwSize.Y};
        state.window = {info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom};
    }
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleCursorInfo(output, &cursor)) {
        state.cursorVisible = cursor.bVisible != FALSE;
        state.cursorSize = static_cast<int>(cursor.dwSize);
    }
    return state;
}

// Steps run in the order resizeSteps gave. Results are not checked, so callers read the size back
// afterwards.
void applySteps(HANDLE output, const std::vector<ConsoleStep>& steps) {
    for (const ConsoleStep& step : steps) {
        if (step.kind == ConsoleStep::Kind::Buffer) {
            SetConsoleScreenBufferSize(output, COORD{static_cast<SHORT>(step.buffer.cols), static_cast<SHORT>(step.buffer.rows)});
        } else {
            const SMALL_RECT rect{static_cast<SHORT>(step.window.left), static_cast<SHORT>(step.window.top),
                                  static_cast<SHORT>(step.window.right), static_cast<SHORT>(step.window.bottom)};
            SetConsoleWindowInfo(output, TRUE, &rect);
        }
    }
}

// Escape sequences: alternate screen, cursor hidden, no scrolling region games.
constexpr const char* kEnterVt = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr const char* kLeaveVt = "\x1b[0m\x1b[?25h\x1b[?1049l";

}  // namespace

ConsolePlatform::ConsolePlatform(std::unique_ptr<AudioService> audio) : audio_(std::move(audio)) {}

ConsolePlatform::~ConsolePlatform() {
    restore();
}

// Must run before open: open and pump do nothing until attached_ is set, and ask answers No. The
// found state is saved here, before any change.
bool ConsolePlatform::attach(std::string& error) {
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (input_ == INVALID_HANDLE_VALUE || !GetConsoleMode(input_, &mode)) {
        error = "standard input is not a console";
        return false;
    }
    if (output_ == INVALID_HANDLE_VALUE || !GetConsoleMode(output_, &mode)) {
        error = "standard output is not a console";
        return false;
    }
    found_ = readState(input_, output_);
    // Wine's console parses escape sequences into its own cells and loses some of them (cursor
    // moves, UTF-8 glyphs) before its terminal shows them: the cells are written into its
    // buffer directly there, which it shows whole.
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    // Escape sequences where the console takes the mode bit (it refuses it when it has none).
    vt_ = !wine && SetConsoleMode(output_, showOutputMode(found_.outputMode, true)) != FALSE;
    // The call above only probes the bit. The found mode is put back at once, and open sets the
    // show's mode later.
    SetConsoleMode(output_, found_.outputMode);
    attached_ = true;
    return true;
}

// Falls back to the last fitted size when the query fails, so a failed query never looks like a
// resize to present.
ConsoleSize ConsolePlatform::visibleSize() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_, &info)) return size_;
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

ConsoleSize ConsolePlatform::requestShowSize() {
    const ConsoleState now = readState(input_, output_);
    const ConsoleWindowRect wanted{0, 0, kShowConsoleSize.cols - 1, kShowConsoleSize.rows - 1};
    applySteps(output_, resizeSteps(now.buffer, now.window, kShowConsoleSize, wanted));
    return visibleSize();
}

// Truncated to 32 bits, so it wraps about every 49.7 days; waitUntilAfter compares by signed
// difference.
uint32_t ConsolePlatform::tickCount() {
    return static_cast<uint32_t>(monotonicMs());
}

// Only the first signal sticks, because the exchange succeeds only while the slot holds 0.
void ConsolePlatform::signalled(int sig) {
    int none = 0;
    pendingSignal_.compare_exchange_strong(none, sig);
}

// Waits up to waitMs for input, then reads records 64 at a time until the queue is empty. Losing
// the focus clears every key, so a key held when the focus went does not stay down.
void ConsolePlatform::pump(uint32_t waitMs) {
    if (!attached_) return;
    if (waitMs > 0) WaitForSingleObject(input_, waitMs);
    for (;;) {
        DWORD count = 0;
        if (!GetNumberOfConsoleInputEvents(input_, &count) || count == 0) break;
        INPUT_RECORD records[64];
        DWORD got = 0;
        if (!ReadConsoleInputW(input_, records, 64, &got) || got == 0) break;
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& r = records[i];
            if (r.EventType == KEY_EVENT) {
                const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
                const ConsoleKeyRecord key{k.bKeyDown != FALSE, k.wRepeatCount, k.wVirtualKeyCode,
                                           k.wVirtualScanCode, k.uChar.UnicodeChar, k.dwControlKeyState};
                if (keys_.apply(key) == ConsoleKeyReader::Effect::Interrupt) signalled(kSigInt);
            } else if (r.EventType == FOCUS_EVENT && !r.Event.FocusEvent.bSetFocus) {
                keys_.clear();
            }
        }
    }
}

int16_t ConsolePlatform::keyState(Key key) {
    pump(0);
    // With a signal pending, Escape reads as held, so the show's own Escape handling ends the
    // show.
    if (key == Key::Escape && pendingSignal_.load() != 0) return 1;
    return keys_.keyState(key);
}

void ConsolePlatform::sleepMs(uint32_t ms) {
    // Pumps in slices of at most 10 ms and stops early on a signal. For example, 25 ms runs as
    // waits of up to 10, 10 and 5 ms.
    const uint64_t end = monotonicMs() + ms;
    for (uint64_t now = monotonicMs(); now < end && pendingSignal_.load() == 0; now = monotonicMs()) {
        const uint64_t left = end - now;
        pump(static_cast<uint32_t>(left < kPumpSliceMs ? left : kPumpSliceMs));
    }
}

void ConsolePlatform::waitUntilAfter(uint32_t tick) {
    for (;;) {
        const uint32_t now = tickCount();
        // Signed difference survives the wrap: a tick of 0xFFFFFFF0 and a now of 0x00000005 differ
        // by 21, which counts as after.
        if (static_cast<int32_t>(now - tick) > 0 || pendingSignal_.load() != 0) return;
        // One more than the distance, because now must pass tick, not just reach it.
        const uint32_t wait = tick - now + 1;
        // Input is read while waiting, so the keys' releases are not missed.
        pump(wait > kPumpSliceMs ? kPumpSliceMs : wait);
        // If the pump came back before the millisecond changed, the 1 ms sleep keeps the loop from
        // spinning.
        if (tickCount() == now) Sleep(1);
    }
}

int64_t ConsolePlatform::calendarSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Writes the prompt and sets raw input so that one key answers, then polls every 100 ms until a
// key gives an answer or a signal arrives. Releases and other keys give None and are skipped. The
// found input mode is put back, and the keys are cleared so the answering key does not reach the
// show.
Answer ConsolePlatform::ask(const std::string& text, const std::string& caption) {
    if (!attached_) return Answer::No;
    const std::string prompt = caption + ": " + text + " [Y]es / [N]o / [C]ancel ";
    DWORD written = 0;
    WriteConsoleA(output_, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
    // Raw input while asking: one key answers.
    DWORD mode = 0;
    GetConsoleMode(input_, &mode);
    SetConsoleMode(input_, showInputMode(mode));
    Answer answer = Answer::None;
    while (answer == Answer::None && pendingSignal_.load() == 0) {
        WaitForSingleObject(input_, 100);
        INPUT_RECORD r{};
        DWORD got = 0;
        DWORD count = 0;
        if (!GetNumberOfConsoleInputEvents(input_, &count) || count == 0) continue;
        if (!ReadConsoleInputW(input_, &r, 1, &got) || got == 0 || r.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        answer = answerForKey({k.bKeyDown != FALSE, k.wRepeatCount, k.wVirtualKeyCode, k.wVirtualScanCode,
                               k.uChar.UnicodeChar, k.dwControlKeyState});
    }
    SetConsoleMode(input_, mode);
    // Only a pending signal ends the loop without an answer, and it counts as Cancel.
    if (answer == Answer::None) answer = Answer::Cancel;
    const char* word = answer == Answer::Yes ? "Yes\r\n" : answer == Answer::No ? "No\r\n" : "Cancel\r\n";
    WriteConsoleA(output_, word, static_cast<DWORD>(std::char_traits<char>::length(word)), &written, nullptr);
    keys_.clear();
    return answer;
}

void ConsolePlatform::notify(const std::string& text, const std::string& caption) {
    // While the show holds the console, notices are kept for restore to print, so they do not land
    // inside the picture.
    if (entered_ && !restored_) {
        heldNotices_.push_back(caption + ": " + text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// Needs attach first and runs only once. The control handler is registered before any mode
// changes, so a Ctrl+Break or a close from here on restores the console.
void ConsolePlatform::open(bool fullScreen) {
    if (!attached_ || entered_) return;
    handlerTarget.store(this);
    SetConsoleCtrlHandler(onControl, TRUE);
    SetConsoleMode(input_, showInputMode(found_.inputMode));
    SetConsoleMode(output_, showOutputMode(found_.outputMode, vt_));
    if (fullScreen) {
        const HWND window = GetConsoleWindow();
        if (window != nullptr) ShowWindow(window, SW_MAXIMIZE);
    }
    requestShowSize();
    // With escape sequences the code page becomes UTF-8. Without them the cursor is hidden through
    // the API, keeping its found size (25 when none was read).
    if (vt_) {
        SetConsoleOutputCP(CP_UTF8);
        writeBytes(kEnterVt);
    } else {
        CONSOLE_CURSOR_INFO hidden{static_cast<DWORD>(found_.cursorSize > 0 ? found_.cursorSize : 25), FALSE};
        SetConsoleCursorInfo(output_, &hidden);
    }
    entered_ = true;
    refit();
}

// The size used is whatever the console gave, which may not be 80x50. Resetting noticeShown_ lets
// the size notice be drawn once for each new size.
void ConsolePlatform::refit() {
    size_ = visibleSize();
    plan_ = planFit(FitMode::Cells, TerminalGeometry{size_.cols, size_.rows, 0, 0}, PixelProtocol::None);
    encoder_.invalidate();
    encoder_.originRow = plan_.originRow;
    encoder_.originCol = plan_.originCol;
    encoder_.terminalCols = size_.cols;
    encoder_.terminalLines = size_.rows;
    // Windows Terminal shows frames whole; conhost has no synchronized output and ignores it.
    encoder_.synchronizedOutput = false;
    noticeShown_ = false;
}

void ConsolePlatform::present(FrameView cells) {
    pump(0);
    for (int i = 0; i < kScreenCells; ++i) frame_[i] = cells[i];
    haveFrame_ = true;
    // A changed visible size replans before drawing, so the picture stays centred or gives way to
    // the notice.
    if (!(visibleSize() == size_)) refit();
    draw();
}

// The lock keeps a restore from the handler's thread from running between the checks and the
// write. After a restore nothing more is drawn.
void ConsolePlatform::draw() {
    std::lock_guard<std::mutex> hold(outputLock_);
    if (restored_ || !entered_) return;
    if (!vt_) {
        drawDirect();
        return;
    }
    bytes_.clear();
    if (plan_.look == FitPlan::Look::Cells) {
        encoder_.encode(frame_, bytes_);
    } else if (!noticeShown_) {
        encodeSizeNotice(size_.cols, size_.rows, false, encoder_.depth, bytes_, true);
        noticeShown_ = true;
    }
    DWORD written = 0;
    if (!bytes_.empty()) WriteFile(output_, bytes_.data(), static_cast<DWORD>(bytes_.size()), &written, nullptr);
}

// Blanks the visible area, then centres the notice lines. For example, 24 rows and 3 lines start
// at row 10.
void ConsolePlatform::drawDirect() {
    if (plan_.look != FitPlan::Look::Cells) {
        if (noticeShown_) return;
        const std::vector<std::string> lines = sizeNoticeLines(size_.cols, size_.rows, true);
        DWORD done = 0;
        FillConsoleOutputCharacterA(output_, ' ', static_cast<DWORD>(size_.cols * size_.rows), COORD{0, 0}, &done);
        FillConsoleOutputAttribute(output_, 0x07, static_cast<DWORD>(size_.cols * size_.rows), COORD{0, 0}, &done);
        const int top = (size_.rows - static_cast<int>(lines.size())) / 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int col = (size_.cols - static_cast<int>(lines[i].size())) / 2;
            WriteConsoleOutputCharacterA(output_, lines[i].data(), static_cast<DWORD>(lines[i].size()),
                                         COORD{static_cast<SHORT>(col < 0 ? 0 : col), static_cast<SHORT>(top + static_cast<int>(i))},
                                         &done);
        }
        noticeShown_ = true;
        return;
    }
    // The cell's attribute byte is the console's: foreground low nibble, background high nibble,
    // with blue, green, red and intensity in the same bits.
    static CHAR_INFO out[kScreenCells];
    // Each cell's low byte is a code page 437 character, converted to UTF-16 for the wide write.
    for (int i = 0; i < kScreenCells; ++i) {
        out[i].Char.UnicodeChar = static_cast<WCHAR>(cp437ToUnicode(static_cast<uint8_t>(frame_[i] & 0xff)));
        out[i].Attributes = static_cast<WORD>(frame_[i] >> 8);
    }
    // The rectangle is inclusive, hence the +79 and +49 for the 80x50 block at the plan's origin.
    SMALL_RECT target{static_cast<SHORT>(plan_.originCol), static_cast<SHORT>(plan_.originRow),
                      static_cast<SHORT>(plan_.originCol + 79), static_cast<SHORT>(plan_.originRow + 49)};
    WriteConsoleOutputW(output_, out, COORD{80, 50}, COORD{0, 0}, &target);
}

void ConsolePlatform::writeBytes(const std::string& bytes) {
    DWORD written = 0;
    WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string ConsolePlatform::modeName() const {
    return plan_.look == FitPlan::Look::Cells ? "cells" : "notice";
}

// restored_ is checked and set under the output lock, so the handler's restore and the show's own
// run only once between them. The screen, code page, size, cursor and colours are put back only
// when open ran. The modes are put back whenever attach ran.
void ConsolePlatform::restore() {
    {
        std::lock_guard<std::mutex> hold(outputLock_);
        if (restored_ || !attached_) return;
        restored_ = true;
        if (entered_) {
            if (vt_) writeBytes(kLeaveVt);
            SetConsoleOutputCP(found_.outputCodePage);
            const ConsoleState now = readState(input_, output_);
            applySteps(output_, resizeSteps(now.buffer, now.window, found_.buffer, found_.window));
            CONSOLE_CURSOR_INFO cursor{static_cast<DWORD>(found_.cursorSize > 0 ? found_.cursorSize : 25),
                                       found_.cursorVisible ? TRUE : FALSE};
            SetConsoleCursorInfo(output_, &cursor);
            SetConsoleTextAttribute(output_, found_.attributes);
        }
        SetConsoleMode(input_, found_.inputMode);
        SetConsoleMode(output_, found_.outputMode);
        // Drops keys typed during the show, so they do not reach whatever reads the console next.
        FlushConsoleInputBuffer(input_);
    }
    // Only the platform the handler targets removes it.
    if (handlerTarget.load() == this) {
        SetConsoleCtrlHandler(onControl, FALSE);
        handlerTarget.store(nullptr);
    }
    for (const std::string& notice : heldNotices_) std::fprintf(stderr, "%s\n", notice.c_str());
    heldNotices_.clear();
}

int ConsolePlatform::pendingSignal() const {
    return pendingSignal_.load();
}

// When attach fails, the platform is dropped and its audio service with it.
std::unique_ptr<ConsolePlatform> makeConsolePlatform(std::unique_ptr<AudioService> audio, std::string& error) {
    auto platform = std::make_unique<ConsolePlatform>(std::move(audio));
    if (!platform->attach(error)) return nullptr;
    return platform;
}
