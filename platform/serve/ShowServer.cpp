/*
 * Runs a single-threaded, non-blocking telnet server that streams one show to many viewers.
 * serveUntil sleeps in poll between frames and dispatches socket events: readFrom feeds each
 * viewer's TelnetSession, writeTo drains the viewer's queued bytes, and acceptAll admits new
 * connections under the limits or hands them to refuse. presentFrame, called by the owner for each
 * frame, fits the shared symbol grids once, has each LookEncoding encode once, and queues a
 * repaint or the changes for every watching viewer. A viewer moves from Negotiating to Watching to
 * Closing; drop undoes what it counted, and reap closes finished connections and frees looks
 * nobody uses. A stop signal writes a byte to a pipe that poll watches, and shutdown sends
 * goodbyes and waits at most kClosingMs.
 */
#include "platform/serve/ShowServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chafa.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "base/MonotonicClock.h"
#include "cells/VgaPalette.h"
#include "platform/raster/CellRaster.h"
#include "platform/serve/TelnetSession.h"
#include "platform/terminal/TerminalModes.h"

namespace {

// How long a new viewer's client may take to tell its size and terminal.
constexpr int64_t kSettleMs = 500;
// How long a closing connection may take to collect its last bytes.
constexpr int64_t kClosingMs = 2000;
// One summary period, and the span over which an address's connection allowance refills
// completely.
constexpr int64_t kMinuteMs = 60000;
// Connections accepted in one wake, and refused ones kept to say their line.
constexpr int kAcceptBurst = 256;
// Compared with the number of viewers marked refused, which stay in viewers_ until reap closes
// them.
constexpr size_t kMaxClosing = 512;
// Bytes read from one viewer in one wake: a flood waits its turn behind the others.
constexpr size_t kReadBurst = 64 * 1024;
// The kernel's send buffer for one viewer. Left to itself it grows to megabytes: memory for
// every viewer, frames a slow viewer sees seconds late instead of skipping, and a viewer that
// stops reading noticed only once all of it is full. This much carries the largest frames at
// full speed over links of a few hundred milliseconds.
constexpr int kSendBuffer = 128 * 1024;

// A signal handler reaches nothing but globals.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
volatile sig_atomic_t gStopSignal = 0;
// The signal handler's way into poll: a byte on this pipe wakes the server.
int gWakeWrite = -1;
// Polled by serveUntil; both ends are non-blocking, so the handler's write never blocks and the
// drain loop stops once the pipe is empty.
int gWakeRead = -1;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

void onStopSignal(int sig) {
    // Only the first signal is kept, so stopSignal reports the one that began the stop even if
    // more arrive.
    if (gStopSignal == 0) gStopSignal = sig;
    // write is async-signal-safe; with a full pipe it fails with EAGAIN, which is harmless because
    // the bytes already there keep poll awake.
    const char byte = 1;
    if (gWakeWrite >= 0) {
        const ssize_t ignored = write(gWakeWrite, &byte, 1);
        (void)ignored;
    }
}

// Every deadline in the server is in these milliseconds, so a change of the wall clock moves none
// of them.
int64_t nowMs() {
    return static_cast<int64_t>(monotonicMs());
}

// Wall-clock time used only in log lines; the 32-byte buffer holds the 20 characters of this
// format plus the terminating NUL.
std::string utcNow() {
    char text[32];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Queued before a viewer's goodbye, and only for a viewer that was sent enterBytes.
std::string leaveBytes() {
    TerminalModes modes;
    modes.title = "Salspura";
    return leaveSequence(modes);
}

// Queued once per viewer, right before its first frame.
std::string enterBytes() {
    TerminalModes modes;
    modes.title = "Salspura";
    return enterSequence(modes);
}

// Text for the leave log line; TrueColour breaks to the final return, so the function returns a
// name for every enumerator and for any other value too.
const char* depthName(ColourDepth depth) {
    switch (depth) {
        case ColourDepth::Ansi16:
            return "16";
        case ColourDepth::Ansi256:
            return "256";
        case ColourDepth::TrueColour:
            break;
    }
    return "truecolor";
}

}  // namespace

// One connection's state. out holds queued bytes, of which those before outPos are already sent;
// pending() is what remains.
struct ShowServer::Viewer {
    enum class State { Negotiating, Watching, Closing };
    int fd = -1;
    std::string address;
    int port = 0;
    State state = State::Negotiating;
    int64_t connectedAt = 0;
    int64_t watchingSince = 0;
    // Set at connect and whenever a send takes bytes; reap cuts off a viewer whose pending bytes
    // see no progress for stuckSeconds.
    int64_t lastProgress = 0;
    // Once a viewer is Closing, reap closes it at this moment even if bytes remain.
    int64_t closeBy = 0;
    TelnetSession session;
    std::string out;
    size_t outPos = 0;
    uint64_t bytesSent = 0;
    uint64_t framesSent = 0;
    uint64_t framesSkipped = 0;
    // Whether enterBytes were queued; leave restores the terminal only if they were.
    bool entered = false;
    bool needRepaint = true;
    bool hud = false;
    bool readClosed = false;
    // Whether the connection holds a slot in its address record; drop returns the slot and logs
    // the leave line once, then clears this.
    bool counted = false;
    // A refused connection, kept only to deliver its refusal line; it is never counted as live or
    // against its address.
    bool refused = false;
    // Shared with every viewer of the same ViewerLook and owned by looks_; reap frees a look only
    // once its members reach zero, so this pointer stays valid while set.
    LookEncoding* look = nullptr;
    std::string reason;

