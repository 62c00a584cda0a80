#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Colors.h"
#include "core/model/BilateralLocal.h"
#include "core/model/BrainwavesLocal.h"
#include "core/model/EffectsLocal.h"
#include "core/model/GraphInfo.h"
#include "core/model/SmartProperty.h"
#include "core/model/TrackTypes.h"

class CArchive;

struct CFileListEntry {
    std::string path;
    bool libraryRelative = false; // relative to the user's sound library
    bool operator==(const CFileListEntry&) const = default;
};

// One stretch of sound on a track. Kinds add their own fields; every kind writes the
// common record first.
class CSegment {
public:
    CSegment();
    CSegment(const CSegment&) = delete;
    CSegment& operator=(const CSegment&) = delete;
    virtual ~CSegment() = default;

    virtual void Serialize(CArchive& ar);
    virtual void resetDefaults();
    virtual void copyFrom(const CSegment& other);
    virtual void cleanup() {}
    virtual int getType() const { return 0; }
    virtual void updateFileInfo(int sessionSeconds, int sampleRate);
    // Fills lanes with the offered curves (base, kind, effects) and returns where the
    // lane of property is or would be, or -1 when the segment does not offer it.
    virtual int findAutomationLane(std::vector<CGraphInfo>& lanes, const CSmartProperty* property);
    virtual void addBaseLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property);
    virtual void addEffectLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property);

    void getFadeLengths(double duration, double& fadeIn, double& fadeOut) const;
    void addLane(std::vector<CGraphInfo>& lanes, const std::string& prefix,
                 CSmartProperty& property);
    // Unique in the process and never stored: tells this segment from a later one that
    // happens to be built at the same address.
    std::uint64_t serialNumber() const { return serial_; }

    int type = 0;
    double start = 0.0;
    double end = 0.0;
    int fadeInCurve = 1;
    double fadeInSeconds = 3.0;
    int fadeOutCurve = 1;
    double fadeOutSeconds = 3.0;
    std::string name;
    std::string secondText; // kept in files; nothing reads it
    CColor color;
    CSmartProperty volume;
    CSmartProperty stereo;
    CEffectsLocal effects;
    CBrainwavesLocal brainwaves;
    CBilateralLocal bilateral;
    double fileDuration = 0.0;
    double trimStart = 0.0;
    double trimEnd = 0.0;

protected:
    // The kind's own lanes, between the base and the effect lanes.
    virtual void addKindLanes(std::vector<CGraphInfo>&, const CSmartProperty*) {}
    // Appends property's lane when it is a curve and notes where target's lane goes.
    void offerLane(std::vector<CGraphInfo>& lanes, const std::string& prefix,
                   CSmartProperty& property, const CSmartProperty* target);
    void setFades(int curve, double seconds);
    // Changes of what a mixer run reads of a kind (its files, its composed piece) happen
    // only while no run uses the tracks that hold the segment.
    void assertStopped() const;

private:
    friend class CSegments;
    const std::uint64_t serial_;
    int foundLane_ = -1;
    // The run count of the tracks that hold the segment; null outside them.
    const std::atomic<int>* runs_ = nullptr;
};

// Reads an int32 enumeration and refuses a value outside 0..count-1 as damage.
int readEnumeration(CArchive& ar, int count);
// Reads a double and refuses one that is not finite.
double readFiniteDouble(CArchive& ar);
void serializeFileList(CArchive& ar, std::vector<CFileListEntry>& files);
