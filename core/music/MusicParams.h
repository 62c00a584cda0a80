#pragma once

#include "core/music/MusicInstrument.h"
#include "core/music/MusicScale.h"

#include <cstdint>
#include <vector>

// What a piece is composed from.
class CMusicParams {
public:
    // Steps of one phrase: bars per phrase x beats per bar / grid step.
    int stepCount() const;

    // The stored record (core/music/MusicSerialize.h), read by the layout of documentVersion.
    template <class Archive> void Serialize(Archive& ar, int documentVersion);

    CMusicScale scale;
    std::int32_t beatsPerBar = 4;
    std::int32_t barsPerPhrase = 4;
    double twoChordProbability = 0.8;
    double reserved1 = 0.0;
    double gridStep = 0.125;
    double shortestNote = 0.5;
    double longestNote = 2.0;
    double variationProbability = 0.5; // in effect; not stored
    std::int32_t phraseCount = 4;
    double baseVariationProbability = 0.5;
    double intervalRange = 4.2;
    std::int32_t repetitions = 1;
    std::int32_t patternMode = 0;
    double improvisation = 0.4;
    std::int32_t renewalMode = 2;
    std::int32_t drumLimit = 1;
    std::int32_t reserved2 = 0;
    const CMusicInstrumentCatalogue* catalogue = nullptr;
    std::vector<std::int32_t> instrumentSet;
    std::int32_t performerCount = 127;
    std::int32_t positionMode = 0;
    std::int32_t reserved3 = 1;
    std::int32_t drumKit = 0;
};