    size_t pending() const { return out.size() - outPos; }
};

// With quiet set the stream is dropped, and logLine then writes nothing.
ShowServer::ShowServer(const ServeSettings& settings, const VgaFont& font, std::FILE* log)
    : settings_(settings), font_(font), log_(settings.quiet ? nullptr : log) {
    // Symbols are fitted on this thread: chafa would start worker threads for every picture,
    // and on a busy machine waiting for them to be scheduled takes longer than the work.
    chafa_set_n_threads(1);
    // One batch reused every frame, so fitting allocates it once.
    batch_ = std::make_unique<SymbolBatch>();
}

ShowServer::~ShowServer() {
    for (auto& v : viewers_)
        if (v->fd >= 0) close(v->fd);
    if (listener_ >= 0) close(listener_);
}

bool ShowServer::listen(std::string& error) {
    listener_ = openListener(settings_.address, error);
    return listener_ >= 0;
}

void ShowServer::watchSignals() {
    int fds[2];
    // The pipe is created once per process; a later call keeps the existing one and only
    // reinstalls the handlers.
    if (gWakeWrite < 0 && pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        gWakeRead = fds[0];
        gWakeWrite = fds[1];
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &action, nullptr);
    // Sends also pass MSG_NOSIGNAL; ignoring SIGPIPE covers any other write to a closed socket.
    signal(SIGPIPE, SIG_IGN);
}

bool ShowServer::stopping() const {
    return gStopSignal != 0 || ownStop_;
}

int ShowServer::stopSignal() const {
    return gStopSignal;
}

void ShowServer::requestStop() {
    ownStop_ = true;
}

void ShowServer::logLine(const std::string& text) {
    if (log_ == nullptr) return;
    std::fprintf(log_, "salspura: %s %s\n", utcNow().c_str(), text.c_str());
    std::fflush(log_);
}

// Returns true when the deadline passes or, with deadlineMs < 0, when someone is watching; false
// on a stop or a failed poll.
bool ShowServer::serveUntil(int64_t deadlineMs) {
    const int wakeFd = gWakeRead;
    std::vector<pollfd> fds;
    // Every call polls at least once: a show running behind its clock still serves its viewers.
    bool polled = false;
    for (;;) {
        int64_t now = nowMs();
        // Reaping first removes finished connections before deadlines and the poll list are built
        // from viewers_.
        reap(now);
        summary(now, false);
        if (stopping()) return false;
        // The deadline counts only after one poll, so a caller already late still gets its viewers
        // served once.
        if (polled && deadlineMs >= 0 && now >= deadlineMs) return true;
        if (deadlineMs < 0 && watching_ > 0) return true;
        // The next moment something is due without any byte arriving.
        int64_t due = deadlineMs;
        auto soonest = [&](int64_t t) {
            if (due < 0 || t < due) due = t;
        };
        for (const auto& v : viewers_) {
            if (v->state == Viewer::State::Negotiating) soonest(v->connectedAt + kSettleMs);
            if (v->state == Viewer::State::Closing) soonest(v->closeBy);
            if (v->pending() > 0) soonest(v->lastProgress + settings_.stuckSeconds * 1000LL);
            if (settings_.maxMinutes > 0 && v->state == Viewer::State::Watching)
                soonest(v->watchingSince + watchLimitMs());
        }
        // With nobody watching, the summary waits for the next wake, and its rate then spans the
        // whole gap.
        if (watching_ > 0) soonest(minuteStart_ + kMinuteMs);
        fds.clear();
        // Index 0 is the listener, 1 the wake pipe and viewer i sits at i + 2; the dispatch below
        // relies on this order.
        fds.push_back(pollfd{listener_, POLLIN, 0});
        fds.push_back(pollfd{wakeFd, POLLIN, 0});
        for (const auto& v : viewers_) {
            short events = 0;
            // After the peer's end is seen, input is no longer asked for; poll still reports
            // POLLHUP and POLLERR regardless.
            if (!v->readClosed) events |= POLLIN;
            if (v->pending() > 0) events |= POLLOUT;
            fds.push_back(pollfd{v->fd, events, 0});
        }
        // An overdue moment gives a zero timeout, so poll returns at once and the next pass
        // handles it.
        const int timeout = due < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, due - now));
        const int n = poll(fds.data(), fds.size(), timeout);
        polled = true;
        // An interrupted poll just loops; any other poll error ends this call.
        if (n < 0 && errno != EINTR) return !stopping();
        now = nowMs();
        // A timeout loops back so reap handles whatever came due.
        if (n <= 0) continue;
        if (fds[1].revents != 0) {
            char drain[64];
            // Emptying the pipe keeps it from waking poll again at once.
            while (read(wakeFd, drain, sizeof drain) > 0) {
            }
        }
        // Viewers as they stood when polled; accepted ones are polled next time.
        const size_t polledViewers = fds.size() - 2;
        // During dispatch viewers are only appended (by refuse) and marked, never removed, so
        // viewers_[i] still matches fds[i + 2].
        for (size_t i = 0; i < polledViewers && i < viewers_.size(); ++i) {
            Viewer& v = *viewers_[i];
            const short revents = fds[i + 2].revents;
            if (revents == 0) continue;
            if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !v.readClosed) readFrom(v, now);
            // Also written when bytes were just queued without POLLOUT, such as telnet replies or
            // a goodbye from readFrom.
            if ((revents & POLLOUT) != 0 || v.pending() > 0) writeTo(v, now);
        }
        // Accepting last keeps new viewers from being mistaken for polled ones in the loop above.
        if ((fds[0].revents & POLLIN) != 0) acceptAll(now);
    }
}

