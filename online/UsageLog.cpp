#include "online/UsageLog.h"

#include "core/base/Folders.h"
#include "online/HttpSession.h"
#include "online/WebService.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

struct CUsageLog::Shared {
    std::string path;
    int64_t uploadIntervalMs = 0;

    std::mutex fileLock;
    std::FILE* out = nullptr;
    // Bytes dropped from the front by the size cap since the upload thread's last read.
    uint64_t droppedSinceRead = 0;

    std::mutex exitLock;
    std::condition_variable exitSignal;
    bool exitRequested = false;

    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;

    ~Shared() {
        if (out)
            std::fclose(out);
    }

    std::string readFileLocked() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Replaces the file through a temporary file, then appends to the new one.
    void rewriteLocked(const std::string& text) {
        const std::string temporary = path + ".tmp";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file << text;
            if (!file.flush())
                return;
        }
        if (out)
            std::fclose(out);
        std::error_code error;
        std::filesystem::rename(temporary, path, error);
        out = std::fopen(path.c_str(), "a");
    }

    std::string readChunkLocked(uint64_t& length) {
        std::string text = readFileLocked();
        droppedSinceRead = 0;
        if (text.size() > kMaxUploadBytes) {
            const size_t lastEnd = text.rfind('\n', kMaxUploadBytes - 1);
            text.resize(lastEnd == std::string::npos ? kMaxUploadBytes : lastEnd + 1);
        }
        length = text.size();
        return text;
    }

    void removeSentLocked(uint64_t length) {
        // What the size cap dropped meanwhile was part of what was sent.
        const uint64_t dropped = std::min(length, droppedSinceRead);
        length -= dropped;
        droppedSinceRead -= dropped;
        const std::string text = readFileLocked();
        rewriteLocked(length >= text.size() ? std::string() : text.substr(length));
    }

    void capLocked() {
        const long size = out ? std::ftell(out) : 0;
        if (size < 0 || uint64_t(size) <= kMaxLogBytes)
            return;
        const std::string text = readFileLocked();
        if (text.size() <= kMaxLogBytes)
            return;
        // The newest line always stays.
        const size_t newestStart = text.rfind('\n', text.size() - 2);
        if (newestStart == std::string::npos)
            return;
        // Down to three quarters, so that the next lines do not hit the cap again at once.
        size_t cut = text.find('\n', text.size() - kMaxLogBytes * 3 / 4 - 1);
        if (cut == std::string::npos || cut > newestStart)
            cut = newestStart;
        droppedSinceRead += cut + 1;
        rewriteLocked(text.substr(cut + 1));
    }
};

namespace {

std::string format(const char* pattern, va_list args) {
    char buffer[2048];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(buffer, sizeof(buffer), pattern, copy);
    va_end(copy);
    if (needed < 0)
        return {};
    if (size_t(needed) < sizeof(buffer))
        return std::string(buffer, size_t(needed));
    std::vector<char> large(size_t(needed) + 1);
    std::vsnprintf(large.data(), large.size(), pattern, args);
    return std::string(large.data(), size_t(needed));
}

} // namespace

CUsageLog::CUsageLog() : CUsageLog(Options{}) {}

CUsageLog::CUsageLog(Options options)
    : shared_(std::make_shared<Shared>()), clock_(std::move(options.clock)) {
    shared_->path =
        options.path.empty() ? getProgramDataFolder() + "Orven.log" : std::move(options.path);
    shared_->uploadIntervalMs = options.uploadIntervalMs;
    finalUploadWaitMs_ = options.finalUploadWaitMs;
    shared_->out = std::fopen(shared_->path.c_str(), "a");
    uploader_ = std::thread(uploadThread, shared_);
}

CUsageLog::~CUsageLog() {
    shutdown();
}

const std::string& CUsageLog::path() const {
    return shared_->path;
}

int64_t CUsageLog::now() const {
    return clock_ ? clock_() : int64_t(std::time(nullptr));
}

bool CUsageLog::addEvent(const std::string& id1, const std::string& id2, const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    const std::string text = format(pattern, args);
    va_end(args);
    return addText(id1, id2, text);
}

bool CUsageLog::addText(const std::string& id1, const std::string& id2, const std::string& text) {
    const std::string line = std::to_string(now()) + "|" + id1 + "|" + id2 + "|" + text + "\n";
    std::lock_guard lock(shared_->fileLock);
    if (!shared_->out)
        return false;
    std::fwrite(line.data(), 1, line.size(), shared_->out);
    std::fflush(shared_->out);
    shared_->capLocked();
    return true;
}

std::string CUsageLog::readAll(uint64_t& length) {
    std::lock_guard lock(shared_->fileLock);
    return shared_->readChunkLocked(length);
}

void CUsageLog::removeSent(uint64_t length) {
    std::lock_guard lock(shared_->fileLock);
    shared_->removeSentLocked(length);
}

void CUsageLog::uploadThread(std::shared_ptr<Shared> shared) {
    CHttpSession client;
    for (bool last = false; !last;) {
        {
            std::unique_lock lock(shared->exitLock);
            last = shared->exitSignal.wait_for(lock,
                                               std::chrono::milliseconds(shared->uploadIntervalMs),
                                               [&] { return shared->exitRequested; });
        }
        // Without a service address the log stays on disk, held small by its cap.
        const std::string url = getEventLogUrl();
        if (url.empty())
            continue;
        uint64_t length = 0;
        std::string text;
        {
            std::lock_guard lock(shared->fileLock);
            text = shared->readChunkLocked(length);
        }
        std::string answer;
        if (client.postForm(url, &answer, {{"payload", text}}) == 0) {
            std::lock_guard lock(shared->fileLock);
            shared->removeSentLocked(length);
        }
    }
    std::lock_guard lock(shared->doneLock);
    shared->done = true;
    shared->doneSignal.notify_all();
}

void CUsageLog::shutdown() {
    if (!uploader_.joinable())
        return;
    {
        std::lock_guard lock(shared_->exitLock);
        shared_->exitRequested = true;
    }
    shared_->exitSignal.notify_all();
    bool finished = false;
    {
        std::unique_lock lock(shared_->doneLock);
        finished = shared_->doneSignal.wait_for(lock, std::chrono::milliseconds(finalUploadWaitMs_),
                                                [&] { return shared_->done; });
    }
    // A last upload that hangs must not hold up the exit; the thread keeps its own reference
    // to what it uses.
    if (finished)
        uploader_.join();
    else
        uploader_.detach();
}

void CUsageLog::startUsageClock() {
    lastStamp_ = now();
}

void CUsageLog::setActive(bool active) {
    if (lastStamp_ != 0) {
        const int64_t stamp = now();
        (active_ ? activeSeconds_ : idleSeconds_) += stamp - lastStamp_;
        lastStamp_ = stamp;
    }
    active_ = active;
}

std::string CUsageLog::getUsageTimeText() {
    // The running span is counted into copies, so that reading the clock twice, or going on
    // after reading it, does not count that span again.
    int64_t active = activeSeconds_;
    int64_t idle = idleSeconds_;
    if (lastStamp_ != 0)
        (active_ ? active : idle) += now() - lastStamp_;
    return formatMinutesSeconds(active + idle) + " (Active " + formatMinutesSeconds(active) +
           ", Idle " + formatMinutesSeconds(idle) + ")";
}

std::string CUsageLog::formatMinutesSeconds(int64_t seconds) {
    char text[64];
    std::snprintf(text, sizeof(text), "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}
