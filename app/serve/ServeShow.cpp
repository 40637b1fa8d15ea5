#include "app/serve/ServeShow.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "app/Demo.h"
#include "audio/AudioFactory.h"
#include "base/MonotonicClock.h"
#include "platform/serve/DropPrivileges.h"
#include "platform/serve/ShowServer.h"

namespace {

// How long the end screen shows before the show starts again, on the show's clock.
constexpr uint32_t kEndHoldMs = 10000;

// The server's side of the seam: a clock that stands still while nobody watches and whose
// waits serve the viewers, no keys, no questions, and every frame to the server.
class ServePort : public Platform, public Presenter {
public:
    explicit ServePort(ShowServer& server) : server_(server) {}

    uint32_t tickCount() override {
        return static_cast<uint32_t>(shownMs_ + (running_ ? monotonicMs() - resumedAt_ : 0));
    }
    void sleepMs(uint32_t ms) override { waitUntilAfter(tickCount() + ms - 1); }
    void waitUntilAfter(uint32_t tick) override {
        // The viewers are served at least once a frame, even when the show runs behind.
        bool served = false;
        while (!server_.stopping()) {
            const bool due = static_cast<int32_t>(tickCount() - tick) > 0;
            if (due && served) return;
            served = true;
            if (server_.watching() == 0) {
                pause();
                if (!server_.serveUntil(-1)) return;
                resume();
                continue;
            }
            const uint32_t left = due ? 0 : tick - tickCount() + 1;
            if (!server_.serveUntil(static_cast<int64_t>(monotonicMs()) + left)) return;
        }
    }
    int16_t keyState(Key) override { return 0; }
    int64_t calendarSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }
    Answer ask(const std::string&, const std::string&) override { return Answer::No; }
    void notify(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "salspura: %s: %s", caption.c_str(), text.c_str());
        if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
    }
    Presenter& presenter() override { return *this; }
    AudioService& audio() override { return *audio_; }

    void open(bool) override {}
    void present(FrameView cells) override { server_.presentFrame(cells.data(), tickCount() - showStart_); }
    std::string modeName() const override { return "telnet"; }

    void setAudio(AudioService& audio) { audio_ = &audio; }
    void markShowStart() { showStart_ = tickCount(); }

private:
    void pause() {
        if (!running_) return;
        shownMs_ += monotonicMs() - resumedAt_;
        running_ = false;
    }
    void resume() {
        if (running_) return;
        resumedAt_ = monotonicMs();
        running_ = true;
    }

    ShowServer& server_;
    AudioService* audio_ = nullptr;
    // Starts paused: nobody watches yet.
    bool running_ = false;
    uint64_t shownMs_ = 0;
    uint64_t resumedAt_ = 0;
    uint32_t showStart_ = 0;
};

// The music on the show's clock, silent: decoded once, for the spectrum and the scenes' cues.
// Opening the same file again (the show starting over) starts it from the top without
// decoding it again.
class ServeAudio : public AudioService {
public:
    explicit ServeAudio(TickSource& clock)
        : clock_(clock),
          inner_(makeVirtualAudio([this] { return playing_ ? int64_t{clock_.tickCount() - playStart_} : 0; })) {}

    bool open(const std::string& path) override {
        if (path == path_) return true;
        path_ = path;
        return inner_->open(path);
    }
    void play() override {
        playing_ = true;
        playStart_ = clock_.tickCount();
        inner_->play();
    }
    void close() override { playing_ = false; }
    void setVolume(int) override {}
    int32_t lengthBytes() override { return inner_->lengthBytes(); }
    bool lengthKnown() override { return inner_->lengthKnown(); }
    int32_t positionBytes() override { return inner_->positionBytes(); }
    int32_t positionMs() override { return inner_->positionMs(); }
    void spectrum(float out[kSpectrumSize]) override { inner_->spectrum(out); }
    std::string failureReason() override { return inner_->failureReason(); }

private:
    TickSource& clock_;
    std::unique_ptr<AudioService> inner_;
    std::string path_;
    bool playing_ = false;
    uint32_t playStart_ = 0;
};

}  // namespace

int runServe(const Options& options) {
    ServeSettings settings;
    std::string error;
    if (!parseListenAddress(options.serve, settings.address, error)) {
        std::fprintf(stderr, "salspura: %s\n", error.c_str());
        return 2;
    }
    settings.maxViewers = options.maxViewers;
    settings.maxPerAddress = options.maxPerAddress;
    settings.connectsPerMinute = options.connectsPerMinute;
    settings.maxMinutes = options.maxMinutes;
    settings.stuckSeconds = options.stuckSeconds;
    settings.user = options.serveUser;
    settings.quiet = options.quiet;

    ShowServer server(settings, builtInVgaFont(), stderr);
    if (!server.listen(error)) {
        std::fprintf(stderr, "salspura: %s\n", error.c_str());
        return 1;
    }
    // Root is needed for a low port only: given up before any file is read or any viewer heard.
    if (!dropPrivileges(settings.user, error)) {
        std::fprintf(stderr, "salspura: %s\n", error.c_str());
        return 1;
    }
    server.watchSignals();
    ServePort port(server);
    ServeAudio audio(port);
    port.setAudio(audio);
    if (!options.quiet) {
        const bool v6 = settings.address.host.find(':') != std::string::npos;
        std::fprintf(stderr, "salspura: serving on %s%s%s:%d (telnet); the show runs while someone watches\n",
                     v6 ? "[" : "", settings.address.host.c_str(), v6 ? "]" : "", settings.address.port);
    }
    for (;;) {
        MusicPlayer music(audio);
        // Every picture and the music are read here; the first show is set up before anyone is
        // let in, so a viewer never causes a file to be opened.
        Demo demo(portsOf(port, music), options.dataDir, true, 255, -1);
        if (demo.setUpFailed) return 1;
        port.markShowStart();
        bool endSeen = false;
        uint32_t endSince = 0;
        while (!server.stopping()) {
            demo.frame();
            if (demo.state != SceneState::EndScreen) continue;
            const uint32_t tick = port.tickCount();
            if (!endSeen) endSince = tick;
            endSeen = true;
            if (tick - endSince >= kEndHoldMs) break;
        }
        if (server.stopping()) break;
    }
    const int sig = server.stopSignal();
    server.shutdown("the show is over for now: the server is stopping. Thanks for watching.");
    return sig != 0 ? 128 + sig : 0;
}
