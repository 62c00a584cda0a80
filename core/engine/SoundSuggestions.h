#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/AudioFileReader.h"
#include "core/engine/Sound.h"

// Spoken suggestions: the segment's voice files one after another with a pause between
// them, in list order (once) or shuffled (endlessly, never the same file twice in a row).
class CSoundSuggestions : public CSound {
public:
    ~CSoundSuggestions() override;

    // Probes the durations of every ordered list of the lane before the run, so that a
    // late start finds its place without opening files on the mixer thread.
    void prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) override;
    bool init() override { return CSound::init() && initSource(); }
    bool streamsFiles() const override { return true; }
    bool initSource() override;
    bool terminate() override;
    bool renderFrame(float frame[2], unsigned blockFrames) override;
    double getLevelFactor() const override { return 1.0; }

    const std::vector<int>& getPlayOrder() const { return order_; }

private:
    // The list's paths and durations, and room for the play order.
    bool prepareSegment() override;
    bool openNextFile();
    void locateInList();
    std::int64_t gapFrames(double seconds) const;
    void takeDurations();

    bool random_ = false;
    bool playing_ = false;
    int fileCount_ = 0;
    std::int64_t remaining_ = 0;
    std::int64_t nextStart_ = 0;
    int counter_ = 0;
    std::int64_t startOffset_ = 0;
    std::vector<int> order_;
    CAudioFileReader reader_;
    bool readerOpen_ = false;

    // Made at init so that the render path neither probes files nor builds paths.
    std::vector<std::string> paths_;
    std::vector<std::int64_t> durations_; // frames at the engine rate

    struct ProbedList {
        const CSegment* segment = nullptr;
        std::vector<std::string> paths;
        std::vector<std::int64_t> durations;
    };
    std::vector<ProbedList> probed_;
    unsigned probedRate_ = 0;
};
