#pragma once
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
// frees a segment that the view or the mixer points at.
class CTracks {
public:
    CTracks() = default;
    CTracks(const CTracks&) = delete;
    CTracks& operator=(const CTracks&) = delete;
    virtual ~CTracks() = default;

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
    virtual void Serialize(CArchive& ar);

private:
    std::vector<std::unique_ptr<CTrack>> tracks_;
};