void ShowServer::acceptAll(int64_t now) {
    // At most kAcceptBurst per wake; the rest wait in the backlog, and the listener polls readable
    // again next time.
    for (int i = 0; i < kAcceptBurst; ++i) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // EAGAIN means the backlog is empty; any other failure also ends this burst.
        if (fd < 0) return;
        int port = 0;
        const std::string address = peerText(&peer, &port);
        AddressRecord& record = addresses_[address];
        // Tokens refill at the allowed rate, up to one minute's worth.
        const double rate = settings_.connectsPerMinute / static_cast<double>(kMinuteMs);
        // A record seen for the first time starts with a full minute's allowance.
        if (record.refilledAt == 0) record.tokens = settings_.connectsPerMinute;
        record.tokens = std::min<double>(settings_.connectsPerMinute, record.tokens + (now - record.refilledAt) * rate);
        record.refilledAt = now;
        // Negotiating and watching viewers both count toward maxViewers.
        int live = 0;
        for (const auto& v : viewers_)
            if (v->state != Viewer::State::Closing && !v->refused) ++live;
        // A refused connection spends no token and takes no address slot.
        if (live >= settings_.maxViewers) {
            refuse(fd, address,
                   "the show is full (" + std::to_string(settings_.maxViewers) + " viewers); try again later.");
            continue;
        }
        if (record.viewers >= settings_.maxPerAddress) {
            refuse(fd, address,
                   std::to_string(settings_.maxPerAddress) +
                       " viewers from your address already watch; that is the most one address may have.");
            continue;
        }
        if (record.tokens < 1.0) {
            refuse(fd, address, "too many connections from your address; wait a minute and try again.");
            continue;
        }
        record.tokens -= 1.0;
        ++record.viewers;
        int on = 1;
        // Frames go out as written instead of waiting to coalesce small segments.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
        auto viewer = std::make_unique<Viewer>();
        viewer->fd = fd;
        viewer->address = address;
        viewer->port = port;
        viewer->connectedAt = now;
        viewer->lastProgress = now;
        viewer->counted = true;
        // The greeting starts the telnet negotiation; writeTo below tries to send it at once.
        viewer->out = TelnetSession::greeting();
        ++joined_;
        logLine("connect " + address + " port " + std::to_string(port));
        viewers_.push_back(std::move(viewer));
        writeTo(*viewers_.back(), now);
    }
}

