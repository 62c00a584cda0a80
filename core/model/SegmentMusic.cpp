#include "core/model/SegmentMusic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/base/Random.h"
#include "core/model/Archive.h"
#include "core/music/MusicInstrument.h"
#include "core/music/MusicSerialize.h"

namespace {

// Document versions that changed this segment's record.
constexpr int kVersionChoices = 6036; // choices and composition settings stored
constexpr int kVersionHarmony = 6050;
constexpr int kVersionMelody = 7000;
constexpr int kVersionLastObsoletePiece = 6051; // pieces up to here are composed anew

constexpr std::array<double, 5> kDensityLengths{0.125, 0.25, 0.5, 1.0, 2.0};

// A setting's constant, kept inside the range the music pages offer: a damaged file could
// otherwise ask the composer for billions of phrases.
double settingOf(const CSmartProperty& property, double low, double high) {
    return std::clamp(property.getValue(), low, high);
}

void initProperty(CSmartProperty& property, const char* name, const char* unit, double min,
                  double max, double value) {
    property.init(TypePropertyMode::Value, name, unit, "%.0f", false, min, max);
    property.setValue(value);
}

void readDropped(CArchive& ar) {
    CSmartProperty dropped;
    dropped.Serialize(ar);
}

} // namespace

CSegmentMusic::CSegmentMusic() {
    resetSettings();
}

void CSegmentMusic::resetSettings() {
    CSegment::resetDefaults();
    drumKit = 0;
    positionMode = 0;
    patternMode = 0;
    phraseLength = 2;
    initProperty(phrases, "Phrases", "", 1, 10, 4);
    initProperty(repetitions, "Repetitions", "", 1, 32, 1);
    initProperty(improvisation, "Improvisation", "%", 0, 100, 40);
    initProperty(intervals, "Intervals", "%", 0, 100, 35);
    initProperty(density, "Density", "%", 0, 100, 15);
    initProperty(harmony, "Harmony", "%", 25, 100, 85);
    initProperty(melody, "Melody", "%", 0, 100, 25);
    initProperty(percussions, "Percussions", "%", 0, 100, 20);
    initProperty(drums, "Drums", "%", 0, 100, 0);
    initProperty(ambience, "Ambience", "%", 0, 100, 20);
    initProperty(performers, "Performers", "", 1, 127, 90.17);
    initProperty(tempo, "Tempo", "BPM", 20, 200, 30);
    effects.reverb.setValue(50);
}

void CSegmentMusic::resetDefaults() {
    assertStopped();
    resetSettings();
    composition = CMusic();
    CMusicInstrumentCatalogue catalogue;
    if (!initInstrumentCatalogue(catalogue))
        return;
    const int decaying = static_cast<int>(std::round(4 + 6 * getRandom01())) / 2;
    const int sustained = static_cast<int>(std::round(4 + 6 * getRandom01())) / 2;
    pickInstrumentSet(catalogue, decaying, sustained, composition.params.instrumentSet);
    compose(catalogue);
}

void CSegmentMusic::mapParameters() {
    CMusicParams& params = composition.params;
    params.performerCount = 127;
    params.drumKit = drumKit;
    params.positionMode = positionMode;
    params.patternMode = patternMode;
    params.barsPerPhrase = 1 << std::clamp(phraseLength, 0, 4);
    params.phraseCount = static_cast<int>(settingOf(phrases, 1, 10));
    params.repetitions = static_cast<int>(settingOf(repetitions, 1, 32));
    params.baseVariationProbability = 0.5;
    params.improvisation = settingOf(improvisation, 0, 100) / 100.0;
    params.renewalMode = patternMode <= 1 ? 2 : patternMode == 2 ? 3 : 1;
    params.drumLimit = 1;
    params.intervalRange = settingOf(intervals, 0, 100) / 100.0 * 12.0;

    const double d = settingOf(density, 0, 100) / 100.0;
    const int g = static_cast<int>((1.0 - d) * 4.0 + 0.5);
    const int h = std::max(1, static_cast<int>(getRandom01() * d * 2.5 + 0.5));
    params.shortestNote = kDensityLengths[static_cast<std::size_t>(std::max(g - h, 0))];
    params.longestNote = kDensityLengths[static_cast<std::size_t>(std::min(g + h, 4))];
}

