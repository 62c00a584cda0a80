#pragma once
#include <string>

#include "core/base/Colors.h"

enum TypeTrack : int {
    Voice = 0,
    Music = 1,
    Nature = 2,
    Tone = 3,
    Noise = 4,
    Breathwork = 5,
    ExternalAudio = 6,
};
inline constexpr int kTrackTypeCount = 7;

inline bool isValidTrackType(int code) {
    return code >= 0 && code < kTrackTypeCount;
}

struct CTrackTypeInfo {
    int type = 0;
    std::string typeName;
    float hue = 0.0f;
};

// "Voice", "Music", ... "External Audio"; empty for an unknown code.
std::string getTrackTypeName(int code);
float getTrackTypeHue(int code);
// A new track's colour: the kind's hue, saturation and lightness 0.5.
CColor getTrackTypeColor(int code);
// The colour that segments of files older than 6000 get from their kind.
CColor getOldSegmentColor(int code);
