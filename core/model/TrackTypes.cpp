#include "core/model/TrackTypes.h"

namespace {

const char* const kNames[kTrackTypeCount] = {"Voice", "Music",      "Nature",        "Tone",
                                             "Noise", "Breathwork", "External Audio"};
const float kHues[kTrackTypeCount] = {0.17f, 0.22f, 0.30f, 0.50f, 0.60f, 0.72f, 0.82f};

} // namespace

std::string getTrackTypeName(int code) {
    return isValidTrackType(code) ? kNames[code] : "";
}

float getTrackTypeHue(int code) {
    return isValidTrackType(code) ? kHues[code] : 0.0f;
}

CColor getTrackTypeColor(int code) {
    return CColorHsl(getTrackTypeHue(code), 0.5f, 0.5f).toColor();
}

CColor getOldSegmentColor(int code) {
    return CColorHsl(getTrackTypeHue(code), 0.7f, 0.48f).toColor();
}
