#include "core/model/Tracks.h"

#include <algorithm>
#include <cassert>

#include "core/model/Archive.h"

CTracks::~CTracks() {
    assertStopped();
}

void CTracks::assertStopped() const {
    assert(!isUsedByRun() && "tracks edited while a mixer run uses them");
}

std::unique_ptr<CTrack> CTracks::makeTrack(int type, const CColor& color) const {
    auto track = std::make_unique<CTrack>();
    track->type = type;
    track->color = color;
    track->segments.runs_ = &runs_;
    return track;
}

void CTracks::createDefaultTracks() {
    assertStopped();
    removeAll();
    for (int code = 0; code < kTrackTypeCount; ++code)
        tracks_.push_back(makeTrack(code, getTrackTypeColor(code)));
}

int CTracks::addTrack(int after, int type) {
    assertStopped();
    auto track = makeTrack(type, getTrackTypeColor(type));
    if (after < 0 || after >= getCount()) {
        tracks_.push_back(std::move(track));
        return getCount() - 1;
    }
    tracks_.insert(tracks_.begin() + after + 1, std::move(track));
    return after + 1;
}

int CTracks::insertTrack(int index, int type, bool after) {
    assertStopped();
    CColor color =
        index >= 0 && index < getCount() ? tracks_[index]->color : getTrackTypeColor(type);
    int position = std::clamp(after ? index + 1 : index, 0, getCount());
    tracks_.insert(tracks_.begin() + position, makeTrack(type, color));
    return position;
}

int CTracks::duplicateTrack(int index) {
    assertStopped();
    const CTrack& source = getTrack(index);
    int position = addTrack(index, source.type);
    CTrack& copy = *tracks_[position];
    copy.name = source.name;
    copy.color = source.color;
    copy.mute = source.mute;
    copy.solo = source.solo;
    for (int i = 0; i < source.segments.getCount(); ++i) {
        const CSegment* segment = source.segments.getSegment(i);
        std::unique_ptr<CSegment> twin = CSegments::createSegment(segment->getType());
        if (!twin)
            continue;
        twin->copyFrom(*segment);
        copy.segments.insertSegment(std::move(twin));
    }
    return position;
}

void CTracks::moveTrack(int from, int to) {
    assertStopped();
    if (from == to || from < 0 || from >= getCount() || to < 0 || to > getCount())
        return;
    std::unique_ptr<CTrack> track = std::move(tracks_[from]);
    tracks_.erase(tracks_.begin() + from);
    // "Before the track now at to": that track moved one place up when from lay before it.
    int position = from < to ? to - 1 : to;
    tracks_.insert(tracks_.begin() + position, std::move(track));
}

void CTracks::removeTrack(int index) {
    assertStopped();
    if (index < 0 || index >= getCount())
        return;
    tracks_.erase(tracks_.begin() + index);
}

void CTracks::removeEmptyTracks() {
    assertStopped();
    std::erase_if(tracks_, [](const auto& track) { return track->segments.isEmpty(); });
}

void CTracks::removeAll() {
    assertStopped();
    tracks_.clear();
}

void CTracks::clearMuteSolo() {
    for (auto& track : tracks_)
        track->mute = track->solo = false;
}

void CTracks::getTrackTypeInfo(int index, CTrackTypeInfo& info) const {
    const CTrack& track = getTrack(index);
    info.type = track.type;
    info.typeName = getTrackTypeName(track.type);
    info.hue = getTrackTypeHue(track.type);
}

void CTracks::setTrackName(int index, const std::string& name) {
    getTrack(index).name = name;
}

bool CTracks::isTrackAudible(int index) const {
    const CTrack& track = getTrack(index);
    if (track.solo)
        return true;
    if (track.mute)
        return false;
    return std::none_of(tracks_.begin(), tracks_.end(), [](const auto& t) { return t->solo; });
}

bool CTracks::isTypeUnique(int index) const {
    int type = getTrack(index).type;
    for (int i = 0; i < getCount(); ++i) {
        if (i != index && tracks_[i]->type == type)
            return false;
    }
    return true;
}

void CTracks::fitFileSegments(int sessionSeconds) {
    assertStopped();
    for (auto& track : tracks_) {
        for (int i = 0; i < track->segments.getCount(); ++i)
            track->segments.fitToFileLength(i, sessionSeconds);
    }
}

void CTracks::updateAllFileInfo(int sessionSeconds, int sampleRate) {
    assertStopped();
    for (auto& track : tracks_) {
        for (int i = 0; i < track->segments.getCount(); ++i)
            track->segments.getSegment(i)->updateFileInfo(sessionSeconds, sampleRate);
    }
}

bool CTracks::hasSegments() const {
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [](const auto& track) { return !track->segments.isEmpty(); });
}

CSegment* CTracks::findSegment(const CSegment* segment, std::uint64_t serial) const {
    for (const auto& track : tracks_) {
        for (int i = 0; i < track->segments.getCount(); ++i) {
            // The held one is read, never the pointer asked about: that may be freed.
            CSegment* held = track->segments.getSegment(i);
            if (held == segment && held->serialNumber() == serial)
                return held;
        }
    }
    return nullptr;
}

void CTracks::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        ar << static_cast<std::int32_t>(tracks_.size());
        for (const auto& track : tracks_) {
            ar << static_cast<std::int32_t>(track->type) << track->name << track->color.red
               << track->color.green << track->color.blue << track->mute << track->solo;
            track->segments.Serialize(ar, track->type);
        }
        return;
    }
    assertStopped();
    removeAll();
    bool old = ar.getDocumentVersion() < 6000;
    // A track takes at least its type, a text, the flags and the segment count.
    int count = ar.readRecordCount(old ? 10 : 14);
    for (int i = 0; i < count; ++i) {
        int type = readEnumeration(ar, kTrackTypeCount);
        auto track = makeTrack(type, getTrackTypeColor(type));
        if (old) {
            bool enabled = true;
            ar >> enabled >> track->name;
            track->mute = !enabled;
        } else {
            ar >> track->name >> track->color.red >> track->color.green >> track->color.blue >>
                track->mute >> track->solo;
        }
        // The track joins the list first, so the segments read before any damage stay.
        CTrack& added = *tracks_.emplace_back(std::move(track));
        added.segments.Serialize(ar, type);
    }
}
