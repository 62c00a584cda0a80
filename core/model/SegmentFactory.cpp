#include "core/model/SegmentFactory.h"

#include <array>

#include "core/model/SegmentBreathwork.h"
#include "core/model/SegmentMusic.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNatureBG.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/SegmentTone.h"

namespace {

template <typename T> std::unique_ptr<CSegment> make() {
    return std::make_unique<T>();
}

std::array<SegmentMaker, kTrackTypeCount>& makers() {
    static std::array<SegmentMaker, kTrackTypeCount> table = {
        make<CSegmentSuggestions>, make<CSegmentMusic>, make<CSegmentNatureBG>,
        make<CSegmentTone>,        make<CSegmentNoise>, make<CSegmentBreathwork>,
        make<CSegmentMusicExt>,
    };
    return table;
}

} // namespace

void registerSegmentKind(int code, SegmentMaker maker) {
    if (isValidTrackType(code))
        makers()[code] = maker;
}

std::unique_ptr<CSegment> makeSegmentOfKind(int code) {
    if (!isValidTrackType(code) || !makers()[code])
        return nullptr;
    std::unique_ptr<CSegment> segment = makers()[code]();
    if (segment)
        segment->type = code;
    return segment;
}
