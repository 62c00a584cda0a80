#include "core/engine/Playlist.h"

#include <new>
#include <numeric>
#include <utility>

#include "core/base/Folders.h"
#include "core/base/TimeTexts.h"
#include "core/engine/PlayOrder.h"

namespace {
std::string openFailure(const std::string& path) {
    return formatStdString("Failed to open the playlist file: \n\n%s", path.c_str());
}
} // namespace

CPlaylist::CPlaylist(const std::vector<CFileListEntry>& files, bool shuffle, unsigned changeSeconds,
                     unsigned sampleRate, unsigned transitionFrames, std::uint64_t position,
                     std::string& errorText)
    : files_(files), shuffle_(shuffle), changeSeconds_(changeSeconds), sampleRate_(sampleRate),
      transitionFrames_(transitionFrames), position_(position), errorText_(errorText) {}

CPlaylist::~CPlaylist() {
    close();
}

bool CPlaylist::start() {
    if (files_.empty())
        return true;
    try {
        order_.assign(files_.size(), 0);
        paths_.clear();
        for (const CFileListEntry& entry : files_)
            paths_.push_back(makeLibraryAbsolute(entry.path, entry.libraryRelative));
    } catch (const std::bad_alloc&) {
        errorText_ = "Failed to allocate playlist indices.";
        return false;
    }
    order_.back() = -1;
    fillOrder();
    orderPosition_ = 1;
    if (!openItems())
        return false;
    open_ = true;
    changeFrames_ = static_cast<std::uint64_t>(sampleRate_) * changeSeconds_;
    crossFadeStart_ = position_ + changeFrames_;
    switchFrame_ = crossFadeStart_ + transitionFrames_;
    if (files_.size() > 1) {
        stopOpener_ = false;
        opener_ = std::thread([this] { openerThreadProc(); });
    }
    return true;
}

void CPlaylist::fillOrder() {
    orderPosition_ = 0;
    if (shuffle_)
        shufflePlayOrder(order_);
    else
        std::iota(order_.begin(), order_.end(), 0);
}

bool CPlaylist::openItems() {
    try {
        current_ = std::make_unique<CPlItemLoop>();
        next_ = std::make_unique<CPlItemLoop>();
    } catch (const std::bad_alloc&) {
        errorText_ = "Failed to allocate playlist items.";
        return false;
    }
    const int first = order_[0];
    const int second = order_.size() > 1 ? order_[1] : order_[0];
    if (!current_->open(paths_[first], sampleRate_)) {
        errorText_ = openFailure(paths_[first]);
        return false;
    }
    if (!next_->open(paths_[second], sampleRate_)) {
        errorText_ = openFailure(paths_[second]);
        return false;
    }
    return true;
}

void CPlaylist::openerThreadProc() {
    for (;;) {
        openRequest_.acquire();
        if (stopOpener_.load())
            return;
        // The old reader is freed here too, off the mixer thread.
        pendingResult_ = next_->open(paths_[pendingFile_], sampleRate_);
        openDone_.release();
    }
}

bool CPlaylist::finishPendingOpen() {
    if (!openPending_)
        return true;
    openDone_.acquire();
    openPending_ = false;
    if (!pendingResult_) {
        errorText_ = openFailure(paths_[pendingFile_]);
        return false;
    }
    return true;
}

bool CPlaylist::advance() {
    if (!finishPendingOpen())
        return false;
    std::swap(current_, next_);
    ++orderPosition_;
    if (orderPosition_ >= order_.size())
        fillOrder();
    // The next item is read first at the next cross-fade, a whole change interval away:
    // the helper opens it there from its beginning meanwhile.
    pendingFile_ = order_[orderPosition_];
    openPending_ = true;
    openRequest_.release();
    crossFadeStart_ += changeFrames_;
    switchFrame_ = crossFadeStart_ + transitionFrames_;
    return true;
}

bool CPlaylist::read(float frame[2]) {
    frame[0] = frame[1] = 0.0f;
    if (!open_ || files_.empty())
        return true;
    const bool several = files_.size() > 1;
    if (several && position_ > switchFrame_ && !advance())
        return false;
    current_->readFrame(frame);
    if (several && position_ >= crossFadeStart_) {
        // The next item has not been read since it was opened, so it starts from its
        // beginning here.
        if (position_ == crossFadeStart_ && !finishPendingOpen())
            return false;
        float next[2];
        next_->readFrame(next);
        const double c = transitionFrames_ > 0
                             ? static_cast<double>(position_ - crossFadeStart_) / transitionFrames_
                             : 1.0;
        frame[0] = static_cast<float>(frame[0] * (1.0 - c) + next[0] * c);
        frame[1] = static_cast<float>(frame[1] * (1.0 - c) + next[1] * c);
    }
    ++position_;
    return true;
}

bool CPlaylist::close() {
    if (opener_.joinable()) {
        if (openPending_) {
            openDone_.acquire();
            openPending_ = false;
        }
        stopOpener_ = true;
        openRequest_.release();
        opener_.join();
    }
    if (!open_)
        return true;
    open_ = false;
    if (!files_.empty()) {
        order_.clear();
        current_.reset();
        next_.reset();
    }
    return true;
}