bool CSegmentMusic::generateMusic() {
    assertStopped();
    CMusicInstrumentCatalogue catalogue;
    if (!initInstrumentCatalogue(catalogue))
        return false;
    return compose(catalogue);
}

bool CSegmentMusic::compose(const CMusicInstrumentCatalogue& catalogue) {
    mapParameters();
    composition.params.catalogue = &catalogue;
    const bool composed = composition.generate();
    composition.params.catalogue = nullptr; // the catalogue ends with the caller
    return composed;
}

void CSegmentMusic::copyFrom(const CSegment& other) {
    CSegment::copyFrom(other);
    const auto* music = dynamic_cast<const CSegmentMusic*>(&other);
    if (!music || music == this)
        return;
    drumKit = music->drumKit;
    positionMode = music->positionMode;
    patternMode = music->patternMode;
    phraseLength = music->phraseLength;
    phrases.copyFrom(music->phrases);
    repetitions.copyFrom(music->repetitions);
    improvisation.copyFrom(music->improvisation);
    intervals.copyFrom(music->intervals);
    density.copyFrom(music->density);
    harmony.copyFrom(music->harmony);
    melody.copyFrom(music->melody);
    percussions.copyFrom(music->percussions);
    drums.copyFrom(music->drums);
    ambience.copyFrom(music->ambience);
    performers.copyFrom(music->performers);
    tempo.copyFrom(music->tempo);
    composition = music->composition;
}

void CSegmentMusic::addKindLanes(std::vector<CGraphInfo>& lanes, const CSmartProperty* property) {
    for (CSmartProperty* level :
         {&harmony, &melody, &percussions, &drums, &ambience, &performers, &tempo})
        offerLane(lanes, "Music ", *level, property);
}

void CSegmentMusic::limitPerformers() {
    performers.setRange(1, 127);
    performers.setValue(std::min(performers.getValue(), 127.0));
}

void CSegmentMusic::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    const int version = ar.getDocumentVersion();
    if (ar.isStoring()) {
        ar << static_cast<std::int32_t>(drumKit) << static_cast<std::int32_t>(positionMode)
           << static_cast<std::int32_t>(patternMode) << static_cast<std::int32_t>(phraseLength);
        for (CSmartProperty* setting :
             {&phrases, &repetitions, &improvisation, &intervals, &density, &harmony, &melody,
              &percussions, &drums, &ambience, &performers, &tempo})
            setting->Serialize(ar);
        composition.serialize(ar, version);
        limitPerformers();
        return;
    }
    if (version < 6000) {
        // A record of settings this program no longer has; the piece composed at creation
        // stays.
        const int count = ar.readRecordCount(4);
        ar.skip(4 * static_cast<std::size_t>(count));
        readDropped(ar);
        readDropped(ar);
        return;
    }
    if (version < kVersionChoices) {
        performers.Serialize(ar);
        readDropped(ar);
        percussions.Serialize(ar);
        drums.Serialize(ar);
        ambience.Serialize(ar);
        tempo.Serialize(ar);
        composition.serialize(ar, version);
        return;
    }
    drumKit = readEnumeration(ar, 7);
    positionMode = readEnumeration(ar, 3);
    patternMode = readEnumeration(ar, 4);
    phraseLength = readEnumeration(ar, 5);
    for (CSmartProperty* setting : {&phrases, &repetitions, &improvisation, &intervals, &density})
        setting->Serialize(ar);
    if (version >= kVersionHarmony)
        harmony.Serialize(ar);
    if (version >= kVersionMelody)
        melody.Serialize(ar);
    for (CSmartProperty* level : {&percussions, &drums, &ambience, &performers, &tempo})
        level->Serialize(ar);
    composition.serialize(ar, version);
    limitPerformers();
    if (version <= kVersionLastObsoletePiece)
        generateMusic();
}