void ShowServer::refuse(int fd, const std::string& address, const std::string& why) {
    ++refused_;
    logLine("refused " + address + ": " + why);
    // Refused connections still lingering until their line is sent or their time is up.
    size_t closing = 0;
    for (const auto& v : viewers_)
        if (v->refused) ++closing;
    const std::string line = "salspura: " + why + "\r\n";
    if (closing >= kMaxClosing) {
        // Under a flood the line is tried once and the connection closed.
        const ssize_t ignored = send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        (void)ignored;
        close(fd);
        return;
    }
    // Kept as a Closing viewer so the line can drain; writeTo then shuts the write side, and reap
    // closes it once the peer closes or after kClosingMs.
    auto viewer = std::make_unique<Viewer>();
    viewer->fd = fd;
    viewer->address = address;
    viewer->refused = true;
    viewer->connectedAt = nowMs();
    viewer->lastProgress = viewer->connectedAt;
    viewer->out = line;
    viewer->state = Viewer::State::Closing;
    viewer->closeBy = viewer->connectedAt + kClosingMs;
    viewers_.push_back(std::move(viewer));
    writeTo(*viewers_.back(), nowMs());
}

void ShowServer::readFrom(Viewer& v, int64_t now) {
    uint8_t buffer[4096];
    size_t total = 0;
    // At most kReadBurst bytes, 16 reads of 4096, per wake.
    while (total < kReadBurst) {
        const ssize_t n = recv(v.fd, buffer, sizeof buffer, 0);
        // 0 is an orderly close by the peer; any error other than would-block or an interrupt
        // counts as a lost connection.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            v.readClosed = true;
            if (v.state != Viewer::State::Closing) drop(v, n == 0 ? "closed by viewer" : "connection lost");
            return;
        }
        if (n < 0) return;
        total += static_cast<size_t>(n);
        // What a closing viewer sends is read only to see its end.
        if (v.state == Viewer::State::Closing) continue;
        std::string reply;
        v.session.feed(buffer, static_cast<size_t>(n), reply);
        // Replies are bounded by the session (each option refused once), so they are always kept.
        v.out += reply;
        if (v.session.quit) {
            leave(v, "Thanks for watching.", "left");
            return;
        }
        // An even number of toggles in one read cancels out: "hh" leaves the line as it was.
        if (v.session.hudToggles % 2 != 0) {
            v.hud = !v.hud;
            // A negotiating viewer takes its look in startWatching instead.
            if (v.state == Viewer::State::Watching) regroup(v);
        }
        v.session.hudToggles = 0;
        if (v.session.changed) {
            v.session.changed = false;
            if (v.state == Viewer::State::Watching) regroup(v);
        }
        // A client that settles early starts at once; otherwise reap starts it after kSettleMs.
        if (v.state == Viewer::State::Negotiating && v.session.settled()) startWatching(v, now);
    }
    (void)now;
}

