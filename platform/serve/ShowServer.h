// The telnet server that sends one show to many viewers. It accepts viewers (within the
// limits: viewers in all, per address, connections per address per minute), talks telnet with
// each (TelnetSession), and hands every frame to each viewer in the encoding of its look
// (LookEncoding, one per look). Non-blocking sockets throughout: a viewer whose bytes of an
// earlier frame still wait skips frames and gets a repaint once it has caught up; one whose
// socket takes nothing for stuckSeconds is cut off; no viewer ever waits on another. On a
// stop (SIGTERM, SIGHUP, SIGINT) every viewer gets its terminal's modes back and a goodbye line.
// Units: ms of the monotonic clock. Single-threaded; the owner drives it between frames.
// Logs one line per connect and leave and a summary each minute to the given stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/VgaFont.h"
#include "platform/serve/GridFit.h"
#include "platform/serve/LookEncoding.h"
#include "platform/serve/RasterChanges.h"
#include "platform/serve/ServeSettings.h"
#include "platform/serve/SymbolBatch.h"

class ShowServer {
public:
    ShowServer(const ServeSettings& settings, const VgaFont& font, std::FILE* log);
    ~ShowServer();
    ShowServer(const ShowServer&) = delete;
    ShowServer& operator=(const ShowServer&) = delete;

    // Opens the listening socket; false with error set.
    bool listen(std::string& error);
    // Catches SIGTERM, SIGHUP and SIGINT (and ignores SIGPIPE) from now on.
    void watchSignals();

    // Serves viewers until the monotonic clock reaches deadlineMs; with deadlineMs < 0, until
    // someone watches. Sleeps in poll meanwhile (with nobody there and nothing pending, for as
    // long as it takes). False once a stop was asked for.
    bool serveUntil(int64_t deadlineMs);
    // Sends a frame (the show's 80x50 cells) to everyone watching; showMs is the show's time.
    void presentFrame(const uint16_t* cells, int64_t showMs);

    // Viewers past negotiation, getting frames.
    int watching() const { return watching_; }
    bool stopping() const;
    // The signal that asked for the stop, 0 for none.
    int stopSignal() const;
    // Gives every viewer its terminal back with the line, and closes every connection (waiting
    // at most 2 s for slow ones to take their bytes).
    void shutdown(const std::string& goodbye);
    // Ends the serving from the owner's side (tests, the end of a run).
    void requestStop();

private:
    struct Viewer;
    struct AddressRecord {
        int viewers = 0;
        double tokens = 0;
        int64_t refilledAt = 0;
    };

    void acceptAll(int64_t now);
    void refuse(int fd, const std::string& address, const std::string& why);
    void readFrom(Viewer& viewer, int64_t now);
    void writeTo(Viewer& viewer, int64_t now);
    void startWatching(Viewer& viewer, int64_t now);
    void regroup(Viewer& viewer);
    void leave(Viewer& viewer, const std::string& line, const std::string& reason);
    void drop(Viewer& viewer, const std::string& reason);
    void reap(int64_t now);
    void summary(int64_t now, bool force);
    // Brings every grid in use up to this frame.
    void fitGrids(const uint16_t* cells, bool sameFrame);
    std::string hudText(int64_t showMs) const;
    int64_t watchLimitMs() const;
    void logLine(const std::string& text);

    ServeSettings settings_;
    const VgaFont& font_;
    std::FILE* log_;
    int listener_ = -1;
    std::vector<std::unique_ptr<Viewer>> viewers_;
    std::map<ViewerLook, std::unique_ptr<LookEncoding>> looks_;
    std::map<std::string, AddressRecord> addresses_;
    // The last frame's cells: a frame like it changes nothing for anyone.
    std::vector<uint16_t> lastCells_;
    std::string lastHud_;
    // Every grid of symbols in use, kept fitted; the raster they were last brought up to (and
    // the cells it shows), the one before, what changed between them, and the batch in which
    // the cells that changed in any grid are fitted.
    std::map<std::pair<int, int>, std::unique_ptr<GridFit>> grids_;
    std::vector<uint32_t> raster_;
    std::vector<uint16_t> rasterCells_;
    std::vector<uint32_t> priorRaster_;
    std::vector<uint16_t> priorCells_;
    RasterChanges changes_;
    std::unique_ptr<SymbolBatch> batch_;
    int watching_ = 0;
    int64_t lastShowMs_ = 0;

    // This minute's figures for the summary.
    int64_t minuteStart_ = 0;
    int joined_ = 0;
    int refused_ = 0;
    int left_ = 0;
    int peak_ = 0;
    uint64_t minuteBytes_ = 0;
    bool ownStop_ = false;
};
