#include "core/model/Segments.h"

#include <algorithm>
#include <cassert>

#include "core/model/Archive.h"
#include "core/model/SegmentFactory.h"

CSegments::~CSegments() {
    clear();
}

void CSegments::assertStopped() const {
    assert((!runs_ || runs_->load() == 0) && "segments edited while a mixer run uses them");
}

std::unique_ptr<CSegment> CSegments::createSegment(int code) {
    std::unique_ptr<CSegment> segment = makeSegmentOfKind(code);
    if (segment)
        segment->resetDefaults();
    return segment;
}

int CSegments::insertSegment(std::unique_ptr<CSegment> segment) {
    assertStopped();
    auto at = std::find_if(segments_.begin(), segments_.end(),
                           [&](const auto& s) { return s->start >= segment->start; });
    int index = static_cast<int>(at - segments_.begin());
    segment->runs_ = runs_;
    segments_.insert(at, std::move(segment));
    return index;
}

void CSegments::deleteSegment(int index) {
    assertStopped();
    if (index < 0 || index >= getCount())
        return;
    segments_[index]->cleanup();
    segments_.erase(segments_.begin() + index);
}

void CSegments::removeAll() {
    assertStopped();
    clear();
}

void CSegments::clear() {
    for (auto& segment : segments_)
        segment->cleanup();
    segments_.clear();
}

namespace {

double ownLength(const CSegment& segment, double sessionSeconds) {
    if (segment.fileDuration > 0.0)
        return (segment.trimEnd - segment.trimStart) / sessionSeconds;
    return segment.end - segment.start;
}

} // namespace

void CSegments::getMoveLimits(int index, int sessionSeconds, double& minStart,
                              double& maxEnd) const {
    minStart = 0.0;
    maxEnd = 1.0;
    if (index < 0 || index >= getCount() || sessionSeconds <= 0)
        return;
    double length = sessionSeconds;
    double b = ownLength(*segments_[index], length);
    if (index > 0) {
        const CSegment& p = *segments_[index - 1];
        minStart = std::max(p.start + p.fadeInSeconds / length, p.end - b);
    }
    if (index + 1 < getCount()) {
        const CSegment& n = *segments_[index + 1];
        maxEnd = std::min(n.end - n.fadeOutSeconds / length, n.start + b);
    }
}

void CSegments::fitToFileLength(int index, int sessionSeconds) {
    assertStopped();
    if (index < 0 || index >= getCount() || sessionSeconds <= 0)
        return;
    CSegment& segment = *segments_[index];
    if (!(segment.fileDuration > 0.0))
        return;
    double d = (segment.trimEnd - segment.trimStart) / sessionSeconds;
    double e = segment.start + d;
    if (index == getCount() - 1) {
        segment.end = std::min(e, 1.0);
        return;
    }
    if (e <= segments_[index + 1]->start) {
        segment.end = e;
        return;
    }
    double minStart = 0.0;
    double maxEnd = 1.0;
    getMoveLimits(index, sessionSeconds, minStart, maxEnd);
    segment.end = std::min(e, maxEnd);
}

int CSegments::hitTest(double position, double minWidth) const {
    if (position < 0.0 || position > 1.0)
        return -1;
    for (int i = 0; i < getCount(); ++i) {
        if (segments_[i]->start <= position && position <= segments_[i]->end)
            return i;
    }
    for (int i = 0; i < getCount(); ++i) {
        const CSegment& s = *segments_[i];
        if (s.end - s.start >= minWidth)
            continue;
        double centre = (s.start + s.end) / 2.0;
        if (centre - minWidth / 2.0 <= position && position <= centre + minWidth / 2.0)
            return i;
    }
    return -1;
}

void CSegments::copyFrom(const CSegments& other) {
    if (&other == this)
        return;
    assertStopped();
    std::vector<std::unique_ptr<CSegment>> copies;
    for (const auto& source : other.segments_) {
        std::unique_ptr<CSegment> copy = createSegment(source->getType());
        if (!copy)
            continue;
        copy->copyFrom(*source);
        copy->runs_ = runs_;
        copies.push_back(std::move(copy));
    }
    removeAll();
    segments_ = std::move(copies);
}

void CSegments::Serialize(CArchive& ar, int trackType) {
    if (ar.isStoring()) {
        ar << static_cast<std::int32_t>(segments_.size());
        for (const auto& segment : segments_) {
            ar << static_cast<std::int32_t>(segment->getType());
            segment->Serialize(ar);
        }
        return;
    }
    assertStopped();
    // A segment takes far more than 64 bytes; the bound only stops absurd counts early.
    int count = ar.readRecordCount(64);
    for (int i = 0; i < count; ++i) {
        std::int32_t code = ar.readInt32();
        if (code != trackType)
            CArchive::throwBadFormat();
        std::unique_ptr<CSegment> segment = createSegment(code);
        if (!segment)
            throw CArchiveException(CArchiveException::badFormat,
                                    "The session holds a segment of the kind \"" +
                                        getTrackTypeName(code) +
                                        "\", which this program cannot read.");
        segment->Serialize(ar);
        if (ar.getDocumentVersion() < 6000)
            segment->color = getOldSegmentColor(code);
        segment->runs_ = runs_;
        segments_.push_back(std::move(segment));
    }
}
