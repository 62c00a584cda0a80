#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Colors.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"

class CArchive;

struct CTrack {
    int type = 0;
    std::string name;
    CColor color;
    bool mute = false;
    bool solo = false;
    CSegments segments;
};

// The session's tracks. Tracks are held by pointer so that moving one never copies or
// frees a segment that the view or the mixer points at. The mixer reads the tracks and
// segments without a lock, so structural edits (adding, removing, moving or placing
// tracks and segments, their kinds and files, fitting them to the session length, loading)
// happen only while no run uses them; a debug build asserts it.
class CTracks {
public:
    CTracks() = default;
    CTracks(const CTracks&) = delete;
    CTracks& operator=(const CTracks&) = delete;
    virtual ~CTracks();

    int getCount() const { return static_cast<int>(tracks_.size()); }
    CTrack& getTrack(int index) const { return *tracks_.at(index); }

    void createDefaultTracks();
    int addTrack(int after, int type);
    int insertTrack(int index, int type, bool after);
    int duplicateTrack(int index);
    void moveTrack(int from, int to);
    void removeTrack(int index);
    void removeEmptyTracks();
    void removeAll();
    void clearMuteSolo();
    void getTrackTypeInfo(int index, CTrackTypeInfo& info) const;
    void setTrackName(int index, const std::string& name);
    bool isTrackAudible(int index) const;
    bool isTypeUnique(int index) const;
    void fitFileSegments(int sessionSeconds);
    void updateAllFileInfo(int sessionSeconds, int sampleRate);
    bool hasSegments() const;
    // The held segment at that address with that serial number; null when none is.
    CSegment* findSegment(const CSegment* segment, std::uint64_t serial) const;
    virtual void Serialize(CArchive& ar);
    // A mixer run (playback or export) renders these tracks: between its start and its stop.
    bool isUsedByRun() const { return runs_.load() > 0; }

private:
    friend class CTracksRun;
    std::unique_ptr<CTrack> makeTrack(int type, const CColor& color) const;
    void assertStopped() const;

    // Before the tracks, so that it outlives their segment lists, which point at it.
    std::atomic<int> runs_ = 0;
    std::vector<std::unique_ptr<CTrack>> tracks_;
};

// Held by a mixer run from its start until it stops: the tracks count it as using them.
// Rendering only reads the model, so runs may read the same tracks side by side.
class CTracksRun {
public:
    explicit CTracksRun(CTracks& tracks) : tracks_(tracks) { tracks_.runs_.fetch_add(1); }
    CTracksRun(const CTracksRun&) = delete;
    CTracksRun& operator=(const CTracksRun&) = delete;
    ~CTracksRun() { tracks_.runs_.fetch_sub(1); }

private:
    CTracks& tracks_;
};
