#include "core/model/Segment.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/base/FadeCurves.h"
#include "core/model/Archive.h"

namespace {
std::uint64_t nextSerialNumber() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

CSegment::CSegment() : serial_(nextSerialNumber()) {
    volume.init(TypePropertyMode::Value, "Volume", "%", "%.0f", false, 0, 100);
    stereo.init(TypePropertyMode::Value, "Stereo", "%", "%.0f", false, 0, 100);
    CSegment::resetDefaults();
}

void CSegment::resetDefaults() {
    volume.setValue(50);
    stereo.setValue(50);
    effects.resetDefaults();
    brainwaves.resetDefaults();
    bilateral.resetDefaults();
    fileDuration = 0.0;
    trimStart = 0.0;
    trimEnd = 0.0;
}

void CSegment::setFades(int curve, double seconds) {
    fadeInCurve = curve;
    fadeOutCurve = curve;
    fadeInSeconds = seconds;
    fadeOutSeconds = seconds;
}

void CSegment::copyFrom(const CSegment& other) {
    if (&other == this)
        return;
    name = other.name;
    color = other.color;
    start = other.start;
    end = other.end;
    fadeInCurve = other.fadeInCurve;
    fadeInSeconds = other.fadeInSeconds;
    fadeOutCurve = other.fadeOutCurve;
    fadeOutSeconds = other.fadeOutSeconds;
    volume.copyFrom(other.volume);
    stereo.copyFrom(other.stereo);
    effects.copyFrom(other.effects);
    brainwaves.copyFrom(other.brainwaves);
    bilateral.copyFrom(other.bilateral);
    fileDuration = other.fileDuration;
    trimStart = other.trimStart;
    trimEnd = other.trimEnd;
}

void CSegment::updateFileInfo(int, int) {}

void CSegment::assertStopped() const {
    assert((!runs_ || runs_->load() == 0) && "segment changed while a mixer run uses it");
}

void CSegment::getFadeLengths(double duration, double& fadeIn, double& fadeOut) const {
    fadeIn = fadeInSeconds;
    fadeOut = fadeOutSeconds;
    double both = fadeIn + fadeOut;
    if (duration >= both || both <= 0.0)
        return;
    fadeIn = fadeInSeconds * duration / both;
    fadeOut = fadeOutSeconds * duration / both;
}

void CSegment::addLane(std::vector<CGraphInfo>& lanes, const std::string& prefix,
                       CSmartProperty& property) {
    if (property.getMode() != TypePropertyMode::Graph)
        return;
    CGraphInfo lane;
    lane.kind = 0;
    lane.graph = &property.graph();
    lane.name = prefix + property.getName();
    if (!property.getUnit().empty())
        lane.name += " (" + property.getUnit() + ")";
    lane.min = property.getMin();
    lane.max = property.getMax();
    lane.unit = property.getUnit();
    lane.twoDecimals = property.hasTwoDecimals();
    lane.start = start;
    lane.end = end;
    lanes.push_back(lane);
}

void CSegment::offerLane(std::vector<CGraphInfo>& lanes, const std::string& prefix,
                         CSmartProperty& property, const CSmartProperty* target) {
    if (&property == target)
        foundLane_ = static_cast<int>(lanes.size());
    addLane(lanes, prefix, property);
}

void CSegment::addBaseLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) {
    offerLane(lanes, "", volume, property);
    offerLane(lanes, "", stereo, property);
}

void CSegment::addEffectLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) {
    for (CSmartProperty* amount : {&effects.enhance, &effects.reverb, &effects.echo,
                                   &effects.chorus, &effects.lowFilter, &effects.highFilter})
        offerLane(lanes, "FX ", *amount, property);
    offerLane(lanes, "BWE ", brainwaves.frequency, property);
    offerLane(lanes, "BWE ", brainwaves.strength, property);
    offerLane(lanes, "Bilateral ", bilateral.rate, property);
    offerLane(lanes, "Bilateral ", bilateral.strength, property);
}

int CSegment::findAutomationLane(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) {
    lanes.clear();
    foundLane_ = -1;
    addBaseLanes(lanes, property);
    addKindLanes(lanes, property);
    addEffectLanes(lanes, property);
    return property ? foundLane_ : -1;
}

int readEnumeration(CArchive& ar, int count) {
    std::int32_t value = ar.readInt32();
    if (value < 0 || value >= count)
        CArchive::throwBadFormat();
    return value;
}

double readFiniteDouble(CArchive& ar) {
    double value = ar.readDouble();
    if (!std::isfinite(value))
        CArchive::throwBadFormat();
    return value;
}

void serializeFileList(CArchive& ar, std::vector<CFileListEntry>& files) {
    if (ar.isStoring()) {
        ar << static_cast<std::int32_t>(files.size());
        for (const CFileListEntry& file : files)
            ar << file.path << file.libraryRelative;
        return;
    }
    // Each entry takes two bytes at least: an empty narrow text and the flag.
    int count = ar.readRecordCount(2);
    std::vector<CFileListEntry> read(count);
    for (CFileListEntry& file : read)
        ar >> file.path >> file.libraryRelative;
    files = std::move(read);
}

void CSegment::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        ar << start << end << static_cast<std::int32_t>(fadeInCurve) << fadeInSeconds
           << static_cast<std::int32_t>(fadeOutCurve) << fadeOutSeconds << name << secondText
           << color.red << color.green << color.blue;
    } else {
        int version = ar.getDocumentVersion();
        // The mixer renders from the earliest start to the latest end of the session: a
        // segment stays inside it.
        start = std::clamp(readFiniteDouble(ar), 0.0, 1.0);
        end = std::clamp(readFiniteDouble(ar), start, 1.0);
        if (version < 6000) {
            fadeInCurve = TypeFadeCurve::Linear;
            fadeOutCurve = TypeFadeCurve::Linear;
            fadeInSeconds = 3.0;
            fadeOutSeconds = 3.0;
            if (version >= 510) {
                fadeInSeconds = readFiniteDouble(ar);
                fadeOutSeconds = readFiniteDouble(ar);
            }
            ar >> name;
            name.clear(); // names of those versions are dropped
        } else {
            fadeInCurve = readEnumeration(ar, kFadeCurveCount);
            fadeInSeconds = readFiniteDouble(ar);
            fadeOutCurve = readEnumeration(ar, kFadeCurveCount);
            fadeOutSeconds = readFiniteDouble(ar);
            ar >> name >> secondText >> color.red >> color.green >> color.blue;
        }
    }
    volume.Serialize(ar);
    stereo.Serialize(ar);
    effects.Serialize(ar);
    brainwaves.Serialize(ar);
    bilateral.Serialize(ar);
}
