#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// The program's usage log: one line per event in "Orven.log" in the program-data folder,
// uploaded to the web service by a thread of its own every five minutes and once more at
// shutdown, and cut after every successful upload. It also keeps the usage clock that splits
// the run time into active and idle time. Built in main after initOnlineServices.
class CUsageLog {
public:
    struct Options {
        std::string path;                  // empty: the program-data folder's "Orven.log"
        int64_t uploadIntervalMs = 300000; // time between two uploads
        int64_t finalUploadWaitMs = 15000; // how long shutdown waits for the last upload
        std::function<int64_t()> clock;    // seconds since 1970; empty: the system clock
    };

    // The file never grows past this: the oldest lines are dropped first.
    static constexpr uint64_t kMaxLogBytes = 1024 * 1024;
    // One upload sends at most this much, cut after a whole line where there is one.
    static constexpr uint64_t kMaxUploadBytes = 256 * 1024;

    CUsageLog();
    explicit CUsageLog(Options options);
    ~CUsageLog();
    CUsageLog(const CUsageLog&) = delete;
    CUsageLog& operator=(const CUsageLog&) = delete;

    // Appends "seconds|id1|id2|text" with text made from a printf format; false when the
    // file is not open. Texts from elsewhere go through addText (or "%s"), never as a format.
    bool addEvent(const std::string& id1, const std::string& id2, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    bool addText(const std::string& id1, const std::string& id2, const std::string& text);

    // The final upload; waits for it at most finalUploadWaitMs. Later calls do nothing.
    void shutdown();

    void startUsageClock();
    void setActive(bool active);
    // "total (Active a, Idle i)", each as minutes:seconds.
    std::string getUsageTimeText();
    static std::string formatMinutesSeconds(int64_t seconds);

    // The oldest part of the file, at most kMaxUploadBytes; length gets its size.
    std::string readAll(uint64_t& length);
    // Drops the first length bytes that readAll gave; lines added since stay.
    void removeSent(uint64_t length);

    const std::string& path() const;

private:
    struct Shared;
    static void uploadThread(std::shared_ptr<Shared> shared);
    int64_t now() const;

    std::shared_ptr<Shared> shared_;
    std::thread uploader_;
    std::function<int64_t()> clock_;
    int64_t finalUploadWaitMs_ = 0;
    bool active_ = true;
    int64_t lastStamp_ = 0;
    int64_t activeSeconds_ = 0;
    int64_t idleSeconds_ = 0;
};