void ShowServer::writeTo(Viewer& v, int64_t now) {
    // Sends until the socket takes no more; the rest waits for POLLOUT.
    while (v.pending() > 0) {
        const ssize_t n = send(v.fd, v.out.data() + v.outPos, v.pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            v.outPos += static_cast<size_t>(n);
            v.bytesSent += static_cast<uint64_t>(n);
            minuteBytes_ += static_cast<uint64_t>(n);
            // Only bytes the socket takes count as progress for the stuck check.
            v.lastProgress = now;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        // The viewer is gone; nothing more can reach it.
        v.out.clear();
        v.outPos = 0;
        v.readClosed = true;
        if (v.state != Viewer::State::Closing) drop(v, "connection lost");
        // reap closes the connection on its next pass.
        v.closeBy = now;
        return;
    }
    if (v.pending() == 0) {
        v.out.clear();
        v.outPos = 0;
        // A closing viewer's last byte is followed by a FIN; the connection then waits for the
        // peer to close or for closeBy.
        if (v.state == Viewer::State::Closing) ::shutdown(v.fd, SHUT_WR);
    } else if (v.outPos > 65536) {
        v.out.erase(0, v.outPos);
        v.outPos = 0;
    }
}

void ShowServer::startWatching(Viewer& v, int64_t now) {
    v.state = Viewer::State::Watching;
    v.watchingSince = now;
    v.session.changed = false;
    // Counted here and given back only in drop.
    ++watching_;
    peak_ = std::max(peak_, watching_);
    // Assigns the look and marks the viewer for a full first paint.
    regroup(v);
}

void ShowServer::regroup(Viewer& v) {
    // Viewers agreeing on size, colour depth and the line share one encoding, so each frame is
    // encoded once per look rather than per viewer.
    ViewerLook key{v.session.cols, v.session.rows, depthForTerminal(v.session.terminalType), v.hud};
    // An unchanged look keeps the viewer's stream as it is, with no repaint.
    if (v.look != nullptr && v.look->look() == key) return;
    // The old look is left with fewer members; reap frees it once none remain.
    if (v.look != nullptr) --v.look->members;
    auto& slot = looks_[key];
    if (!slot) slot = std::make_unique<LookEncoding>(key);
    v.look = slot.get();
    ++v.look->members;
    v.needRepaint = true;
}

void ShowServer::drop(Viewer& v, const std::string& reason) {
    // Only a watching viewer was counted in watching_.
    if (v.state == Viewer::State::Watching) --watching_;
    if (v.look != nullptr) --v.look->members;
    v.look = nullptr;
    // Runs once per accepted connection; refused ones were never counted.
    if (v.counted) {
        auto it = addresses_.find(v.address);
        if (it != addresses_.end()) --it->second.viewers;
        v.counted = false;
        ++left_;
        const int64_t now = nowMs();
        // A viewer that never started watching logs 0 s.
        const int64_t watched = v.watchingSince > 0 ? (now - v.watchingSince) / 1000 : 0;
        // The plan is built from size alone, only to name the look in the log line.
        const FitPlan plan = planForViewer(ViewerLook{v.session.cols, v.session.rows});
        logLine("leave " + v.address + " port " + std::to_string(v.port) + " " + std::to_string(v.session.cols) + "x" +
                std::to_string(v.session.rows) + " " + lookName(plan) + " " +
                (v.session.terminalType.empty() ? "(no type)" : v.session.terminalType) + " " +
                depthName(depthForTerminal(v.session.terminalType)) + " colours, " + std::to_string(watched) +
                " s watched, " + std::to_string(v.bytesSent) + " bytes sent, " + std::to_string(v.framesSkipped) +
                " frames skipped: " + reason);
    }
    // Every dropped viewer gets kClosingMs to drain; writeTo and reap set closeBy to now when it
    // should close at once.
    v.state = Viewer::State::Closing;
    v.closeBy = nowMs() + kClosingMs;
}

void ShowServer::leave(Viewer& v, const std::string& line, const std::string& reason) {
    // A viewer already closing gets no second goodbye.
    if (v.state == Viewer::State::Closing) return;
    // A frame half sent stays whole: the goodbye goes after it.
    if (v.entered) v.out += leaveBytes();
    v.out += "\r\nsalspura: " + line + "\r\n";
    drop(v, reason);
    // Sends at once instead of waiting for the next poll.
    writeTo(v, nowMs());
}

void ShowServer::reap(int64_t now) {
    for (auto& p : viewers_) {
        Viewer& v = *p;
        // A client that has not settled by kSettleMs starts watching with whatever it told so far.
        if (v.state == Viewer::State::Negotiating && now - v.connectedAt >= kSettleMs) startWatching(v, now);
        // A viewer whose socket took nothing for stuckSeconds is closed on this pass, not given
        // the usual time to drain.
        if (v.state != Viewer::State::Closing && v.pending() > 0 &&
            now - v.lastProgress >= settings_.stuckSeconds * 1000LL) {
            drop(v, "stuck: took no bytes for " + std::to_string(settings_.stuckSeconds) + " s");
            v.closeBy = now;
        }
        // Example: maxMinutes 1.5 prints "1.5 minutes are up"; the singular only for exactly 1.
        if (v.state == Viewer::State::Watching && settings_.maxMinutes > 0 && now - v.watchingSince >= watchLimitMs()) {
            char minutes[32];
            std::snprintf(minutes, sizeof minutes, "%g", settings_.maxMinutes);
            leave(v,
                  std::string("your ") + minutes + (settings_.maxMinutes == 1 ? " minute is" : " minutes are") +
                      " up. Thanks for watching.",
                  "time limit");
        }
    }
    // A closing connection goes once the peer closed and nothing is left to send, or once closeBy
    // passes.
    auto gone = [&](const std::unique_ptr<Viewer>& p) {
        const Viewer& v = *p;
        if (v.state != Viewer::State::Closing) return false;
        return (v.readClosed && v.pending() == 0) || now >= v.closeBy;
    };
    // Closed first and marked with fd -1, then erased in one pass below.
    for (auto& p : viewers_)
        if (gone(p)) {
            close(p->fd);
            p->fd = -1;
        }
    viewers_.erase(std::remove_if(viewers_.begin(), viewers_.end(), [](const auto& p) { return p->fd < 0; }),
                   viewers_.end());
    // Looks with no members are freed; a viewer asking for one later builds it anew.
    for (auto it = looks_.begin(); it != looks_.end();) {
        if (it->second->members <= 0)
            it = looks_.erase(it);
        else
            ++it;
    }
}

// Rounded to the nearest ms: 1.5 minutes gives 90000.
int64_t ShowServer::watchLimitMs() const {
    return static_cast<int64_t>(settings_.maxMinutes * kMinuteMs + 0.5);
}

void ShowServer::summary(int64_t now, bool force) {
    // The first call only starts the period.
    if (minuteStart_ == 0) minuteStart_ = now;
    if (!force && now - minuteStart_ < kMinuteMs) return;
    // At least 1 ms, so the rate never divides by zero. Example: 6291456 bytes over 60000 ms give
    // 6291456 * 1000 / 60000 / 1024 = 102 KiB/s.
    const int64_t span = std::max<int64_t>(1, now - minuteStart_);
    // An idle period logs nothing but still resets the figures below.
    if (joined_ > 0 || left_ > 0 || refused_ > 0 || watching_ > 0)
        logLine("summary: " + std::to_string(watching_) + " watching (peak " + std::to_string(peak_) + "), " +
                std::to_string(joined_) + " joined, " + std::to_string(left_) + " left, " + std::to_string(refused_) +
                " refused, " + std::to_string(minuteBytes_ * 1000 / static_cast<uint64_t>(span) / 1024) +
                " KiB/s sent, " + std::to_string(looks_.size()) + " looks");
    minuteStart_ = now;
    joined_ = left_ = refused_ = 0;
    // The next period's peak starts from those watching now.
    peak_ = watching_;
    minuteBytes_ = 0;
    // Addresses nobody watches from and whose allowance is whole again are forgotten.
    for (auto it = addresses_.begin(); it != addresses_.end();) {
        // After a minute without connections the allowance would be full again, so forgetting the
        // record changes nothing.
        const bool idle = it->second.viewers == 0 && now - it->second.refilledAt >= kMinuteMs;
        it = idle ? addresses_.erase(it) : std::next(it);
    }
}

std::string ShowServer::hudText(int64_t showMs) const {
    // Show time as minutes and seconds: 125000 ms reads "2:05", and minutes are not capped at 59.
    const int64_t seconds = showMs / 1000;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return " Salspura  " + std::to_string(watching_) + (watching_ == 1 ? " viewer" : " viewers") + "  show " + clock +
           "   h hides this, q leaves";
}

void ShowServer::fitGrids(const uint16_t* cells, bool sameFrame) {
    // The grids the looks show now; those nobody shows any more are let go.
    std::map<std::pair<int, int>, std::unique_ptr<GridFit>> inUse;
    // Several looks may share one grid; existing grids are moved over so their fitting carries on,
    // and missing ones are created.
    for (const auto& [key, look] : looks_) {
        if (!look->needsSymbols() || inUse.count(look->symbolGrid()) != 0) continue;
        auto it = grids_.find(look->symbolGrid());
        inUse[look->symbolGrid()] =
            it != grids_.end() ? std::move(it->second)
                               : std::make_unique<GridFit>(look->symbolGrid().first, look->symbolGrid().second);
    }
    // Grids no look needs any more are destroyed with the old map.
    grids_ = std::move(inUse);
    if (grids_.empty()) return;
    bool fresh = false;
    for (const auto& [key, grid] : grids_) fresh = fresh || grid->fresh();
    // A repeated frame needs no fitting unless some grid reports fresh().
    if (sameFrame && !fresh) return;
    // One raster of the frame for every grid, and what changed since the raster before.
    if (rasterCells_.size() != static_cast<size_t>(kScreenCells) ||
        !std::equal(rasterCells_.begin(), rasterCells_.end(), cells)) {
        // Swapping keeps the previous raster and cells for the comparison without copying them.
        std::swap(raster_, priorRaster_);
        std::swap(rasterCells_, priorCells_);
        raster_.resize(static_cast<size_t>(kRasterWidth) * kRasterHeight);
        rasterizeCells(cells, font_, vgaArgbPalette(), raster_.data(), kRasterWidth, 1);
        rasterCells_.assign(cells, cells + kScreenCells);
        // The first raster has nothing to compare with, so every cell counts as changed.
        if (priorCells_.size() == static_cast<size_t>(kScreenCells))
            changes_.compare(priorCells_.data(), priorRaster_.data(), rasterCells_.data(), raster_.data());
        else
            changes_.everything();
    } else {
        // Same cells as the raster already made: it is reused, with no cell changed.
        changes_.nothing();
    }
    // Every grid gathers the cells it needs into one batch, the batch is fitted once, and the
    // results go back to each grid.
    batch_->clear();
    for (auto& [key, grid] : grids_) grid->gather(raster_.data(), changes_, *batch_);
    batch_->fit();
    for (auto& [key, grid] : grids_) grid->scatter(*batch_);
}

void ShowServer::presentFrame(const uint16_t* cells, int64_t showMs) {
    const int64_t now = nowMs();
    lastShowMs_ = showMs;
    // Reaping first keeps closed viewers and emptied looks out of this frame's work.
    reap(now);
    const std::string hud = hudText(showMs);
    // A frame like the last, with the line as it was, needs no fitting or encoding: only
    // viewers waiting for a repaint get one.
    const bool sameFrame = lastCells_.size() == static_cast<size_t>(kScreenCells) &&
                           std::equal(lastCells_.begin(), lastCells_.end(), cells) && hud == lastHud_;
    lastCells_.assign(cells, cells + kScreenCells);
    lastHud_ = hud;
    fitGrids(cells, sameFrame);
    for (auto& [key, look] : looks_) {
        if (sameFrame && look->framed()) {
            look->unchanged();
            continue;
        }
        const std::vector<SymbolCell>* symbols =
            look->needsSymbols() ? &grids_.at(look->symbolGrid())->cells(look->look().depth) : nullptr;
        look->encodeFrame(cells, symbols, hud);
    }
    for (auto& p : viewers_) {
        Viewer& v = *p;
        if (v.state != Viewer::State::Watching || v.look == nullptr) continue;
        // The terminal is switched into the show's modes once, right before the first frame.
        if (!v.entered) {
            v.out += enterBytes();
            v.entered = true;
        }
        if (v.pending() > 0) {
            // Bytes of an earlier frame still wait: this frame is skipped, and the next one the
            // viewer can take is painted whole.
            ++v.framesSkipped;
            v.needRepaint = true;
            continue;
        }
        // Here nothing is pending, so the cap applies to the frame's own size; a repaint is always
        // queued. Example: with a 256 KiB cap, 300 KiB of changes are skipped and the next frame
        // repaints.
        const std::string& bytes = v.needRepaint ? v.look->repaint() : v.look->changes();
        if (!v.needRepaint && v.pending() + bytes.size() > settings_.bufferCap) {
            ++v.framesSkipped;
            v.needRepaint = true;
            continue;
        }
        v.out += bytes;
        v.needRepaint = false;
        ++v.framesSent;
        // Sends at once; what the socket will not take waits for poll.
        writeTo(v, now);
    }
}

void ShowServer::shutdown(const std::string& goodbye) {
    for (auto& p : viewers_) {
        Viewer& v = *p;
        if (v.state == Viewer::State::Closing) continue;
        // Queues the goodbye after any frame still in flight and marks the viewer Closing.
        leave(v, goodbye, "server stopping");
    }
    const int64_t end = nowMs() + kClosingMs;
    std::vector<pollfd> fds;
    for (;;) {
        const int64_t now = nowMs();
        reap(now);
        // Ends once every connection is reaped or kClosingMs have passed.
        if (viewers_.empty() || now >= end) break;
        fds.clear();
        for (const auto& v : viewers_)
            fds.push_back(pollfd{v->fd, static_cast<short>(POLLIN | (v->pending() > 0 ? POLLOUT : 0)), 0});
        poll(fds.data(), fds.size(), static_cast<int>(end - now));
        // Nothing removes viewers inside this loop, and reap ran before fds was built, so the
        // indexes still match.
        for (size_t i = 0; i < fds.size() && i < viewers_.size(); ++i) {
            Viewer& v = *viewers_[i];
            if ((fds[i].revents & POLLOUT) != 0) writeTo(v, nowMs());
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) readFrom(v, nowMs());
        }
    }
    // A final summary for the partial period.
    summary(nowMs(), true);
    // Connections still holding bytes at the deadline are closed regardless.
    for (auto& v : viewers_)
        if (v->fd >= 0) close(v->fd);
    viewers_.clear();
}
