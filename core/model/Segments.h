#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "core/model/Segment.h"

class CArchive;

// One track's segments, ordered by start; the list owns them. The edits that add, remove
// or place segments happen only while no mixer run uses the tracks (see CTracksRun).
class CSegments {
public:
    CSegments() = default;
    CSegments(CSegments&&) = default;
    CSegments& operator=(CSegments&&) = default;
    virtual ~CSegments();

    // A segment of the kind with its defaults; null for an unknown code.
    static std::unique_ptr<CSegment> createSegment(int code);

    int insertSegment(std::unique_ptr<CSegment> segment);
    CSegment* getSegment(int index) const { return segments_.at(index).get(); }
    int getCount() const { return static_cast<int>(segments_.size()); }
    bool isEmpty() const { return segments_.empty(); }
    void deleteSegment(int index);
    void removeAll();
    void getMoveLimits(int index, int sessionSeconds, double& minStart, double& maxEnd) const;
    void fitToFileLength(int index, int sessionSeconds);
    int hitTest(double position, double minWidth) const;
    virtual void copyFrom(const CSegments& other);
    // Reads the segments of one track of kind trackType; refuses any other kind.
    void Serialize(CArchive& ar, int trackType);

private:
    friend class CTracks;
    void clear();
    void assertStopped() const;

    std::vector<std::unique_ptr<CSegment>> segments_;
    // The run count of the tracks that hold the list; null for a list of its own.
    const std::atomic<int>* runs_ = nullptr;
};
