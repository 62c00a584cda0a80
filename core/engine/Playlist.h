#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/PlItemLoop.h"
#include "core/model/Segment.h"

// An endless play list for the nature generator: each file loops until its turn to hand
// over, and consecutive files overlap by a linear cross-fade. The file that comes next is
// opened by a helper thread while the current one plays, so a change-over never waits for
// a file to open on the mixer thread.
class CPlaylist {
public:
    CPlaylist(const std::vector<CFileListEntry>& files, bool shuffle, unsigned changeSeconds,
              unsigned sampleRate, unsigned transitionFrames, std::uint64_t position,
              std::string& errorText);
    ~CPlaylist();
    CPlaylist(const CPlaylist&) = delete;
    CPlaylist& operator=(const CPlaylist&) = delete;

    bool start();
    bool read(float frame[2]);
    bool close();

    bool isOpen() const { return open_; }
    // The file order of the current pass, for tests of the shuffle.
    const std::vector<int>& getOrder() const { return order_; }

private:
    void fillOrder();
    bool openItems();
    bool advance();
    // Waits for the helper's open of the next item; false with the error text on failure.
    bool finishPendingOpen();
    void openerThreadProc();

    std::vector<CFileListEntry> files_;
    bool shuffle_;
    unsigned changeSeconds_;
    unsigned sampleRate_;
    std::uint64_t transitionFrames_;
    std::uint64_t position_;
    std::string& errorText_;
    bool open_ = false;
    std::uint64_t changeFrames_ = 0;
    std::vector<int> order_;
    std::size_t orderPosition_ = 0;
    std::unique_ptr<CPlItemLoop> current_;
    std::unique_ptr<CPlItemLoop> next_;
    std::uint64_t crossFadeStart_ = 0;
    std::uint64_t switchFrame_ = 0;

    // Absolute paths, made once at the start so that the render path builds no text.
    std::vector<std::string> paths_;
    std::thread opener_;
    std::binary_semaphore openRequest_{0};
    std::binary_semaphore openDone_{0};
    std::atomic<bool> stopOpener_ = false;
    bool openPending_ = false;
    int pendingFile_ = 0;
    bool pendingResult_ = false;
};
