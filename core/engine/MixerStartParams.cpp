#include "core/engine/MixerStartParams.h"

#include "core/model/OrvenDoc.h"

std::string CMixerFailure::text() const {
    if (code == NotFinite)
        return kMixerNotFiniteText;
    return code == Generator && generatorText ? *generatorText : std::string();
}

CMixerStartParams makeSessionStartParams(COrvenDoc& doc, unsigned sampleRate) {
    CMixerStartParams params;
    params.tracks = &doc.tracks;
    params.sampleRate = sampleRate;
    params.sessionLength = static_cast<unsigned>(doc.length);
    params.brainwaveCurve = &doc.brainwaveCurve;
    params.bilateralCurve = &doc.bilateralCurve;
    params.masterCurve = &doc.masterCurve;
    return params;
}
