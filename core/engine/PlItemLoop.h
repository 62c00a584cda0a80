#pragma once

#include <cstdint>
#include <string>

#include "core/engine/AudioFileReader.h"

// A player of one play-list file.
class CPlItem {
public:
    CPlItem() = default;
    CPlItem(const CPlItem&) = delete;
    CPlItem& operator=(const CPlItem&) = delete;
    virtual ~CPlItem() = default;

    virtual bool readFrame(float frame[2]);

    void close();
    bool isOpen() const { return open_; }
    const std::string& getPath() const { return path_; }
    std::int64_t getFramesRead() const { return framesRead_; }

protected:
    bool openFile(const std::string& path, unsigned rate, bool loop);

    std::string path_;
    CAudioFileReader reader_;
    bool open_ = false;
    std::int64_t framesRead_ = 0;
};

// The play-list player of the nature generator: its file repeats until the item is
// replaced.
class CPlItemLoop : public CPlItem {
public:
    bool open(const std::string& path, unsigned rate) { return openFile(path, rate, true); }
};
